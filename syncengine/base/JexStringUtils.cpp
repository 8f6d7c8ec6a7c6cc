#include "JexStringUtils.h"

namespace {

int hexValue(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return 0;  // not detected, as the format has always been read
}

template <typename T>
void hexToBinary(const T* text, uint8_t* out, int32_t outSize) {
  if (!text || !out) return;
  for (int32_t n = 0; n < outSize && text[0] && text[1]; ++n, text += 2)
    out[n] = static_cast<uint8_t>((hexValue(text[0]) << 4) | hexValue(text[1]));
}

template <typename T>
void binaryToHex(const uint8_t* bytes, int32_t count, T* out, int32_t outSize) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (!out || outSize < 1) return;
  int32_t used = 0;
  for (int32_t i = 0; i < count && used < outSize - 1; ++i) {
    out[used++] = static_cast<T>(kDigits[bytes[i] >> 4]);
    if (used < outSize - 1) out[used++] = static_cast<T>(kDigits[bytes[i] & 15]);
  }
  out[used] = 0;
}

}  // namespace

void JexHexToBinary(const char* text, uint8_t* out, int32_t outSize) { hexToBinary(text, out, outSize); }
void JexHexToBinary(const char16_t* text, uint8_t* out, int32_t outSize) { hexToBinary(text, out, outSize); }
void JexBinaryToHex(const uint8_t* bytes, int32_t count, char* out, int32_t outSize) { binaryToHex(bytes, count, out, outSize); }
void JexBinaryToHex(const uint8_t* bytes, int32_t count, char16_t* out, int32_t outSize) { binaryToHex(bytes, count, out, outSize); }

bool JexpatternMatches(const char16_t* pattern, const char16_t* text) {
  if (!pattern || !text) return false;
  // Iterative form of "try the rest of the pattern at each position": the
  // last star is remembered and the text position after it advanced.
  const char16_t* star = nullptr;
  const char16_t* resume = nullptr;
  while (*text) {
    if (*pattern == u'*') {
      star = pattern++;
      resume = text;
    } else if (*pattern == u'?' || *pattern == *text) {
      ++pattern;
      ++text;
    } else if (star) {
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == u'*') ++pattern;
  return *pattern == 0;
}
