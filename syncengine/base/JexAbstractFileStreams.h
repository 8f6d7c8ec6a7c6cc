#pragma once
// Byte streams over an open JexAbstractFile, optionally owning it (then the
// stream deletes the file object, which closes it). One thread.

#include "JexInputStream.h"
#include "JexOutputStream.h"

class JexAbstractFile;

class JexAbstractFileInputStream : public JexInputStream {
 public:
  // The file must be open for reading.
  JexAbstractFileInputStream(JexAbstractFile* file, bool ownsFile);
  ~JexAbstractFileInputStream() override;
  JexAbstractFileInputStream(const JexAbstractFileInputStream&) = delete;
  JexAbstractFileInputStream& operator=(const JexAbstractFileInputStream&) = delete;

  JexResult read(uint8_t* buffer, uint32_t count, uint32_t* got) override;
  JexResult skip(uint32_t count, uint32_t* skipped) override;
  uint32_t getAvailableBytes() override;
  bool supportsAccurateAvailableBytes() override { return true; }
  bool mark(int32_t readLimit) override;
  bool resetToMark() override;
  bool supportsMark() override { return true; }
  using JexInputStream::read;

 private:
  JexAbstractFile* m_file;
  int32_t m_mark;
  bool m_ownsFile;
};

class JexAbstractFileOutputStream : public JexOutputStream {
 public:
  JexAbstractFileOutputStream(JexAbstractFile* file, bool ownsFile) : m_file(file), m_ownsFile(ownsFile) {}
  ~JexAbstractFileOutputStream() override;
  JexAbstractFileOutputStream(const JexAbstractFileOutputStream&) = delete;
  JexAbstractFileOutputStream& operator=(const JexAbstractFileOutputStream&) = delete;

  JexResult write(const uint8_t* buffer, uint32_t count) override;
  using JexOutputStream::write;

 private:
  JexAbstractFile* m_file;
  bool m_ownsFile;
};
