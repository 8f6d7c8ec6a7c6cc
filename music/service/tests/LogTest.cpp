/*
 * Checks which log calls reach the platform log, how their lines are laid out and cut, and how a
 * Profile adds up timed sessions. The log tests write through __LogFunc and then search the log
 * file's text. Level and detail setting are globals, so the fixture puts them back after each
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Qel/Base/Log.h"
#include "qeltest/QelTest.h"
#include "util/Log.h"
#include "util/Profile.h"

namespace {

class LogTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        g_iSystemDebugLevel = 7;
        SetShowLogDetailInfo(false);
        qeltest::HostRootTest::TearDown();
    }
    // What the platform log holds since the test began.
    std::string Logged() const { return qeltest::RunShell("cat '" + Qel::Base::GetLogFilePath() + "' 2>/dev/null"); }
};

}  // namespace

TEST_F(LogTest, LevelsSelectTypes) {
    // A level maps to a mask of type bits: 5 is 1 + 4, 13 adds 8, and 15 is all four. A message is
    // written when its type shares a bit with the mask, so type 3 passes at levels 3 and 4 but not
    // at 5.
    EXPECT_EQ(__GetLogType(1), 5);
    EXPECT_EQ(__GetLogType(2), 13);
    EXPECT_EQ(__GetLogType(7), 15);
    struct Case { int level; int type; bool written; } cases[] = {
        {0, 1, false}, {3, 1, true},  {3, 2, false}, {2, 4, true},  {2, 8, true}, {2, 2, false},
        {4, 2, true},  {5, 4, true},  {6, 8, true},  {6, 1, false}, {8, 1, false}, {-1, 1, false},
        {3, 3, true},  {4, 3, true},  {5, 3, false}, {7, 8, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        g_iSystemDebugLevel = c.level;
        // The log grows through the loop, so each case needs its own marker. Each is looked for
        // right after its call, before marker-10 could pass for marker-1.
        std::string marker = "marker-" + std::to_string(n++);
        __LogFunc(c.type, "A", "a.cpp", "f", 12, "%s", marker.c_str());
        EXPECT_EQ(Logged().find(marker) != std::string::npos, c.written) << c.level << " " << c.type;
    }
    // Names belong to single types, so the combination 3 has none even though it can be written.
    EXPECT_STREQ(__GetLogTypeString(3), "Unknown");
    EXPECT_STREQ(__GetLogTypeString(8), "Detail");
}

TEST_F(LogTest, ShortAndDetailedLayouts) {
    __LogFunc(LOG_TYPE_ERROR, "A", "dir/a%d.cpp", "f", 12, "x %d%%", 5);
    EXPECT_NE(Logged().find("A::f(12) ##### [Error] x 5%"), std::string::npos) << Logged();

    SetShowLogDetailInfo(true);
    // The detailed layout writes two entries, place and message. The %s in the file name must come
    // out as it is, not be taken as a format.
    __LogFunc(LOG_TYPE_INFO, "B", "dir/b%s.cpp", "g", 7, "y");
    std::string log = Logged();
    EXPECT_NE(log.find("B::g(7) ##### [Info] File: dir/b%s.cpp,  B::g (7 line)"), std::string::npos) << log;
    EXPECT_NE(log.find("B::g(7) ##### Log: y"), std::string::npos) << log;
}

TEST_F(LogTest, LongMessagesAreCutAndWideTextIsWritten) {
    std::string longText(300, 'm');
    __LogFunc(LOG_TYPE_DEBUG, "A", "a.cpp", "f", 1, "%s", longText.c_str());
    // A u"" literal has 16-bit characters, which %ls has to accept here; the é is written as the
    // UTF-8 bytes C3 A9.
    __LogFunc(LOG_TYPE_DEBUG, "A", "a.cpp", "f", 2, "wide %ls", u"t\u00e9xt");
    std::string log = Logged();
    // Of 300 characters 255 are kept, followed directly by the line end.
    EXPECT_NE(log.find("[Debug] " + std::string(255, 'm') + "\n"), std::string::npos);
    EXPECT_EQ(log.find(std::string(256, 'm')), std::string::npos);
    EXPECT_NE(log.find("wide t\xC3\xA9xt"), std::string::npos);
}

TEST(ProfileTest, SessionsSumUp) {
    qeltest::ManualClock clock;
    clock.SetTicks(1000);
    Util::Profile p("timed");
    EXPECT_EQ(p.GetPrev() == nullptr, false);
    EXPECT_EQ(Util::Profile::ms_pPrevProfile, &p);
    EXPECT_EQ(p.GetAverageTime(), 0);
    // Ending a session that was not begun adds neither time nor count.
    p.EndSession();
    EXPECT_EQ(p.GetTotal(), 0);
    EXPECT_EQ(p.GetCount(), 0u);
    p.BeginSession();
    clock.Advance(std::chrono::milliseconds(100));
    p.EndSession();
    p.BeginSession();
    clock.Advance(std::chrono::milliseconds(300));
    p.EndSession();
    // (100 + 300) / 2 is 200 ms, given as 0.2 because the average is in seconds, while maximum and
    // minimum are in milliseconds.
    EXPECT_FLOAT_EQ(p.GetAverageTime(), 0.2f);
    EXPECT_EQ(p.GetMaximum(), 300);
    EXPECT_EQ(p.GetMinimum(), 100);
    p.Reset();
    EXPECT_EQ(p.GetCount(), 0u);
    // A null name is replaced by a fixed text, and the new profile is linked in behind p.
    Util::Profile unnamed(nullptr);
    EXPECT_STREQ(unnamed.GetName(), "No name !!");
    EXPECT_EQ(p.GetNext(), &unnamed);
    EXPECT_STREQ(Util::Profile::ms_RootProfile.GetName(), "Root");
}
