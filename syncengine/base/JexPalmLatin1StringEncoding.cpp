// The Palm Latin-1 table for 0x80-0x9F.

#include "JexPalmLatin1StringEncoding.h"

namespace {
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x2662, 0x2663, 0x2661, 0x2660, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,
};
}  // namespace

char16_t JexPalmLatin1StringEncoding::unitOf(uint8_t byte) const {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
}

uint8_t JexPalmLatin1StringEncoding::byteOf(char16_t unit) const {
  if (unit <= 0xFF) return static_cast<uint8_t>(unit);
  for (uint8_t i = 0; i < 32; ++i)
    if (kHighControls[i] == unit) return static_cast<uint8_t>(0x80 + i);
  return '?';
}
