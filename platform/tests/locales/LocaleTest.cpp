// Language and country numbering, locales of the device and formatters.

#include <gtest/gtest.h>

#include <memory>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostClock.h"
#include "Qel/Locales/DateTimeFormatter.h"
#include "Qel/Locales/DateTimeSymbols.h"
#include "Qel/Locales/Locale.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/Locales/NumberFormatter.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base;
using namespace Qel::Locales;
using Qel::Host::DeviceProfile;

namespace {

// Pins the numeric values themselves, not just the names. Where codes take their number from their
// place in the enum, inserting or dropping one shifts those after it, and the samples run from 0
// up to LANGUAGE_INVALID at 486 so that such a shift shows in at least one of them.
TEST(LocaleCodeTest, NumbersAreThePlatformsOwn) {
    const std::pair<LanguageCode, int> languages[] = {
        {LANGUAGE_AAR, 0},   {LANGUAGE_AFR, 8},   {LANGUAGE_ARA, 20},  {LANGUAGE_ENG, 122}, {LANGUAGE_HEB, 172},
        {LANGUAGE_KOR, 230}, {LANGUAGE_PER, 341}, {LANGUAGE_URD, 454}, {LANGUAGE_ZUL, 481}, {LANGUAGE_INVALID, 486},
    };
    for (const auto& [code, number] : languages) EXPECT_EQ(static_cast<int>(code), number);
    EXPECT_EQ(static_cast<int>(COUNTRY_USA), 224);
    EXPECT_EQ(static_cast<int>(COUNTRY_KOR), 113);
}

// Texts of two and of three letters lead to the same code, in either case. Going back, each
// function has its own length: "ko" from the two-letter call, "eng" and "US" from a Locale, "USA"
// from CountryCodeToString.
TEST(LocaleCodeTest, TextsConvertBothWays) {
    struct Case {
        const char* text;
        LanguageCode code;
    };
    // German answers to both of its three-letter codes, "deu" and "ger". The last three rows are
    // the refusals: two letters no language has, an empty text, and "kore", which must not pass as
    // "kor" with a letter to spare.
    const Case languages[] = {{"ko", LANGUAGE_KOR}, {"kor", LANGUAGE_KOR}, {"ENG", LANGUAGE_ENG},
                              {"deu", LANGUAGE_GER}, {"ger", LANGUAGE_GER}, {"fa", LANGUAGE_PER},
                              {"xx", LANGUAGE_INVALID}, {"", LANGUAGE_INVALID}, {"kore", LANGUAGE_INVALID}};
    for (const auto& c : languages) EXPECT_EQ(Locale::StringToLanguageCode(String(c.text)), c.code) << c.text;
    EXPECT_EQ(Locale::StringToCountryCode(String("US")), COUNTRY_USA);
    EXPECT_EQ(Locale::StringToCountryCode(String("kor")), COUNTRY_KOR);
    EXPECT_EQ(Locale::StringToCountryCode(String("ZZ")), COUNTRY_INVALID);

    EXPECT_EQ(Locale::LanguageCodeToTwoLetterLanguageCodeString(LANGUAGE_KOR), String("ko"));
    // A language with three letters but no two-letter code gives an empty text, as
    // LANGUAGE_INVALID does below, so a caller has to expect an empty string here even for a valid
    // language.
    EXPECT_EQ(Locale::LanguageCodeToTwoLetterLanguageCodeString(LANGUAGE_ACE), String(""));
    EXPECT_EQ(Locale::LanguageCodeToString(LANGUAGE_INVALID), String(""));
    Locale english(LANGUAGE_ENG, COUNTRY_USA);
    EXPECT_EQ(english.GetLanguageCodeString(), String("eng"));
    EXPECT_EQ(english.GetCountryCodeString(), String("US"));
    EXPECT_EQ(Locale::CountryCodeToString(COUNTRY_USA), String("USA"));
}

// Tests in this file that set a DeviceProfile value run on this fixture; those under plain TEST
// change no setting.
class LocaleManagerTest : public qeltest::HostRootTest {};

// One manager is built before the settings change and asked again after it, so the locale has to
// be worked out at each GetSystemLocale and not kept from Construct. The language is set in three
// letters, the country in two.
TEST_F(LocaleManagerTest, SystemLocaleFollowsTheSettings) {
    LocaleManager manager;
    ASSERT_EQ(manager.Construct(), E_SUCCESS);
    EXPECT_EQ(manager.GetSystemLocale().GetLanguageCode(), LANGUAGE_ENG);
    ASSERT_EQ(DeviceProfile::Set("settings.Language", "kor"), E_SUCCESS);
    ASSERT_EQ(DeviceProfile::Set("settings.Country", "KR"), E_SUCCESS);
    Locale system = manager.GetSystemLocale();
    EXPECT_EQ(system.GetLanguageCode(), LANGUAGE_KOR);
    EXPECT_EQ(system.GetCountryCode(), COUNTRY_KOR);
}

// A country can stand in the list with several languages, and callers take the first as its main
// one. The order of the list is therefore part of what is promised, not only its contents.
TEST_F(LocaleManagerTest, AvailableLocalesNameTheFirstLanguageOfACountry) {
    LocaleManager manager;
    manager.Construct();
    std::unique_ptr<Collection::IList> locales(manager.GetAvailableLocalesN());
    ASSERT_NE(locales, nullptr);
    EXPECT_GT(locales->GetCount(), 100);
    // Walks from the front and stops at the first locale of the country. A country that is absent
    // gives an empty String, so the comparison below fails with a readable message.
    auto firstLanguageOf = [&](const char* country) {
        for (int i = 0; i < locales->GetCount(); ++i) {
            auto* locale = static_cast<const Locale*>(locales->GetAt(i));
            if (locale->GetCountryCodeString() == String(country)) return locale->GetLanguageCodeString();
        }
        return String();
    };
    EXPECT_EQ(firstLanguageOf("KR"), String("kor"));
    EXPECT_EQ(firstLanguageOf("US"), String("eng"));
    EXPECT_EQ(firstLanguageOf("FR"), String("fre"));
    locales->RemoveAll(true);
}

TEST_F(LocaleManagerTest, TimeZonesComeFromZoneinfo) {
    LocaleManager manager;
    manager.Construct();
    // Offsets are in minutes east of UTC: 540 is nine hours, which is Seoul's and not that of
    // Paris.
    std::unique_ptr<Collection::IList> zones(manager.GetAvailableTimeZonesN(540));
    ASSERT_NE(zones, nullptr);
    EXPECT_TRUE(zones->Contains(String("Asia/Seoul")));
    EXPECT_FALSE(zones->Contains(String("Europe/Paris")));
    zones->RemoveAll(true);
    // No zone lies seven minutes from UTC. The answer is then an empty list, not a null one, since
    // the count is read from it directly.
    std::unique_ptr<Collection::IList> none(manager.GetAvailableTimeZonesN(7));
    EXPECT_EQ(none->GetCount(), 0);

    ASSERT_EQ(DeviceProfile::Set("settings.TimeZone", "Asia/Seoul"), E_SUCCESS);
    TimeZone zone = manager.GetSystemTimeZone();
    EXPECT_EQ(zone.GetId(), String("Asia/Seoul"));
    EXPECT_EQ(zone.GetRawOffset(), 540);
    // Seoul had summer time in some past years, so false here means that the zone's present rule
    // decides and not its history.
    EXPECT_FALSE(zone.IsDstUsed());
}

// The zone is kept between reads (a store saving a row per message reads it
// thousands of times a second), yet each change shows at the next read: the
// profile's setting, a zone set on the clock, the clock's zone cleared.
TEST_F(LocaleManagerTest, TheSystemZoneFollowsEachChangeAtTheNextRead) {
    LocaleManager manager;
    manager.Construct();
    // Asks the manager afresh at each call; keeping a TimeZone in the test would hide a stale one
    // in the platform.
    const auto zone = [&] { return manager.GetSystemTimeZone().GetId().ToUtf8(); };
    ASSERT_EQ(DeviceProfile::Set("settings.TimeZone", "Asia/Seoul"), E_SUCCESS);
    EXPECT_EQ(zone(), "Asia/Seoul");
    ASSERT_EQ(DeviceProfile::Set("settings.TimeZone", "Europe/Paris"), E_SUCCESS);
    EXPECT_EQ(zone(), "Europe/Paris");
    // The clock's zone wins over the profile's, which is still Europe/Paris. The second read, with
    // no change in between, checks that the kept value is the new one too.
    Qel::Host::HostClock::SetZone("America/New_York");
    EXPECT_EQ(zone(), "America/New_York");
    EXPECT_EQ(zone(), "America/New_York");
    // An empty name clears the clock's zone. Paris comes back without being set again, so the
    // profile's setting was only covered, not overwritten.
    Qel::Host::HostClock::SetZone("");
    EXPECT_EQ(zone(), "Europe/Paris");
}

// Builds both the inputs and the expected values of the tests below, which compare whole
// DateTimes. The result of SetValue is not looked at, so pass a real date and time.
DateTime At(int year, int month, int day, int hour, int minute = 0) {
    DateTime value;
    value.SetValue(year, month, day, hour, minute);
    return value;
}

// New York is checked on its rules and conversions, London at the minute its summer time ends, and
// Sydney because its summer time runs across the new year.
TEST(TimeZoneTest, RulesOfANorthernAndASouthernZone) {
    TimeZone york;
    ASSERT_EQ(TimeZone::GetTimeZone(String("America/New_York"), york), E_SUCCESS);
    EXPECT_EQ(york.GetRawOffset(), -300);
    EXPECT_EQ(york.GetDstSavings(), 60);
    ASSERT_NE(york.GetDstStartingRule(), nullptr);
    // The second Sunday of March: the first Sunday on or after the 8th.
    EXPECT_EQ(york.GetDstStartingRule()->GetMonth(), 3);
    // The rule is of the "on or after a day" kind, with weekdays counted from 1 for Sunday. In
    // March 2024 the first Sunday from the 8th is the 10th, the date used further down.
    EXPECT_TRUE(york.GetDstStartingRule()->IsOnOrAfterDay());
    EXPECT_EQ(york.GetDstStartingRule()->GetDay(), 8);
    EXPECT_EQ(york.GetDstStartingRule()->GetDayOfWeek(), 1);
    EXPECT_EQ(york.GetDstStartingRule()->GetHour(), 2);
    // Noon UTC less 300 minutes is 07:00 standard time, and the 60 minutes of savings make it
    // 08:00 in July. January has no savings, so wall time is 07:00; UtcTimeToStandardTime leaves
    // them out even in July.
    EXPECT_EQ(york.UtcTimeToWallTime(At(2024, 7, 1, 12)), At(2024, 7, 1, 8));
    EXPECT_EQ(york.UtcTimeToWallTime(At(2024, 1, 15, 12)), At(2024, 1, 15, 7));
    EXPECT_EQ(york.UtcTimeToStandardTime(At(2024, 7, 1, 12)), At(2024, 7, 1, 7));
    EXPECT_EQ(york.WallTimeToUtcTime(At(2024, 7, 1, 8)), At(2024, 7, 1, 12));
    // The spring change: 2024-03-10 02:00 local standard time is 07:00 UTC.
    EXPECT_FALSE(york.IsDstTime(At(2024, 3, 10, 6, 59)));
    // IsDstTime takes UTC. 06:59 UTC is 01:59 in New York, the last minute of standard time, and
    // 07:00 is already the first of summer time, so the start of the span belongs to it.
    EXPECT_TRUE(york.IsDstTime(At(2024, 3, 10, 7, 0)));

    TimeZone london;
    ASSERT_EQ(TimeZone::GetTimeZone(String("Europe/London"), london), E_SUCCESS);
    ASSERT_NE(london.GetDstEndingRule(), nullptr);
    EXPECT_EQ(london.GetDstEndingRule()->GetWeek(), TimeRule::WEEK_LAST);
    // The change falls at 01:00 UTC: a minute before it London reads 01:59, and at the change it
    // reads 01:00 again. Wall times from 01:00 to 01:59 occur twice that night, so the check goes
    // from UTC to wall time, where each input has one answer.
    EXPECT_EQ(london.UtcTimeToWallTime(At(2024, 10, 27, 0, 59)), At(2024, 10, 27, 1, 59));
    EXPECT_EQ(london.UtcTimeToWallTime(At(2024, 10, 27, 1, 0)), At(2024, 10, 27, 1, 0));

    TimeZone sydney;
    ASSERT_EQ(TimeZone::GetTimeZone(String("Australia/Sydney"), sydney), E_SUCCESS);
    // Summer time starts late in one year and ends early in the next, so January is +11 and July
    // +10. A test of "after the start and before the end" within one calendar year would get
    // January wrong.
    EXPECT_EQ(sydney.UtcTimeToWallTime(At(2024, 1, 10, 0)), At(2024, 1, 10, 11));
    EXPECT_EQ(sydney.UtcTimeToWallTime(At(2024, 7, 10, 0)), At(2024, 7, 10, 10));
}

// An id that climbs with ".." or begins with a slash is a bad argument, while a well-formed id
// without a zone is merely not found. Callers can tell the two apart.
TEST(TimeZoneTest, RefusesUnsafeAndUnknownIds) {
    TimeZone zone;
    EXPECT_EQ(TimeZone::GetTimeZone(String("../../etc/passwd"), zone), E_INVALID_ARG);
    EXPECT_EQ(TimeZone::GetTimeZone(String("/etc/localtime"), zone), E_INVALID_ARG);
    EXPECT_EQ(TimeZone::GetTimeZone(String("No/Such_Zone"), zone), E_OBJ_NOT_FOUND);
    // After three failed calls the zone still reads as GMT, with nothing of the refused ids in it.
    EXPECT_EQ(zone.GetId(), String("GMT"));
}

// Each way to name a day, tried in 2024, where the Sundays of March are 3, 10, 17, 24 and 31. The
// last week gives 31 and the second week 10; from the 8th onwards gives 10, and from the 8th
// backwards gives 3. A fixed 29 February falls back to the 28th in 2023.
TEST(TimeRuleTest, FindsTheDayInAYear) {
    EXPECT_EQ(TimeRule(3, TimeRule::WEEK_LAST, 1, 2, 0, Qel::System::WALL_TIME).GetDayOfMonthIn(2024), 31);
    EXPECT_EQ(TimeRule(10, TimeRule::WEEK_LAST, 1, 3, 0, Qel::System::WALL_TIME).GetDayOfMonthIn(2024), 27);
    EXPECT_EQ(TimeRule(3, 2, 1, 2, 0, Qel::System::WALL_TIME).GetDayOfMonthIn(2024), 10);
    EXPECT_EQ(TimeRule(3, 8, 1, true, 2, 0).GetDayOfMonthIn(2024), 10);
    EXPECT_EQ(TimeRule(3, 8, 1, false, 2, 0).GetDayOfMonthIn(2024), 3);
    EXPECT_EQ(TimeRule(2, 29, 0, 0).GetDayOfMonthIn(2023), 28);
}

TEST(DateTimeFormatterTest, StylesAndPatterns) {
    DateTime date = At(2024, 3, 5, 14, 7);
    struct Case {
        Locale locale;
        DateTimeStyle style;
        const char* expected;
    };
    // The date has a one-digit month and day, so a style that pads shows at once. The Korean text
    // is spelled in UTF-8 bytes, and the German row expects the day before the month with a short
    // English month name.
    const Case cases[] = {
        {Locale(LANGUAGE_ENG, COUNTRY_USA), DATE_TIME_STYLE_LONG, "March 5, 2024"},
        {Locale(LANGUAGE_ENG, COUNTRY_USA), DATE_TIME_STYLE_SHORT, "3/5/24"},
        {Locale(LANGUAGE_KOR, COUNTRY_KOR), DATE_TIME_STYLE_LONG, "2024\xEB\x85\x84 3\xEC\x9B\x94 5\xEC\x9D\xBC"},
        {Locale(LANGUAGE_GER, COUNTRY_DEU), DATE_TIME_STYLE_MEDIUM, "5 Mar 2024"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<DateTimeFormatter> formatter(DateTimeFormatter::CreateDateFormatterN(c.locale, c.style));
        ASSERT_NE(formatter, nullptr);
        String text;
        ASSERT_EQ(formatter->Format(date, text), E_SUCCESS);
        EXPECT_EQ(text, String(c.expected));
    }
    std::unique_ptr<DateTimeFormatter> time(
        DateTimeFormatter::CreateTimeFormatterN(Locale(LANGUAGE_ENG, COUNTRY_USA), DATE_TIME_STYLE_SHORT));
    String text;
    time->Format(date, text);
    EXPECT_EQ(text, String("2:07 PM"));

    // Text between single quotes is copied as it is, and two quotes in a row stand for one, which
    // is how '24 gets its apostrophe.
    ASSERT_EQ(time->ApplyPattern(String("yyyy-MM-dd 'at' HH:mm, EEE ''yy")), E_SUCCESS);
    time->Format(date, text);
    EXPECT_EQ(text, String("2024-03-05 at 14:07, Tue '24"));
    // An unknown letter and a quote left open are both refused. The pattern read back afterwards
    // is the earlier one, so a failed ApplyPattern must not change the formatter.
    EXPECT_EQ(time->ApplyPattern(String("yyyy-qq")), E_INVALID_ARG);
    EXPECT_EQ(time->ApplyPattern(String("'open")), E_INVALID_ARG);
    EXPECT_EQ(time->GetPattern(), String("yyyy-MM-dd 'at' HH:mm, EEE ''yy"));

    // A Locale made without a language and country gets no formatter. Null says only that it
    // failed; the reason has to be read from GetLastResult before another call replaces it.
    std::unique_ptr<DateTimeFormatter> bad(DateTimeFormatter::CreateDateFormatterN(Locale(), DATE_TIME_STYLE_LONG));
    EXPECT_EQ(bad, nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
}

// A number field is written with as many digits as its letter is repeated,
// zeros in front; a longer number whole.
TEST(DateTimeFormatterTest, NumberFieldsArePaddedToTheirLettersCount) {
    DateTime date;
    ASSERT_EQ(date.SetValue(2024, 3, 5, 14, 7, 9), E_SUCCESS);
    ASSERT_EQ(date.AddMilliseconds(45), E_SUCCESS);
    // Two fields differ from plain padding. "yy" cuts the year to its last two digits while "yyy"
    // writes it whole, and "S" writes at least three digits, so 45 milliseconds read 045 even for
    // a single letter.
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"y", "2024"},      {"yy", "24"},   {"yyy", "2024"},  {"yyyyyy", "002024"}, {"yyyyyyyyyyyy", "000000002024"},
        {"M", "3"},         {"MM", "03"},   {"d", "5"},       {"ddd", "005"},       {"H", "14"},
        {"HHHH", "0014"},   {"h", "2"},     {"hh", "02"},     {"m", "7"},           {"mm", "07"},
        {"s", "9"},         {"ss", "09"},   {"S", "045"},     {"SSSS", "0045"},     {"HH:mm:ss.SSS", "14:07:09.045"},
    };
    std::unique_ptr<DateTimeFormatter> formatter(
        DateTimeFormatter::CreateTimeFormatterN(Locale(LANGUAGE_ENG, COUNTRY_USA), DATE_TIME_STYLE_SHORT));
    ASSERT_NE(formatter, nullptr);
    for (const auto& c : cases) {
        ASSERT_EQ(formatter->ApplyPattern(String(c.pattern)), E_SUCCESS) << c.pattern;
        // Filled beforehand so that a Format which appends to the text, or leaves it alone, fails
        // the comparison.
        String text("left over");
        ASSERT_EQ(formatter->Format(date, text), E_SUCCESS) << c.pattern;
        EXPECT_EQ(text, String(c.expected)) << c.pattern;
    }
}

// The 12-hour clock: midnight and noon read 12, with their half of the day.
TEST(DateTimeFormatterTest, TwelveHourClockReadsTwelveAtMidnightAndNoon) {
    // "h" is the hour modulo 12 with 0 written as 12, so 0 and 12 differ only in AM and PM. "HH"
    // beside it shows which hour went in.
    const struct {
        int hour;
        const char* expected;
    } cases[] = {{0, "12:05 AM / 00"}, {1, "1:05 AM / 01"}, {11, "11:05 AM / 11"},
                 {12, "12:05 PM / 12"}, {13, "1:05 PM / 13"}, {23, "11:05 PM / 23"}};
    std::unique_ptr<DateTimeFormatter> formatter(
        DateTimeFormatter::CreateTimeFormatterN(Locale(LANGUAGE_ENG, COUNTRY_USA), DATE_TIME_STYLE_SHORT));
    ASSERT_NE(formatter, nullptr);
    ASSERT_EQ(formatter->ApplyPattern(String("h:mm a / HH")), E_SUCCESS);
    String text;
    for (const auto& c : cases) {
        ASSERT_EQ(formatter->Format(At(2024, 3, 5, c.hour, 5), text), E_SUCCESS) << c.hour;
        EXPECT_EQ(text, String(c.expected)) << c.hour;
    }
}

// "e": the weekday's number within the locale's week, 1 for its first day.
TEST_F(LocaleManagerTest, WeekdayNumberFollowsTheLocalesFirstDay) {
    const DateTime sunday = At(2024, 3, 3, 9, 0), tuesday = At(2024, 3, 5, 9, 0), saturday = At(2024, 3, 9, 9, 0);
    // The number is (weekday - first day + 7) % 7 + 1, with Sunday as 1. In Germany the week
    // starts on Monday, 2, so Sunday gives (1 - 2 + 7) % 7 + 1 = 7; in Egypt it starts on
    // Saturday, 7, so Sunday gives 2. English with USA and with GBR shows that the country
    // decides, not the language.
    const struct {
        Locale locale;
        DateTime date;
        const char* expected;
    } cases[] = {
        {Locale(LANGUAGE_ENG, COUNTRY_USA), sunday, "1"},   {Locale(LANGUAGE_ENG, COUNTRY_USA), tuesday, "3"},
        {Locale(LANGUAGE_KOR, COUNTRY_KOR), saturday, "7"}, {Locale(LANGUAGE_GER, COUNTRY_DEU), sunday, "7"},
        {Locale(LANGUAGE_GER, COUNTRY_DEU), tuesday, "2"},  {Locale(LANGUAGE_ENG, COUNTRY_GBR), saturday, "6"},
        {Locale(LANGUAGE_ARA, COUNTRY_EGY), saturday, "1"}, {Locale(LANGUAGE_ARA, COUNTRY_EGY), sunday, "2"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<DateTimeFormatter> formatter(DateTimeFormatter::CreateDateFormatterN(c.locale));
        ASSERT_NE(formatter, nullptr);
        ASSERT_EQ(formatter->ApplyPattern(String("e")), E_SUCCESS);
        String text;
        ASSERT_EQ(formatter->Format(c.date, text), E_SUCCESS);
        EXPECT_EQ(text, String(c.expected)) << c.locale.GetCountryCodeString().ToUtf8();
    }
    // The device profile can move the first day; "ee" pads.
    ASSERT_EQ(DeviceProfile::Set("locale.first_day_of_week", "1"), E_SUCCESS);
    std::unique_ptr<DateTimeFormatter> us(DateTimeFormatter::CreateDateFormatterN(Locale(LANGUAGE_ENG, COUNTRY_USA)));
    ASSERT_EQ(us->ApplyPattern(String("ee EEE")), E_SUCCESS);
    String text;
    us->Format(sunday, text);
    // The setting's 1 means Monday, since Sunday becomes the seventh day; it does not count like
    // GetDayOfWeek, where 1 is Sunday.
    EXPECT_EQ(text, String("07 Sun"));
    // An empty value gives the week back to the locale. The same formatter then writes 01, so the
    // first day is looked up at each Format and not fixed when the formatter is made.
    ASSERT_EQ(DeviceProfile::Set("locale.first_day_of_week", ""), E_SUCCESS);
    us->Format(sunday, text);
    EXPECT_EQ(text, String("01 Sun"));
}

TEST(NumberFormatterTest, GroupsDigitsAsTheLocaleDoes) {
    struct Case {
        Locale locale;
        bool currency;
        double value;
        const char* expected;
    };
    // Plain numbers write only the decimals they need, while currency has two, even for won. The
    // won sign's bytes stand in a literal of their own because a hex escape runs on through hex
    // digits and would swallow the 5 that follows.
    const Case cases[] = {
        {Locale(LANGUAGE_ENG, COUNTRY_USA), false, 1234567, "1,234,567"},
        {Locale(LANGUAGE_ENG, COUNTRY_USA), false, -1234.5, "-1,234.5"},
        {Locale(LANGUAGE_GER, COUNTRY_DEU), false, 1234567.25, "1.234.567,25"},
        {Locale(LANGUAGE_ENG, COUNTRY_USA), true, 1234.5, "$1,234.50"},
        {Locale(LANGUAGE_KOR, COUNTRY_KOR), true, 5000, "\xE2\x82\xA9" "5,000.00"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<NumberFormatter> formatter(c.currency ? NumberFormatter::CreateCurrencyFormatterN(c.locale)
                                                              : NumberFormatter::CreateNumberFormatterN(c.locale));
        ASSERT_NE(formatter, nullptr);
        String text;
        ASSERT_EQ(formatter->Format(c.value, text), E_SUCCESS);
        EXPECT_EQ(text, String(c.expected));
    }
    std::unique_ptr<NumberFormatter> plain(NumberFormatter::CreateNumberFormatterN(Locale(LANGUAGE_ENG, COUNTRY_USA)));
    String text;
    // The smallest long long has no positive counterpart, so a formatter that negates first and
    // then groups the digits would overflow. It is written as a subtraction because the literal
    // 9223372036854775808 does not fit the type.
    plain->Format(static_cast<long long>(-9223372036854775807LL - 1), text);
    EXPECT_EQ(text, String("-9,223,372,036,854,775,808"));
}

TEST(DateTimeSymbolsTest, MonthNamesOfALocale) {
    DateTimeSymbols english, korean, twice;
    ASSERT_EQ(english.Construct(Locale(LANGUAGE_ENG, COUNTRY_USA)), E_SUCCESS);
    ASSERT_EQ(korean.Construct(Locale(LANGUAGE_KOR, COUNTRY_KOR)), E_SUCCESS);
    // Months are held from index 0, so index 2 of the Korean list is March, the digit 3 with the
    // word for month.
    EXPECT_EQ(*static_cast<const String*>(english.GetMonths()->GetAt(0)), String("January"));
    EXPECT_EQ(*static_cast<const String*>(korean.GetMonths()->GetAt(2)), String("3\xEC\x9B\x94"));
    EXPECT_EQ(english.GetMonths()->GetCount(), 12);
    // Before Construct there is no list at all, and GetMonths gives null instead of an empty one.
    EXPECT_EQ(twice.GetMonths(), nullptr);
    EXPECT_EQ(twice.Construct(Locale(), CALENDAR_GREGORIAN), E_INVALID_ARG);
}

}  // namespace
