// Names and phrases of content and command ids.

#include <gtest/gtest.h>

#include "JexTransportContentIds.h"

namespace {
std::u16string text(const JexString& s) { return s.c_str() ? std::u16string(s.c_str(), s.getLength()) : u"<null>"; }
}  // namespace

TEST(JexTransportContentIds, ContentNamesAndPhrases) {
  struct Case {
    uint16_t id;
    const char16_t* name;
    const char16_t* phrase;
  } cases[] = {
      {0x0003, u"Provision", u"a provisioning"},  {0x0114, u"SMS", u"unknown(276)"},
      {0x011E, u"Billing", u"a billing"},        {0x0099, u"Unknown(153)", u"unknown(153)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(contentIdToString(c.id)), c.name);
    EXPECT_EQ(text(contentIdToString2(c.id)), c.phrase);
  }
}

TEST(JexTransportContentIds, CommandNamesAndPhrases) {
  struct Case {
    uint32_t command;
    uint16_t content;
    const char16_t* name;
    const char16_t* phrase;
  } cases[] = {
      {3, 0x0102, u"Start full item refresh", u"start full item refresh"},
      {3, 0x0119, u"Start full item refresh", u"unknown (3)"},
      {7, 0x0008, u"", u""},
      {5, 0x0007, u"Unknown (5)", u"Unknown (5)"},
      {12, 0x0100, u"unknown (12)", u"unknown (12)"},
      {2, 0x0101, u"Updates", u"sync updates"},
      {2, 0x0001, u"Challenge response", u"challenge response"},
      {0, 0x0001, u"None", u"message"},
      {0, 0x0000, u"None", u"message"},
      {4, 0x0000, u"Unknown (4)", u"unknown(4) message"},
      {8, 0x0003, u"Set MSISDN.", u"set MSISDN"},
      {13, 0x0003, u"Full data recovery for settings", u"Full data recovery for settings"},
      {1, 0x011C, u"Ping Register", u"ping register"},
      {21, 0x011B, u"Subscribe Network Change Request", u"unknown (21)"},
      {3, 0x011E, u"Purchase Request", u"Purchase Request"},
      {1, 0x011D, u"Update Device Info Request", u"unknown (1)"},
      {2, 0x0009, u"Schedule wipe device notification", u"Unknown (2)"},
      {24, 0x0002, u"Validate URL Response", u"validate URL Response"},
      {1, 0x0110, u"Unknown (1)", u"unknown (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.content << "/" << c.command);
    EXPECT_EQ(text(commandIdToString(c.command, c.content)), c.name);
    EXPECT_EQ(text(commandIdToString2(c.command, c.content)), c.phrase);
  }
}
