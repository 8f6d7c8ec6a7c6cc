// The port's value conversions between engine and platform values: result
// codes (and the log line for an unexpected one), date-times, time zones in
// both directions against the host's zone rules, serialised objects and
// blobs in byte buffers, and the message folder chosen from real folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "JexDwmRandom.h"
#include "JexDwmValueConversions.h"
#include "qeltest/QelTest.h"

#include "Qel/Base/Log.h"

namespace {

class JexValueConversions : public qeltest::HostRootTest {
protected:
    // The log is opened anew on each call, so lines written since the last count are seen. It
    // counts lines that hold the text, not occurrences, and a log that cannot be opened counts as
    // 0.
    int CountInLog(const std::string& text) const {
        std::ifstream in(Qel::Base::GetLogFilePath());
        std::string line;
        int count = 0;
        while (std::getline(in, line)) count += line.find(text) != std::string::npos;
        return count;
    }
};

// Each known platform code must map to its engine code without a log line; a code outside the
// table falls back to JEX_E_FAILED and leaves one line. The log is therefore counted once before
// the unknown code and once after it.
TEST_F(JexValueConversions, ResultsAndTheLineForAnUnexpectedOne) {
    struct Case {
        result platform;
        JexResult engine;
    } cases[] = {
        {0, 0},           {0xA000044E, 0xC004000E}, {0xA00005DE, 0xC0030006}, {0xA0000581, 0xC004000F}, {0xA0000642, 0xC0080004},
        {0xA0000643, 0xC0080003}, {0xA000076C, 0xC0080007}, {0xA0000775, 0xC0010002}, {0xA0000786, 0xC004000C},
        {0xA0000961, 0xC004000D}, {0xA00009C4, 0xC001000F}, {0xA00009C5, 0xC0010005}, {0xA00009CA, 0xC0080002},
        {0xA0000B5E, 0xC0080005}, {0xA0000B61, 0xC0010004}, {0xA0000C24, 0xC0010002}, {0xA0000CE4, 0xC0010004},
    };
    // The hex output lets a failing row be found in the table by its platform code.
    for (const Case& c : cases) EXPECT_EQ(qelResultToJexResult(c.platform), c.engine) << std::hex << c.platform;
    const std::string line = "qelResultToJexResult() received unexpected result(0x";
    // Still 0 after all the rows above: a mapped code is not reported as unexpected.
    EXPECT_EQ(CountInLog(line), 0);
    EXPECT_EQ(qelResultToJexResult(static_cast<result>(0x80000000u)), JEX_E_FAILED);
    // The search text now includes the code in hex and the closing bracket, so the line must name
    // the very code that was passed in.
    EXPECT_EQ(CountInLog(line + "80000000)"), 1);
}

// The engine counts milliseconds from 1970, the platform's ticks count them from the first day of
// year 1. The two differ by 62135596800000, which is what the expected ticks add to the engine
// value.
TEST_F(JexValueConversions, DateTimesBothWays) {
    Qel::Base::DateTime epoch;
    ASSERT_EQ(epoch.SetValue(1970, 1, 1), E_SUCCESS);
    EXPECT_EQ(qelDateTimeToJexDateTime(epoch).getValue(), 0);
    EXPECT_EQ(jexDateTimeToQelDateTime(JexDateTime(static_cast<int64_t>(0))).GetTicks(), epoch.GetTicks());
    // 2026-12-27 21:00:00 UTC.
    EXPECT_EQ(jexDateTimeToQelDateTime(JexDateTime(static_cast<int64_t>(1798405200000LL))).GetTicks(),
              1798405200000LL + 62135596800000LL);
    // Null, and before the platform's first day: the default date-time.
    EXPECT_EQ(jexDateTimeToQelDateTime(JexDateTime()).GetTicks(), Qel::Base::DateTime().GetTicks());
    // One millisecond before the first day of year 1: -62135596800000 would still be tick 0, this
    // value would be tick -1.
    EXPECT_EQ(jexDateTimeToQelDateTime(JexDateTime(static_cast<int64_t>(-62135596800001LL))).GetTicks(),
              Qel::Base::DateTime().GetTicks());
    // Four engine values were converted above and just one line was logged, so the null date-time
    // and the one that is too early do not both report a failure.
    EXPECT_EQ(CountInLog("jexDateTimeToQelDateTime().SetValue returns"), 1);
}

// Engine biases are minutes to add to local time to get UTC, so their sign is opposite to the
// platform's offsets. Each bias is a whole offset, not a difference: Berlin has -60 in winter and
// -120 in summer, and the platform's saving is -60 - (-120) = 60.
TEST_F(JexValueConversions, ZonesBothWays) {
    Qel::Locales::TimeZone berlin, tokyo;
    ASSERT_EQ(Qel::Locales::TimeZone::GetTimeZone(Qel::Base::String("Europe/Berlin"), berlin), E_SUCCESS);
    ASSERT_EQ(Qel::Locales::TimeZone::GetTimeZone(Qel::Base::String("Asia/Tokyo"), tokyo), E_SUCCESS);

    // Daylight time from the last Sunday of March to the last Sunday of October.
    JexTimeZone engine = qelTimeZoneToJexTimeZone(berlin);
    int16_t sb, ssdow, ssh, ssmin, db, dsdow, dsh, dsmin;
    uint16_t ssmo, ssd, dsmo, dsd;
    // The standard-time values come first, then the daylight ones. The s names hold the start of
    // standard time, the ds names the start of daylight time.
    engine.getTimeZoneInformation(&sb, &ssmo, &ssd, &ssdow, &ssh, &ssmin, &db, &dsmo, &dsd, &dsdow, &dsh, &dsmin);
    EXPECT_EQ(sb, -60);
    EXPECT_EQ(db, -120);
    EXPECT_EQ(dsmo, 3);
    // Week 5 stands for the last one in the month, and comes back below as WEEK_LAST.
    EXPECT_EQ(dsd, 5);
    EXPECT_EQ(dsdow, 0);
    EXPECT_EQ(ssmo, 10);
    EXPECT_EQ(ssd, 5);
    EXPECT_EQ(ssdow, 0);
    Qel::Locales::TimeZone back = jexTimeZoneToQelTimeZone(engine);
    EXPECT_EQ(back.GetRawOffset(), 60);
    EXPECT_EQ(back.GetDstSavings(), 60);
    ASSERT_NE(back.GetDstStartingRule(), nullptr);
    EXPECT_EQ(back.GetDstStartingRule()->GetMonth(), 3);
    EXPECT_EQ(back.GetDstStartingRule()->GetWeek(), Qel::Locales::TimeRule::WEEK_LAST);
    // Sunday is 0 in the engine's rule but 1 in the platform's, so the weekday shifts by one on
    // the way.
    EXPECT_EQ(back.GetDstStartingRule()->GetDayOfWeek(), 1);
    // Compared with the hour read above instead of a fixed number: the test asks that the hour
    // survives the way back, whatever the host's zone rules gave.
    EXPECT_EQ(back.GetDstStartingRule()->GetHour(), dsh);
    ASSERT_NE(back.GetDstEndingRule(), nullptr);
    EXPECT_EQ(back.GetDstEndingRule()->GetMonth(), 10);
    // The id is a platform zone of that offset.
    Qel::Locales::TimeZone named;
    // The engine zone is built from offsets and rules, so the way back has to find an id. Only its
    // offset is checked here, not that it is Berlin again.
    ASSERT_EQ(Qel::Locales::TimeZone::GetTimeZone(back.GetId(), named), E_SUCCESS) << back.GetId().ToUtf8();
    EXPECT_EQ(named.GetRawOffset(), 60);
    // The converted zone places a summer instant in daylight time as the
    // host zone does.
    Qel::Base::DateTime july;
    ASSERT_EQ(july.SetValue(2026, 7, 1, 12), E_SUCCESS);
    EXPECT_TRUE(back.IsDstTime(july));

    // Without daylight saving.
    engine = qelTimeZoneToJexTimeZone(tokyo);
    engine.getTimeZoneInformation(&sb, &ssmo, &ssd, &ssdow, &ssh, &ssmin, &db, &dsmo, &dsd, &dsdow, &dsh, &dsmin);
    EXPECT_EQ(sb, -540);
    // Without daylight saving the daylight bias is 0, not a copy of the standard -540, and month 0
    // in both rules marks them as absent. The way back must then give null rules rather than rules
    // for a month 0.
    EXPECT_EQ(db, 0);
    EXPECT_EQ(ssmo, 0);
    EXPECT_EQ(dsmo, 0);
    back = jexTimeZoneToQelTimeZone(engine);
    EXPECT_EQ(back.GetRawOffset(), 540);
    EXPECT_EQ(back.GetDstStartingRule(), nullptr);
    EXPECT_EQ(back.GetDstEndingRule(), nullptr);
    EXPECT_FALSE(back.IsDstUsed());

    // A fixed-date rule and an n-th weekday rule.
    JexTimeZone fixed(-120, 9, 21, -1, 0, 0, -180, 4, 2, 0, 1, 30);
    // Standard time starts on 21 September, where weekday -1 makes 21 a day of the month. Daylight
    // time starts at 1:30 on the second Sunday of April, where weekday 0 makes 2 a week number.
    back = jexTimeZoneToQelTimeZone(fixed);
    ASSERT_NE(back.GetDstEndingRule(), nullptr);
    EXPECT_TRUE(back.GetDstEndingRule()->IsFixedDate());
    EXPECT_EQ(back.GetDstEndingRule()->GetDay(), 21);
    ASSERT_NE(back.GetDstStartingRule(), nullptr);
    EXPECT_TRUE(back.GetDstStartingRule()->IsOnOrAfterDay());
    // The n-th weekday falls on or after day 1 + 7 * (n - 1), which is 8 for n = 2.
    EXPECT_EQ(back.GetDstStartingRule()->GetDay(), 8);   // the second Sunday: on or after the 8th
    EXPECT_EQ(back.GetDstStartingRule()->GetMinute(), 30);
    EXPECT_EQ(back.GetDstSavings(), 60);
}

// The text goes beyond ASCII, so a conversion that narrows characters on the way would fail the
// comparison.
TEST_F(JexValueConversions, ObjectsAndBlobsInByteBuffers) {
    JexString text(u"Grüße, 世界");
    Qel::Base::ByteBuffer buffer;
    ASSERT_EQ(jexObjectToByteBuffer(text, buffer), JEX_S_OK);
    // The buffer comes back ready to be read from its start to its end, with no Flip by the
    // caller.
    EXPECT_EQ(buffer.GetPosition(), 0);
    EXPECT_EQ(buffer.GetLimit(), buffer.GetCapacity());
    JexObject read;
    ASSERT_EQ(byteBufferToJexObject(buffer, read), JEX_S_OK);
    EXPECT_TRUE(read.equals(text));

    // The whole capacity counts, not the position or the limit.
    const uint8_t bytes[] = {1, 2, 3};
    Qel::Base::ByteBuffer partly;
    ASSERT_EQ(partly.Construct(8), E_SUCCESS);
    ASSERT_EQ(partly.SetArray(bytes, 0, 3), E_SUCCESS);
    // Flip puts the limit at 3, so a conversion that stopped at the limit would give a blob of 3
    // bytes instead of 8.
    partly.Flip();
    JexBlob blob;
    EXPECT_EQ(qelByteBufferToJexBlob(partly, blob), JEX_S_OK);
    ASSERT_EQ(blob.getSize(), 8u);
    EXPECT_EQ(blob.getData()[2], 3);
    // The bytes after the three that were set are part of the blob too, as zeros.
    EXPECT_EQ(blob.getData()[7], 0);

    Qel::Base::ByteBuffer out;
    ASSERT_EQ(jexBlobToQelByteBuffer(JexBlob(bytes, 3), out), JEX_S_OK);
    // The buffer is made exactly as large as the blob, which matters because the opposite
    // conversion takes the whole capacity.
    EXPECT_EQ(out.GetCapacity(), 3);
    EXPECT_EQ(out.GetPosition(), 0);
    EXPECT_EQ(out.GetPointer()[1], 2);
}

// The folders are added one after another in the same host root and none is removed, so each step
// also shows which folder wins when several exist. The choice is made anew on each call, not kept
// from the first.
TEST_F(JexValueConversions, MessageFolderFollowsTheFoldersThatExist) {
    auto narrow = [](const JexString& s) { return std::u16string(s.c_str(), s.getLength()); };
    EXPECT_EQ(narrow(getRootMsgDirectory()), u"/Home");
    std::filesystem::create_directories(HostPath("User/Msg"));
    // Only the parent folder was created; the answer names a Jex folder below it that does not
    // have to exist yet.
    EXPECT_EQ(narrow(getRootMsgDirectory()), u"/User/Msg/Jex");
    std::filesystem::create_directories(HostPath("User/Mass/Msg/Email"));
    // The Email folder is what was created, but the answer is a Jex folder beside it. User/Msg is
    // still there and loses to this one.
    EXPECT_EQ(narrow(getRootMsgDirectory()), u"/User/Mass/Msg/Jex");
}

// Collects over 64 draws which bits were ever 1 and which were ever 0. A generator that never sets
// the sign bit would leave bit 31 clear in seenOne. With fair bits, the chance that one of the 32
// stays the same in all the draws is about 1 in 2^58.
TEST(JexDwmRandom, IntegersCarryEveryBit) {
    uint32_t seenOne = 0, seenZero = 0;
    for (int i = 0; i < 64; ++i) {
        auto value = static_cast<uint32_t>(getRandomInt());
        seenOne |= value;
        seenZero |= ~value;
    }
    EXPECT_EQ(seenOne, 0xFFFFFFFFu);
    EXPECT_EQ(seenZero, 0xFFFFFFFFu);
}

}  // namespace
