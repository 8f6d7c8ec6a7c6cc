#pragma once
// JexString is the text value of the engine: a handle over shared UTF-16
// text (JexStringData). Copying shares; every mutating operation changes the
// text all sharing handles see (no copy-on-write). Conversions to and from
// 8-bit text use JexStringEncoding; formatting uses the engine's formatter.
// A default-constructed JexString is an empty text, never the null string;
// a handle over no data (from a null JexObject) is the null string.
// One thread.

#include <cstdarg>

#include "JexNonRefStringT.h"
#include "JexObject.h"
#include "JexStringData.h"
#include "JexStringEncoding.h"

class JexObjectList;

class JexString : public JexObject {
 public:
  JexString();
  // Copies count units, or up to the terminating 0 when count is -1; null
  // chars give an empty text.
  JexString(const char16_t* chars, int32_t count = -1);
  // Decodes 8-bit text (count -1: up to the 0 byte); never fails: an
  // unusable input gives an empty text.
  JexString(const char* bytes, int32_t count, JexStringEncoding::Type encoding);
  explicit JexString(const JexWideString& text);
  // Shares another handle's data without checking its type.
  explicit JexString(const JexObject& other);
  explicit JexString(JexStringData* data);
  JexString(const JexString& other);
  ~JexString() override;
  virtual JexString& operator=(const JexString& other);
  JexObject& operator=(const JexObject& other) override;

  // The terminated text (null for the null string or after a failed growth).
  const char16_t* c_str() const;
  const char16_t* getChars() const { return c_str(); }
  operator const char16_t*() const { return c_str(); }
  // Length in UTF-16 units (0 for the null string).
  uint32_t getLength() const;
  bool isEmpty() const { return getLength() == 0; }
  JexStringData* getStringData() const { return static_cast<JexStringData*>(m_data); }

  bool equals(const JexString& other) const;
  bool equalsIgnoreCase(const JexString& other) const;
  int32_t compareIgnoreCase(const JexString& other) const;
  bool startsWith(const JexString& prefix) const;
  bool endsWith(const JexString& suffix) const;
  using JexObject::equals;

  int32_t find(char16_t ch, uint32_t start = 0) const;
  int32_t find(const char16_t* text, uint32_t start = 0, bool caseSensitive = true) const;
  // Last occurrence starting at or before start; 0 means from the end.
  int32_t findLast(const char16_t* text, uint32_t start = 0, bool caseSensitive = true) const;
  int32_t findLast(char16_t ch, uint32_t start = 0) const;
  int32_t findOneOf(const char16_t* set, uint32_t start = 0) const;
  int32_t findOneNotOf(const char16_t* set, uint32_t start = 0) const;

  JexString& append(const JexString& other);
  JexString& append(const JexString* other);
  JexString& append(const char16_t* chars, int32_t count = -1);
  JexString& append(char16_t ch);
  JexString& append(const char* bytes, int32_t count, JexStringEncoding::Type encoding);
  JexString& assign(const JexString& other);
  JexString& assign(const char16_t* chars, int32_t count = -1);
  JexString& assign(const char* bytes, int32_t count, JexStringEncoding::Type encoding);
  void clear();
  JexString& insert(char16_t ch, uint32_t index);
  JexString& deleteRange(uint32_t start, uint32_t count);
  JexString& replace(char16_t from, char16_t to);
  JexString& replace(const char16_t* from, const char16_t* to);
  JexString& replaceRange(char16_t ch, uint32_t start, uint32_t count);
  JexString& trimLeft();
  JexString& trimRight();
  JexString& trim();
  JexString& toUpperCase();
  JexString& toLowerCase();

  // A new string with count units from start, clipped at the end.
  JexString substring(uint32_t start, uint32_t count) const;
  // The pieces between separators, empty pieces left out.
  JexObjectList split(char16_t separator) const;

  // A new 0-terminated array (delete[]) or null; *result set only on failure.
  static char16_t* decode(const char* bytes, int32_t count, JexStringEncoding::Type encoding, JexResult* result);
  JexResult getNonUnicodeChars(JexNarrowString* out, JexStringEncoding::Type encoding) const;
  JexResult getNonUnicodeChars(char** out, JexStringEncoding::Type encoding) const;
  JexNarrowString getNonUnicodeChars(JexStringEncoding::Type encoding, JexResult* result) const;
  JexWideString getPlatformChars(JexStringEncoding::Type encoding) const;

  JexResult formatva(const char16_t* format, va_list args);
  JexResult formatAppendva(const char16_t* format, va_list args);
  JexString& format(const char16_t* format, ...);
  JexString& formatAppend(const char16_t* format, ...);
  JexResult formatva(JexStringEncoding::Type encoding, const char* format, va_list args);
  JexResult formatAppendva(JexStringEncoding::Type encoding, const char* format, va_list args);
  JexString& format(JexStringEncoding::Type encoding, const char* format, ...);
  JexString& formatAppend(JexStringEncoding::Type encoding, const char* format, ...);

  static JexString createFromDataStream(JexInputStream* in, JexResult* result);

 private:
  JexWideString* text() const { return m_data ? &static_cast<JexStringData*>(m_data)->m_text : nullptr; }
};

// Table callbacks for tables and sets whose keys are JexString pointers.
uint32_t JexStringHashCodeFunction(const void* key);
int32_t JexStringComparatorFunction(const void* a, const void* b);
int32_t JexStringIComparatorFunction(const void* a, const void* b);
