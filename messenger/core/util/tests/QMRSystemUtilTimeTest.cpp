/*
 * Checks the time helpers of QMRSystemUtil against a clock that stands still unless a test moves
 * it. The fixture fixes zone, time and the two day labels, so words such as "Today" and the week
 * starts have one right answer. Date order and the 12 or 24 hour form come from profile settings,
 * which the tests change and TearDown puts back. The last test runs the formatters from two
 * threads at once.
 */
#include <atomic>
#include <string>
#include <thread>

#include "QMRSystemUtil.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Host/DeviceProfile.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

using Qel::Base::DateTime;
using Qel::Base::String;
using Qel::Host::DeviceProfile;

namespace {

// Time parts default to midnight, so a bare date can be compared with the day helpers, whose
// results carry no time of day.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateTime t;
    t.SetValue(y, mo, d, h, mi, s);
    return t;
}

class TimeTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        clock_.SetZone("Europe/Berlin");
        clock_.SetWallTime(At(2012, 3, 15, 13, 0, 0));   // 14:00 local (UTC+1)
        StringTable::ms_this.SetString("IDS_CAHTLIST_LIST_TIME_YESTERDAY", "Yesterday");
        StringTable::ms_this.SetString("IDS_CHATVIEW_TODAY", "Today");
    }
    void TearDown() override {
        StringTable::ms_this.Clear();
        // The settings are process-wide. The two-thread test sets no format itself and expects
        // "Mar. 15 2012", so it depends on this value being restored.
        DeviceProfile::Set("settings.DateFormat", "MMM. dd yyyy");
        DeviceProfile::Set("settings.24HourFormatSelected", "false");
        HostRootTest::TearDown();
    }
    qeltest::ManualClock clock_;
};

TEST_F(TimeTest, ServerTimesInMillisecondsAndMicrosecondsGiveTheSameLocalTime) {
    // 2012-06-15 10:00:00 UTC; the offset in force now (UTC+1) is added.
    long long ms = 1339754400000LL;
    DateTime a, b;
    ASSERT_TRUE(QMRSystemUtil::ConvertServerTimeToLocal(ms, a));
    // The same moment in microseconds has 16 digits instead of 13; the extra 123 microseconds are
    // dropped, which makes both results equal.
    ASSERT_TRUE(QMRSystemUtil::ConvertServerTimeToLocal(ms * 1000 + 123, b));
    // Berlin's own summer time would give 12:00 in June. 11:00 shows that the offset of the
    // current March date is used.
    EXPECT_EQ(a, At(2012, 6, 15, 11, 0, 0));
    EXPECT_EQ(a, b);
    // Refused values, too short or negative, must leave the output as it was.
    DateTime untouched = At(2000, 1, 1);
    EXPECT_FALSE(QMRSystemUtil::ConvertServerTimeToLocal(999999999999LL, untouched));   // 12 digits
    EXPECT_FALSE(QMRSystemUtil::ConvertServerTimeToLocal(-1339754400000LL, untouched));
    EXPECT_EQ(untouched, At(2000, 1, 1));
}

TEST_F(TimeTest, ChatListAndRoomLabelsForTodayYesterdayAndOtherDays) {
    struct Case {
        bool h24;
        DateTime when;
        const char* list;
        const char* room;
    };
    // Days are compared by calendar date, not by elapsed hours: 23:59 on the 14th is only some 14
    // hours before the local 14:00, yet it is "Yesterday". Tomorrow gets a date like older days. A
    // null room label stands for the full date text.
    const Case cases[] = {
        {true, At(2012, 3, 15, 9, 5), "09:05", "Today"},
        {false, At(2012, 3, 15, 21, 5), "09:05 PM", "Today"},
        {true, At(2012, 3, 14, 23, 59), "Yesterday", "Yesterday"},
        {false, At(2012, 3, 13, 8, 0), "13 Mar", nullptr},
        {true, At(2012, 3, 16, 8, 0), "16 Mar", nullptr},
    };
    DeviceProfile::Set("settings.DateFormat", "dd MMM. yyyy");
    for (const Case& c : cases) {
        DeviceProfile::Set("settings.24HourFormatSelected", c.h24 ? "true" : "false");
        EXPECT_EQ(QMRSystemUtil::GetFormatedDateTime(c.when).ToUtf8(), c.list);
        std::string room = QMRSystemUtil::CheckTimeToToday(c.when, false).ToUtf8();
        if (c.room) EXPECT_EQ(room, c.room);
        else EXPECT_EQ(room, QMRSystemUtil::GetCurrentDateTimeByString(c.when).ToUtf8());
    }
    EXPECT_EQ(QMRSystemUtil::GetCurrentDateTimeByString(At(2012, 3, 13)).ToUtf8(), "13 Mar. 2012");
}

TEST_F(TimeTest, NumericDatesFollowTheDateFormatSetting) {
    struct Case {
        const char* setting;
        const char* date;
        const char* monthDay;
    };
    // The order of the parts in the setting decides the order of the numbers; an unknown setting
    // falls back to year, month, day. In the month-day text the year is left out and the order of
    // the other two is kept.
    const Case cases[] = {
        {"dd MMM. yyyy", "15/03/2012", "15 Mar."},
        {"MMM. dd yyyy", "03/15/2012", "Mar. 15"},
        {"yyyy MMM. dd", "2012/03/15", "Mar. 15"},
        {"yyyy dd MMM.", "2012/15/03", "15 Mar."},
        {"something", "2012/03/15", nullptr},
    };
    for (const Case& c : cases) {
        DeviceProfile::Set("settings.DateFormat", c.setting);
        EXPECT_EQ(QMRSystemUtil::GetNativeDateTimeFommat(At(2012, 3, 15, 8, 9, 10), false).ToUtf8(), c.date);
        if (c.monthDay) EXPECT_EQ(QMRSystemUtil::GetDateTimeParse_Dispaly("03-15").ToUtf8(), c.monthDay) << c.setting;
    }
    DeviceProfile::Set("settings.DateFormat", "MMM. dd yyyy");
    EXPECT_EQ(QMRSystemUtil::GetNativeDateTimeFommat(At(2012, 3, 15, 8, 9, 10), true).ToUtf8(), "03/15/2012 08:09:10");
    EXPECT_EQ(QMRSystemUtil::GetDateTimeParse_Dispaly("2012-03-15").ToUtf8(), "Mar. 15 2012");
}

TEST_F(TimeTest, DayArithmeticAndTicks) {
    EXPECT_EQ(QMRSystemUtil::GetDateTheDayBefore(0), At(2012, 3, 15));
    EXPECT_EQ(QMRSystemUtil::GetDateTheDayBefore(-3), At(2012, 3, 15));
    // 2012 is a leap year: 15 days back is 29 February, and 5 more give the 24th. A negative count
    // is treated like 0.
    EXPECT_EQ(QMRSystemUtil::GetDateTheDayBefore(20), At(2012, 2, 24));
    // When the week starts today, week 0 begins today and not seven days ago; each further week
    // steps back by 7 days.
    DeviceProfile::Set("locale.first_day_of_week", "4");   // Thursday, today
    EXPECT_EQ(QMRSystemUtil::GetBaseDate(0), At(2012, 3, 15));
    EXPECT_EQ(QMRSystemUtil::GetBaseDate(1), At(2012, 3, 8));
    DeviceProfile::Set("locale.first_day_of_week", "1");   // Monday
    EXPECT_EQ(QMRSystemUtil::GetBaseDate(0), At(2012, 3, 12));
    // TearDown does not reset this key, so the test does it here.
    DeviceProfile::Set("locale.first_day_of_week", "");

    int y = -1, m = -1, d = -1;
    DateTime birthday = At(1990, 7, 4);
    ASSERT_TRUE(QMRSystemUtil::GetDateTimeTickParse(String(std::to_string(birthday.GetTicks()).c_str()), y, m, d));
    // Packs three numbers into one comparison: 1990 * 10000 + 7 * 100 + 4.
    EXPECT_EQ(y * 10000 + m * 100 + d, 19900704);
    EXPECT_FALSE(QMRSystemUtil::GetDateTimeTickParse(String("12ab"), y, m, d));
    // Unlike the server time conversion, a failed parse overwrites the outputs, with zeros.
    EXPECT_EQ(y + m + d, 0);
    long long t0 = QMRSystemUtil::GetCurrentTick();
    clock_.Advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(QMRSystemUtil::GetCurrentTick() - t0, 1500);
}

// The shared formatters are used from the main thread and from worker
// threads (the inbox puller stores and formats too): two threads format at
// once, each with its own patterns, and every text comes out as it does
// alone. A formatter shared without a lock mixes the patterns of the two.
TEST_F(TimeTest, TwoThreadsFormatAtOnceEachWithItsOwnPatterns) {
    const DateTime at = At(2012, 3, 15, 15, 4, 0);
    struct Side {
        std::string (*format)(const DateTime&);
        std::string expected;
    };
    const Side sides[2] = {
        {[](const DateTime& t) {
             return QMRSystemUtil::GetFormatedTime(t, false).ToUtf8() + "|" +
                    QMRSystemUtil::GetCurrentDateTimeByString(t).ToUtf8();
         },
         "03:04 PM|Mar. 15 2012"},
        {[](const DateTime& t) {
             return QMRSystemUtil::GetFormatedTime(t, true).ToUtf8() + "|" +
                    QMRSystemUtil::GetCurrentDateTimeByString(String("yyyy/MM/dd HH"), t).ToUtf8() + "|" +
                    QMRSystemUtil::GetNativeDateTimeFommat(t, false).ToUtf8();
         },
         "15:04|2012/03/15 15|03/15/2012"},
    };
    // Each side is first checked alone, so a wrong text counted later comes from the two running
    // together.
    for (const Side& side : sides) EXPECT_EQ(side.format(at), side.expected);
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    // Both threads spin on the flag until the two exist, so that their loops overlap. Mismatches
    // go into an atomic counter, which is checked once after both joins.
    auto run = [&](const Side& side) {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < 2000; ++i)
            if (side.format(at) != side.expected) ++wrong;
    };
    // std::thread copies its arguments, hence the cref; sides and the captured locals stay alive
    // until both joins are done.
    std::thread first(run, std::cref(sides[0])), second(run, std::cref(sides[1]));
    go = true;
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
