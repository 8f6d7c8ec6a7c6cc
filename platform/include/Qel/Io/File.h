#pragma once
// A platform file opened on a virtual path ("/Home/...", "/Res/...", see
// Qel/Host/HostEnvironment.h). Open modes as in C: "r" read, "r+" read and
// write, "w" write (created or emptied), "w+" read and write (created or
// emptied), "a" append (created when missing), "a+" read and append; a "b"
// anywhere is accepted and changes nothing. "/Res" opens only with "r".
// Reads and writes go straight to the host file; deleting the object closes
// it. Text is written and read as UTF-8. Failures are results: missing file
// E_FILE_NOT_FOUND, no permission E_ILLEGAL_ACCESS, too many open files
// E_MAX_EXCEEDED, disk full E_STORAGE_FULL, end of file E_END_OF_FILE.
// One thread at a time per object; the statics are safe from any thread.

#include <memory>
#include <string>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Io {

class FileAttributes;

enum FileSeekPosition {
    FILESEEKPOSITION_BEGIN = 0,
    FILESEEKPOSITION_CURRENT = 1,
    FILESEEKPOSITION_END = 2,
};

class File : public Base::Object {
public:
    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // createParentDirectories makes the missing folders above the file for
    // the modes that create it.
    result Construct(const Base::String& filePath, const Base::String& openMode,
                     bool createParentDirectories = false);
    // The secure (encrypted) mode is not offered on this host: asking for it
    // gives E_UNSUPPORTED_OPERATION rather than storing the data in clear.
    result Construct(const Base::String& filePath, const Base::String& openMode, bool secureMode,
                     bool createParentDirectories);

    // Fills the buffer from its position up to its limit (the position
    // advances by what was read); E_END_OF_FILE when nothing was left.
    result Read(Base::ByteBuffer& buffer);
    // The number of bytes read; 0 at the end of the file or on a failure, and
    // then the last result tells which (E_END_OF_FILE or the failure).
    int Read(void* buffer, int length);
    // Reads one line, its "\n" (and a "\r" before it) included, decoded from
    // UTF-8; E_END_OF_FILE when nothing was left.
    result Read(Base::String& buffer);

    // Writes the buffer's bytes from its position to its limit.
    result Write(const Base::ByteBuffer& buffer);
    result Write(const void* buffer, int length);
    result Write(const Base::String& buffer);   // as UTF-8, no terminator

    result Seek(FileSeekPosition position, long offset);
    // The current offset; -1 with the last result set on a failure.
    long Tell() const;
    result Truncate(long length);
    // Writes already reach the host as they are made; Flush reports whether
    // the file is still usable.
    result Flush();
    // The virtual path the file was opened with.
    Base::String GetName() const;

    static result Remove(const Base::String& filePath);
    // Fails with E_FILE_ALREADY_EXIST when the target exists.
    static result Move(const Base::String& oldFilePath, const Base::String& newFilePath);
    // Puts the file at newFilePath in the place of filePath in one step (a
    // rename over it): a reader, a failure or a kill at any moment finds the
    // old file or the new one whole, never a part nor none; the file moved is
    // synced before, its folder after, and it is owner-only. An absent
    // target is made. The new file is what a writer wrote beside the target
    // (on one file system: else E_INVALID_OPERATION); E_FILE_NOT_FOUND when
    // it is missing (the target kept), E_INVALID_ARG when either is a folder.
    static result Replace(const Base::String& newFilePath, const Base::String& filePath);
    // The target is replaced in one step, so a failed copy leaves an older
    // target whole; failIfExist refuses an existing target.
    static result Copy(const Base::String& srcFilePath, const Base::String& destFilePath, bool failIfExist);
    // Files and folders both count. The last result is E_SUCCESS both when the
    // path exists and when it does not, else the reason it cannot be asked.
    static bool IsFileExist(const Base::String& filePath);
    static result GetAttributes(const Base::String& filePath, FileAttributes& attribute);
    // The text after the last "/" (the whole path when there is none).
    static Base::String GetFileName(const Base::String& filePath);
    // The text after the last "." of the file name; empty when there is none.
    static Base::String GetFileExtension(const Base::String& filePath);

private:
    result DropReadAhead() const;
    result FillReadAhead();
    result CheckOpen() const;

    int fd_ = -1;
    bool canRead_ = false;
    bool canWrite_ = false;
    Base::String name_;
    // Bytes read from the host but not yet handed out (line reads).
    mutable std::string readAhead_;
    mutable std::size_t readAheadPos_ = 0;
};

}}  // namespace Qel::Io
