/*
 * Turns an upgrade response record into version numbers, an update type and a resource id, and
 * parses version text into the same version structure. The binary and brand getters share one
 * reader and differ just in the sub-record they pass and the messages they log. A missing
 * sub-record makes a getter return false, while a missing number is left at 0, so a true result
 * does not prove that every number was sent. The tokenizer works on its own, without a response.
 */
#include "JexCheckUpdateAvailabilityResponse.h"

#include <string>

#include "JexLogger.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("upgrade.handler"); }

// The log messages for one kind of version. The callers fill this by position, so the field order
// must match their brace lists.
struct VersionTexts {
  const char* missing;
  const char* major;
  const char* buildHigh;
  const char* buildLow;
  const char* branch;  // null: a missing branch stays 0 silently
};

// On a null record out is left untouched. Otherwise it is reset first, so numbers absent from the
// record read 0 and not what the caller had there.
bool readVersion(const JexIntArrayMap& record, JexUpgradeVersion& out, const VersionTexts& texts) {
  JexLogger* l = log();
  if (record.isNull()) {
    if (l) l->error("%s", texts.missing);
    return false;
  }
  out = JexUpgradeVersion();
  // The position in both arrays is the record key: 0 major, 1 build high, 2 build low, 3 branch,
  // as toRecord writes them.
  int32_t* fields[] = {&out.major, &out.buildHigh, &out.buildLow, &out.branch};
  const char* missing[] = {texts.major, texts.buildHigh, texts.buildLow, texts.branch};
  for (int32_t key = 0; key < 4; ++key) {
    // Asking for the key first tells an absent number, which is logged, from a 0 that was really
    // sent.
    if (record.containsKey(key))
      *fields[key] = record.getInt(key, 0);
    else if (missing[key] && l)
      l->error("%s", missing[key]);
  }
  return true;
}

// Digits with an optional leading '-', up to the first other character.
int32_t leadingNumber(const std::u16string& text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && text[at] == u'-') {
    negative = true;
    ++at;
  }
  int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    // Clamping after each digit keeps the 64-bit value from overflowing however long the text is:
    // "99999999999" gives 2147483647, and with a leading '-' it gives -2147483647. Text without a
    // leading digit gives 0.
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}
}  // namespace

bool JexCheckUpdateAvailabilityResponse::getLatestAvailableBinaryVersion(JexUpgradeVersion& out) const {
  return readVersion(getLatestAvailableBinaryVersionMap(), out,
                     {"Could not get binary version from check update availability response.",
                      "Upgrade response is missing binary version major key.",
                      "Upgrade response is missing binary version build major.",
                      "Upgrade response is missing binary version build minor.", nullptr});
}

bool JexCheckUpdateAvailabilityResponse::getLatestAvailableBrandVersion(JexUpgradeVersion& out) const {
  return readVersion(getLatestAvailableBrandVersionMap(), out,
                     {"Could not get brand version from check update availability response.",
                      "Upgrade response is missing brand version major.",
                      "Upgrade response is missing brand version build major.",
                      "Upgrade response is missing brand version build minor.",
                      "Upgrade response is missing brand version branch identifier."});
}

// With a binary version present but no type under key 3 the result is 0, the mandatory type, and
// not "none".
int32_t JexCheckUpdateAvailabilityResponse::getUpdateType() const {
  if (getLatestAvailableBinaryVersionMap().isNull()) return -1;
  return getInt(3, 0);
}

JexLong JexCheckUpdateAvailabilityResponse::getAvailableUpgradeId() const {
  const JexObjectList resources = getUpdateResources();
  // With several resources there is no single id to pick, so the result is null, as it is for an
  // empty list or an entry that is not a Long.
  if (resources.isNull() || resources.getSize() != 1) return JexLong(JexObject());
  const JexObject id = resources.getAt(0);
  return id.getType() == JEX_TYPE_LONG ? JexLong(id) : JexLong(JexObject());
}

// "4.12.345 [7]" gives major 4, build high 12, build low 345 and branch 7. The order differs from
// toString, which puts the branch second, so its output does not read back to the same version. A
// null text gives all zeros, and a null out is accepted and ignored.
JexResult tokenizeUpgradeVersionString(const char16_t* text, JexUpgradeVersion* out) {
  if (!out) return JEX_S_OK;
  *out = JexUpgradeVersion();
  const std::u16string all = text ? std::u16string(text) : std::u16string();
  int32_t* fields[] = {&out->major, &out->buildHigh, &out->buildLow};
  size_t start = 0;
  for (int i = 0; i < 3 && start <= all.size(); ++i) {
    const size_t dot = all.find(u'.', start);
    *fields[i] = leadingNumber(all.substr(start, dot == std::u16string::npos ? std::u16string::npos : dot - start));
    // Without this stop, npos + 1 would wrap to 0 and the text would be read again from its
    // beginning.
    if (dot == std::u16string::npos) break;
    start = dot + 1;
  }
  const size_t open = all.find(u'[');
  std::u16string branch = open == std::u16string::npos ? std::u16string() : all.substr(open);
  // Brackets and blanks are dropped first because leadingNumber stops at the first character that
  // is no digit: "[ 7 ]" becomes "7". Text without '[' leaves this empty, and the branch is 0.
  std::u16string digits;
  for (char16_t c : branch)
    if (c != u'[' && c != u']' && c != u' ' && c != u'\t') digits += c;
  out->branch = leadingNumber(digits);
  return JEX_S_OK;
}
