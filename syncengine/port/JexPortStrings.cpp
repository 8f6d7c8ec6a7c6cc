// Text routines of the platform port.

#include "JexPortStrings.h"

#include "Qel/Base/Character.h"
#include "Qel/Base/String.h"
#include "Qel/Host/TextFold.h"

namespace {
template <typename T>
int32_t foldAscii(T c) {
  int32_t v = static_cast<int32_t>(c);
  return (v >= 'A' && v <= 'Z') ? v - 'A' + 'a' : v;
}

template <typename T, typename U>
int32_t compareFolded(const T* a, const T* b, int64_t limit) {
  for (int64_t i = 0; limit < 0 || i < limit; ++i) {
    int32_t ca = foldAscii(static_cast<U>(a[i]));
    int32_t cb = foldAscii(static_cast<U>(b[i]));
    if (ca != cb || ca == 0) {
      // When one text ends first the unmapped units decide, so the shorter
      // text sorts first.
      if (a[i] == 0 || b[i] == 0) return static_cast<int32_t>(static_cast<U>(a[i])) - static_cast<int32_t>(static_cast<U>(b[i]));
      return ca - cb;
    }
  }
  return 0;
}
}  // namespace

int32_t dwm_wcsicmp(const char16_t* a, const char16_t* b) { return compareFolded<char16_t, char16_t>(a, b, -1); }

int32_t dwm_stricmp(const char* a, const char* b) { return compareFolded<char, unsigned char>(a, b, -1); }

int32_t dwm_wcsnicmp(const char16_t* a, const char16_t* b, int32_t n) {
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  if (n <= 0) return 0;
  return compareFolded<char16_t, char16_t>(a, b, n);
}

int32_t dwm_wtoi(const char16_t* text) {
  if (!text) return 0;
  bool negative = false;
  if (*text == u'-') {
    negative = true;
    ++text;
  }
  uint32_t value = 0;
  while (*text >= u'0' && *text <= u'9') value = value * 10u + static_cast<uint32_t>(*text++ - u'0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

bool dwm_iswalnum(char16_t ch) { return Qel::Base::Character::IsLetterOrDigit(ch); }

std::u16string dwm_fold(const char16_t* text, uint32_t length) {
  Qel::Base::String units(static_cast<int>(length));
  for (uint32_t i = 0; i < length; ++i) units.Append(static_cast<mchar>(text[i]));
  const Qel::Base::String folded = Qel::Host::FoldForSearch(units);
  return std::u16string(folded.GetPointer(), static_cast<std::size_t>(folded.GetLength()));
}

int32_t JexsprintfFormatType(char letter) {
  switch (letter) {
    case 'c': return 1;
    case 'C': return 2;
    case 'd':
    case 'i': return 3;
    case 'u': return 4;
    case 'x': return 5;
    case 'X': return 6;
    case 'o': return 7;
    case 'A':
    case 'E':
    case 'G':
    case 'a':
    case 'e':
    case 'f':
    case 'g': return 8;
    case 's': return 9;
    case 'S': return 10;
    case 'p': return 11;
    default: return -1;
  }
}
