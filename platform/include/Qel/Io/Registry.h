#pragma once
// An INI-style settings file: "[section]" lines, then "key=value" lines.
// The whole file is read at Construct and kept in memory; changes reach the
// disk at Flush, which replaces the file in one step (a failed flush leaves
// the old file whole). Values are text; integers are written in decimal and
// doubles in their shortest exact decimal form. A value is kept as written,
// blanks and "=" included; only the key is trimmed. Lines that are blank,
// start with ";" or "#", or are not "key=value" inside a section are
// skipped on reading and not written back.
//
// With a 16-byte secret key the whole file is sealed with AES-128-GCM
// (format in platform/docs/io.md); a file opens only with its own key.
//
// Several Registry objects may be open on one file; each works on its own
// copy, and the last flush wins. Constructing an object again reopens the
// file, dropping changes that were not flushed. One thread at a time.

#include <string>
#include <utility>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { class ByteBuffer; } }
namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Io {

// Open modes of Registry::Construct(path, openMode, ...).
constexpr int REG_OPEN_READ_WRITE = 2;          // the file must exist
constexpr int REG_OPEN_READ_WRITE_CREATE = 6;   // opened, or created empty

class Registry : public Base::Object {
public:
    Registry();
    ~Registry() override;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // A missing file gives E_FILE_NOT_FOUND unless createIfNotExist, in
    // which case an empty file is created at once.
    result Construct(const Base::String& regPath, bool createIfNotExist);
    // openMode is REG_OPEN_READ_WRITE or REG_OPEN_READ_WRITE_CREATE. The
    // secret key is the buffer's first 16 bytes up to its limit (exactly 16
    // are needed). A key that does not open the file, a sealed file opened
    // without a key and a plain file opened with one give E_ILLEGAL_ACCESS.
    result Construct(const Base::String& regPath, int openMode, bool createParentDirectories = false,
                     const Base::ByteBuffer* secretKey = nullptr);

    // E_OBJ_ALREADY_EXIST for an existing section; E_INVALID_ARG for a name
    // that is empty or holds "]" or a line break.
    result AddSection(const Base::String& sectionName);
    result RemoveSection(const Base::String& sectionName);   // E_OBJ_NOT_FOUND

    // A missing section gives E_OBJ_NOT_FOUND, a missing key E_KEY_NOT_FOUND,
    // a text that is not a number E_INVALID_FORMAT.
    result GetValue(const Base::String& sectionName, const Base::String& entryName, Base::String& value) const;
    result GetValue(const Base::String& sectionName, const Base::String& entryName, int& value) const;
    result GetValue(const Base::String& sectionName, const Base::String& entryName, double& value) const;

    // Adds a key that must not exist yet (E_OBJ_ALREADY_EXIST otherwise).
    // Keys and values may not hold line breaks, nor keys "=" (E_INVALID_ARG).
    result AddValue(const Base::String& sectionName, const Base::String& entryName, const Base::String& value);
    result AddValue(const Base::String& sectionName, const Base::String& entryName, int value);
    result AddValue(const Base::String& sectionName, const Base::String& entryName, double value);

    // Changes a key that must exist (E_KEY_NOT_FOUND otherwise).
    result SetValue(const Base::String& sectionName, const Base::String& entryName, const Base::String& value);
    result SetValue(const Base::String& sectionName, const Base::String& entryName, int value);
    result SetValue(const Base::String& sectionName, const Base::String& entryName, double value);

    result RemoveValue(const Base::String& sectionName, const Base::String& entryName);

    // Writes the file when something changed. E_INVALID_STATE before a
    // successful Construct; otherwise the host's failure (E_FILE_NOT_FOUND,
    // E_ILLEGAL_ACCESS, E_MAX_EXCEEDED, E_STORAGE_FULL, E_IO).
    result Flush();

    // New lists of new Strings, in file order; null with the last result set
    // on failure.
    Base::Collection::IList* GetSectionListN() const;
    Base::Collection::IList* GetEntryNamesN(const Base::String& sectionName) const;

private:
    struct Section {
        Base::String name;
        std::vector<std::pair<Base::String, Base::String>> entries;
        // Where the next look-up starts: entries are mostly read in their order.
        mutable std::size_t next = 0;
        // The position of the entry of that name, or entries.size().
        std::size_t Find(const Base::String& entryName) const;
    };

    result Open(const Base::String& regPath, bool create, bool createParentDirectories, const std::string* key);
    result Parse(const std::string& text);
    std::string Serialize() const;
    const Section* FindSection(const Base::String& name) const;
    Section* FindSection(const Base::String& name);
    result FindEntry(const Base::String& sectionName, const Base::String& entryName, const Base::String*& value) const;
    result StoreValue(const Base::String& sectionName, const Base::String& entryName, const Base::String& value,
                      bool mustExist);
    result CheckConstructed() const;

    bool constructed_ = false;
    bool dirty_ = false;
    bool readOnly_ = false;   // a package resource ("/Res")
    std::string hostPath_;
    std::string key_;   // empty: plain file
    std::vector<Section> sections_;
};

}}  // namespace Qel::Io
