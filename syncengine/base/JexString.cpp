// The string handle: construction, search, change, conversion, formatting.

#include "JexString.h"

#include <new>

#include "JexCollectionUtils.h"
#include "JexMemory.h"
#include "JexObjectList.h"
#include "JexPortStrings.h"

namespace {
// A failed allocation gives null instead of an exception, and a handle over null data acts as the
// null string. This is one reason the methods below test m_data before they use the text.
JexStringData* newData() { return new (std::nothrow) JexStringData(); }

// Callers pass -1 for "up to the terminating 0"; the text class spells that npos.
uint32_t countOf(int32_t count) { return count < 0 ? JexWideString::npos : static_cast<uint32_t>(count); }
}  // namespace

JexString::JexString() : JexObject(newData()) {}

// create needs an exact count, so a negative one is measured first: u"abc" with -1 passes 3.
JexString::JexString(const char16_t* chars, int32_t count)
    : JexObject(JexStringData::create(chars, count < 0 ? JexWideString::_strlen(chars) : static_cast<uint32_t>(count))) {}

JexString::JexString(const char* bytes, int32_t count, JexStringEncoding::Type encoding)
    : JexObject(new (std::nothrow) JexStringData(bytes, count, encoding)) {}

JexString::JexString(const JexWideString& text) : JexObject(new (std::nothrow) JexStringData(text)) {}

JexString::JexString(const JexObject& other) : JexObject(&other) {}

// Takes over the caller's reference and adds none. createFromDataStream can therefore hand in a
// new block as it is, while JexStringData::dump, which wraps itself in a handle, calls addRef to
// balance the release.
JexString::JexString(JexStringData* data) : JexObject(data) {}

JexString::JexString(const JexString& other) : JexObject(other) {}

JexString::~JexString() {}

// Moves this handle to the other's block; handles that shared the old block keep the old text.
// assign differs: it rewrites the text in the current block, so every handle sharing it sees the
// change.
JexString& JexString::operator=(const JexString& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexObject& JexString::operator=(const JexObject& other) {
  addObjectReference(other.getData());
  return *this;
}

// The pointer leads into the shared buffer, so a change made through any sharing handle can move
// or free it. Fetch it again after a change.
const char16_t* JexString::c_str() const { return m_data ? text()->c_str() : nullptr; }

uint32_t JexString::getLength() const { return m_data ? text()->getLength() : 0; }

// The null string equals only another null string, not an empty text.
bool JexString::equals(const JexString& other) const {
  if (!m_data || !other.m_data) return !m_data && !other.m_data;
  return m_data->equals(other.m_data);
}

bool JexString::equalsIgnoreCase(const JexString& other) const {
  if (!m_data || !other.m_data) return !m_data && !other.m_data;
  return getStringData()->equalsIgnoreCase(other.m_data);
}

// For ordering, the null string counts as empty, so it compares as 0 with an empty text even
// though equalsIgnoreCase calls the two different.
int32_t JexString::compareIgnoreCase(const JexString& other) const {
  const char16_t* a = c_str();
  const char16_t* b = other.c_str();
  return dwm_wcsicmp(a ? a : u"", b ? b : u"");
}

// False as soon as either side is the null string, even when both are.
bool JexString::startsWith(const JexString& prefix) const {
  return m_data && prefix.m_data && text()->startsWith(*prefix.text());
}

bool JexString::endsWith(const JexString& suffix) const {
  return m_data && suffix.m_data && text()->endsWith(*suffix.text());
}

int32_t JexString::find(char16_t ch, uint32_t start) const { return m_data ? text()->find(ch, start) : -1; }

int32_t JexString::find(const char16_t* what, uint32_t start, bool caseSensitive) const {
  return m_data ? text()->find(JexWideString(what), start, caseSensitive) : -1;
}

int32_t JexString::findLast(const char16_t* what, uint32_t start, bool caseSensitive) const {
  return m_data ? text()->findLast(JexWideString(what), start, caseSensitive) : -1;
}

int32_t JexString::findLast(char16_t ch, uint32_t start) const {
  char16_t one[2] = {ch, 0};
  return findLast(one, start, true);
}

int32_t JexString::findOneOf(const char16_t* set, uint32_t start) const {
  return m_data ? text()->findOneOf(JexWideString(set), start) : -1;
}

int32_t JexString::findOneNotOf(const char16_t* set, uint32_t start) const {
  return m_data ? text()->findOneNotOf(JexWideString(set), start) : -1;
}

JexString& JexString::append(const JexString& other) {
  // The null string is not given a block here, so text appended to it is dropped and it stays
  // null.
  if (!m_data || !other.m_data) return *this;
  // Up to the other's first 0 unit; a copy keeps self-append safe.
  JexWideString copy(other.c_str());
  text()->append(copy);
  return *this;
}

JexString& JexString::append(const JexString* other) { return other ? append(*other) : *this; }

JexString& JexString::append(const char16_t* chars, int32_t count) {
  if (m_data && chars) text()->append(chars, countOf(count));
  return *this;
}

JexString& JexString::append(char16_t ch) {
  if (m_data) text()->append(ch);
  return *this;
}

JexString& JexString::append(const char* bytes, int32_t count, JexStringEncoding::Type encoding) {
  if (!m_data || !bytes) return *this;
  JexResult r = JEX_S_OK;
  char16_t* units = decode(bytes, count, encoding, &r);
  // Input that cannot be decoded leaves the text as it was. The decoded array is 0-terminated and
  // its length is not asked for, so a 0 unit inside it ends what is appended.
  if (units) {
    text()->append(units, JexWideString::npos);
    delete[] units;
  }
  return *this;
}

JexString& JexString::assign(const JexString& other) {
  // Two handles over one block already have the same text, and clear would empty the source along
  // with the target.
  if (other.m_data == m_data) return *this;
  // A null source therefore leaves an empty text, not the null string.
  clear();
  return append(other);
}

JexString& JexString::assign(const char16_t* chars, int32_t count) {
  // chars may point into this very text, which clear would wipe before append reads it, so that
  // part is copied first. With the text "hello", chars at index 2 and count 2, the copy holds "ll"
  // and becomes the new text. The upper bound includes the terminator, which is also part of the
  // buffer.
  if (m_data && chars && chars >= text()->c_str() && chars <= text()->c_str() + text()->getLength()) {
    JexWideString copy(chars, countOf(count));
    clear();
    return append(copy.c_str(), static_cast<int32_t>(copy.getLength()));
  }
  clear();
  return append(chars, count);
}

JexString& JexString::assign(const char* bytes, int32_t count, JexStringEncoding::Type encoding) {
  // Cleared before decoding, so bytes that cannot be decoded leave an empty text, not the former
  // one.
  clear();
  return append(bytes, count, encoding);
}

void JexString::clear() {
  if (m_data) text()->clear();
}

JexString& JexString::insert(char16_t ch, uint32_t index) {
  if (m_data) text()->insert(ch, index);
  return *this;
}

JexString& JexString::deleteRange(uint32_t start, uint32_t count) {
  if (m_data) text()->deleteRange(start, count);
  return *this;
}

JexString& JexString::replace(char16_t from, char16_t to) {
  if (m_data) text()->replace(from, to, 0, 0);
  return *this;
}

JexString& JexString::replace(const char16_t* from, const char16_t* to) {
  if (m_data && from) text()->replace(JexWideString(from), JexWideString(to), 0, 0, true);
  return *this;
}

JexString& JexString::replaceRange(char16_t ch, uint32_t start, uint32_t count) {
  if (m_data) text()->replaceRange(ch, start, count);
  return *this;
}

JexString& JexString::trimLeft() {
  if (m_data) text()->trimLeft(false);
  return *this;
}

JexString& JexString::trimRight() {
  if (m_data) text()->trimRight(false);
  return *this;
}

JexString& JexString::trim() {
  if (m_data) text()->trim(false);
  return *this;
}

JexString& JexString::toUpperCase() {
  // The converted text is assigned into the existing block, not to a new one, so all sharing
  // handles see it.
  if (m_data) *text() = text()->toUpperCase();
  return *this;
}

JexString& JexString::toLowerCase() {
  if (m_data) *text() = text()->toLowerCase();
  return *this;
}

JexString JexString::substring(uint32_t start, uint32_t count) const {
  // A null string gives an empty text here, not another null string.
  if (!m_data) return JexString();
  JexWideString part = text()->substring(start, count);
  // The length is measured again up to the terminator, so a 0 unit inside the part ends the result
  // there.
  return JexString(part.c_str(), -1);
}

JexObjectList JexString::split(char16_t separator) const {
  // The null string gives a list made from a null object; an empty text gives an ordinary list
  // without pieces.
  if (!m_data) return JexObjectList(JexObject());
  JexObjectList pieces;
  const JexWideString& all = *text();
  uint32_t start = 0;
  // The loop runs one step past the last unit so that the final piece is closed without a trailing
  // separator. For "a,,b", i = 1 adds "a", i = 2 finds start equal to i and adds nothing, and i =
  // 4, the end, adds "b".
  for (uint32_t i = 0; i <= all.getLength(); ++i) {
    // The bound is tested first, so getCharAt is not asked for the unit at the end.
    if (i < all.getLength() && all.getCharAt(i) != separator) continue;
    if (i > start) pieces.add(JexString(all.c_str() + start, static_cast<int32_t>(i - start)));
    start = i + 1;
  }
  return pieces;
}

// On success *result is left untouched, so a caller that tests it must set it beforehand. The
// returned array belongs to the caller.
char16_t* JexString::decode(const char* bytes, int32_t count, JexStringEncoding::Type encoding, JexResult* result) {
  JexStringEncoding* decoder = JexStringEncoding::getStringEncoding(encoding);
  if (!decoder) {
    if (result) *result = JEX_E_UNSUPPORTED_LANGUAGE_ENCODING;
    return nullptr;
  }
  char16_t* units = nullptr;
  JexResult r = bytes ? decoder->decode(reinterpret_cast<const uint8_t*>(bytes), count, &units, nullptr, false, nullptr)
                      : JEX_E_INVALID_PARAMETER;
  // getStringEncoding hands over an object the caller must delete; doing it here covers both
  // returns below.
  delete decoder;
  if (JexFailed(r)) {
    if (result) *result = r;
    return nullptr;
  }
  return units;
}

JexResult JexString::getNonUnicodeChars(JexNarrowString* out, JexStringEncoding::Type encoding) const {
  JexStringEncoding* encoder = JexStringEncoding::getStringEncoding(encoding);
  if (!encoder) return JEX_E_UNSUPPORTED_LANGUAGE_ENCODING;
  const char16_t* units = c_str();
  uint8_t* bytes = nullptr;
  int32_t count = 0;
  // The null string is encoded as an empty text.
  JexResult r = encoder->encode(units ? units : u"", static_cast<int32_t>(getLength()), &bytes, &count);
  delete encoder;
  if (JexFailed(r)) return r;
  if (bytes) {
    out->assign(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(count));
    delete[] bytes;
  } else {
    out->clear();
  }
  // Copying into out reports no result of its own; a null c_str() afterwards is how a failed
  // allocation shows.
  return out->c_str() ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
}

// The caller frees the array with delete[]. *out is set to null before any work, so it stays null
// when the conversion or the allocation fails.
JexResult JexString::getNonUnicodeChars(char** out, JexStringEncoding::Type encoding) const {
  if (!out) return JEX_E_INVALID_PARAMETER;
  *out = nullptr;
  JexNarrowString bytes;
  JexResult r = getNonUnicodeChars(&bytes, encoding);
  if (JexFailed(r)) return r;
  uint32_t n = JexNarrowString::_strlen(bytes.c_str());
  char* copy = new (std::nothrow) char[n + 1];
  if (!copy) return JEX_E_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < n; ++i) copy[i] = bytes.c_str()[i];
  copy[n] = 0;
  *out = copy;
  return JEX_S_OK;
}

JexNarrowString JexString::getNonUnicodeChars(JexStringEncoding::Type encoding, JexResult* result) const {
  JexNarrowString bytes;
  JexResult r = getNonUnicodeChars(&bytes, encoding);
  // Written only on failure, so the caller must set *result to a success value first.
  if (JexFailed(r) && result) *result = r;
  return bytes;
}

JexWideString JexString::getPlatformChars(JexStringEncoding::Type encoding) const {
  return m_data ? JexWideString(*text()) : JexWideString();
}

// The text is emptied before formatting, so neither the format nor an argument may point into this
// string's own text. The same holds for the 8-bit formatva and for both format methods.
JexResult JexString::formatva(const char16_t* format, va_list args) {
  clear();
  return formatAppendva(format, args);
}

JexResult JexString::formatAppendva(const char16_t* format, va_list args) {
  if (m_data) text()->formatAppendva(format, args, nullptr);
  return JEX_S_OK;
}

JexString& JexString::format(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  formatva(format, args);
  va_end(args);
  return *this;
}

JexString& JexString::formatAppend(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  formatAppendva(format, args);
  va_end(args);
  return *this;
}

JexResult JexString::formatva(JexStringEncoding::Type encoding, const char* format, va_list args) {
  clear();
  return formatAppendva(encoding, format, args);
}

// Formats in 8-bit text first, then decodes the outcome to UTF-16 with the same encoder and
// appends it. Errors are carried in r instead of returned at once, so that the output and the
// encoder are freed on the way out.
JexResult JexString::formatAppendva(JexStringEncoding::Type encoding, const char* format, va_list args) {
  JexStringEncoding* encoder = JexStringEncoding::getStringEncoding(encoding);
  if (!encoder) return JEX_E_UNSUPPORTED_LANGUAGE_ENCODING;
  char* out = nullptr;
  uint32_t n = Jexsprintf<char>(format, args, &out, encoder);
  JexResult r = JEX_S_OK;
  if (!out) {
    // A null output has two meanings: with a null format there was nothing to do, which is a
    // success; with a real format the buffer could not be allocated.
    r = format ? JEX_E_OUT_OF_MEMORY : JEX_S_OK;
  } else {
    char16_t* units = nullptr;
    r = encoder->decode(reinterpret_cast<const uint8_t*>(out), static_cast<int32_t>(n), &units, nullptr, false, nullptr);
    if (!JexFailed(r) && units) {
      append(units, -1);
      delete[] units;
    }
    delete[] out;
  }
  delete encoder;
  return r;
}

JexString& JexString::format(JexStringEncoding::Type encoding, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is not passed on. With an unsupported encoding the string ends up empty, because
  // formatva clears it before looking for the encoder; formatAppend leaves the text unchanged in
  // that case.
  formatva(encoding, format, args);
  va_end(args);
  return *this;
}

JexString& JexString::formatAppend(JexStringEncoding::Type encoding, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatAppendva(encoding, format, args);
  va_end(args);
  return *this;
}

// A failed read gives the null string, while a stored length of 0 gives an empty text, so the two
// can be told apart even when result is null.
JexString JexString::createFromDataStream(JexInputStream* in, JexResult* result) {
  return JexString(JexStringData::createFromDataStream(in, result));
}

// The null string hashes as an empty text, in line with the comparators below, so a null key and
// an empty key are the same key. A key's text must not change while it is in a table, through any
// sharing handle, or its hash no longer matches its place.
uint32_t JexStringHashCodeFunction(const void* key) {
  const char16_t* units = static_cast<const JexString*>(key)->c_str();
  return JexwcharHashCodeFunction(units ? units : u"");
}

int32_t JexStringComparatorFunction(const void* a, const void* b) {
  const char16_t* x = static_cast<const JexString*>(a)->c_str();
  const char16_t* y = static_cast<const JexString*>(b)->c_str();
  return JexwcharComparatorFunction(x ? x : u"", y ? y : u"");
}

// Null strings count as empty here too, as in compareIgnoreCase.
int32_t JexStringIComparatorFunction(const void* a, const void* b) {
  const char16_t* x = static_cast<const JexString*>(a)->c_str();
  const char16_t* y = static_cast<const JexString*>(b)->c_str();
  return JexwcharIComparatorFunction(x ? x : u"", y ? y : u"");
}
