// Time zones: the rules for local times in the skipped and repeated hour,
// checked against conversions the tz database gives for the zones whose
// rules agree with the engine's (a fixture made once with python3).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "JexTestSupport.h"
#include "JexTimeZone.h"

namespace {
JexDateTime at(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi) { return JexDateTime(y, mo, d, h, mi, 0, 0); }
// Keeps only hour and minute, so a conversion that crosses midnight looks the same as one that
// does not.
std::string hm(const JexDateTime& t) {
  char out[16];
  snprintf(out, sizeof out, "%02d:%02d", t.getHour(), t.getMinute());
  return out;
}
}  // namespace

TEST(JexTimeZone, PacificSpringForward) {
  JexTimeZone pacific(60);
  EXPECT_EQ(hm(pacific.convertToUTC(at(2011, 3, 13, 1, 30))), "09:30");
  // 2:30 does not exist on this day. It is read as standard time, 2:30 + 8:00 = 10:30, the same
  // instant as 3:30 daylight time, 3:30 + 7:00. Converting back therefore gives 3:30.
  EXPECT_EQ(hm(pacific.convertToUTC(at(2011, 3, 13, 2, 30))), "10:30");
  EXPECT_EQ(hm(pacific.convertToUTC(at(2011, 3, 13, 3, 30))), "10:30");
  EXPECT_EQ(hm(pacific.convertFromUTC(at(2011, 3, 13, 9, 30))), "01:30");
  EXPECT_EQ(hm(pacific.convertFromUTC(at(2011, 3, 13, 10, 30))), "03:30");
}

TEST(JexTimeZone, PacificFallBack) {
  JexTimeZone pacific(60);
  // 1:30 happens twice on this day and is taken as the first, in daylight time: 1:30 + 7:00 =
  // 8:30.
  EXPECT_EQ(hm(pacific.convertToUTC(at(2011, 11, 6, 1, 30))), "08:30");
  EXPECT_EQ(hm(pacific.convertFromUTC(at(2011, 11, 6, 8, 30))), "01:30");
  // This is the second 1:30, an hour later. Both instants give the same local time, so converting
  // to UTC and back cannot restore 9:30.
  EXPECT_EQ(hm(pacific.convertFromUTC(at(2011, 11, 6, 9, 30))), "01:30");
  EXPECT_EQ(hm(pacific.convertToUTC(at(2011, 11, 6, 2, 30))), "10:30");
}

TEST(JexTimeZone, SouthernRulesAndZonesWithoutDaylightTime) {
  JexTimeZone sydney(7);
  // South of the equator daylight time runs across the new year, so the test for it must work when
  // the start month comes after the end month.
  EXPECT_TRUE(sydney.isInDaylightSaving(at(2011, 1, 15, 12, 0)));
  EXPECT_FALSE(sydney.isInDaylightSaving(at(2011, 6, 15, 12, 0)));
  JexTimeZone china(22);
  // Eight hours ahead all year: 12:00 - 8:00 = 4:00, with no change in July.
  EXPECT_EQ(hm(china.convertToUTC(at(2011, 7, 1, 12, 0))), "04:00");
  EXPECT_EQ(hm(china.convertFromUTC(at(2011, 7, 1, 4, 0))), "12:00");
}

TEST(JexTimeZone, WeekFiveMeansTheLast) {
  // The last Sunday of March 2011 is the 27th.
  JexTimeZone berlin(81);
  // The last minute before the change at 2:00; 3:00 is the first local time after the skipped
  // hour.
  EXPECT_FALSE(berlin.isInDaylightSaving(at(2011, 3, 27, 1, 59)));
  EXPECT_TRUE(berlin.isInDaylightSaving(at(2011, 3, 27, 3, 0)));
  // February 2015 has exactly four Sundays; a week-5 rule takes the 22nd.
  JexTimeZone brazil(16);
  EXPECT_TRUE(brazil.isInDaylightSaving(at(2015, 2, 22, 1, 0)));
  EXPECT_FALSE(brazil.isInDaylightSaving(at(2015, 2, 22, 3, 0)));
}

TEST(JexTimeZone, NamesTextsAndComparison) {
  EXPECT_EQ(narrow(JexTimeZone(60).toString()), "UTC -8:00 / -7:00 (from 2nd Sun of Mar 2:00 to 1st Sun of Nov 2:00)");
  EXPECT_EQ(narrow(JexTimeZone(0).toString()), "UTC +4:30");
  // An index outside the table gives a zone that prints as UTC +0:00.
  EXPECT_EQ(narrow(JexTimeZone(-1).toString()), "UTC +0:00");
  // Names are found without regard to case, and an unknown name gives a null zone.
  EXPECT_TRUE(JexTimeZone::getTimeZoneByName("pacific").equals(JexTimeZone(60)));
  EXPECT_TRUE(JexTimeZone::getTimeZoneByName("Nowhere").isNull());
  // 85 is the last index with a name.
  EXPECT_EQ(JexTimeZone::getTimeZoneName(86), nullptr);
  EXPECT_STREQ(JexTimeZone::getTimeZoneName(85), "Rio de Janeiro");
  JexTimeZone a(480, 0, 0, 0, 0, 0, 420, 0, 0, 0, 0, 0);
  JexTimeZone b(481, 0, 0, 0, 0, 0, 420, 0, 0, 0, 0, 0);
  // When the first values differ, the result is 1 in both directions: it says that the zones
  // differ, not which comes first. With equal first values the difference of the seventh counts,
  // 420 - 480 = -60.
  EXPECT_EQ(a.compare(b), 1);
  EXPECT_EQ(b.compare(a), 1);
  JexTimeZone c(480, 0, 0, 0, 0, 0, 480, 0, 0, 0, 0, 0);
  EXPECT_EQ(a.compare(c), -60);
  EXPECT_EQ(JexTimeZone(60).getHash(), JexTimeZone(60).getHash());
}

TEST(JexTimeZone, AgreesWithTheTzDatabase) {
  std::ifstream fixture(JEX_FIXTURE_DIR "/timezone_conversions.csv");
  ASSERT_TRUE(fixture.good());
  std::string line;
  int checked = 0;
  while (std::getline(fixture, line)) {
    // Blank lines and lines starting with '#' carry no case and are not counted.
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::string direction, zone, input, expected;
    std::getline(fields, direction, ',');
    std::getline(fields, zone, ',');
    std::getline(fields, input, ',');
    std::getline(fields, expected, ',');
    JexTimeZone tz = JexTimeZone::getTimeZoneByName(zone.c_str());
    // Stops at an unknown zone name, so no conversion is compared for a null zone.
    ASSERT_FALSE(tz.isNull()) << zone;
    JexDateTime value(static_cast<int64_t>(std::stoll(input)));
    // Any direction other than "to_utc" is treated as a conversion from UTC.
    JexDateTime result = direction == "to_utc" ? tz.convertToUTC(value) : tz.convertFromUTC(value);
    EXPECT_EQ(result.getValue(), std::stoll(expected)) << line << " local/utc " << narrow(value.toString());
    ++checked;
  }
  // Without this a fixture that is empty or cut short would pass with hardly anything compared.
  EXPECT_GT(checked, 1000);
}
