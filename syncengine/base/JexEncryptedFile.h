#pragma once
// A file whose whole content is kept encrypted on disk while it offers the
// plain random-access file interface: it wraps another file object (not
// owned) holding 16-byte blocks, each enciphered with AES-ECB after being
// XOR-ed with a mask made from its offset (JEX_ENCRYPTED_FILE_MASK); the
// last block carries the padding count. Path and directory operations go to
// the wrapped file unchanged. One owner; the engine's thread.

#include "JexAbstractFile.h"

class JexEncryptedFile : public JexAbstractFile {
 public:
  // key of 16, 24 or 32 bytes.
  JexEncryptedFile(JexAbstractFile* file, const uint8_t* key, uint32_t keyLength);
  ~JexEncryptedFile() override;

  void close() override;
  bool create(CreateMode mode, int32_t access, int32_t share) override;
  bool createDir() override { return m_file->createDir(); }
  bool deleteFile(bool recursive) override;
  bool exists() const override { return m_file->exists(); }
  JexString getFileName() const override { return m_file->getFileName(); }
  JexString getFullFileName() const override { return m_file->getFullFileName(); }
  bool getFileTime(JexDateTime* created, JexDateTime* modified, JexDateTime* accessed) const override {
    return m_file->getFileTime(created, modified, accessed);
  }
  JexResult rename(const char16_t* from, const char16_t* to) override { return m_file->rename(from, to); }
  JexResult renameOver(const char16_t* from, const char16_t* to) override { return m_file->renameOver(from, to); }
  JexResult getLastErrorCode() const override { return m_file->getLastErrorCode(); }
  int32_t getPlatformLastErrorCode() const override { return m_file->getPlatformLastErrorCode(); }
  JexAbstractFile* getFirstChildFile() override { return m_file->getFirstChildFile(); }
  JexAbstractFile* getNextChildFile() override { return m_file->getNextChildFile(); }
  JexAbstractFile* getParentFolder() override { return m_file->getParentFolder(); }
  JexString getPathSeparatorChar() const override { return m_file->getPathSeparatorChar(); }
  // The plaintext size; -1 until opened.
  int32_t getSize() const override { return m_size; }
  void markForDeletion() override { m_file->markForDeletion(); }
  bool open(OpenMode mode, int32_t access, int32_t share) override;
  int32_t read(uint8_t* buffer, int32_t count) override;
  JexAbstractFile* getChild(const char16_t* name) override { return m_file->getChild(name); }
  bool isDirectory() const override { return m_file->isDirectory(); }
  int32_t seek(int32_t offset, SeekMethod method) override;
  bool setFileSize(int32_t size) override;
  int32_t write(const uint8_t* buffer, int32_t count) override;
  JexResult flush() override;
  JexResult sync() override;

 private:
  bool computePlainSize();
  // Reads, deciphers and unmasks the block at offset; false when it cannot
  // be read.
  bool readBlock(int32_t offset, uint8_t* plain);
  void sealBlock(int32_t offset, const uint8_t* plain, uint8_t* cipher) const;
  void openBlock(int32_t offset, const uint8_t* cipher, uint8_t* plain) const;
  // Writes the final padded block and cuts the wrapped file behind it.
  bool writePadding();

  JexAbstractFile* m_file;
  int32_t m_position;
  int32_t m_size;
  uint32_t m_encryptKeys[60];
  uint32_t m_decryptKeys[60];
  int m_rounds;
  bool m_paddingDirty;
  bool m_open;
};
