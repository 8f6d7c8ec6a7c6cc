#pragma once
// JexError is a failure that travels as a value: an application error code,
// the result behind it, an optional description and an optional nested error
// that caused it. The block never changes after construction. Two errors are
// equal when their codes are. One thread.

#include "JexNonRefStringT.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexError;

class JexErrorData : public JexObjectData {
 public:
  JexErrorData(int32_t code, JexResult result, const JexString& description, const JexObject& nested);
  ~JexErrorData() override;

  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_ERROR; }
  uint8_t getSerialType() const override { return 12; }
  uint32_t getHash() const override { return 0; }
  int32_t compare(const JexObjectData* other) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;

  static JexErrorData* createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);

  int32_t m_code;
  JexResult m_result;
  JexObject m_description;  // a string or the null object
  JexObject m_nested;       // an error or the null object
};

class JexError : public JexObject {
 public:
  // The null error.
  JexError();
  explicit JexError(int32_t code);
  JexError(int32_t code, JexResult result);
  JexError(int32_t code, const JexString& description);
  JexError(int32_t code, const JexError& nested);
  JexError(int32_t code, const JexString& description, const JexError& nested);
  JexError(int32_t code, JexResult result, const JexError& nested);
  JexError(int32_t code, JexResult result, const JexString& description);
  JexError(int32_t code, JexResult result, const JexString& description, const JexError& nested);
  explicit JexError(const JexObject& other);
  JexError(const JexError& other);
  virtual JexError& operator=(const JexError& other);
  JexObject& operator=(const JexObject& other) override;

  static JexError ok();
  // The description from the format (the engine's formatter), followed by
  // " [Err = <result text>]".
  static JexError create(int32_t code, JexResult result, const char16_t* format, ...);

  // Readers; called on non-null errors.
  int32_t getCode() const;
  JexResult getResult() const;
  JexString getDescription() const;
  JexError getNestedError() const;

  static JexError createFromDataStream(JexInputStream* in, JexResult* result);
  static JexError createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth);

 private:
  JexErrorData* errorData() const { return static_cast<JexErrorData*>(m_data); }
};

// The result's text followed by " (0x%x)" of the result.
JexNarrowString getJexErrorString(JexResult result);
