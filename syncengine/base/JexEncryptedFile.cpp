#include "JexEncryptedFile.h"

#include <cstring>

#include "JexLogger.h"
#include "JexSecurityLabels.h"
#include "JexSecurityUtils.h"

namespace {
constexpr int32_t kBatch = 2048;

JexLogger* encfileLog() { return JexLogger::getLogger("util.encfile"); }

void mask(int32_t offset, uint8_t* out) {
  for (int i = 0; i < 4; ++i) {
    uint32_t word = (static_cast<uint32_t>(offset) + 4u * i) | JEX_ENCRYPTED_FILE_MASK;
    out[4 * i] = uint8_t(word);
    out[4 * i + 1] = uint8_t(word >> 8);
    out[4 * i + 2] = uint8_t(word >> 16);
    out[4 * i + 3] = uint8_t(word >> 24);
  }
}
}  // namespace

JexEncryptedFile::JexEncryptedFile(JexAbstractFile* file, const uint8_t* key, uint32_t keyLength)
    : m_file(file), m_position(0), m_size(-1), m_encryptKeys{}, m_decryptKeys{}, m_rounds(0), m_paddingDirty(false), m_open(false) {
  int bits = static_cast<int>(keyLength * 8);
  m_rounds = JexSecurityUtils::aesSetUpEncryptionKey(key, m_encryptKeys, bits);
  JexSecurityUtils::aesSetUpDecryptionKey(key, m_decryptKeys, bits);
}

JexEncryptedFile::~JexEncryptedFile() {
  close();
  memset(m_encryptKeys, 0, sizeof m_encryptKeys);
  memset(m_decryptKeys, 0, sizeof m_decryptKeys);
}

void JexEncryptedFile::sealBlock(int32_t offset, const uint8_t* plain, uint8_t* cipher) const {
  uint8_t block[16];
  mask(offset, block);
  for (int i = 0; i < 16; ++i) block[i] ^= plain[i];
  JexSecurityUtils::aesEncryptBlock(m_encryptKeys, m_rounds, block, cipher);
}

void JexEncryptedFile::openBlock(int32_t offset, const uint8_t* cipher, uint8_t* plain) const {
  uint8_t m[16];
  JexSecurityUtils::aesDecryptBlock(m_decryptKeys, m_rounds, cipher, plain);
  mask(offset, m);
  for (int i = 0; i < 16; ++i) plain[i] ^= m[i];
}

bool JexEncryptedFile::readBlock(int32_t offset, uint8_t* plain) {
  uint8_t cipher[16];
  if (m_file->seek(offset, 0) != offset || m_file->read(cipher, 16) != 16) return false;
  openBlock(offset, cipher, plain);
  return true;
}

bool JexEncryptedFile::computePlainSize() {
  int32_t size = m_file->getSize();
  if (size < 0) return false;
  if (size == 0) {
    m_size = 0;
    return true;
  }
  if (size % 16 != 0) {
    if (JexLogger* log = encfileLog())
      log->error("Size of file '%ws' is not multiple of %d, file cannot contain valid encrypted data", getFullFileName().c_str(), 16);
    return false;
  }
  uint8_t last[16];
  if (!readBlock(size - 16, last)) return false;
  uint8_t pad = last[15];
  if (pad > 16) {
    if (JexLogger* log = encfileLog())
      log->error("Invalid padding value %d at the end of file '%ws', not valid encrypted data", pad, getFullFileName().c_str());
    return false;
  }
  for (int i = 16 - pad; i < 15; ++i) {
    if (last[i] != pad) {
      if (JexLogger* log = encfileLog())
        log->error("Not all supposed padding bytes had the same value (%d) at the end of file '%ws', not valid encrypted data", pad,
                   getFullFileName().c_str());
      return false;
    }
  }
  m_file->seek(0, 0);
  m_size = size - pad;
  return true;
}

bool JexEncryptedFile::open(OpenMode mode, int32_t access, int32_t share) {
  if (m_rounds == 0 || !m_file->open(mode, access | kAccessRead, share)) return false;
  m_position = 0;
  m_paddingDirty = false;
  m_open = computePlainSize();
  if (!m_open) m_file->close();
  return m_open;
}

bool JexEncryptedFile::create(CreateMode mode, int32_t access, int32_t share) {
  if (m_rounds == 0 || !m_file->create(mode, access | kAccessRead, share)) return false;
  m_position = 0;
  m_paddingDirty = false;
  m_open = computePlainSize();
  if (!m_open) m_file->close();
  return m_open;
}

bool JexEncryptedFile::writePadding() {
  if (!m_paddingDirty) return true;
  int32_t blockStart = m_size / 16 * 16;
  int32_t dataInBlock = m_size - blockStart;
  int32_t end = m_size == 0 ? 0 : blockStart + 16;
  if (m_size > 0) {
    uint8_t plain[16];
    if (dataInBlock > 0 && !readBlock(blockStart, plain)) return false;
    memset(plain + dataInBlock, 16 - dataInBlock, static_cast<size_t>(16 - dataInBlock));
    uint8_t cipher[16];
    sealBlock(blockStart, plain, cipher);
    if (m_file->seek(blockStart, 0) != blockStart || m_file->write(cipher, 16) != 16) return false;
  }
  if (m_file->getSize() != end && !m_file->setFileSize(end)) return false;
  m_paddingDirty = false;
  return true;
}

int32_t JexEncryptedFile::write(const uint8_t* data, int32_t count) {
  if (!m_open || count < 0) return -1;
  uint8_t batch[kBatch];
  int32_t batchStart = -1, batchLength = 0;
  auto flushBatch = [&]() {
    if (batchLength == 0) return true;
    bool ok = m_file->seek(batchStart, 0) == batchStart && m_file->write(batch, batchLength) == batchLength;
    batchLength = 0;
    return ok;
  };
  int32_t done = 0;
  while (done < count) {
    int32_t blockStart = m_position / 16 * 16;
    int32_t inBlock = m_position - blockStart;
    int32_t n = 16 - inBlock < count - done ? 16 - inBlock : count - done;
    uint8_t plain[16] = {};
    // A block only partly overwritten keeps its other data bytes.
    if ((inBlock > 0 || n < 16) && blockStart < m_size) {
      if (!flushBatch()) return -1;
      if (!readBlock(blockStart, plain)) return 0;
    }
    memcpy(plain + inBlock, data + done, static_cast<size_t>(n));
    if (batchLength > 0 && batchStart + batchLength != blockStart && !flushBatch()) return -1;
    if (batchLength == 0) batchStart = blockStart;
    sealBlock(blockStart, plain, batch + batchLength);
    batchLength += 16;
    if (batchLength == kBatch && !flushBatch()) return -1;
    done += n;
    m_position += n;
    if (m_position > m_size) m_size = m_position;
    m_paddingDirty = true;
  }
  if (!flushBatch()) return -1;
  return count;
}

int32_t JexEncryptedFile::read(uint8_t* buffer, int32_t count) {
  if (!m_open) return -1;
  if (count <= 0 || m_position >= m_size) return 0;
  if (count > m_size - m_position) count = m_size - m_position;
  uint8_t cipher[kBatch];
  int32_t done = 0;
  while (done < count) {
    int32_t blockStart = m_position / 16 * 16;
    int32_t lastBlock = (m_position + (count - done) - 1) / 16 * 16;
    int32_t length = lastBlock + 16 - blockStart;
    if (length > kBatch) length = kBatch;
    if (m_file->seek(blockStart, 0) != blockStart || m_file->read(cipher, length) != length) return -1;
    for (int32_t at = 0; at < length && done < count; at += 16) {
      uint8_t plain[16];
      openBlock(blockStart + at, cipher + at, plain);
      int32_t inBlock = m_position - (blockStart + at);
      int32_t n = 16 - inBlock < count - done ? 16 - inBlock : count - done;
      memcpy(buffer + done, plain + inBlock, static_cast<size_t>(n));
      done += n;
      m_position += n;
    }
  }
  return done;
}

int32_t JexEncryptedFile::seek(int32_t offset, SeekMethod method) {
  if (!m_open) return -1;
  if (offset == 0 && method == 1) return m_position;
  int64_t target = method == 0 ? offset : method == 1 ? int64_t(m_position) + offset : int64_t(m_size) + offset;
  if (target > m_size) {
    if (JexLogger* log = encfileLog())
      log->warning("Attempt to seek beyond end of file '%ws': current position: %d, file size: %d, requested amount: %d, requested method: %d",
                   getFullFileName().c_str(), m_position, m_size, offset, method);
    return -1;
  }
  if (target < 0) return -1;
  m_position = static_cast<int32_t>(target);
  return m_position;
}

bool JexEncryptedFile::setFileSize(int32_t size) {
  if (!m_open || size < 0) return false;
  if (size == m_size) return true;
  int32_t remembered = m_position;
  if (size > m_size) {
    uint8_t zeros[kBatch] = {};
    m_position = m_size;
    while (m_position < size) {
      int32_t n = size - m_position < kBatch ? size - m_position : kBatch;
      if (write(zeros, n) != n) return false;
    }
    m_position = remembered;
  } else {
    m_size = size;
    m_paddingDirty = true;
    if (m_position > size) m_position = size;
  }
  return writePadding();
}

JexResult JexEncryptedFile::flush() {
  if (!m_open) return JEX_E_FAILED;
  if (!writePadding()) return JEX_E_FAILED;
  return m_file->flush();
}

JexResult JexEncryptedFile::sync() {
  if (!m_open) return JEX_E_FAILED;
  if (!writePadding()) return JEX_E_FAILED;
  return m_file->sync();
}

void JexEncryptedFile::close() {
  if (!m_open) return;
  writePadding();
  m_file->close();
  m_open = false;
}

bool JexEncryptedFile::deleteFile(bool recursive) {
  close();
  return m_file->deleteFile(recursive);
}
