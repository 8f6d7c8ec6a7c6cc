#pragma once
// A step file (JexStepFile.h) that notes each create, write, sync, delete
// and rename over another file in a log as "create name" and so on (a step
// repeated at once is noted once); the folder it gives out is a recorded
// file named "folder", whose children are recorded files named by their
// file names. For the
// tests that check that each step reaches the storage before the next one
// relies on it. The files sit in /Home.

#include <string>
#include <utility>
#include <vector>

#include "JexStepFile.h"

class JexRecordedFile : public JexStepFile {
 public:
  JexRecordedFile(const char16_t* path, std::string name, std::vector<std::string>& log)
      : JexStepFile(path), m_name(std::move(name)), m_log(log) {}
  bool create(CreateMode mode, int32_t access, int32_t share) override {
    note("create");
    return JexStepFile::create(mode, access, share);
  }
  int32_t write(const uint8_t* buffer, int32_t count) override {
    note("write");
    return JexStepFile::write(buffer, count);
  }
  JexResult sync() override {
    note("sync");
    return JexStepFile::sync();
  }
  bool deleteFile(bool recursive) override {
    note("delete");
    return JexStepFile::deleteFile(recursive);
  }
  JexResult renameOver(const char16_t* from, const char16_t* to) override {
    note("rename over");
    return JexStepFile::renameOver(from, to);
  }
  JexAbstractFile* getParentFolder() override { return new JexRecordedFile(u"/Home", "folder", m_log); }
  JexAbstractFile* getChild(const char16_t* name) override {
    std::u16string path = std::u16string(u"/Home/") + name;
    return new JexRecordedFile(path.c_str(), std::string(name, name + std::char_traits<char16_t>::length(name)), m_log);
  }

 private:
  void note(const char* what) {
    if (m_log.empty() || m_log.back() != std::string(what) + " " + m_name) m_log.push_back(std::string(what) + " " + m_name);
  }
  std::string m_name;
  std::vector<std::string>& m_log;
};

