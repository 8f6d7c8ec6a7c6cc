#include "JexSyncItemIdentifier.h"

#include <vector>

#include "JexMemoryStreams.h"

namespace {
// The most bytes a string form decodes to.
constexpr size_t kMaxDecoded = 400;

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
}  // namespace

JexString JexSyncItemIdentifier::serializeToString() {
  JexDynamicBufferOutputStream out;
  if (JexFailed(serialize(&out))) return JexString();
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  JexString text;
  for (uint32_t i = 0; i < out.getCount(); ++i) {
    text.append(kDigits[out.getBuffer()[i] >> 4]);
    text.append(kDigits[out.getBuffer()[i] & 15]);
  }
  return text;
}

JexResult JexSyncItemIdentifier::deserializeFromString(const JexString& text) {
  JexResult r = verifyIdStringLength(text);
  if (r != JEX_S_OK) return r;
  // Pairs of digits, stopping before an unpaired last digit; a text that
  // would decode to more than the buffer holds, or holds a non-digit, is
  // refused rather than cut.
  if (text.getLength() / 2 > kMaxDecoded) return JEX_E_INVALID_PARAMETER;
  std::vector<uint8_t> bytes;
  const char16_t* chars = text.c_str();
  for (uint32_t i = 0; i + 1 < text.getLength(); i += 2) {
    int high = hexDigit(chars[i]), low = hexDigit(chars[i + 1]);
    if (high < 0 || low < 0) return JEX_E_INVALID_PARAMETER;
    bytes.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  JexMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return deserialize(&in);
}
