// Big-endian typed writes over a concrete stream's write.

#include "JexOutputStream.h"

namespace {
template <typename T>
JexResult writeBigEndian(JexOutputStream* out, T value) {
  uint8_t bytes[sizeof(T)];
  uint64_t v = static_cast<uint64_t>(value);
  for (size_t i = 0; i < sizeof(T); ++i) bytes[sizeof(T) - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
  return out->write(bytes, sizeof(T));
}
}  // namespace

JexResult JexOutputStream::write(const int8_t* buffer, uint32_t count) {
  return write(reinterpret_cast<const uint8_t*>(buffer), count);
}

JexResult JexOutputStream::writeByte(int8_t value) { return write(&value, 1); }
JexResult JexOutputStream::writeByte(uint8_t value) { return write(&value, 1); }
JexResult JexOutputStream::writeShort(int16_t value) { return writeBigEndian(this, value); }
JexResult JexOutputStream::writeShort(uint16_t value) { return writeBigEndian(this, value); }
JexResult JexOutputStream::writeInt(int32_t value) { return writeBigEndian(this, value); }
JexResult JexOutputStream::writeInt(uint32_t value) { return writeBigEndian(this, value); }
JexResult JexOutputStream::writeLong(int64_t value) { return writeBigEndian(this, value); }
JexResult JexOutputStream::writeLong(uint64_t value) { return writeBigEndian(this, value); }

JexResult JexOutputStream::writeBool(bool value) {
  uint8_t b = value ? 1 : 0;
  return write(&b, 1);
}

JexResult JexOutputStream::writeString(const char* text) {
  uint32_t n = 0;
  while (text && text[n]) ++n;
  return write(reinterpret_cast<const uint8_t*>(text), n);
}

JexResult JexOutputStream::writeString(const char16_t* text) {
  JexResult r = JEX_S_OK;
  for (uint32_t i = 0; text && text[i] && !JexFailed(r); ++i) {
    // Memory order of the handset: little-endian.
    uint8_t bytes[2] = {static_cast<uint8_t>(text[i] & 0xFF), static_cast<uint8_t>(text[i] >> 8)};
    r = write(bytes, 2);
  }
  return r;
}

JexResult JexOutputStream::flush() { return JEX_S_OK; }

JexResult JexOutputStream::finish() { return JEX_S_OK; }

uint8_t* JexOutputStream::reserveInPlace(uint32_t) { return nullptr; }

void JexOutputStream::commitInPlace(uint32_t) {}
