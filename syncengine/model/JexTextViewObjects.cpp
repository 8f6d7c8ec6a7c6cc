/*
 * Tells a line layout how many characters of a display object fit, without measuring glyphs: text
 * and links count the rest of their visible part through fit, while breaks, rules and images give
 * fixed answers.
 */
#include "JexTextViewObjects.h"

#include <string>

bool JexTextViewTextObject::fit(uint32_t maxWidth, uint32_t offset, uint32_t from, uint32_t size, uint32_t& width,
                                uint32_t& count) {
  width = 0;
  count = 0;
  if (maxWidth == 0) return false;
  uint32_t end = from + size;
  // Offsets count from the object's start, and hidden characters before from are left out: with
  // from 1 and size 3, offset 0 gives 3 and offset 2 gives 2.
  count = offset < end ? end - (offset > from ? offset : from) : 0;
  return true;
}

bool JexTextViewTextObject::getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const {
  return fit(maxWidth, offset, 0, length, width, count);
}

bool JexRichTextViewEmailObject::getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const {
  return fit(maxWidth, offset, nameOffset, nameLength, width, count);
}

bool JexRichTextViewUrlObject::getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const {
  return fit(maxWidth, offset, displayOffset, displayLength, width, count);
}

JexString JexRichTextViewPhoneObject::getNumber(bool digitsOnly) const {
  if (!digitsOnly) return getText();
  std::u16string digits;
  for (uint32_t i = 0; i < length; ++i)
    if (text[i] == u'+' || (text[i] >= u'0' && text[i] <= u'9')) digits += text[i];
  return JexString(digits.c_str(), static_cast<int32_t>(digits.size()));
}

bool JexTextViewFormatObject::getWidth(uint32_t, uint32_t, uint32_t& width, uint32_t& count) const {
  width = 0;
  count = 1;
  // Only a line break (subtype 0) answers false here.
  return subtype != 0;
}

bool JexRichTextViewFormatObject::getWidth(uint32_t, uint32_t, uint32_t& width, uint32_t& count) const {
  width = 0;
  count = 1;
  return false;
}

bool JexRichTextViewImageObject::getWidth(uint32_t, uint32_t, uint32_t& width, uint32_t& count) const {
  width = 0;
  // The image counts as one unit, whatever the offset.
  count = length;
  return true;
}
