#include "JexSyncItemIdentifier.h"

#include <vector>

#include "JexMemoryStreams.h"

JexString JexSyncItemIdentifier::serializeToString() {
  JexDynamicBufferOutputStream out;
  if (JexFailed(serialize(&out))) return JexString();
  static const char16_t kDigits[] = u"0123456789abcdef";
  JexString text;
  for (uint32_t i = 0; i < out.getCount(); ++i) {
    text.append(kDigits[out.getBuffer()[i] >> 4]);
    text.append(kDigits[out.getBuffer()[i] & 15]);
  }
  return text;
}

JexResult JexSyncItemIdentifier::deserializeFromString(const JexString& text) {
  JexResult r = verifyIdStringLength(text);
  if (JexFailed(r)) return r;
  if (text.getLength() % 2 != 0) return JEX_E_INVALID_PARAMETER;
  auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  const char16_t* chars = text.c_str();
  for (uint32_t i = 0; i < text.getLength(); i += 2) {
    int high = digit(chars[i]), low = digit(chars[i + 1]);
    if (high < 0 || low < 0) return JEX_E_INVALID_PARAMETER;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  JexMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return deserialize(&in);
}
