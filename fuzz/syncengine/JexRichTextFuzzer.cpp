// Runs the rich text view parser over arbitrary UTF-16 text (the bytes taken
// in pairs) with the recognizer mask from the first byte, and checks that
// every object lies inside the text and every link is a formatted run; then
// the result shapes over the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "JexObjectList.h"
#include "JexTextViewParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::u16string text;
  for (size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  JexRichTextViewParser parser;
  parser.recognizerMask = data[0] & 15;
  parser.tokenize(text.data(), static_cast<uint32_t>(text.size()));
  for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
    const JexTextViewObject* o = parser.getObject(i);
    if (o->index != i || o->start > text.size() || o->length > text.size() - o->start) abort();
  }
  for (uint32_t index : parser.getLinks())
    if (!parser.getObject(index) || parser.getObject(index)->kind != JEX_TEXT_VIEW_RICH_TEXT) abort();
  std::u16string terminated = text;
  for (char16_t& c : terminated)
    if (c == 0) c = u' ';
  JexString string(terminated.c_str(), static_cast<int32_t>(terminated.size()));
  JexObjectList links;
  metaDataGetLinksInfo(links, string);
  metaDataFilterAsStr(string);
  JexString replaced;
  substExtendedChars(replaced, string);
  return 0;
}
