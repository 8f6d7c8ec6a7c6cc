// The engine's printf-style formatter and integer-to-text conversion.

#include "Jexsprintf.h"

#include <cstdarg>
#include <new>

#include "JexISO88591StringEncoding.h"
#include "JexNonRefStringT.h"
#include "JexPortStrings.h"

template <typename T, typename S, typename U>
T* Jexitoa(S value, T* buffer, int32_t radix, bool asUnsigned, bool upperCase) {
  T* p = buffer;
  if (radix < 2 || radix > 36) {
    *p = 0;
    return buffer;
  }
  const char* digits = upperCase ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789abcdefghijklmnopqrstuvwxyz";
  T* start = p;
  if (value < 0 && radix == 10 && !asUnsigned) {
    *p++ = '-';
    start = p;
    // Digits come from the negative value itself so that the most negative
    // value of each width converts without overflow.
    do {
      S quotient = static_cast<S>(value / 10);
      int32_t digit = -static_cast<int32_t>(value - quotient * 10);
      *p++ = static_cast<T>(digits[digit]);
      value = quotient;
    } while (value != 0);
  } else {
    U u = static_cast<U>(value);
    do {
      *p++ = static_cast<T>(digits[u % static_cast<U>(radix)]);
      u = static_cast<U>(u / static_cast<U>(radix));
    } while (u != 0);
  }
  *p = 0;
  for (T* a = start, *b = p - 1; a < b; ++a, --b) {
    T t = *a;
    *a = *b;
    *b = t;
  }
  return buffer;
}

template char* Jexitoa<char, int16_t, uint16_t>(int16_t, char*, int32_t, bool, bool);
template char16_t* Jexitoa<char16_t, int16_t, uint16_t>(int16_t, char16_t*, int32_t, bool, bool);
template char* Jexitoa<char, int32_t, uint32_t>(int32_t, char*, int32_t, bool, bool);
template char16_t* Jexitoa<char16_t, int32_t, uint32_t>(int32_t, char16_t*, int32_t, bool, bool);
template char* Jexitoa<char, int64_t, uint64_t>(int64_t, char*, int32_t, bool, bool);
template char16_t* Jexitoa<char16_t, int64_t, uint64_t>(int64_t, char16_t*, int32_t, bool, bool);

namespace {
enum class Modifier { None, Long, LongLong, Short, Wide };
enum class State { Plain, Start, Flags, Width, Precision, Modifier };

template <typename T>
struct OtherWidth;
template <>
struct OtherWidth<char> {
  typedef char16_t Type;
};
template <>
struct OtherWidth<char16_t> {
  typedef char Type;
};

template <typename T>
class Formatter {
 public:
  typedef JexNonRefStringT<T, JexSpeedOptimizedStringAllocator<T> > Builder;
  typedef typename OtherWidth<T>::Type Other;

  Formatter(va_list args, JexStringEncoding* encoding) : m_encoding(encoding) { va_copy(m_args, args); }
  ~Formatter() { va_end(m_args); }

  void run(const T* format) {
    uint32_t i = 0;
    while (format[i]) {
      T c = format[i];
      if (m_state == State::Plain) {
        ++i;
        if (c != '%') {
          m_output.append(c);
        } else if (format[i] == '%') {
          m_output.append(c);
          ++i;
        } else {
          m_conversionText.clear();
          m_conversionText.append(c);
          m_state = State::Start;
        }
        continue;
      }
      m_conversionText.append(c);
      ++i;
      step(c, format, i);
    }
    if (m_state != State::Plain) m_output.append(m_conversionText);
  }

  Builder m_output;

 private:
  static bool isDigit(T c) { return c >= '0' && c <= '9'; }
  static int32_t kindOf(T c) {
    if (static_cast<uint32_t>(c) > 0x7F) return -1;
    return JexsprintfFormatType(static_cast<char>(c));
  }

  void step(T c, const T* format, uint32_t& i) {
    bool early = m_state == State::Start || m_state == State::Flags;
    if (early && (c == '-' || c == '+' || c == '0' || c == ' ' || c == '#')) {
      if (c == '-') m_left = true;
      if (c == '+') m_plus = true;
      if (c == '0') m_zero = true;
      if (c == ' ') m_space = true;
      if (c == '#') m_alternate = true;
      m_state = State::Flags;
      return;
    }
    if (early && c >= '1' && c <= '9') {
      m_width = c - '0';
      m_state = State::Width;
      return;
    }
    if (m_state == State::Width && isDigit(c)) {
      m_width = m_width * 10 + (c - '0');
      return;
    }
    if (c == '.' && (early || m_state == State::Width)) {
      m_precision = 0;
      m_state = State::Precision;
      return;
    }
    if (m_state == State::Precision && isDigit(c)) {
      m_precision = m_precision * 10 + (c - '0');
      return;
    }
    if (m_state == State::Precision && c == '*') {
      m_precision = va_arg(m_args, int);
      return;
    }
    if (early || m_state == State::Width || m_state == State::Precision) {
      if (c == 'l') {
        m_modifier = Modifier::Long;
        if (format[i] == 'l') {
          m_conversionText.append(format[i++]);
          m_modifier = Modifier::LongLong;
        }
        m_state = State::Modifier;
        return;
      }
      if (c == 'h' || c == 'w') {
        m_modifier = c == 'h' ? Modifier::Short : Modifier::Wide;
        m_state = State::Modifier;
        return;
      }
      if (c == 'I') {
        m_modifier = Modifier::Long;
        if ((format[i] == '3' && format[i + 1] == '2') || (format[i] == '6' && format[i + 1] == '4')) {
          if (format[i] == '6') m_modifier = Modifier::LongLong;
          m_conversionText.append(format[i++]);
          m_conversionText.append(format[i++]);
        }
        m_state = State::Modifier;
        // Without a conversion letter next, the conversion is a signed
        // decimal at once and the next character is plain text.
        if (kindOf(format[i]) < 0) convert(3);
        return;
      }
    }
    int32_t kind = kindOf(c);
    if (kind < 0) {
      invalid();
      return;
    }
    convert(kind);
  }

  void reset() {
    m_left = m_plus = m_zero = m_space = m_alternate = false;
    m_width = 0;
    m_precision = -1;
    m_modifier = Modifier::None;
    m_state = State::Plain;
  }

  void invalid() {
    m_output.append(m_conversionText);
    reset();
  }

  void convert(int32_t kind) {
    if ((m_zero && m_space) || (m_plus && (kind == 5 || kind == 6)) || ((m_zero || m_space) && m_width == 0) ||
        (m_modifier != Modifier::None && kind == 10)) {
      invalid();
      return;
    }
    T pad = m_space ? T(' ') : T('0');
    if (kind == 8) {
      (void)va_arg(m_args, double);
      invalid();
      return;
    }
    if (m_precision != -1) m_zero = false;
    Builder text;
    if (kind == 1 || kind == 2) {
      int value = va_arg(m_args, int);
      m_output.append(static_cast<T>(sizeof(T) == 1 ? (value & 0xFF) : (value & 0xFFFF)));
    } else if (kind == 3 || kind == 4 || kind == 7) {
      formatInteger(kind, pad, text);
    } else if (kind == 5 || kind == 6 || kind == 11) {
      formatHex(kind, pad, text);
    } else {
      formatString(kind, text);
    }
    if ((m_zero || m_space) && text.getLength() < static_cast<uint32_t>(m_width)) {
      Builder padding;
      while (padding.getLength() + text.getLength() < static_cast<uint32_t>(m_width)) padding.append(pad);
      if (m_left) text.append(padding);
      else text.insert(padding, 0, 0);
    }
    m_output.append(text);
    reset();
  }

  // Digits of an integer argument read at the width of the modifier.
  bool digitsOf(T* buffer, int32_t radix, bool asUnsigned, bool upperCase) {
    bool negative;
    if (m_modifier == Modifier::LongLong) {
      int64_t v = va_arg(m_args, long long);
      Jexitoa<T, int64_t, uint64_t>(v, buffer, radix, asUnsigned, upperCase);
      negative = v < 0;
    } else if (m_modifier == Modifier::Short) {
      int16_t v = static_cast<int16_t>(va_arg(m_args, int) & 0xFFFF);
      Jexitoa<T, int16_t, uint16_t>(v, buffer, radix, asUnsigned, upperCase);
      negative = v < 0;
    } else {
      int32_t v = static_cast<int32_t>(va_arg(m_args, int));
      Jexitoa<T, int32_t, uint32_t>(v, buffer, radix, asUnsigned, upperCase);
      negative = v < 0;
    }
    return negative;
  }

  void padNumber(Builder& text, T pad, uint32_t signLength) {
    if (m_precision > 0) {
      while (text.getLength() - signLength < static_cast<uint32_t>(m_precision)) text.insert(T('0'), signLength);
    }
    if (m_width > 0) {
      while (text.getLength() < static_cast<uint32_t>(m_width)) text.insert(pad, signLength);
    }
  }

  void formatInteger(int32_t kind, T pad, Builder& text) {
    T digits[72];
    bool negative = digitsOf(digits, kind == 7 ? 8 : 10, kind != 3, false);
    if (m_plus && !negative) text.append(T('+'));
    text.append(digits, JexNonRefStringT<T, JexSpeedOptimizedStringAllocator<T> >::npos);
    uint32_t sign = (text.getCharAt(0) == '-' || text.getCharAt(0) == '+') ? 1 : 0;
    padNumber(text, pad, sign);
    if (m_alternate && kind == 7) text.insert(T('0'), 0);
  }

  void formatHex(int32_t kind, T pad, Builder& text) {
    T digits[72];
    if (kind == 11) {
      m_precision = 8;
      void* p = va_arg(m_args, void*);
      Jexitoa<T, int64_t, uint64_t>(static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)), digits, 16, true, true);
      kind = 6;
    } else {
      digitsOf(digits, 16, true, kind == 6);
    }
    text.append(digits, Builder::npos);
    padNumber(text, pad, 0);
    if (m_alternate) {
      text.insert(kind == 6 ? T('X') : T('x'), 0);
      text.insert(T('0'), 0);
    }
  }

  template <typename C>
  static void appendAscii(Builder& text, const char* ascii) {
    for (; *ascii; ++ascii) text.append(static_cast<T>(*ascii));
  }

  void formatString(int32_t kind, Builder& text) {
    bool own = kind == 9 && (sizeof(T) == 1 ? (m_modifier == Modifier::None || m_modifier == Modifier::Short)
                                            : m_modifier != Modifier::Short);
    if (own) {
      const T* arg = va_arg(m_args, const T*);
      if (!arg) {
        appendAscii<T>(text, "<null>");
        return;
      }
      uint32_t n = Builder::_strlen(arg);
      if (m_precision >= 0 && static_cast<uint32_t>(m_precision) < n) n = static_cast<uint32_t>(m_precision);
      text.append(arg, n);
      return;
    }
    const Other* arg = va_arg(m_args, const Other*);
    static const Other kNull[] = {'<', 'n', 'u', 'l', 'l', '>', 0};
    if (!arg) arg = kNull;
    int32_t count = -1;
    uint32_t length = JexNonRefStringT<Other, JexSpeedOptimizedStringAllocator<Other> >::_strlen(arg);
    if (m_precision >= 0 && static_cast<uint32_t>(m_precision) < length) count = m_precision;
    if (!crossWidth(arg, count, text)) {
      text.clear();
      appendAscii<T>(text, "<EncodeFailed>");
    }
  }

  bool crossWidth(const char16_t* arg, int32_t count, JexNonRefStringT<char, JexSpeedOptimizedStringAllocator<char> >& text) {
    uint8_t* bytes = nullptr;
    int32_t n = 0;
    JexResult r = m_encoding->encode(arg, count, &bytes, &n);
    if (JexFailed(r)) return false;
    if (bytes) {
      text.append(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(n));
      delete[] bytes;
    }
    return true;
  }

  bool crossWidth(const char* arg, int32_t count, JexNonRefStringT<char16_t, JexSpeedOptimizedStringAllocator<char16_t> >& text) {
    char16_t* units = nullptr;
    int32_t n = 0;
    JexResult r = m_encoding->decode(reinterpret_cast<const uint8_t*>(arg), count, &units, &n, true, nullptr);
    if (JexFailed(r)) return false;
    if (units) {
      text.append(units, static_cast<uint32_t>(n));
      delete[] units;
    }
    return true;
  }

  va_list m_args;
  JexStringEncoding* m_encoding;
  Builder m_conversionText;
  State m_state = State::Plain;
  bool m_left = false, m_plus = false, m_zero = false, m_space = false, m_alternate = false;
  int32_t m_width = 0;
  int32_t m_precision = -1;
  Modifier m_modifier = Modifier::None;
};
}  // namespace

template <typename T>
uint32_t Jexsprintf(const T* format, va_list args, T** out, JexStringEncoding* encoding) {
  if (!format) return 0;
  JexISO88591StringEncoding defaultEncoding;
  Formatter<T> formatter(args, encoding ? encoding : &defaultEncoding);
  formatter.run(format);
  uint32_t n = formatter.m_output.getLength();
  const T* text = formatter.m_output.c_str();
  T* result = text ? new (std::nothrow) T[n + 1] : nullptr;
  if (!result) {
    *out = nullptr;
    return 0;
  }
  for (uint32_t i = 0; i < n; ++i) result[i] = text[i];
  result[n] = 0;
  *out = result;
  return n;
}

template uint32_t Jexsprintf<char>(const char*, va_list, char**, JexStringEncoding*);
template uint32_t Jexsprintf<char16_t>(const char16_t*, va_list, char16_t**, JexStringEncoding*);
