// Exact-length and big-endian typed reads over a concrete stream's read.

#include "JexInputStream.h"

namespace {
template <typename T>
JexResult readBigEndian(JexInputStream* in, T* value) {
  // Straight from the stream's buffer where it has one, else copied out.
  uint8_t copied[sizeof(T)];
  const uint8_t* bytes = in->readInPlace(sizeof(T));
  JexResult r = JEX_S_OK;
  if (!bytes) {
    r = in->readAll(copied, sizeof(T));
    if (JexFailed(r)) return r;
    bytes = copied;
  }
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v = (v << 8) | bytes[i];
  *value = static_cast<T>(v);
  return r;
}

// What a typed read gives, or zero when it fails.
template <typename T>
T valueOrZero(JexInputStream* in, JexResult (JexInputStream::*read)(T*)) {
  T v = T();
  (in->*read)(&v);
  return v;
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

const uint8_t* JexInputStream::readInPlace(uint32_t) { return nullptr; }

const uint8_t* JexInputStream::peekInPlace(uint32_t*) { return nullptr; }

uint8_t JexInputStream::readByte() { return valueOrZero<uint8_t>(this, &JexInputStream::readByte); }

int16_t JexInputStream::readShort() { return valueOrZero<int16_t>(this, &JexInputStream::readShort); }

int32_t JexInputStream::readInt() { return valueOrZero<int32_t>(this, &JexInputStream::readInt); }

int64_t JexInputStream::readLong() { return valueOrZero<int64_t>(this, &JexInputStream::readLong); }

bool JexInputStream::readBool() { return valueOrZero<bool>(this, &JexInputStream::readBool); }

uint32_t JexInputStream::remainingBound() { return supportsAccurateAvailableBytes() ? getAvailableBytes() : 0xFFFFFFFFu; }
