#pragma once
// The engine's file and directory abstraction. Every file the engine touches
// is an object of this interface, made for a path by the platform port
// (instantiate) and owned by whoever asked for it; the destructor of an
// implementation closes the file and deletes it when it was marked for
// deletion. Failures leave the reason in getLastErrorCode(). Positions and
// counts are signed 32-bit. One owner, on the engine's thread.

#include "JexAutoPtr.h"
#include "JexResult.h"
#include "JexString.h"
#include "JexTypes.h"
#include "JexPooled.h"

class JexDateTime;

class JexAbstractFile {
 public:
  JEX_POOLED_ALLOCATION
  // 0: open an existing file; 1: open it, creating it when missing. For
  // create, 1 creates or truncates.
  typedef int32_t CreateMode;
  typedef int32_t OpenMode;
  // 0 from the start, 1 from the current position, 2 from the end.
  typedef int32_t SeekMethod;
  // Access bits: 1 read, 2 write (write alone appends).
  static constexpr int32_t kAccessRead = 1;
  static constexpr int32_t kAccessWrite = 2;

  // A new, unopened file object for the path (file or directory); null only
  // when memory runs out. Supplied by the platform port.
  static JexAbstractFile* instantiate(const char16_t* path);

  virtual ~JexAbstractFile() {}
  virtual void close() = 0;
  virtual bool create(CreateMode mode, int32_t access, int32_t share) = 0;
  virtual bool createDir() = 0;
  // Restricts the file (or folder) to the engine's own user, for files that
  // hold protected keys; false when the platform cannot.
  virtual bool setOwnerOnly() { return false; }
  // Closes, then deletes the file, or the directory with its content.
  virtual bool deleteFile(bool recursive) = 0;
  virtual bool exists() const = 0;
  virtual JexString getFileName() const = 0;
  virtual JexString getFullFileName() const = 0;
  // Fills each non-null value: creation, modification, access time.
  virtual bool getFileTime(JexDateTime* created, JexDateTime* modified, JexDateTime* accessed) const = 0;
  virtual JexResult rename(const char16_t* from, const char16_t* to) = 0;
  // Renames in one step, replacing a file already at `to`, so that a stop
  // at any point leaves the old file or the new one there, never neither.
  // A port that cannot replace only renames, which refuses an existing `to`.
  virtual JexResult renameOver(const char16_t* from, const char16_t* to) { return rename(from, to); }
  virtual JexResult getLastErrorCode() const = 0;
  virtual int32_t getPlatformLastErrorCode() const = 0;
  // Directory enumeration without "." and ".."; new objects or null.
  virtual JexAbstractFile* getFirstChildFile() = 0;
  virtual JexAbstractFile* getNextChildFile() = 0;
  virtual JexAbstractFile* getParentFolder() = 0;
  virtual JexString getPathSeparatorChar() const = 0;
  // Size in bytes, -1 on failure.
  virtual int32_t getSize() const = 0;
  virtual void markForDeletion() = 0;
  virtual bool open(OpenMode mode, int32_t access, int32_t share) = 0;
  // Bytes read: 0 at the end, on failure or when not open.
  virtual int32_t read(uint8_t* buffer, int32_t count) = 0;
  virtual JexAbstractFile* getChild(const char16_t* name) = 0;
  virtual bool isDirectory() const = 0;
  // The new position, -1 on failure.
  virtual int32_t seek(int32_t offset, SeekMethod method) = 0;
  virtual bool setFileSize(int32_t size) = 0;
  // Bytes written, -1 on failure.
  virtual int32_t write(const uint8_t* buffer, int32_t count) = 0;
  virtual JexResult flush() = 0;
  // Flushes, then makes what was written last through a power loss; for a
  // directory, its entries (files created, renamed or deleted in it). A
  // file that need not reach the storage only flushes.
  virtual JexResult sync() { return flush(); }
  // Syncs the folder that holds this file, so that the file's create,
  // rename or delete lasts through a power loss; nothing for a path
  // without a folder.
  JexResult syncFolder() {
    JexAbstractFile* folder = getParentFolder();
    JexResult r = folder != nullptr && folder->getFullFileName().getLength() > 0 ? folder->sync() : JEX_S_OK;
    delete folder;
    return r;
  }
};

// Owning pointers of file objects use JexAutoPtrDelete<JexAbstractFile>
// (JexAutoPtr.h): it deletes a non-null file through the virtual
// destructor, which closes it.
