/*
 * Checks a calendar date and time stored as milliseconds since the start of year 1, along with the
 * span type that shares this unit. Values are built from fields, moved by Add methods and compared
 * through their text or ticks. The valid range runs from the first moment of year 1 to the last
 * second of year 9999. An operation that would leave this range, or text that does not parse, must
 * fail and keep the old value.
 */
#include <gtest/gtest.h>

#include <array>

#include "Qel/Base/DateTime.h"

using Qel::Base::DateTime;
using Qel::Base::String;
using Qel::Base::TimeSpan;

namespace {

// Builds a date in one expression for the tables below. It uses EXPECT because a fatal ASSERT
// cannot be used in a function that returns a value.
DateTime Make(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    DateTime value;
    EXPECT_EQ(value.SetValue(y, m, d, h, mi, s), E_SUCCESS);
    return value;
}

// The text is month, day and year, then the time, padded with zeros: 03/07/2011 is the seventh of
// March.
std::string Text(const DateTime& value) { return value.ToString().ToUtf8(); }

TEST(DateTimeValue, DefaultIsYearOneAndUnixOffset) {
    DateTime value;
    EXPECT_EQ(Text(value), "01/01/0001 00:00:00");
    EXPECT_EQ(value, DateTime::GetMinValue());
    // There are 719162 days from 01/01/0001 to 01/01/1970, and 719162 * 86400000 ms gives this
    // number.
    EXPECT_EQ(Make(1970, 1, 1).GetTicks(), 62135596800000LL);
    EXPECT_EQ(Text(DateTime::GetMaxValue()), "12/31/9999 23:59:59");
}

TEST(DateTimeValue, RejectsImpossibleValues) {
    DateTime value = Make(2000, 5, 5);
    // Only the first row names the array type, and the others take theirs from it. The rows cover
    // a leap day in a common year, a month, day, year, hour or minute beyond its range, and a
    // negative second.
    for (auto fields : {std::array<int, 6>{2001, 2, 29, 0, 0, 0}, {2000, 13, 1, 0, 0, 0}, {2000, 4, 31, 0, 0, 0},
                        {0, 1, 1, 0, 0, 0}, {10000, 1, 1, 0, 0, 0}, {2000, 1, 1, 24, 0, 0}, {2000, 1, 1, 0, 60, 0},
                        {2000, 1, 1, 0, 0, -1}}) {
        EXPECT_EQ(value.SetValue(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]), E_OUT_OF_RANGE);
    }
    EXPECT_EQ(value, Make(2000, 5, 5));
    EXPECT_EQ(value.SetValue(2000, 2, 29), E_SUCCESS);
    // One millisecond before the start of year 1 cannot be represented.
    EXPECT_EQ(value.SetValue(TimeSpan(-1LL)), E_OUT_OF_RANGE);
}

// Holds the Add method as a member pointer, so one loop can run rows for months, years, days,
// hours, minutes and seconds. That works for methods that take a single int.
struct AddCase {
    const char* what;
    DateTime start;
    result (DateTime::*add)(int);
    int amount;
    const char* expected;
};

TEST(DateTimeArithmetic, AcrossMonthsYearsAndLeapDays) {
    // A month or year step that lands on a missing day falls back to the last day of that month:
    // January 31 plus one month is February 28, or 29 in 2012. Minus 13 months from January 2012
    // is December 2010. In the last row 1300000000 s is 15046 days and 25600 s, and 25600 s is
    // 07:06:40.
    const AddCase cases[] = {
        {"month end clamps", Make(2011, 1, 31), &DateTime::AddMonths, 1, "02/28/2011 00:00:00"},
        {"leap february", Make(2012, 1, 31), &DateTime::AddMonths, 1, "02/29/2012 00:00:00"},
        {"back over a year", Make(2012, 1, 15), &DateTime::AddMonths, -13, "12/15/2010 00:00:00"},
        {"leap day plus year", Make(2012, 2, 29), &DateTime::AddYears, 1, "02/28/2013 00:00:00"},
        {"leap day plus four", Make(2012, 2, 29), &DateTime::AddYears, 4, "02/29/2016 00:00:00"},
        {"1900 is common", Make(1900, 2, 28), &DateTime::AddDays, 1, "03/01/1900 00:00:00"},
        {"2000 is leap", Make(2000, 2, 28), &DateTime::AddDays, 1, "02/29/2000 00:00:00"},
        {"hours over midnight", Make(2010, 12, 31, 23), &DateTime::AddHours, 2, "01/01/2011 01:00:00"},
        {"minutes back", Make(2010, 3, 1), &DateTime::AddMinutes, -1, "02/28/2010 23:59:00"},
        {"seconds", Make(2010, 3, 1, 10, 59, 30), &DateTime::AddSeconds, 45, "03/01/2010 11:00:15"},
        {"unix seconds", Make(1970, 1, 1), &DateTime::AddSeconds, 1300000000, "03/13/2011 07:06:40"},
    };
    for (const AddCase& c : cases) {
        // The row is const and the Add method changes its object, so it works on a copy.
        DateTime value = c.start;
        EXPECT_EQ((value.*c.add)(c.amount), E_SUCCESS) << c.what;
        EXPECT_EQ(Text(value), c.expected) << c.what;
    }
}

TEST(DateTimeArithmetic, OutOfRangeChangesNothing) {
    DateTime value = DateTime::GetMaxValue();
    EXPECT_EQ(value.AddSeconds(1), E_OUT_OF_RANGE);
    EXPECT_EQ(value, DateTime::GetMaxValue());
    DateTime low;
    EXPECT_EQ(low.AddMilliseconds(-1), E_OUT_OF_RANGE);
    EXPECT_EQ(low.AddYears(10000), E_OUT_OF_RANGE);
    // Adding the largest int to year 1 would not fit in an int, so the range check must hold for
    // such amounts too.
    EXPECT_EQ(low.AddYears(2147483647), E_OUT_OF_RANGE);
    EXPECT_EQ(low.AddDays(2147483647), E_OUT_OF_RANGE);
    // Year 1 plus 1969 is 1970, which also proves that the failed calls above left the value at
    // its start.
    EXPECT_EQ(low.AddYears(1969), E_SUCCESS);
    EXPECT_EQ(low.GetYear(), 1970);
    EXPECT_EQ(low.AddMilliseconds(1500), E_SUCCESS);
    EXPECT_EQ(low.GetMillisecond(), 500);
    EXPECT_EQ(low.GetSecond(), 1);
    // This is the tick count of 1970 from the first test plus the 1500 ms just added.
    EXPECT_EQ(low.GetTime().GetTicks(), 62135596801500LL);
}

TEST(DateTimeText, RoundTripsThroughParse) {
    // These values are whole seconds, as the text has no place for milliseconds.
    for (const DateTime& value : {Make(1900, 1, 1, 12), Make(2012, 2, 29, 23, 59, 59), DateTime(),
                                  DateTime::GetMaxValue(), Make(1999, 12, 31, 0, 0, 1)}) {
        DateTime parsed;
        ASSERT_EQ(DateTime::Parse(value.ToString(), parsed), E_SUCCESS) << Text(value);
        EXPECT_EQ(parsed, value);
    }
    DateTime parsed;
    ASSERT_EQ(DateTime::Parse(String("01/01/1900 12:00:00"), parsed), E_SUCCESS);
    EXPECT_EQ(parsed.GetYear(), 1900);
    EXPECT_EQ(parsed.GetHour(), 12);
    // Single digits for month and day are accepted, and the time may be left out, which means
    // midnight.
    ASSERT_EQ(DateTime::Parse(String("3/7/2011"), parsed), E_SUCCESS);
    EXPECT_EQ(Text(parsed), "03/07/2011 00:00:00");
}

TEST(DateTimeText, ParseRejectsBadText) {
    DateTime keep = Make(2005, 5, 5);
    // The time can be missing as a whole but not in part: "10:00" without seconds is refused, as
    // is text after a complete time.
    for (const char* bad : {"", "2011-03-07", "13/01/2011 00:00:00", "02/30/2011", "01/01/2011 25:00:00",
                            "01/01/2011 10:00", "01/01/2011x10:00:00", "01/01/2011 10:00:00 junk", "a/b/c",
                            "01/01/12345"}) {
        DateTime value = keep;
        // Any failure code will do here; what counts is that the value is kept.
        EXPECT_TRUE(IsFailed(DateTime::Parse(String(bad), value))) << bad;
        EXPECT_EQ(value, keep) << bad;
    }
}

TEST(DateTimeCalendar, DaysInMonthAndLeapYears) {
    int days = 0;
    EXPECT_EQ(DateTime::GetDaysInMonth(2012, 2, days), E_SUCCESS);
    EXPECT_EQ(days, 29);
    // 2100 is divisible by 100 but not by 400, so its February has 28 days. Months count from 1,
    // which makes month 0 an error.
    EXPECT_EQ(DateTime::GetDaysInMonth(2100, 2, days), E_SUCCESS);
    EXPECT_EQ(days, 28);
    EXPECT_EQ(DateTime::GetDaysInMonth(2011, 4, days), E_SUCCESS);
    EXPECT_EQ(days, 30);
    EXPECT_EQ(DateTime::GetDaysInMonth(2011, 0, days), E_OUT_OF_RANGE);
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
}

TEST(DateTimeCompare, OrderAndValueEquality) {
    DateTime a = Make(2010, 1, 1);
    DateTime b = Make(2010, 1, 2);
    EXPECT_LT(a, b);
    EXPECT_LE(a, a);
    EXPECT_GT(b, a);
    EXPECT_EQ(a.CompareTo(b), -1);
    EXPECT_EQ(DateTime::Compare(b, a), 1);
    // Binding the temporary to a const reference keeps it alive to the end of the test. Equality
    // is then reached through the base type and compares values.
    const Qel::Base::Object& other = Make(2010, 1, 1);
    EXPECT_TRUE(a.Equals(other));
    EXPECT_EQ(a.GetHashCode(), Make(2010, 1, 1).GetHashCode());
}

TEST(TimeSpanValue, ComponentsAndArithmetic) {
    TimeSpan span(1, 2, 3, 4, 5);
    // One day, 2 h, 3 min, 4 s and 5 ms are 86400000 + 7200000 + 180000 + 4000 + 5.
    EXPECT_EQ(span.GetTicks(), 93784005LL);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetMilliseconds(), 5);
    // With three arguments they are hours, minutes and seconds, without days.
    EXPECT_EQ(TimeSpan(1, 0, 0).GetTicks(), 3600000LL);
    EXPECT_EQ((span - TimeSpan(5LL)).GetMilliseconds(), 0);
    // In a negative span the components carry the sign themselves.
    EXPECT_EQ((-span).GetHours(), -2);
    EXPECT_TRUE(TimeSpan(1LL) < TimeSpan(2LL));
    EXPECT_EQ(span.ToString().ToUtf8(), "93784005");
    DateTime since2010 = Make(2010, 1, 1);
    // 719162 days up to 1970 plus 14610 for the next 40 years, ten of them leap years.
    EXPECT_EQ(since2010.GetTime().GetDays(), 733772);
}

}  // namespace
