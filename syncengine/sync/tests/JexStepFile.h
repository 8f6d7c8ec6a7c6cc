#pragma once
// A real file with a step counter in front of it, for the kill and failure
// matrices: every call that changes something on disk (create, write,
// flush, rename, delete, resize) is one step. When the shared counter
// reaches the chosen step the process either stops there (_exit, as a kill
// would) or the call fails without touching the disk; or, as a disk that
// fills, that step and every one after it fails ("Disk full") until the
// counter is armed again.

#include <unistd.h>

#include <memory>

#include "JexAbstractFile.h"
#include "JexDateTime.h"

struct JexSteps {
  enum Action { kNone, kKill, kFail, kFull };
  static int& count() { static int c = 0; return c; }
  static int& target() { static int t = 0; return t; }
  static Action& action() { static Action a = kNone; return a; }
  static void arm(int step, Action a) { count() = 0; target() = step; action() = a; }
  // True when this step must fail; never returns when it must kill.
  static bool hit() {
    if (action() == kFull) return ++count() >= target();
    if (action() == kNone || ++count() != target()) return false;
    if (action() == kKill) _exit(0);
    return true;
  }
};

class JexStepFile : public JexAbstractFile {
 public:
  explicit JexStepFile(const char16_t* path) : m_file(JexAbstractFile::instantiate(path)) {}

  void close() override { m_file->close(); }
  bool create(CreateMode mode, int32_t access, int32_t share) override {
    return !fail() && m_file->create(mode, access, share);
  }
  bool createDir() override { return m_file->createDir(); }
  bool deleteFile(bool recursive) override { return !fail() && m_file->deleteFile(recursive); }
  bool exists() const override { return m_file->exists(); }
  JexString getFileName() const override { return m_file->getFileName(); }
  JexString getFullFileName() const override { return m_file->getFullFileName(); }
  bool getFileTime(JexDateTime* c, JexDateTime* m, JexDateTime* a) const override {
    return m_file->getFileTime(c, m, a);
  }
  JexResult rename(const char16_t* from, const char16_t* to) override {
    return fail() ? JEX_E_FAILED : m_file->rename(from, to);
  }
  JexResult renameOver(const char16_t* from, const char16_t* to) override {
    return fail() ? JEX_E_FAILED : m_file->renameOver(from, to);
  }
  JexResult getLastErrorCode() const override {
    if (!m_failed) return m_file->getLastErrorCode();
    return JexSteps::action() == JexSteps::kFull ? JEX_E_DISK_FULL : JEX_E_FAILED;
  }
  int32_t getPlatformLastErrorCode() const override { return m_file->getPlatformLastErrorCode(); }
  JexAbstractFile* getFirstChildFile() override { return m_file->getFirstChildFile(); }
  JexAbstractFile* getNextChildFile() override { return m_file->getNextChildFile(); }
  JexAbstractFile* getParentFolder() override { return m_file->getParentFolder(); }
  JexString getPathSeparatorChar() const override { return m_file->getPathSeparatorChar(); }
  int32_t getSize() const override { return m_file->getSize(); }
  void markForDeletion() override { m_file->markForDeletion(); }
  bool open(OpenMode mode, int32_t access, int32_t share) override { return m_file->open(mode, access, share); }
  int32_t read(uint8_t* buffer, int32_t count) override { return m_file->read(buffer, count); }
  JexAbstractFile* getChild(const char16_t* name) override { return m_file->getChild(name); }
  bool isDirectory() const override { return m_file->isDirectory(); }
  int32_t seek(int32_t offset, SeekMethod method) override { return m_file->seek(offset, method); }
  bool setFileSize(int32_t size) override { return !fail() && m_file->setFileSize(size); }
  int32_t write(const uint8_t* buffer, int32_t count) override {
    // A failing write lands half of its bytes, as a disk that fills would;
    // on a full one, none.
    if (fail()) {
      if (JexSteps::action() == JexSteps::kFull && JexSteps::count() > JexSteps::target()) return -1;
      return m_file->write(buffer, count / 2) >= 0 ? count / 2 : -1;
    }
    return m_file->write(buffer, count);
  }
  JexResult flush() override { return fail() ? JEX_E_FAILED : m_file->flush(); }
  JexResult sync() override { return fail() ? JEX_E_FAILED : m_file->sync(); }

 private:
  bool fail() { return m_failed = JexSteps::hit(); }
  std::unique_ptr<JexAbstractFile> m_file;
  bool m_failed = false;
};
