/*
 * Sends address replies as XML through the real parser and checks which statics they fill and in
 * what form. Apply does the whole path for one reply: bytes into a buffer, buffer into a bean,
 * bean into the slots. The slots are static and outlive a reply, and several tests rely on this by
 * applying a second reply or by presetting values.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ContentBeans.h"
#include "InitConst.h"
#include "SMSConst.h"
#include "SXmlParser.h"
#include "SessionBeans.h"
#include "ZKRParsing.h"

using Qel::Base::String;

namespace {

void Apply(const std::string& xml, int mode) {
    ServerAddressBean bean;
    Qel::Base::ByteBuffer reply;
    reply.Construct(static_cast<int>(xml.size()));
    reply.SetArray(reinterpret_cast<const byte*>(xml.data()), 0, static_cast<int>(xml.size()));
    // Makes the bytes just written the readable part of the buffer; the parser reads from there.
    reply.Flip();
    SXmlParser().deserialize(&bean, &reply);
    ZKRParsing::CommonGetAddress(&bean, mode);
}

// Clears the slots both before and after each test, so that no host or number passes from one test
// to another or out of this fixture.
class ZKRParsingTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        for (auto* slot : {&SMSConst::CU_URL, &SMSConst::CUS_URL, &SMSConst::FU_URL, &SMSConst::FUS_URL,
                           &SMSConst::SU_URL, &SMSConst::SUS_URL, &SMSConst::MU_URL, &SMSConst::MUS_URL,
                           &SMSConst::MU_URL_PORT, &SMSConst::VU_URL, &SMSConst::VUS_URL, &SMSConst::NT_EXPDATE,
                           &SMSConst::CU_URL_REGION, &InitConst::MSISDN, &InitConst::SELFSMSPN})
            *slot = String();
    }
};

// Covers the special cases in one reply: a name in capitals, a port that is neither 80 nor 443, an
// unknown name, and families without a secondary entry.
const char* kFull =
    "<prov><expdate>1400000000000</expdate><msisdn>+491701234567</msisdn><selfsmspn>+4915550001</selfsmspn>"
    "<primary name='contact' address='c1.example' port='443' region='eu'/>"
    "<secondary name='CONTACT' address='c2.example' port='8080' region='eu'/>"
    "<primary name='message' address='m1.example' port='5222' region='eu'/>"
    "<primary name='file' address='f1.example' port='80'/>"
    "<secondary name='file' address='f2.example' port='443'/>"
    "<primary name='sms' address='s1.example' port='443'/>"
    "<primary name='other' address='x.example' port='1'/></prov>";

TEST_F(ZKRParsingTest, AFullReplyFillsEverySlot) {
    Apply(kFull, 0);
    const std::pair<String*, const char*> expected[] = {
        {&SMSConst::NT_EXPDATE, "1400000000000"},   {&InitConst::MSISDN, "+491701234567"},
        {&InitConst::SELFSMSPN, "+4915550001"},     {&SMSConst::CU_URL, "https://c1.example:443"},
        {&SMSConst::CUS_URL, "http://c2.example:80"}, {&SMSConst::VU_URL, "http://c1.example"},
        {&SMSConst::VUS_URL, "http://c2.example"},  {&SMSConst::CU_URL_REGION, "eu"},
        {&SMSConst::MU_URL, "m1.example"},          {&SMSConst::MU_URL_PORT, "5222"},
        {&SMSConst::FU_URL, "http://f1.example:80"}, {&SMSConst::FUS_URL, "https://f2.example:443"},
        {&SMSConst::SU_URL, "https://s1.example:443"}, {&SMSConst::SUS_URL, ""},
    };
    for (const auto& [slot, text] : expected) EXPECT_EQ(slot->ToUtf8(), text);
}

// The second reply writes only message slots. If the others were converted again, a second scheme
// would be put in front of their URLs.
TEST_F(ZKRParsingTest, ASecondReplyConvertsOnlyTheHostsItWrote) {
    Apply(kFull, 0);
    // No contact, file or sms entries: those slots keep their URLs as they are.
    Apply("<prov><expdate>5</expdate><primary name='message' address='m9.example' port='1'/></prov>", 0);
    EXPECT_EQ(SMSConst::CU_URL.ToUtf8(), "https://c1.example:443");
    EXPECT_EQ(SMSConst::VU_URL.ToUtf8(), "http://c1.example");
    EXPECT_EQ(SMSConst::FU_URL.ToUtf8(), "http://f1.example:80");
    EXPECT_EQ(SMSConst::SU_URL.ToUtf8(), "https://s1.example:443");
    EXPECT_EQ(SMSConst::MU_URL.ToUtf8(), "m9.example");
    EXPECT_EQ(SMSConst::NT_EXPDATE.ToUtf8(), "5");
    // A missing expiry is written as 0; an empty own number stays (mode 0).
    EXPECT_EQ(InitConst::MSISDN.ToUtf8(), "+491701234567");
}

// A self-SMS number of "+null", in any mix of capitals, stands for the user's own number: "+", the
// country number 49 and the phone number 170555 make +49170555. Any other number is taken as sent.
TEST_F(ZKRParsingTest, NumbersByModeAndSelfSmsMarker) {
    struct Case {
        const char* reply;
        int mode;
        const char* msisdn;
        const char* selfsms;
    } cases[] = {
        {"<p><msisdn>+1</msisdn><selfsmspn>+NuLL</selfsmspn></p>", 0, "+1", "+49170555"},
        {"<p><msisdn>+1</msisdn><selfsmspn>+null</selfsmspn></p>", 1, "+1", "+49170555"},
        {"<p><expdate>1</expdate></p>", 0, "old", "keep"},   // empty: both stay
        {"<p><expdate>1</expdate></p>", 1, "", "keep"},      // registration: the number is cleared
        {"<p><selfsmspn>+4911</selfsmspn></p>", 0, "old", "+4911"},
    };
    InitConst::ICOUNTRYNUMBER = "49";
    InitConst::IPHONENUMBER = "170555";
    for (const Case& c : cases) {
        // Values that no reply contains, so that a slot left alone can be told from one that was
        // written.
        InitConst::MSISDN = "old";
        InitConst::SELFSMSPN = "keep";
        Apply(c.reply, c.mode);
        EXPECT_EQ(InitConst::MSISDN.ToUtf8(), c.msisdn) << c.reply;
        EXPECT_EQ(InitConst::SELFSMSPN.ToUtf8(), c.selfsms) << c.reply;
    }
    // A reply without an expiry still writes the slot, with 0 in place of the missing date.
    Apply("<p/>", 0);
    EXPECT_EQ(SMSConst::NT_EXPDATE.ToUtf8(), "0");
}

// An entry that has a port but no address does not count as written, so the preset host is neither
// replaced nor turned into a URL.
TEST_F(ZKRParsingTest, SmsSlotsStayWithoutSmsHost) {
    SMSConst::SUS_URL = "sus.example";
    Apply("<p><secondary name='sms' port='443'/></p>", 0);   // no address: nothing converted
    EXPECT_EQ(SMSConst::SU_URL.ToUtf8(), "");
    EXPECT_EQ(SMSConst::SUS_URL.ToUtf8(), "sus.example");
    // Neither a null bean nor one of another type may touch the slots.
    ZKRParsing::CommonGetAddress(nullptr, 0);
    HttpCodeBean other;
    ZKRParsing::CommonGetAddress(&other, 0);
    EXPECT_EQ(SMSConst::SUS_URL.ToUtf8(), "sus.example");
}

}  // namespace
