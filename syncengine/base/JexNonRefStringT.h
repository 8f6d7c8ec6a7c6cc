#pragma once
// The engine's plain string: owns its character buffer outright, never
// shared or reference-counted. The character store of every JexString and
// the working string of the formatter, parsers and utilities. T is char for
// 8-bit text or char16_t for UTF-16 units; A decides how the buffer grows.
// After a failed allocation the buffer is null: the text reads as empty and
// c_str() returns null, which callers that must know test for.
// One thread; copies are deep.

#include <cstdarg>
#include <cstring>

#include "JexStringAllocator.h"
#include "JexTypes.h"
#include "Jexsprintf.h"

class JexStringEncoding;

template <typename T, typename A>
class JexNonRefStringT {
 public:
  static constexpr uint32_t npos = 0xFFFFFFFFu;

  JexNonRefStringT() : m_buffer(nullptr), m_length(0) { ensure(); }
  JexNonRefStringT(const T* text) : m_buffer(nullptr), m_length(_strlen(text)) {
    ensure();
    copyIn(0, text, m_length);
  }
  // As append on an empty string, in one allocation.
  JexNonRefStringT(const T* text, uint32_t count) : m_buffer(nullptr), m_length(0) {
    if (text && count == npos) count = _strlen(text);
    if (text && count < 0xFFFFFFFFu) m_length = count;
    ensure();
    copyIn(0, text, m_length);
  }
  JexNonRefStringT(const JexNonRefStringT& other) : m_buffer(nullptr), m_length(other.m_length) {
    ensure();
    copyIn(0, other.m_buffer, m_length);
  }
  explicit JexNonRefStringT(const JexNonRefStringT* other) : m_buffer(nullptr), m_length(other ? other->m_length : 0) {
    ensure();
    if (other) copyIn(0, other->m_buffer, m_length);
  }
  explicit JexNonRefStringT(T ch) : m_buffer(nullptr), m_length(1) {
    ensure();
    if (m_buffer) m_buffer[0] = ch;
  }
  JexNonRefStringT(JexNonRefStringT&& other) noexcept : m_buffer(other.m_buffer), m_length(other.m_length), m_allocator(other.m_allocator) {
    if (other.m_placedUnits) {
      // Units placed in the other's block stay there: copied.
      m_buffer = nullptr;
      ensure();
      copyIn(0, other.m_buffer, m_length);
      return;
    }
    other.m_buffer = nullptr;
    other.m_length = 0;
    other.m_allocator = A();
    other.ensure();
  }
  // The text in room of capacity units (terminator included) that the
  // caller owns and keeps for the string's life (a string block with its
  // text behind it). The string uses the room while the text fits and
  // takes a buffer of its own once it grows past it.
  struct Placed {};
  JexNonRefStringT(Placed, T* room, uint32_t capacity, const T* text, uint32_t count)
      : m_buffer(room), m_length(count), m_placedUnits(capacity) {
    copyIn(0, text, count);
    m_buffer[count] = 0;
  }
  ~JexNonRefStringT() {
    if (!m_placedUnits) m_allocator.release(&m_buffer);
  }

  JexNonRefStringT& operator=(const JexNonRefStringT& other) {
    if (this == &other) return *this;
    m_length = other.m_length;
    ensure();
    copyIn(0, other.m_buffer, m_length);
    return *this;
  }
  JexNonRefStringT& operator=(const T* text) {
    JexNonRefStringT copy(text);
    return *this = copy;
  }
  void assign(const T* text, uint32_t count) {
    clear();
    append(text, count);
  }
  void assign(const JexNonRefStringT& other) {
    if (this == &other) return;
    clear();
    append(other);
  }

  // Characters before the first 0; 0 for null.
  static uint32_t _strlen(const T* text) {
    if (!text) return 0;
    uint32_t n = 0;
    while (text[n]) ++n;
    return n;
  }

  const T* c_str() const {
    if (m_buffer) m_buffer[m_length] = 0;
    return m_buffer;
  }
  T* c_str() {
    if (m_buffer) m_buffer[m_length] = 0;
    return m_buffer;
  }
  // The units as they are, without storing the terminator: for readers
  // that go by the length (and touch no memory they need not).
  const T* data() const { return m_buffer; }
  uint32_t getLength() const { return m_length; }
  bool isEmpty() const { return m_length == 0 || !m_buffer; }
  T getCharAt(uint32_t index) const { return (index < m_length && m_buffer) ? m_buffer[index] : T(0); }
  T getLastChar() const { return (m_length && m_buffer) ? m_buffer[m_length - 1] : T(0); }
  // Sets the length to count and hands out the buffer for the caller to fill.
  T* getBuffer(uint32_t count) {
    m_length = count;
    ensure();
    return m_buffer;
  }
  bool contains(T ch) const { return find(ch, 0) >= 0; }

  void append(const T* text, uint32_t count) {
    if (!text) return;
    if (count == npos) count = _strlen(text);
    if (count == 0) return;
    uint32_t old = m_length;
    if (static_cast<uint64_t>(old) + count >= 0xFFFFFFFFull) return;
    m_length += count;
    ensure();
    copyIn(old, text, count);
  }
  void append(const JexNonRefStringT& other) {
    if (this == &other) {
      JexNonRefStringT copy(other);
      append(copy.m_buffer, copy.m_length);
      return;
    }
    if (other.m_buffer) append(other.m_buffer, other.m_length);
  }
  void append(T ch) { append(&ch, 1); }
  JexNonRefStringT& operator+=(const T* text) {
    append(text, npos);
    return *this;
  }

  // Inserts the other's first count characters (all when count is 0) at
  // position; a count beyond the other's length fills the gap with 0.
  void insert(const JexNonRefStringT& other, uint32_t position, uint32_t count) {
    if (position > m_length || other.m_length == 0) return;
    JexNonRefStringT source(other);
    uint32_t n = count ? count : source.m_length;
    uint32_t old = m_length;
    m_length += n;
    ensure();
    if (!m_buffer) return;
    memmove(m_buffer + position + n, m_buffer + position, (old - position) * sizeof(T));
    for (uint32_t i = 0; i < n; ++i) m_buffer[position + i] = i < source.m_length ? source.m_buffer[i] : T(0);
  }
  void insert(T ch, uint32_t position) {
    if (position > m_length) return;
    uint32_t old = m_length;
    m_length += 1;
    ensure();
    if (!m_buffer) return;
    memmove(m_buffer + position + 1, m_buffer + position, (old - position) * sizeof(T));
    m_buffer[position] = ch;
  }

  void clear() {
    m_length = 0;
    ensure();
  }
  void deleteRange(uint32_t start, uint32_t count) {
    if (m_length == 0 || start >= m_length) return;
    if (count > m_length - start) count = m_length - start;
    if (m_buffer) memmove(m_buffer + start, m_buffer + start + count, (m_length - start - count) * sizeof(T));
    m_length -= count;
    ensure();
  }
  void replaceRange(T ch, uint32_t start, uint32_t count) {
    if (!m_buffer) return;
    for (uint32_t i = start; i < m_length && i - start < count; ++i) m_buffer[i] = ch;
  }
  void replace(T from, T to, uint32_t start, uint32_t maxCount) {
    if (!m_buffer) return;
    uint32_t done = 0;
    for (uint32_t i = start; i < m_length; ++i) {
      if (m_buffer[i] != from) continue;
      m_buffer[i] = to;
      if (maxCount && ++done >= maxCount) break;
    }
  }
  void replace(const JexNonRefStringT& from, const JexNonRefStringT& to, uint32_t start, uint32_t maxCount, bool caseSensitive) {
    if (from.m_length == 0 || !m_buffer) return;
    JexNonRefStringT what(from), with(to);
    uint32_t done = 0;
    int32_t at = find(what, start, caseSensitive);
    while (at >= 0) {
      uint32_t pos = static_cast<uint32_t>(at);
      if (what.m_length == with.m_length) {
        copyIn(pos, with.m_buffer, with.m_length);
      } else {
        deleteRange(pos, what.m_length);
        if (with.m_length) insert(with, pos, 0);
        if (!m_buffer) return;
      }
      if (maxCount && ++done >= maxCount) break;
      at = find(what, pos + with.m_length, caseSensitive);
    }
  }

  void trimLeft(bool alsoTabs) {
    uint32_t n = 0;
    while (n < m_length && isTrimmed(m_buffer[n], alsoTabs)) ++n;
    deleteRange(0, n);
  }
  void trimRight(bool alsoTabs) {
    if (!m_buffer) return;
    while (m_length && isTrimmed(m_buffer[m_length - 1], alsoTabs)) --m_length;
    ensure();
  }
  void trim(bool alsoTabs) {
    trimRight(alsoTabs);
    trimLeft(alsoTabs);
  }

  int32_t find(T ch, uint32_t start) const {
    if (!m_buffer) return -1;
    for (uint32_t i = start; i < m_length; ++i)
      if (m_buffer[i] == ch) return static_cast<int32_t>(i);
    return -1;
  }
  int32_t find(const JexNonRefStringT& text, uint32_t start, bool caseSensitive) const {
    if (!m_buffer || !text.m_buffer || text.m_length == 0 || start >= m_length || text.m_length > m_length - start) return -1;
    if (!caseSensitive) return toUpperCase().find(text.toUpperCase(), start, true);
    for (uint32_t i = start; i + text.m_length <= m_length; ++i)
      if (memcmp(m_buffer + i, text.m_buffer, text.m_length * sizeof(T)) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  int32_t findLast(const JexNonRefStringT& text, uint32_t start, bool caseSensitive) const {
    if (!m_buffer || !text.m_buffer || text.m_length == 0 || text.m_length > m_length) return -1;
    if (start >= m_length) return -1;
    if (!caseSensitive) return toUpperCase().findLast(text.toUpperCase(), start, true);
    uint32_t last = m_length - text.m_length;
    uint32_t from = (start == 0 || start > last) ? last : start;
    for (int64_t i = from; i >= 0; --i)
      if (memcmp(m_buffer + i, text.m_buffer, text.m_length * sizeof(T)) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  int32_t findOneOf(const JexNonRefStringT& set, uint32_t start) const {
    if (!m_buffer || !set.m_buffer) return -1;
    for (uint32_t i = start; i < m_length; ++i)
      if (set.contains(m_buffer[i])) return static_cast<int32_t>(i);
    return -1;
  }
  int32_t findOneNotOf(const JexNonRefStringT& set, uint32_t start) const {
    if (!m_buffer || !set.m_buffer) return -1;
    for (uint32_t i = start; i < m_length; ++i)
      if (!set.contains(m_buffer[i])) return static_cast<int32_t>(i);
    return -1;
  }

  bool equals(const JexNonRefStringT& other, bool caseSensitive) const {
    if (m_length != other.m_length || !m_buffer || !other.m_buffer) return false;
    for (uint32_t i = 0; i < m_length; ++i) {
      T a = m_buffer[i], b = other.m_buffer[i];
      if (!caseSensitive) {
        a = upper(a);
        b = upper(b);
      }
      if (a != b) return false;
    }
    return true;
  }
  bool equalsIgnoreCase(const JexNonRefStringT& other) const { return equals(other, false); }
  bool operator!=(const JexNonRefStringT& other) const { return !equals(other, true); }
  bool operator==(const JexNonRefStringT& other) const { return equals(other, true); }
  bool operator==(const T* text) const { return equals(JexNonRefStringT(text), true); }

  bool startsWith(const JexNonRefStringT& prefix) const {
    if (prefix.m_length == 0 || !m_buffer || prefix.m_length > m_length) return false;
    return memcmp(m_buffer, prefix.m_buffer, prefix.m_length * sizeof(T)) == 0;
  }
  bool startsWithIgnoreCase(const JexNonRefStringT& prefix) const {
    if (prefix.m_length == 0 || !m_buffer || prefix.m_length > m_length) return false;
    for (uint32_t i = 0; i < prefix.m_length; ++i)
      if (lower(m_buffer[i]) != lower(prefix.m_buffer[i])) return false;
    return true;
  }
  bool endsWith(const JexNonRefStringT& suffix) const {
    if (suffix.m_length == 0 || !m_buffer || suffix.m_length > m_length) return false;
    return memcmp(m_buffer + m_length - suffix.m_length, suffix.m_buffer, suffix.m_length * sizeof(T)) == 0;
  }

  JexNonRefStringT toUpperCase() const {
    JexNonRefStringT copy(*this);
    for (uint32_t i = 0; copy.m_buffer && i < copy.m_length; ++i) copy.m_buffer[i] = upper(copy.m_buffer[i]);
    return copy;
  }
  JexNonRefStringT toLowerCase() const {
    JexNonRefStringT copy(*this);
    for (uint32_t i = 0; copy.m_buffer && i < copy.m_length; ++i) copy.m_buffer[i] = lower(copy.m_buffer[i]);
    return copy;
  }
  JexNonRefStringT substring(uint32_t start, uint32_t count) const {
    JexNonRefStringT part;
    if (start >= m_length || !m_buffer) return part;
    if (count > m_length - start) count = m_length - start;
    part.append(m_buffer + start, count);
    return part;
  }

  // Appends the formatted text (the engine's formatter; a null encoding
  // means ISO-8859-1 for string arguments of the other width).
  void formatAppendva(const T* format, va_list args, JexStringEncoding* encoding) {
    T* out = nullptr;
    uint32_t n = Jexsprintf<T>(format, args, &out, encoding);
    if (out) {
      append(out, n);
      delete[] out;
    }
  }
  void formatva(const T* format, va_list args) {
    clear();
    formatAppendva(format, args, nullptr);
  }
  void format(const T* format, ...) {
    va_list args;
    va_start(args, format);
    formatva(format, args);
    va_end(args);
  }
  void formatAppend(const T* format, ...) {
    va_list args;
    va_start(args, format);
    formatAppendva(format, args, nullptr);
    va_end(args);
  }

  const A& getAllocator() const { return m_allocator; }

  static T upper(T c) { return (c >= 'a' && c <= 'z') ? T(c - 'a' + 'A') : c; }
  static T lower(T c) { return (c >= 'A' && c <= 'Z') ? T(c - 'A' + 'a') : c; }

 private:
  static bool isTrimmed(T c, bool alsoTabs) { return c == ' ' || c == 0 || (alsoTabs && c == '\t'); }
  void ensure() {
    if (!m_placedUnits) {
      m_allocator.ensureCapacity(m_length + 1, &m_buffer);
    } else if (m_length < m_placedUnits) {
      m_buffer[m_length] = 0;
    } else {
      // Grown past its room: the text so far (shorter than the room) moves
      // to a buffer of its own; a failed one leaves the string empty.
      T* own = nullptr;
      m_allocator.ensureCapacity(m_length + 1, &own);
      if (own) memcpy(own, m_buffer, (m_placedUnits - 1) * sizeof(T));
      m_buffer = own;
      m_placedUnits = 0;
    }
  }
  void copyIn(uint32_t at, const T* text, uint32_t count) {
    if (m_buffer && text && count) memmove(m_buffer + at, text, count * sizeof(T));
  }

  mutable T* m_buffer;
  uint32_t m_length;
  // Non-zero while the units lie in room the string does not own.
  uint32_t m_placedUnits = 0;
  A m_allocator;
};

typedef JexNonRefStringT<char16_t, JexMemOptimizedStringAllocator<char16_t> > JexWideString;
typedef JexNonRefStringT<char16_t, JexSpeedOptimizedStringAllocator<char16_t> > JexWideBuilder;
typedef JexNonRefStringT<char, JexMemOptimizedStringAllocator<char> > JexNarrowString;
typedef JexNonRefStringT<char, JexSpeedOptimizedStringAllocator<char> > JexNarrowBuilder;
