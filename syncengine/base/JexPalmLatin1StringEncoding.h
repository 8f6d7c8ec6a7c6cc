#pragma once
// Palm Latin-1: ISO-8859-1 with the Palm device character set's own
// characters in 0x80-0x9F (as Windows code page 1252, with the four card
// suits at 0x8D-0x90 and 0x81, 0x9D, 0x9E kept as they are). Created by
// getStringEncoding or directly; one thread.

#include "JexISO88591StringEncoding.h"

class JexPalmLatin1StringEncoding : public JexISO88591StringEncoding {
 protected:
  uint8_t byteOf(char16_t unit) const override;
  char16_t unitOf(uint8_t byte) const override;
};
