#pragma once
// The platform port's file object: every JexAbstractFile of the engine is a
// JexDwmFile over the host platform's File and Directory classes. Paths are
// UTF-16 with '/' as separator. Owned by whoever instantiated it; the
// destructor closes the file and deletes it when marked. Main thread only.

#include <memory>

#include "JexAbstractFile.h"
#include "JexString.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Io {
class File;
class DirEnumerator;
}}  // namespace Qel::Io

class JexDwmFile : public JexAbstractFile {
 public:
  explicit JexDwmFile(const char16_t* path);
  ~JexDwmFile() override;
  JexDwmFile(const JexDwmFile&) = delete;
  JexDwmFile& operator=(const JexDwmFile&) = delete;

  void close() override;
  // Mode 1 always creates (truncates); mode 0 creates when missing; other
  // values open an existing file.
  bool create(CreateMode mode, int32_t access, int32_t share) override;
  bool createDir() override;
  bool setOwnerOnly() override;
  bool deleteFile(bool recursive) override;
  bool exists() const override;
  JexString getFileName() const override;
  JexString getFullFileName() const override { return m_path; }
  bool getFileTime(JexDateTime* created, JexDateTime* modified, JexDateTime* accessed) const override;
  JexResult rename(const char16_t* from, const char16_t* to) override;
  JexResult renameOver(const char16_t* from, const char16_t* to) override;
  JexResult getLastErrorCode() const override;
  int32_t getPlatformLastErrorCode() const override { return static_cast<int32_t>(m_lastResult); }
  JexAbstractFile* getFirstChildFile() override;
  JexAbstractFile* getNextChildFile() override;
  JexAbstractFile* getParentFolder() override;
  JexString getPathSeparatorChar() const override { return JexString(u"/"); }
  int32_t getSize() const override;
  void markForDeletion() override { m_deleteMark = true; }
  bool open(OpenMode mode, int32_t access, int32_t share) override;
  int32_t read(uint8_t* buffer, int32_t count) override;
  JexAbstractFile* getChild(const char16_t* name) override;
  bool isDirectory() const override;
  int32_t seek(int32_t offset, SeekMethod method) override;
  // Truncates or extends.
  bool setFileSize(int32_t size) override;
  int32_t write(const uint8_t* buffer, int32_t count) override;
  JexResult flush() override;
  JexResult sync() override;

  // Whether a file is kept in the platform's secure mode: never in this port.
  static bool doFileNeedsEncryption(const JexString& name) { return false; }

 private:
  bool openWithMode(const char16_t* modeText, bool createParents);
  JexAbstractFile* childFromEnumerator();

  bool m_deleteMark;
  JexString m_path;
  mutable result m_lastResult;
  std::unique_ptr<Qel::Io::File> m_file;
  std::unique_ptr<Qel::Io::DirEnumerator> m_enumerator;
  bool m_encrypted;
};
