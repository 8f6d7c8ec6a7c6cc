// Masking of personal data in log lines, and the one way to switch it off.

#include <gtest/gtest.h>

#include "JexConfidential.h"
#include "JexLogger.h"
#include "JexTestSupport.h"

namespace {

// Compares masked strings with literal text, then turns masking off and on again through a
// process-wide setting. The two short helpers convert between the string type of the masking calls
// and what the tests can write and compare.
std::string s(const JexString& value) { return narrow(text(value)); }
JexString j(const char16_t* value) { return JexString(value); }

TEST(JexConfidentialTest, Rules) {
  const struct {
    // The table is filled by calling the masking functions, so masking must be on when it is
    // built. A string no longer than its visible head and tail stays whole: with 5 and 5, ten
    // characters are unchanged and eleven get one star. An HTTP scheme in either case is not
    // counted as part of the head, but ftp is.
    JexString masked;
    const char* expected;
  } cases[] = {
      {JexgetConfidentialEmailSubject(j(u"Quarterly review"), 3, 2), "Qua***********ew"},
      {JexgetConfidentialSMSBody(j(u"0123456789"), 5, 5), "0123456789"},
      {JexgetConfidentialTaskBody(j(u"0123456789A"), 5, 5), "01234*6789A"},
      {JexgetConfidentialURLBody(j(u"HTTP://host.example/path"), 4, 4), "HTTP://host*********path"},
      {JexgetConfidentialURLBody(j(u"ftp://host.example/path"), 4, 4), "ftp:***************path"},
      {JexgetConfidentialEmailBody(j(u"Hello Bob, see you at noon")), "Hello Bob, see ****** noon"},
      {JexgetConfidentialContactPhoneNumber(j(u"12345")), "12345"},
      {JexgetConfidentialContactPhoneNumber(j(u"123456")), "1234*6"},
      {JexgetConfidentialAttachmentName(j(u"report.pdf")), "rep**t.pdf"},
      {JexgetConfidentialAttachmentName(j(u"abcd.pdf")), "abcd.pdf"},
      {JexgetConfidentialEmailAddress(j(u"first.last@example.org")), "f****.l***@example.org"},
      {JexgetConfidentialEmailAddress(j(u"a.b@example.org")), "a.b@example.org"},
      {JexgetConfidentialContactName(j(u"Anna Maria Svensson"), 1), "A*** M**** S*******"},
      {JexgetConfidentialSettingsString(j(u"password123456")), "password***456"},
      {JexgetConfidentialSettingsString(j(u"pin1234\r\n")), "*********"},
  };
  for (const auto& c : cases) EXPECT_EQ(s(c.masked), c.expected);
}

TEST(JexConfidentialTest, OnlyTheConfiguredCategorySwitchesMaskingOff) {
  // A logger of that name asked for in code changes nothing.
  ASSERT_NE(JexLogger::getLogger("confidential"), nullptr);
  // Seven digits: four stay in front, one at the end, two are masked.
  EXPECT_EQ(s(JexgetConfidentialContactPhoneNumber(j(u"5551234"))), "5551**4");
  JexsetConfidentialLoggingConfigured(true);
  EXPECT_EQ(s(JexgetConfidentialContactPhoneNumber(j(u"5551234"))), "5551234");
  // Line breaks are still written as escapes with masking off, so a value cannot split a log line.
  EXPECT_EQ(s(JexgetConfidentialSettingsString(j(u"a\r\nb"))), "a\\r\\nb");
  // Other tests in the process expect masking, so the setting must go back.
  JexsetConfidentialLoggingConfigured(false);
  JexString original = j(u"first.last@example.org");
  // The result is dropped on purpose: masking works on a copy and leaves its argument alone.
  JexgetConfidentialEmailAddress(original);
  EXPECT_EQ(s(original), "first.last@example.org");
}

}  // namespace
