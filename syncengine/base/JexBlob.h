#pragma once
// JexBlob is an immutable byte string value; JexBuffer a growable byte
// buffer that counts as a blob everywhere (compatible types, equal by
// content, same binary form). A blob owns its byte array; an empty blob has
// none. Buffer growth at least doubles the capacity. One thread.

#include "JexObject.h"
#include "JexObjectData.h"

class JexInputStream;
class JexString;

class JexBlobData : public JexObjectData {
 public:
  // Copies size bytes (empty when bytes is null or size 0, or when the array
  // cannot be allocated).
  JexBlobData(const uint8_t* bytes, uint32_t size);
  // An uncleared array of size bytes.
  explicit JexBlobData(uint32_t size);
  ~JexBlobData() override;

  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_BLOB; }
  uint8_t getSerialType() const override { return 8; }
  bool isCompatibleType(JexObjectType t) const override { return t == JEX_TYPE_BLOB || t == JEX_TYPE_BUFFER; }
  uint32_t getHash() const override;
  int32_t compare(const JexObjectData* other) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;
  // Bytes in use.
  virtual uint32_t getSize() const { return m_size; }

  // Reads the data part of a serialized blob; null on failure.
  static JexBlobData* createFromDataStream(JexInputStream* in, JexResult* result);

  uint8_t* m_bytes;
  uint32_t m_size;  // for a buffer: the capacity
};

class JexBufferData : public JexBlobData {
 public:
  JexBufferData(const uint8_t* bytes, uint32_t size);
  explicit JexBufferData(uint32_t capacity);

  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_BUFFER; }
  uint8_t getSerialType() const override { return 8; }
  uint32_t getSize() const override { return m_used; }
  // Grows to at least capacity (and at least twice the old one);
  // JEX_E_OUT_OF_MEMORY leaves the buffer as it was.
  JexResult ensureCapacity(uint32_t capacity);

  uint32_t m_used;
};

class JexBlob : public JexObject {
 public:
  // The null blob.
  JexBlob() {}
  JexBlob(const uint8_t* bytes, uint32_t size);
  explicit JexBlob(uint32_t size);
  explicit JexBlob(const JexObject& other) : JexObject(&other) {}
  explicit JexBlob(JexBlobData* data) : JexObject(data) {}
  JexBlob(const JexBlob& other) : JexObject(other) {}
  virtual JexBlob& operator=(const JexBlob& other);
  // Bytes in use; 0 for the null object.
  virtual uint32_t getSize() const;
  // The array, or null for the null object or an empty blob.
  uint8_t* getData() const;

  static JexBlob createFromBase64(const JexString& text);
  static JexBlob createFromDataStream(JexInputStream* in, JexResult* result);
};

class JexBuffer : public JexBlob {
 public:
  // The null buffer.
  JexBuffer() {}
  JexBuffer(const uint8_t* bytes, uint32_t size);
  explicit JexBuffer(uint32_t capacity);
  explicit JexBuffer(const JexObject& other) : JexBlob(other) {}
  JexBuffer(const JexBuffer& other) : JexBlob(other) {}
  using JexBlob::operator=;
  virtual JexBuffer& operator=(const JexBuffer& other);
  uint32_t getSize() const override;

  JexResult ensureCapacity(uint32_t capacity);
  JexResult append(const uint8_t* bytes, uint32_t count);
  JexResult append(const JexBlob& blob);
  JexResult appendRepeatedBytes(uint8_t value, uint32_t count);

 private:
  JexBufferData* bufferData() const { return static_cast<JexBufferData*>(m_data); }
};
