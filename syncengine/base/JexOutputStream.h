#pragma once
// The byte-output interface of every buffer, file, socket, codec and digest
// stream. A concrete stream supplies write (all bytes or failure); this base
// adds big-endian typed writes. flush() pushes held bytes out, finish()
// completes an encoding. Owns nothing. Used on the caller's thread.

#include "JexResult.h"
#include "JexTypes.h"
#include "JexPooled.h"

class JexOutputStream {
 public:
  JEX_POOLED_ALLOCATION
  virtual ~JexOutputStream() {}

  // Writes all count bytes or fails; there is no partial write.
  virtual JexResult write(const uint8_t* buffer, uint32_t count) = 0;
  virtual JexResult write(const int8_t* buffer, uint32_t count);
  virtual JexResult writeByte(int8_t value);
  virtual JexResult writeByte(uint8_t value);
  // Big-endian, each in one write.
  virtual JexResult writeShort(int16_t value);
  virtual JexResult writeShort(uint16_t value);
  virtual JexResult writeInt(int32_t value);
  virtual JexResult writeInt(uint32_t value);
  virtual JexResult writeLong(int64_t value);
  virtual JexResult writeLong(uint64_t value);
  virtual JexResult writeBool(bool value);
  // The bytes up to the terminating 0, without it and without a length.
  virtual JexResult writeString(const char* text);
  // The 16-bit units up to the terminating 0, each little-endian.
  virtual JexResult writeString(const char16_t* text);
  virtual JexResult flush();
  virtual JexResult finish();

  // Room for count bytes at the end of the stream's own buffer, for a writer
  // that encodes in place; null when the stream has none (the default) or
  // cannot grow it. commitInPlace then adds the bytes actually used.
  virtual uint8_t* reserveInPlace(uint32_t count);
  virtual void commitInPlace(uint32_t count);
};
