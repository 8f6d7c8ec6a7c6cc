#pragma once
// The data block of a JexString: UTF-16 text in a memory-optimized plain
// string. Shared by every handle that refers to it; changes are seen by all.

#include "JexNonRefStringT.h"
#include "JexObjectData.h"
#include "JexStringEncoding.h"

class JexInputStream;

class JexStringData final : public JexObjectData {
 public:
  JexStringData();
  // Copies count units, or up to the terminating 0 when count is -1.
  JexStringData(const char16_t* chars, int32_t count);
  explicit JexStringData(const JexWideString& text);
  // Decodes 8-bit text; an unusable input gives an empty text.
  JexStringData(const char* bytes, int32_t count, JexStringEncoding::Type encoding);
  // A new block of count units (null chars: empty) with the text right
  // behind it in the same block when it is short, or null when memory runs
  // out. The text may still grow and shrink as any other.
  static JexStringData* create(const char16_t* chars, uint32_t count);

  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_STRING; }
  Kind getKind() const override { return Kind::String; }
  uint8_t getSerialType() const override { return 6; }
  uint32_t getHash() const override { return 0; }
  // wcscmp of the two terminated texts.
  int32_t compare(const JexObjectData* other) const override;
  bool equals(const JexObjectData* other) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;
  virtual int32_t compareIgnoreCase(const JexObjectData* other) const;
  virtual bool equalsIgnoreCase(const JexObjectData* other) const;

  // Reads the data part of a serialized string; null on failure.
  static JexStringData* createFromDataStream(JexInputStream* in, JexResult* result);
  // The same from the length bytes of the text in the given encoding.
  static JexStringData* createFromBytes(const uint8_t* bytes, uint32_t length, uint8_t encoding, JexResult* result);

  JexWideString m_text;

 private:
  JexStringData(char16_t* room, uint32_t capacity, const char16_t* chars, uint32_t count)
      : m_text(JexWideString::Placed(), room, capacity, chars, count) {}
};
