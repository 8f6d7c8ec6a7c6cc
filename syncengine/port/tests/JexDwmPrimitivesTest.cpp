// The port's text routines, formatter letter table, mutex and clock.

#include <gtest/gtest.h>

#include "JexDateTime.h"
#include "JexDwmValueConversions.h"
#include "JexMemory.h"
#include "JexMutex.h"
#include "JexPortStrings.h"
#include "JexString.h"
#include "JexTimeZone.h"
#include "Qel/Base/DateTime.h"
#include "qeltest/QelTest.h"

TEST(JexDwmStrings, CaseInsensitiveComparison) {
  EXPECT_EQ(dwm_wcsicmp(u"abc", u"ABC"), 0);
  EXPECT_LT(dwm_wcsicmp(u"ab", u"abc"), 0);
  EXPECT_GT(dwm_wcsicmp(u"abd", u"ABC"), 0);
  EXPECT_EQ(dwm_stricmp("Pacific", "pACIFIC"), 0);
  EXPECT_LT(dwm_stricmp("a", "\xE9"), 0);  // bytes compare unsigned
  EXPECT_EQ(dwm_wcsnicmp(u"ABC", u"abd", 2), 0);
  EXPECT_LT(dwm_wcsnicmp(u"ABC", u"abd", 3), 0);
  EXPECT_EQ(dwm_wcsnicmp(nullptr, nullptr, 3), 0);
  EXPECT_EQ(dwm_wcsnicmp(nullptr, u"a", 3), -1);
  EXPECT_EQ(dwm_wcsnicmp(u"a", nullptr, 3), 1);
  EXPECT_EQ(dwm_wcsnicmp(u"ab", u"ab", 10), 0);
}

TEST(JexDwmStrings, DecimalReader) {
  EXPECT_EQ(dwm_wtoi(u"-12ab"), -12);
  EXPECT_EQ(dwm_wtoi(u"+5"), 0);
  EXPECT_EQ(dwm_wtoi(u""), 0);
  EXPECT_EQ(dwm_wtoi(u" 5"), 0);
  EXPECT_EQ(dwm_wtoi(u"4294967297"), 1);  // wraps in 32 bits
}

TEST(JexDwmStrings, LetterOrDigit) {
  EXPECT_TRUE(dwm_iswalnum(u'a'));
  EXPECT_TRUE(dwm_iswalnum(u'7'));
  EXPECT_TRUE(dwm_iswalnum(u'\u00E9'));
  EXPECT_FALSE(dwm_iswalnum(u'-'));
  EXPECT_FALSE(dwm_iswalnum(u' '));
}

TEST(JexDwmStrings, FormatterLetterTable) {
  EXPECT_EQ(JexsprintfFormatType('c'), 1);
  EXPECT_EQ(JexsprintfFormatType('C'), 2);
  EXPECT_EQ(JexsprintfFormatType('i'), 3);
  EXPECT_EQ(JexsprintfFormatType('X'), 6);
  EXPECT_EQ(JexsprintfFormatType('G'), 8);
  EXPECT_EQ(JexsprintfFormatType('S'), 10);
  EXPECT_EQ(JexsprintfFormatType('p'), 11);
  EXPECT_EQ(JexsprintfFormatType('b'), -1);
  EXPECT_EQ(JexsprintfFormatType('z'), -1);
  EXPECT_EQ(JexsprintfFormatType('%'), -1);
}

TEST(JexDwmPrimitives, MutexAndAllocator) {
  JexMutex mutex(1);
  EXPECT_TRUE(mutex.tryLock());
  { JexLock lock(&mutex); }
  { JexLock none(nullptr); }
  void* block = jex_allocate(10);
  ASSERT_NE(block, nullptr);
  void* grown = jex_reallocate(block, 1000);
  ASSERT_NE(grown, nullptr);
  jex_free(grown);
  jex_free(nullptr);
}

TEST(JexDwmClock, NowNeverRunsBackwards) {
  int64_t last = JexDateTime::now(false).getValue();
  for (int i = 0; i < 2000; ++i) {
    int64_t now = JexDateTime::now(false).getValue();
    ASSERT_GE(now, last);
    last = now;
  }
  EXPECT_GE(JexDateTime::getTicks(), 0);
  EXPECT_GT(JexDateTime::getEpochOffset(), 1600000000000LL);
}

TEST(JexDwmClock, TheMillisecondsFollowThePlatformSecondAndAClockSetBackIsTakenAsItStands) {
  qeltest::ManualClock clock;
  clock.SetZone("Europe/Berlin");
  Qel::Base::DateTime noonTime;
  noonTime.SetValue(2026, 6, 1, 12, 0, 0);
  for (bool wallClock : {false, true}) {
    SCOPED_TRACE(wallClock);
    const auto now = [wallClock] { return JexDateTime::now(wallClock).getValue(); };
    // Berlin keeps summer time in June: the wall clock is two hours on.
    const int64_t noon = noonTime.GetTicks() - kJexQelEpochDifferenceMillis + (wallClock ? 7200000 : 0);
    // Far behind what the earlier tests read from the machine's clock, 600 ms
    // into the platform's second, the tick counter out of phase with it:
    // the time starts at that second.
    clock.SetWallTime(noonTime);
    clock.Advance(std::chrono::milliseconds(600));
    clock.SetTicks(5000);
    EXPECT_EQ(now(), noon);
    clock.Advance(std::chrono::milliseconds(300));
    EXPECT_EQ(now(), noon + 300);
    EXPECT_EQ(now(), noon + 300);
    // The platform's second turns first: the time moves on to it.
    clock.Advance(std::chrono::milliseconds(200));
    EXPECT_EQ(now(), noon + 1000);
    clock.Advance(std::chrono::milliseconds(1899));
    EXPECT_EQ(now(), noon + 2899);
    // A tick counter that ran a little ahead holds the time until the
    // platform's second turns.
    clock.SetTicks(clock.Ticks() + 200);
    EXPECT_EQ(now(), noon + 2899);
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(now(), noon + 3000);
    // A second and a half back: the platform's second as it stands, and the
    // interval measured from there is the one the clock moves.
    Qel::Base::DateTime back(noonTime);
    back.AddMilliseconds(1501);
    clock.SetWallTime(back);
    EXPECT_EQ(now(), noon + 1000);
    clock.Advance(std::chrono::milliseconds(300001));
    EXPECT_EQ(now(), noon + 1000 + 300001);
  }
  // Absolute schedules shift by the difference of the two: the zone's offset.
  EXPECT_EQ(JexDateTime::now(true).getValue() - JexDateTime::now(false).getValue(), 7200000);
}

TEST(JexDwmClock, CurrentZoneFollowsTheHostZone) {
  // The platform reads the host zone; its rules arrive as the engine zone.
  setenv("TZ", "America/Los_Angeles", 1);
  tzset();
  JexTimeZone zone = JexTimeZone::getCurrentTimeZone();
  EXPECT_TRUE(zone.equals(JexTimeZone(60))) << "got " << JexNarrowString(zone.toString().getNonUnicodeChars(JexStringEncoding::UTF8, nullptr)).c_str();
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  int16_t sb = 0;
  uint16_t ssmo = 9;
  JexTimeZone::getCurrentTimeZone().getTimeZoneInformation(&sb, &ssmo, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(sb, -540);
  EXPECT_EQ(ssmo, 0);
  unsetenv("TZ");
  tzset();
}
