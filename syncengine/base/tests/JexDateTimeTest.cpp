// Dates: decomposition, normalisation, arithmetic and the text form.

#include <gtest/gtest.h>

#include "JexDateTime.h"
#include "JexTestSupport.h"

namespace {
// The text form pads minutes and seconds to two digits and milliseconds to three, but leaves
// month, day and hour unpadded, so expected strings read 2011/3/7 9:05:03.042.
std::string show(const JexDateTime& t) { return narrow(t.toString()); }
JexDateTime at(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0, int32_t ms = 0) {
  return JexDateTime(y, mo, d, h, mi, s, ms);
}
}  // namespace

TEST(JexDateTime, DecomposesAroundTheEpoch) {
  // The value counts milliseconds from the epoch. At -1 the split has to borrow through every
  // field down to 1969/12/31; division that truncates toward zero would leave the day at 1970/1/1.
  JexDateTime zero(int64_t(0));
  EXPECT_EQ(show(zero), "1970/1/1 0:00:00.000");
  EXPECT_EQ(zero.getDayOfWeek(), 4);
  JexDateTime before(int64_t(-1));
  EXPECT_EQ(show(before), "1969/12/31 23:59:59.999");
  EXPECT_EQ(before.getDayOfWeek(), 3);
  // Five days before the epoch, a Thursday numbered 4, the plain sum is 4 - 5 = -1, which has to
  // wrap to 6 for Saturday.
  EXPECT_EQ(at(1969, 12, 27).getDayOfWeek(), 6);
  EXPECT_EQ(show(at(2011, 3, 7, 9, 5, 3, 42)), "2011/3/7 9:05:03.042");
}

// A value read from a stream can be any 64-bit number; its text form must
// not overflow at either end of the range.
TEST(JexDateTime, ExtremeValuesDecomposeWithoutOverflow) {
  // INT64_MIN has no positive counterpart, so negating it would overflow; INT64_MIN + 1 is the
  // lowest value that can be negated.
  for (int64_t millis : {INT64_MIN, INT64_MIN + 1, INT64_MAX}) {
    JexDateTime t(millis);
    EXPECT_FALSE(show(t).empty());
  }
  // INT64_MIN ends in 808, and milliseconds count up from the second below, so the text ends in
  // 1000 - 808 = 192. INT64_MAX ends in 807 and keeps it.
  EXPECT_EQ(show(JexDateTime(INT64_MIN)).substr(show(JexDateTime(INT64_MIN)).size() - 3), "192");
  EXPECT_EQ(show(JexDateTime(INT64_MAX)).substr(show(JexDateTime(INT64_MAX)).size() - 3), "807");
}

TEST(JexDateTime, EveryDayFromYearOneToNineThousandNineHundredNinetyNineRoundTrips) {
  JexDateTime first = at(1, 1, 1);
  JexDateTime last = at(9999, 12, 31);
  int64_t day = 86400000;
  // This calendar is stepped by hand beside the millisecond count, so each decomposed date is
  // compared with a date reached by another route.
  int32_t y = 1, m = 1, d = 1;
  for (int64_t t = first.getValue(); t <= last.getValue(); t += day) {
    JexDateTime value(t);
    int32_t yy, mm, dd;
    value.getDateComponents(&yy, &mm, &dd, nullptr, nullptr, nullptr, nullptr, nullptr);
    // ASSERT ends the walk at the first mismatch; with EXPECT one slip could repeat for millions
    // of days.
    ASSERT_TRUE(yy == y && mm == m && dd == d) << y << "/" << m << "/" << d;
    ASSERT_EQ(JexDateTimeData::composeMillis(yy, mm, dd, 0, 0, 0, 0), t);
    // A month length that disagrees with the decomposition puts the counter out of step and fails
    // the next pass.
    if (++d > JexDateTimeData::daysInMonth(m, y)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(JexDateTime, NormalisesFields) {
  struct Case {
    JexDateTime value;
    const char* expected;
  };
  // Fields out of range carry into their neighbours in both directions: day 0 is the last day of
  // the month before, month 0 is December of the year before, and minute -1 borrows from hour and
  // day. 1900 and 2100 are not leap years, so their 29 February becomes 1 March.
  std::vector<Case> cases = {
      {at(2000, 2, 29), "2000/2/29 0:00:00.000"},
      {at(1900, 2, 29), "1900/3/1 0:00:00.000"},
      {at(2100, 2, 29), "2100/3/1 0:00:00.000"},
      {at(2011, 13, 1), "2012/1/1 0:00:00.000"},
      {at(2011, 3, 0), "2011/2/28 0:00:00.000"},
      {at(2012, 2, 30), "2012/3/1 0:00:00.000"},
      {at(2011, 1, 1, 0, 0, 0, 1000), "2011/1/1 0:00:01.000"},
      {at(2011, 1, 1, 24), "2011/1/2 0:00:00.000"},
      {at(2011, 1, 1, 0, -1), "2010/12/31 23:59:00.000"},
      {at(2011, 0, 1), "2010/12/1 0:00:00.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(show(c.value), c.expected);
}

TEST(JexDateTime, SettersRenormalise) {
  JexDateTime april = at(2011, 4, 10);
  // Setters carry an excess day onward: April has 30 days, so 31 becomes 1 May. The change made
  // through data() shows in the owning object.
  april.data()->setDay(31);
  EXPECT_EQ(show(april), "2011/5/1 0:00:00.000");
  JexDateTime t = at(2011, 4, 10, 5);
  t.data()->setHour(24);
  EXPECT_EQ(show(t), "2011/4/11 0:00:00.000");
}

TEST(JexDateTime, CalendarArithmetic) {
  JexDateTime a = at(2011, 1, 31);
  // Month and year steps clamp the day to the length of the target month instead of carrying it:
  // 31 January plus one month is 28 February, not 3 March.
  a.data()->addMonths(1);
  EXPECT_EQ(show(a), "2011/2/28 0:00:00.000");
  JexDateTime b = at(2011, 3, 31);
  b.data()->addMonths(-1);
  EXPECT_EQ(show(b), "2011/2/28 0:00:00.000");
  JexDateTime c = at(2011, 1, 15);
  c.data()->addMonths(-13);
  EXPECT_EQ(show(c), "2009/12/15 0:00:00.000");
  JexDateTime d = at(2012, 2, 29);
  d.data()->addYears(1);
  EXPECT_EQ(show(d), "2013/2/28 0:00:00.000");
  JexDateTime e = at(2011, 12, 31, 10);
  e.data()->addDays(1);
  EXPECT_EQ(show(e), "2012/1/1 10:00:00.000");
  e.data()->addHours(-11);
  EXPECT_EQ(show(e), "2011/12/31 23:00:00.000");
}

TEST(JexDateTime, RoundsDownTowardZero) {
  JexDateTime t = at(2011, 3, 7, 9, 5);
  t.data()->roundDownToDateBounder();
  EXPECT_EQ(show(t), "2011/3/7 0:00:00.000");
  JexDateTime before(int64_t(-1));
  // Rounding drops the part of a day toward zero, so a time before the epoch moves up: -1 becomes
  // 0, not the start of 1969/12/31.
  before.data()->roundDownToDateBounder();
  EXPECT_EQ(before.getValue(), 0);
}

TEST(JexDateTime, ComparisonsOfDatesAndTimesOfDay) {
  // Only the time of day counts here: 9:00 is before 10:00 although its date is twelve years
  // later.
  EXPECT_TRUE(at(2011, 3, 7, 9).data()->isTimeBefore(at(1999, 1, 1, 10).data()));
  EXPECT_EQ(at(2011, 3, 7, 1).CompareDateTo(at(2011, 3, 7, 23)), 0);
  EXPECT_EQ(at(2011, 3, 8).CompareDateTo(at(2011, 3, 7, 23)), 1);
  // The year decides before month and day, which are both larger on the earlier date.
  EXPECT_EQ(at(2010, 12, 31).CompareDateTo(at(2011, 1, 1)), -1);
  EXPECT_EQ(at(2011, 1, 1).compare(at(2011, 1, 2)), -1);
}

TEST(JexDateTime, SecondsConstructorAndClock) {
  // This constructor takes seconds and stores milliseconds, so 90 becomes 90000.
  EXPECT_EQ(JexDateTime(uint32_t(0), true).getValue(), 0);
  EXPECT_EQ(JexDateTime(uint32_t(90), true).getValue(), 90000);
  JexDateTime utc = JexDateTime::now(false);
  JexDateTime later = JexDateTime::now(false);
  // Both readings can fall in the same millisecond, so equality has to pass.
  EXPECT_GE(later.getValue(), utc.getValue());
}
