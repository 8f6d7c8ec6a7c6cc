#include "JexInstantMessaging.h"

#include <cstdio>

namespace {
JexString withValue(const char* format, int value) {
  char text[64];
  snprintf(text, sizeof text, format, value);
  return JexString(text, -1, JexStringEncoding::UTF8);
}
}  // namespace

void JexRosterEntry::setAvatarHash(const JexString& hash) {
  if (hash.isNull())
    remove(0x107429);
  else
    put(0x107429, hash);
}

JexString JexGatewayStatusText(uint8_t status) {
  static const char* const kTexts[] = {"unknown (%d)",       "online (%d)",         "offline (%d)",
                                       "overtaken (%d)",     "unreachable (%d)",    nullptr,
                                       "client paused (%d)", "client roaming (%d)", "client low battery (%d)",
                                       "client outside push window (%d)"};
  const char* text = status < 10 ? kTexts[status] : nullptr;
  return withValue(text ? text : "unrecognized status (%d)", status);
}

JexString JexIMOperationModeText(uint8_t mode) {
  static const char* const kTexts[] = {"offline (%d)", "inactive (%d)", "online (%d)"};
  return withValue(mode < 3 ? kTexts[mode] : "unrecognized mode (%d)", mode);
}

JexString JexOperationModeChangeReasonText(uint8_t reason) {
  static const char* const kTexts[] = {"unspecified (%d)",        "gateway overtaken(%d)",   "gateway unavailable (%d)",
                                       "gateway recovered (%d)",  "UI originated (%d)",      "inactivity timer (%d)",
                                       "activity detected (%d)",  "gateway offline (%d)",    "invalid password (%d)",
                                       "gateway error (%d)",      "account expired (%d)",
                                       "service is starting up (%d)"};
  return withValue(reason < 12 ? kTexts[reason] : "unrecognized reason (%d)", reason);
}
