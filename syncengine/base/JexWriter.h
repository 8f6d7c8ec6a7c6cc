#pragma once
// The interface that values dump themselves to (element per value, fields
// inside). The engine itself has no implementation; tests and tools may.

#include "JexTypes.h"

class JexString;

class JexWriter {
 public:
  virtual ~JexWriter() {}
  // Either name may be null; the flag is always true.
  virtual void openElement(const char16_t* elementName, const char16_t* fieldName, bool flag) = 0;
  // True after a list or map, false otherwise.
  virtual void closeElement(bool afterContainer) = 0;
  virtual void writeBool(bool value) = 0;
  virtual void writeShort(int16_t value) = 0;
  virtual void writeInt(int32_t value) = 0;
  virtual void writeUnsigned(uint32_t value) = 0;
  virtual void writeLong(int64_t value) = 0;
  virtual void writeString(const JexString& value) = 0;
  virtual void writeBytes(const uint8_t* bytes, uint32_t length) = 0;
};
