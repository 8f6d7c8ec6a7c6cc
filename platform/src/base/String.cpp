/*
 * Holds text as 16-bit units in text_ and converts other encodings to that form on the way in,
 * through the Text helpers. Lengths and indexes therefore count units, so a character above U+FFFF
 * takes two. Methods that can fail check their arguments before changing the text and report a
 * result code. A null pointer makes an empty string in constructors and assignments, but is
 * E_INVALID_ARG in Append.
 */
#include "Qel/Base/String.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/UnicodeText.h"

namespace Qel { namespace Base {

namespace {

std::u16string FromMchar(const mchar* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

std::u16string FromWide(const wchar_t* text) {
    std::u16string out;
    Text::AppendWide(out, text);
    return out;
}

// The text ends at the first zero byte; FromUtf8 with a length is the way to pass bytes beyond
// one.
std::u16string FromUtf8Text(const char* utf8) {
    std::u16string out;
    if (utf8 != nullptr) Text::AppendUtf8(out, utf8, std::strlen(utf8));
    return out;
}

void AppendAscii(std::u16string& out, const char* begin, const char* end) {
    // Going through unsigned char avoids sign extension where char is signed.
    for (; begin < end; ++begin) out += static_cast<char16_t>(static_cast<unsigned char>(*begin));
}

template <typename T>
void AppendInteger(std::u16string& out, T value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not examined.
    char buffer[32];
    auto converted = std::to_chars(buffer, buffer + sizeof(buffer), value);
    AppendAscii(out, buffer, converted.ptr);
}

// Shortest text that reads back as the same value ("1.99", "37.5665").
template <typename T>
void AppendFloating(std::u16string& out, T value) {
    char buffer[64];
    auto converted = std::to_chars(buffer, buffer + sizeof(buffer), value);
    AppendAscii(out, buffer, converted.ptr);
}

bool IsSpace(mchar ch) { return ch <= u' '; }

}  // namespace

String::String() = default;

String::String(int capacity) {
    // A negative capacity cast to size_t would become huge and make reserve throw, so it is
    // ignored like zero.
    if (capacity > 0) text_.reserve(static_cast<std::size_t>(capacity));
}

String::String(const String& other) = default;
String::String(String&& other) noexcept = default;
String::String(const mchar* text) : text_(FromMchar(text)) {}
String::String(const wchar_t* text) : text_(FromWide(text)) {}
String::String(const char* utf8) : text_(FromUtf8Text(utf8)) {}
// The parentheses matter: braces would build a two-unit text from 1 and ch.
String::String(mchar ch) : text_(1, ch) {}
String::~String() = default;

String& String::operator=(const String& other) = default;
String& String::operator=(String&& other) noexcept = default;

String& String::operator=(const mchar* text) {
    // The new text is complete before the old one is released, so a pointer into this same string
    // can be assigned.
    text_ = FromMchar(text);
    return *this;
}

String& String::operator=(const wchar_t* text) {
    text_ = FromWide(text);
    return *this;
}

String& String::operator=(const char* utf8) {
    text_ = FromUtf8Text(utf8);
    return *this;
}

String& String::operator+=(const String& other) {
    text_ += other.text_;
    return *this;
}

String& String::operator+=(mchar ch) {
    text_ += ch;
    return *this;
}

// Reading outside the text gives 0, which looks the same as a stored zero unit; GetCharAt tells
// them apart.
mchar String::operator[](int index) const {
    if (index < 0 || index >= GetLength()) return 0;
    return text_[static_cast<std::size_t>(index)];
}

bool String::operator==(const String& other) const { return text_ == other.text_; }
bool String::operator!=(const String& other) const { return text_ != other.text_; }
bool String::operator<(const String& other) const { return CompareTo(other) < 0; }

result String::Append(const String& text) {
    text_ += text.text_;
    return E_SUCCESS;
}

result String::Append(const mchar* text) {
    if (text == nullptr) return E_INVALID_ARG;
    text_ += text;
    return E_SUCCESS;
}

result String::Append(const wchar_t* text) {
    if (text == nullptr) return E_INVALID_ARG;
    Text::AppendWide(text_, text);
    return E_SUCCESS;
}

result String::Append(const char* utf8) {
    if (utf8 == nullptr) return E_INVALID_ARG;
    Text::AppendUtf8(text_, utf8, std::strlen(utf8));
    return E_SUCCESS;
}

result String::Append(mchar ch) {
    text_ += ch;
    return E_SUCCESS;
}

// Adds decimal digits, while the mchar overload adds the unit itself: 65 appends "65", u'A'
// appends "A".
result String::Append(int value) {
    AppendInteger(text_, value);
    return E_SUCCESS;
}

result String::Append(unsigned int value) {
    AppendInteger(text_, value);
    return E_SUCCESS;
}

result String::Append(long value) {
    AppendInteger(text_, value);
    return E_SUCCESS;
}

result String::Append(long long value) {
    AppendInteger(text_, value);
    return E_SUCCESS;
}

result String::Append(unsigned long long value) {
    AppendInteger(text_, value);
    return E_SUCCESS;
}

// Formatting as float keeps 1.1f as "1.1"; widened to double first, it would show the extra digits
// of its binary value.
result String::Append(float value) {
    AppendFloating(text_, value);
    return E_SUCCESS;
}

result String::Append(double value) {
    AppendFloating(text_, value);
    return E_SUCCESS;
}

void String::Clear() { text_.clear(); }

namespace {

// Code units reordered so that comparing them orders by code point: the
// surrogates (U+D800-DFFF, which stand for code points above U+FFFF) go
// above U+E000-FFFF.
char32_t CodePointOrder(char16_t unit) {
    // The higher range has to be tested first. E000-FFFF moves down to D800-F7FF and D800-DFFF up
    // to F800-FFFF, so the two swap places without overlapping.
    if (unit >= 0xE000) return unit - 0x800;
    if (unit >= 0xD800) return unit + 0x2000;
    return unit;
}

}  // namespace

int String::CompareTo(const String& other) const {
    const std::size_t common = std::min(text_.size(), other.text_.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (text_[i] == other.text_[i]) continue;
        // The first differing unit decides. U+1F600 starts with D83D, which maps to F83D, and so
        // sorts after U+FFFD, which maps to F7FD.
        return CodePointOrder(text_[i]) < CodePointOrder(other.text_[i]) ? -1 : 1;
    }
    // With one text a prefix of the other, the shorter sorts first: "ab" before "abc".
    return text_.size() < other.text_.size() ? -1 : (text_.size() > other.text_.size() ? 1 : 0);
}

int String::Compare(const String& a, const String& b) { return a.CompareTo(b); }

bool String::Contains(const String& text) const { return text_.find(text.text_) != std::u16string::npos; }

bool String::StartsWith(const String& prefix, int startIndex) const {
    if (startIndex < 0 || startIndex > GetLength()) return false;
    // The check above keeps this subtraction from wrapping. At startIndex equal to the length only
    // an empty prefix matches.
    if (prefix.text_.size() > text_.size() - static_cast<std::size_t>(startIndex)) return false;
    return text_.compare(static_cast<std::size_t>(startIndex), prefix.text_.size(), prefix.text_) == 0;
}

bool String::EndsWith(const String& suffix) const {
    if (suffix.text_.size() > text_.size()) return false;
    return text_.compare(text_.size() - suffix.text_.size(), suffix.text_.size(), suffix.text_) == 0;
}

bool String::Equals(const Object& other) const {
    // The pointer form of the cast gives null for another kind of Object, which then compares
    // unequal instead of throwing.
    const auto* text = dynamic_cast<const String*>(&other);
    return text != nullptr && text->text_ == text_;
}

bool String::Equals(const String& other, bool caseSensitive) const {
    if (caseSensitive) return text_ == other.text_;
    // Case folding works unit for unit, so texts of different length can never match.
    if (text_.size() != other.text_.size()) return false;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (Text::ToLower(text_[i]) != Text::ToLower(other.text_[i])) return false;
    }
    return true;
}

// h = 31 * h + unit over the code units, in 32-bit wrap-around arithmetic,
// so the value is the same on every run and every host.
int String::GetHashCode() const {
    // Unsigned, because overflow of a signed int is undefined. "ab" gives 97 * 31 + 98 = 3105.
    std::uint32_t hash = 0;
    for (char16_t ch : text_) hash = hash * 31u + ch;
    return static_cast<int>(hash);
}

int String::GetLength() const { return static_cast<int>(text_.size()); }
int String::GetCapacity() const { return static_cast<int>(text_.capacity()); }
// The pointer holds only until the text is next changed or the string is destroyed.
const mchar* String::GetPointer() const { return text_.c_str(); }

result String::GetCharAt(int index, mchar& ch) const {
    if (index < 0 || index >= GetLength()) return E_OUT_OF_RANGE;
    ch = text_[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

result String::SetCharAt(mchar ch, int index) {
    if (index < 0 || index >= GetLength()) return E_OUT_OF_RANGE;
    text_[static_cast<std::size_t>(index)] = ch;
    return E_SUCCESS;
}

result String::SetCapacity(int capacity) {
    if (capacity < 0) return E_INVALID_ARG;
    // Only makes room: a capacity below the current length does not cut the text.
    text_.reserve(static_cast<std::size_t>(capacity));
    return E_SUCCESS;
}

result String::SetLength(int length) {
    if (length < 0) return E_INVALID_ARG;
    // Growing adds zero units that count in GetLength, though a reader of GetPointer stops at the
    // first. Shrinking can split a surrogate pair.
    text_.resize(static_cast<std::size_t>(length), u'\0');
    return E_SUCCESS;
}

// Searches forward from startIndex (0..length). Not found gives
// E_OBJ_NOT_FOUND with indexOf = -1; a start outside the text E_OUT_OF_RANGE.
result String::IndexOf(mchar ch, int startIndex, int& indexOf) const {
    indexOf = -1;
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    std::size_t found = text_.find(ch, static_cast<std::size_t>(startIndex));
    if (found == std::u16string::npos) return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(found);
    return E_SUCCESS;
}

result String::IndexOf(const String& text, int startIndex, int& indexOf) const {
    indexOf = -1;
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    // An empty text is found at startIndex itself, even at the very end.
    std::size_t found = text_.find(text.text_, static_cast<std::size_t>(startIndex));
    if (found == std::u16string::npos) return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(found);
    return E_SUCCESS;
}

// Searches backward; a match may start at startIndex at the latest.
result String::LastIndexOf(mchar ch, int startIndex, int& indexOf) const {
    indexOf = -1;
    // Tested before the range, so a caller that passes length - 1, here -1, gets "not found" and
    // no range error.
    if (text_.empty()) return E_OBJ_NOT_FOUND;
    if (startIndex < 0 || startIndex >= GetLength()) return E_OUT_OF_RANGE;
    std::size_t found = text_.rfind(ch, static_cast<std::size_t>(startIndex));
    if (found == std::u16string::npos) return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(found);
    return E_SUCCESS;
}

result String::LastIndexOf(const String& text, int startIndex, int& indexOf) const {
    indexOf = -1;
    if (text_.empty()) return E_OBJ_NOT_FOUND;
    if (startIndex < 0 || startIndex >= GetLength()) return E_OUT_OF_RANGE;
    // Only the start of a match is bounded: in "abab", "ab" searched from 2 gives 2, though it
    // ends past that index, and from 1 gives 0.
    std::size_t found = text_.rfind(text.text_, static_cast<std::size_t>(startIndex));
    if (found == std::u16string::npos) return E_OBJ_NOT_FOUND;
    indexOf = static_cast<int>(found);
    return E_SUCCESS;
}

result String::Insert(const String& text, int index) {
    if (index < 0 || index > GetLength()) return E_OUT_OF_RANGE;
    text_.insert(static_cast<std::size_t>(index), text.text_);
    return E_SUCCESS;
}

result String::Insert(mchar ch, int index) {
    if (index < 0 || index > GetLength()) return E_OUT_OF_RANGE;
    text_.insert(static_cast<std::size_t>(index), 1, ch);
    return E_SUCCESS;
}

result String::Remove(int startIndex, int length) {
    // Compared by subtraction because startIndex + length could overflow an int.
    if (startIndex < 0 || length < 0 || startIndex > GetLength() || length > GetLength() - startIndex) {
        return E_OUT_OF_RANGE;
    }
    text_.erase(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length));
    return E_SUCCESS;
}

result String::Replace(mchar original, mchar replacement) {
    for (char16_t& ch : text_) {
        if (ch == original) ch = replacement;
    }
    return E_SUCCESS;
}

result String::Replace(const String& original, const String& replacement) { return Replace(original, replacement, 0); }

// Replaces every occurrence at or after startIndex; the replacement text is
// not searched again, so a replacement containing the original cannot loop.
result String::Replace(const String& original, const String& replacement, int startIndex) {
    // An empty original would match without moving from forward, and the loop below would never
    // end.
    if (original.IsEmpty()) return E_INVALID_ARG;
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    std::u16string out(text_, 0, static_cast<std::size_t>(startIndex));
    std::size_t from = static_cast<std::size_t>(startIndex);
    for (;;) {
        std::size_t found = text_.find(original.text_, from);
        if (found == std::u16string::npos) break;
        out.append(text_, from, found - from);
        out += replacement.text_;
        // Continues after the whole match, so matches do not overlap: "aa" to "b" turns "aaa" into
        // "ba".
        from = found + original.text_.size();
    }
    out.append(text_, from, std::u16string::npos);
    // text_ stays unchanged until this swap, so original or replacement may be this same string.
    text_.swap(out);
    return E_SUCCESS;
}

result String::SubString(int startIndex, String& out) const {
    if (startIndex < 0 || startIndex > GetLength()) return E_OUT_OF_RANGE;
    // substr makes a separate copy first, so out may be this string. A start equal to the length
    // gives an empty text.
    out.text_ = text_.substr(static_cast<std::size_t>(startIndex));
    return E_SUCCESS;
}

result String::SubString(int startIndex, int length, String& out) const {
    if (startIndex < 0 || length < 0 || startIndex > GetLength() || length > GetLength() - startIndex) {
        return E_OUT_OF_RANGE;
    }
    out.text_ = text_.substr(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length));
    return E_SUCCESS;
}

result String::ToLower(String& out) const {
    out = *this;
    out.ToLowerCase();
    return E_SUCCESS;
}

result String::ToUpper(String& out) const {
    out = *this;
    out.ToUpperCase();
    return E_SUCCESS;
}

void String::ToLowerCase() {
    // Each unit maps to exactly one unit, so the length stays the same.
    for (char16_t& ch : text_) ch = Text::ToLower(ch);
}

void String::ToUpperCase() {
    for (char16_t& ch : text_) ch = Text::ToUpper(ch);
}

// Removes leading and trailing white space and control characters (<= U+0020).
void String::Trim() {
    std::size_t begin = 0;
    std::size_t end = text_.size();
    while (begin < end && IsSpace(text_[begin])) ++begin;
    while (end > begin && IsSpace(text_[end - 1])) --end;
    // The tail goes first, since erasing the front would shift the position in end. For " a ",
    // begin is 1 and end is 2, leaving " a" and then "a". A text of spaces only has begin at its
    // size, and the second erase empties it.
    text_.erase(end);
    text_.erase(0, begin);
}

bool String::IsEmpty() const { return text_.empty(); }

std::string String::ToUtf8() const {
    std::string out;
    Text::AppendUtf16AsUtf8(out, text_.data(), text_.size());
    return out;
}

String String::FromUtf8(const std::string& utf8) { return FromUtf8(utf8.data(), utf8.size()); }

String String::FromUtf8(const char* utf8, std::size_t length) {
    String out;
    // With length 0 the pointer is not used, so it may be null.
    if (length > 0) Text::AppendUtf8(out.text_, utf8, length);
    return out;
}

String operator+(const String& a, const String& b) {
    String out(a);
    out += b;
    return out;
}

}}  // namespace Qel::Base
