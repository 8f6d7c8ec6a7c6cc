// Error values and the text of result codes.

#include "JexError.h"

#include <new>

#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexResultTable.h"
#include "JexWriter.h"

namespace {
// Picks the result for constructors that are given only a code. Code 0 gives JEX_S_OK even when a
// nested error is present; otherwise the nested error's result is passed up unchanged, and without
// one it is JEX_E_FAILED. The cast relies on nested being an error or null.
JexResult defaultResult(int32_t code, const JexObject& nested) {
  if (code == 0) return JEX_S_OK;
  if (!nested.isNull()) return static_cast<JexErrorData*>(nested.getData())->m_result;
  return JEX_E_FAILED;
}

// The shared path of the constructors that take a code. When the allocation fails, the handle is
// built from a null pointer instead of an exception being thrown.
JexObject makeError(int32_t code, JexResult result, const JexObject& description, const JexObject& nested) {
  return JexObject(new (std::nothrow) JexErrorData(code, result, JexString(description), nested));
}
}  // namespace

JexNarrowString getJexErrorString(JexResult result) {
  JexNarrowString text;
  for (uint32_t i = 0; i < kJexResultTableSize; ++i) {
    // An entry with empty text does not end the search, so such a code falls through to the
    // generic wording below.
    if (kJexResultTable[i].code == result && kJexResultTable[i].text[0]) {
      text.append(kJexResultTable[i].text, JexNarrowString::npos);
      break;
    }
  }
  if (text.getLength() == 0) {
    // The mask alone is not enough, because it also accepts values with extra bits set. 0xC005FF12
    // passes both tests and gives "Transport NACK (0x12) (0xc005ff12)", while 0xC007FF12 passes
    // the mask but yields 7 in the second test and stays unknown.
    if ((result & 0xC005FF00u) == 0xC005FF00u && ((result >> 16) & 0x3FFF) == 5)
      text.format("Transport NACK (0x%x)", result & 0xFF);
    else
      text.append("Unknown result", JexNarrowString::npos);
  }
  text.formatAppend(" (0x%x)", result);
  return text;
}

JexErrorData::JexErrorData(int32_t code, JexResult result, const JexString& description, const JexObject& nested)
    : m_code(code), m_result(result), m_description(description), m_nested(nested) {}

JexErrorData::~JexErrorData() {}

JexObjectData* JexErrorData::clone() const {
  return new (std::nothrow) JexErrorData(m_code, m_result, JexString(m_description), m_nested);
}

int32_t JexErrorData::compare(const JexObjectData* other) const {
  // Zero exactly when the codes match; result, description and nested error play no part. The
  // subtraction is unsigned because signed overflow would be undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(m_code) - static_cast<uint32_t>(static_cast<const JexErrorData*>(other)->m_code));
}

// The order code, result, description, nested is the stream format that createFromDataStream reads
// back, so both must change together. The first failed write ends the sequence and is returned.
JexResult JexErrorData::serializeData(JexOutputStream* out) const {
  JexResult r = out->writeInt(static_cast<uint32_t>(m_code));
  if (!JexFailed(r)) r = out->writeInt(m_result);
  if (!JexFailed(r)) r = m_description.serializeAll(out);
  if (!JexFailed(r)) r = m_nested.serializeAll(out);
  return r;
}

JexResult JexErrorData::appendDataToString(JexString& text) const {
  text.formatAppend(u"{Error(code=%ld, result=%#x", m_code, m_result);
  if (!m_description.isNull()) {
    // The temporary string lives until the end of this statement, which keeps its character
    // pointer valid during the call.
    text.formatAppend(u", description='%ws'", JexString(m_description).c_str());
  }
  if (!m_nested.isNull()) {
    text.append(u", nested='");
    // The nested error appends itself through the same method, so a chain of causes prints as
    // nested braces.
    m_nested.appendToString(text);
    text.append(u"'");
  }
  text.append(u")}");
  return JEX_S_OK;
}

void JexErrorData::dump(JexWriter& writer) const {
  writer.openElement(u"error", nullptr, true);
  writer.openElement(nullptr, u"code", true);
  writer.writeUnsigned(static_cast<uint32_t>(m_code));
  writer.closeElement(false);
  writer.openElement(nullptr, u"result", true);
  writer.writeUnsigned(m_result);
  writer.closeElement(false);
  if (!m_description.isNull()) {
    writer.openElement(nullptr, u"description", true);
    writer.writeString(JexString(m_description));
    writer.closeElement(false);
  }
  // Unlike the description, this element is written even without a nested error, and is then
  // empty.
  writer.openElement(u"nested", nullptr, true);
  if (!m_nested.isNull()) m_nested.dump(writer);
  writer.closeElement(false);
  writer.closeElement(false);
}

// Returns a new block that the caller must take over, or null with the failure in *result. The
// code and result are read raw; no value of either is rejected.
JexErrorData* JexErrorData::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  uint32_t code = 0, res = 0;
  *result = in->readInt(&code);
  if (!JexFailed(*result)) *result = in->readInt(&res);
  if (JexFailed(*result)) return nullptr;
  // Both child objects are read one level deeper than this error, so depth grows with each nested
  // cause.
  JexObject description = JexObject::createFromStream(in, result, depth + 1);
  if (JexFailed(*result)) return nullptr;
  JexObject nested = JexObject::createFromStream(in, result, depth + 1);
  if (JexFailed(*result)) return nullptr;
  // The writer only ever puts a string (or nothing) and an error (or
  // nothing) here; anything else is damaged input.
  if ((!description.isNull() && description.getType() != JEX_TYPE_STRING) ||
      (!nested.isNull() && nested.getType() != JEX_TYPE_ERROR)) {
    *result = JEX_E_INVALID_DATA;
    return nullptr;
  }
  JexErrorData* data = new (std::nothrow) JexErrorData(static_cast<int32_t>(code), res, JexString(description), nested);
  if (!data) *result = JEX_E_OUT_OF_MEMORY;
  return data;
}

JexError::JexError() {}
// Constructors without a result argument derive it through defaultResult; those with one store it
// as given, even if it disagrees with the nested error's.
JexError::JexError(int32_t code) : JexObject(makeError(code, defaultResult(code, JexObject()), JexObject(), JexObject())) {}
JexError::JexError(int32_t code, JexResult result) : JexObject(makeError(code, result, JexObject(), JexObject())) {}
JexError::JexError(int32_t code, const JexString& description)
    : JexObject(makeError(code, defaultResult(code, JexObject()), description, JexObject())) {}
JexError::JexError(int32_t code, const JexError& nested)
    : JexObject(makeError(code, defaultResult(code, nested), JexObject(), nested)) {}
JexError::JexError(int32_t code, const JexString& description, const JexError& nested)
    : JexObject(makeError(code, defaultResult(code, nested), description, nested)) {}
JexError::JexError(int32_t code, JexResult result, const JexError& nested)
    : JexObject(makeError(code, result, JexObject(), nested)) {}
JexError::JexError(int32_t code, JexResult result, const JexString& description)
    : JexObject(makeError(code, result, description, JexObject())) {}
JexError::JexError(int32_t code, JexResult result, const JexString& description, const JexError& nested)
    : JexObject(makeError(code, result, description, nested)) {}
JexError::JexError(const JexObject& other) : JexObject(&other) {}
JexError::JexError(const JexError& other) : JexObject(other) {}

JexError& JexError::operator=(const JexError& other) {
  addObjectReference(other.m_data);
  return *this;
}

// The readers cast the held data to JexErrorData without a check, so only an error or the null
// object may be assigned here.
JexObject& JexError::operator=(const JexObject& other) {
  addObjectReference(other.getData());
  return *this;
}

// This is a real error block with code 0, not the null error, so the readers can be used on it.
JexError JexError::ok() { return JexError(0, JEX_S_OK); }

JexError JexError::create(int32_t code, JexResult result, const char16_t* format, ...) {
  JexString description;
  // A null format is allowed: the description is then just the bracketed result text with its
  // leading space.
  if (format) {
    va_list args;
    va_start(args, format);
    description.formatAppendva(format, args);
    va_end(args);
  }
  description.formatAppend(u" [Err = %hs]", getJexErrorString(result).c_str());
  return JexError(code, result, description);
}

int32_t JexError::getCode() const { return errorData()->m_code; }
JexResult JexError::getResult() const { return errorData()->m_result; }
JexString JexError::getDescription() const { return JexString(errorData()->m_description); }
JexError JexError::getNestedError() const { return JexError(errorData()->m_nested); }

JexError JexError::createFromDataStream(JexInputStream* in, JexResult* result) { return createFromDataStream(in, result, 0); }

JexError JexError::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  JexErrorData* data = JexErrorData::createFromDataStream(in, result, depth);
  // After a failed read data is null, so callers must look at *result before using the returned
  // error.
  return JexError(JexObject(data));
}
