// Comparators and hashes for the generic containers.

#include "JexCollectionUtils.h"

#include <cstring>

#include "JexNonRefStringT.h"
#include "JexPortStrings.h"

namespace {
uint32_t keyValue(const void* key) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)); }

template <typename T, typename U>
uint32_t hash31(const T* text, bool foldCase) {
  uint32_t h = 0;
  for (; text && *text; ++text) {
    uint32_t c = static_cast<U>(*text);
    if (foldCase && c >= 'A' && c <= 'Z') c += 'a' - 'A';
    h = h * 31u + c;
  }
  return h;
}

int32_t wideCompare(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int32_t>(*a) - static_cast<int32_t>(*b);
}

uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
}  // namespace

int32_t JexSimpleComparatorFunction(const void* a, const void* b) {
  return static_cast<int32_t>(keyValue(a) - keyValue(b));
}

uint32_t JexSimpleHashCodeFunction(const void* key) {
  uint32_t h = keyValue(key);
  h += ~(h << 9);
  h ^= h >> 14;
  h += h << 4;
  h ^= h >> 10;
  return h;
}

int32_t JexwcharComparatorFunction(const void* a, const void* b) {
  return wideCompare(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
}

int32_t JexwcharIComparatorFunction(const void* a, const void* b) {
  return dwm_wcsicmp(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
}

uint32_t JexwcharHashCodeFunction(const void* key) {
  return hash31<char16_t, char16_t>(static_cast<const char16_t*>(key), false);
}

uint32_t JexWcharIHashCodeFunction(const void* key) {
  return hash31<char16_t, char16_t>(static_cast<const char16_t*>(key), true);
}

int32_t JexcharComparatorFunction(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

int32_t JexcharIComparatorFunction(const void* a, const void* b) {
  return dwm_stricmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

uint32_t JexcharHashCodeFunction(const void* key) {
  return hash31<char, unsigned char>(static_cast<const char*>(key), false);
}

namespace {
const char* textA(const void* s) {
  const char* t = static_cast<const JexNarrowString*>(s)->c_str();
  return t ? t : "";
}
const char16_t* textW(const void* s) {
  const char16_t* t = static_cast<const JexWideString*>(s)->c_str();
  return t ? t : u"";
}
}  // namespace

int32_t JexNonRefStringComparatorFunctionA(const void* a, const void* b) { return JexcharComparatorFunction(textA(a), textA(b)); }
int32_t JexNonRefStringComparatorFunctionW(const void* a, const void* b) { return JexwcharComparatorFunction(textW(a), textW(b)); }
int32_t JexNonRefStringIComparatorFunctionA(const void* a, const void* b) { return JexcharIComparatorFunction(textA(a), textA(b)); }
int32_t JexNonRefStringIComparatorFunctionW(const void* a, const void* b) { return JexwcharIComparatorFunction(textW(a), textW(b)); }
uint32_t JexNonRefStringHashCodeFunctionA(const void* key) { return JexcharHashCodeFunction(textA(key)); }
uint32_t JexNonRefStringHashCodeFunctionW(const void* key) { return JexwcharHashCodeFunction(textW(key)); }

uint32_t JexsuperFastHash(const uint8_t* data, int32_t length) {
  if (!data || length <= 0) return 0;
  uint32_t h = 0;
  int32_t groups = length / 4;
  for (int32_t i = 0; i < groups; ++i, data += 4) {
    h += le16(data);
    uint32_t t = (le16(data + 2) << 11) ^ h;
    h = (h << 16) ^ t;
    h += h >> 11;
  }
  switch (length & 3) {
    case 3:
      h += le16(data);
      h ^= h << 16;
      h ^= static_cast<uint32_t>(data[2]) << 18;
      h += h >> 11;
      break;
    case 2:
      h += le16(data);
      h ^= h << 11;
      h += h >> 17;
      break;
    case 1:
      h += data[0];
      h ^= h << 10;
      h += h >> 1;
      break;
  }
  h ^= h << 3;
  h += h >> 5;
  h ^= h << 2;
  h += h >> 15;
  h ^= h << 10;
  return h;
}
