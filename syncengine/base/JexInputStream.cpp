// Exact-length and big-endian typed reads over a concrete stream's read.

#include "JexInputStream.h"

namespace {
template <typename T>
JexResult readBigEndian(JexInputStream* in, T* value) {
  uint8_t bytes[sizeof(T)];
  JexResult r = in->readAll(bytes, sizeof(T));
  if (JexFailed(r)) return r;
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | bytes[i];
  *value = static_cast<T>(v);
  return r;
}
}  // namespace

JexResult JexInputStream::readAll(uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    uint32_t got = 0;
    JexResult r = read(buffer + done, count - done, &got);
    if (JexFailed(r)) return r;
    if (r == JEX_S_END_OF_STREAM || got == 0) return JEX_E_NOT_ENOUGH_DATA;
    done += got;
  }
  return JEX_S_OK;
}

JexResult JexInputStream::read(int8_t* buffer, uint32_t count, uint32_t* got) {
  return read(reinterpret_cast<uint8_t*>(buffer), count, got);
}

JexResult JexInputStream::readAll(int8_t* buffer, uint32_t count) { return readAll(reinterpret_cast<uint8_t*>(buffer), count); }

JexResult JexInputStream::readByte(int8_t* value) { return readAll(value, 1); }

JexResult JexInputStream::readByte(uint8_t* value) { return readAll(value, 1); }

JexResult JexInputStream::readShort(int16_t* value) { return readBigEndian(this, value); }
JexResult JexInputStream::readShort(uint16_t* value) { return readBigEndian(this, value); }
JexResult JexInputStream::readInt(int32_t* value) { return readBigEndian(this, value); }
JexResult JexInputStream::readInt(uint32_t* value) { return readBigEndian(this, value); }
JexResult JexInputStream::readLong(int64_t* value) { return readBigEndian(this, value); }
JexResult JexInputStream::readLong(uint64_t* value) { return readBigEndian(this, value); }

JexResult JexInputStream::readBool(bool* value) {
  uint8_t b = 0;
  JexResult r = readAll(&b, 1);
  if (JexFailed(r)) return r;
  *value = b != 0;
  return r;
}

JexResult JexInputStream::skipAll(uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    uint32_t skipped = 0;
    JexResult r = skip(count - done, &skipped);
    if (JexFailed(r)) return r;
    if (r == JEX_S_END_OF_STREAM || skipped == 0) return JEX_E_NOT_ENOUGH_DATA;
    done += skipped;
  }
  return JEX_S_OK;
}

bool JexInputStream::mark(int32_t readLimit) { return false; }

bool JexInputStream::resetToMark() { return false; }

bool JexInputStream::supportsMark() { return false; }

uint8_t JexInputStream::readByte() {
  uint8_t v = 0;
  readByte(&v);
  return v;
}

int16_t JexInputStream::readShort() {
  int16_t v = 0;
  readShort(&v);
  return v;
}

int32_t JexInputStream::readInt() {
  int32_t v = 0;
  readInt(&v);
  return v;
}

int64_t JexInputStream::readLong() {
  int64_t v = 0;
  readLong(&v);
  return v;
}

bool JexInputStream::readBool() {
  bool v = false;
  readBool(&v);
  return v;
}

uint32_t JexInputStream::remainingBound() { return supportsAccurateAvailableBytes() ? getAvailableBytes() : 0xFFFFFFFFu; }
