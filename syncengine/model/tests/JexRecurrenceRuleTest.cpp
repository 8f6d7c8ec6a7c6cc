// Recurrence rules: the schema, the worked cases of occurrence arithmetic,
// the estimate, the first 100 occurrences of 50 rules and long series of
// others (early starts, months without the day asked for, far occurrences)
// checked against an independent oracle on python3-dateutil
// (recurrence_oracle.py).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "JexDateTime.h"
#include "JexRecurrenceRule.h"
#include "qeltest/QelTest.h"

namespace {
// A compact description from which both the rule under test and the oracle's input are made, so
// that the two cannot drift apart. Frequencies are 0 daily, 1 weekly, 2 monthly and 3 yearly.
// Frequency and interval come first, so {0, 2} reads as every second day.
struct Rule {
  int freq;
  int interval = 1;
  // -1 means not set, except for the instance, where -1 is a real value, the last one in the
  // month, and 99 stands for not set. In the mask bit 0 is Sunday: 0x0A is 2 + 8, Monday and
  // Wednesday.
  int mask = -1, monthday = -1, month = -1, instance = 99, wkst = 0;
  int count = -1;
  const char* until = nullptr;
  const char* start = "2011-03-02T10:00";
  // The zone goes to the oracle alone; make() and nth() do not use it.
  const char* tz = nullptr;
  // The number of occurrences to compare. It should exceed the count if the end of a series is to
  // be tested.
  int limit = 100;
};

JexDateTime parse(const std::string& text) {
  // Parts that the text lacks stay 0, because sscanf leaves their variables alone.
  int y = 0, m = 0, d = 0, h = 0, mi = 0;
  sscanf(text.c_str(), "%d-%d-%dT%d:%d", &y, &m, &d, &h, &mi);
  return JexDateTime(y, m, d, h, mi, 0, 0);
}

JexRecurrenceRule make(const Rule& r) {
  JexRecurrenceRule rule;
  rule.setFrequency(static_cast<uint8_t>(r.freq));
  rule.setInterval(static_cast<uint32_t>(r.interval));
  if (r.mask >= 0) rule.setDayOfWeekMask(static_cast<uint8_t>(r.mask));
  if (r.monthday >= 0) rule.setByMonthDay(static_cast<uint8_t>(r.monthday));
  if (r.month >= 0) rule.setByMonth(static_cast<uint8_t>(r.month));
  if (r.instance != 99) rule.setDayInstanceNumber(static_cast<int8_t>(r.instance));
  rule.setFirstDayOfWeek(static_cast<int8_t>(r.wkst));
  if (r.count >= 0) rule.setCount(static_cast<uint32_t>(r.count));
  // The until time is midnight at the start of that day.
  if (r.until) rule.setUntil(parse(std::string(r.until) + "T00:00"));
  return rule;
}

std::string json(const Rule& r) {
  std::ostringstream out;
  out << "{\"freq\":" << r.freq << ",\"interval\":" << r.interval << ",\"wkst\":" << r.wkst << ",\"start\":\""
      << r.start << "\"";
  // The tests mirror those in make(): a field the rule does not have is not sent to the oracle
  // either. A new field has to be added in both places.
  if (r.mask >= 0) out << ",\"mask\":" << r.mask;
  if (r.monthday >= 0) out << ",\"monthday\":" << r.monthday;
  if (r.month >= 0) out << ",\"month\":" << r.month;
  if (r.instance != 99) out << ",\"instance\":" << r.instance;
  if (r.count >= 0) out << ",\"count\":" << r.count;
  if (r.until) out << ",\"until\":\"" << r.until << "\"";
  if (r.tz) out << ",\"tz\":\"" << r.tz << "\"";
  if (r.limit != 100) out << ",\"limit\":" << r.limit;
  out << "}";
  return out.str();
}

std::string stamp(const JexDateTime& t) {
  // Twelve digits and the closing zero fit for four-digit years. The form must match the oracle's
  // words exactly, as they are compared as text.
  char text[16];
  snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", t.getYear(), t.getMonth(), t.getDay(), t.getHour(),
           t.getMinute());
  return text;
}

std::string nth(const Rule& r, uint32_t n, const char* start = nullptr) {
  // The flag has to start out false, because a call can return without touching it, as it does for
  // a null start time.
  bool missing = false;
  JexDateTime t = make(r).getNthOccurrence(parse(start ? start : r.start), n, &missing);
  return missing ? "none" : stamp(t);
}

// Each rule's first rule.limit occurrences are the oracle's.
void expectTheOracle(const std::vector<Rule>& rules) {
  // mkstemp writes the chosen name over the X characters, so this has to be a writable array. The
  // descriptor is closed at once, since the stream below opens the file by name.
  char path[] = "/tmp/recurrence-rules-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::string input = path;
  {
    // The inner block ends the stream's life, which flushes and closes the file before the oracle
    // reads it.
    std::ofstream out(input);
    for (const Rule& rule : rules) out << json(rule) << "\n";
  }
  // One run answers for all rules, which saves starting Python for each of them.
  std::string printed = qeltest::RunShell("/usr/bin/python3 " JEX_RECURRENCE_ORACLE " < '" + input + "'");
  std::remove(input.c_str());
  std::istringstream lines(printed);
  // The oracle prints one line per rule, in input order, and this pairing relies on it. A rule
  // without occurrences still needs its line, if an empty one.
  for (const Rule& rule : rules) {
    SCOPED_TRACE(json(rule));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream words(line);
    std::vector<std::string> expected;
    for (std::string w; words >> w;) expected.push_back(w);
    // Past the end of the oracle's list the answer must be "none". A rule with a count of 40 and a
    // limit of 100 is thus asked 60 times beyond its end.
    for (uint32_t n = 1; n <= static_cast<uint32_t>(rule.limit); ++n)
      ASSERT_EQ(nth(rule, n), n <= expected.size() ? expected[n - 1] : "none") << "occurrence " << n;
  }
}
}  // namespace

TEST(RecurrenceRule, SchemaAndSimpleAnswers) {
  JexRecurrenceRule rule;
  EXPECT_TRUE(rule.isValidObject());
  rule.putInt(JEX_KEY_CALENDAR_RRULE_DOW_MASK, 3);  // a Short is demanded
  EXPECT_FALSE(rule.isValidObject());
  // The limits are one minute less than the shortest period: 1 day is 1440 minutes, 28 days are
  // 40320 and 364 days are 524160. A rule without a frequency answers as a daily one.
  EXPECT_EQ(JexRecurrenceRule().getMaxValidReminderMinutes(), 1439u);
  EXPECT_EQ(make({2}).getMaxValidReminderMinutes(), 40319u);
  EXPECT_EQ(make({3}).getMaxValidReminderMinutes(), 524159u);
  Rule weekly{1};
  weekly.mask = 0x0A;
  Rule other = weekly;
  // The week start and the count differ and are ignored; the interval, changed further down, is
  // not.
  other.wkst = 1;
  other.count = 4;
  EXPECT_TRUE(make(weekly).equalsIgnoreWeekStartAndLength(make(other)));
  other.interval = 2;
  EXPECT_FALSE(make(weekly).equalsIgnoreWeekStartAndLength(make(other)));
  // The estimate stays low and is no exact count: 30 days give 28, and the 17 Mondays and
  // Wednesdays of the next range give 15. An end before the start or a null start gives 0.
  EXPECT_EQ(make({0}).getNumOccurencesBetween(parse("2011-01-01T00:00"), parse("2011-01-31T00:00")), 28);
  EXPECT_EQ(make(weekly).getNumOccurencesBetween(parse("2011-01-01T00:00"), parse("2011-03-01T00:00")), 15);
  EXPECT_EQ(make({3}).getNumOccurencesBetween(parse("2011-05-01T00:00"), parse("2015-05-01T00:00")), 3);
  EXPECT_EQ(make({0}).getNumOccurencesBetween(parse("2011-05-01T00:00"), parse("2011-04-01T00:00")), 0);
  EXPECT_EQ(make({0}).getNumOccurencesBetween(JexDateTime(), parse("2011-04-01T00:00")), 0);
}

TEST(RecurrenceRule, WorkedOccurrences) {
  Rule daily2{0, 2};
  // The occurrences are January 30, February 1 and February 3, so the step runs on across the
  // month's end.
  EXPECT_EQ(nth(daily2, 3, "2011-01-30T10:00"), "201102031000");
  Rule weekly{1, 2};
  weekly.mask = 0x0A;
  // March 2, 2011 is a Wednesday and counts as the first. The Monday of that week lies before the
  // start and is skipped; the next week is left out, and March 14 and 16 follow.
  EXPECT_EQ(nth(weekly, 1), "201103021000");
  EXPECT_EQ(nth(weekly, 2), "201103141000");
  EXPECT_EQ(nth(weekly, 3), "201103161000");
  Rule day31{2};
  day31.monthday = 31;
  // February falls back to its last day, yet March is on the 31st again: each date comes from the
  // rule's day and not from the previous occurrence, which would stay at 28.
  EXPECT_EQ(nth(day31, 2, "2011-01-31T10:00"), "201102281000");
  EXPECT_EQ(nth(day31, 3, "2011-01-31T10:00"), "201103311000");
  EXPECT_EQ(nth(day31, 4, "2011-01-31T10:00"), "201104301000");
  Rule secondTuesday{2};
  secondTuesday.mask = 0x04;
  secondTuesday.instance = 2;
  // The start is itself a Tuesday, but the first of its month, so the series opens a week later.
  EXPECT_EQ(nth(secondTuesday, 1, "2011-03-01T10:00"), "201103081000");
  EXPECT_EQ(nth(secondTuesday, 2, "2011-03-01T10:00"), "201104121000");
  Rule lastFriday{2};
  lastFriday.mask = 0x20;
  lastFriday.instance = -1;
  EXPECT_EQ(nth(lastFriday, 1, "2011-03-01T10:00"), "201103251000");
  Rule leap{3};
  leap.month = 2;
  leap.monthday = 29;
  EXPECT_EQ(nth(leap, 1, "2012-02-29T10:00"), "201202291000");
  // 2013 has no February 29, so the 28th stands in and no year is skipped.
  EXPECT_EQ(nth(leap, 2, "2012-02-29T10:00"), "201302281000");
  // Every other year means every other year for the short-month fallback too.
  leap.interval = 2;
  EXPECT_EQ(nth(leap, 2, "2012-02-29T10:00"), "201402281000");
  // Count, index 0, until, unknown frequency, rules that never hit.
  Rule counted{0};
  counted.count = 5;
  EXPECT_EQ(nth(counted, 6), "none");
  EXPECT_EQ(nth(counted, 5), "201103061000");
  // Index 0 gives the same answer as index 1, the start.
  EXPECT_EQ(nth(counted, 0), "201103021000");
  Rule until{0};
  until.until = "2011-03-10";
  // The occurrence at 15:00 is later than the until time, midnight of the same day, and still
  // counts: the whole until day belongs to the series.
  EXPECT_EQ(nth(until, 1, "2011-03-10T15:00"), "201103101500");
  EXPECT_EQ(nth(until, 2, "2011-03-10T15:00"), "none");
  EXPECT_EQ(nth({7}, 1), "none");
  Rule empty{1};
  // The mask is set but holds no day, so the search for a hit must end by itself. The same goes
  // for month 13 below.
  empty.mask = 0;
  EXPECT_EQ(nth(empty, 1), "none");
  Rule badMonth{3};
  badMonth.month = 13;
  EXPECT_EQ(nth(badMonth, 1), "none");
  EXPECT_EQ(nth(daily2, JexRecurrenceRule::kMaxOccurrenceIndex + 1), "none");
  // Starting from true shows that a null start leaves the flag alone; a caller must test the
  // returned time for null as well.
  bool flag = true;
  EXPECT_TRUE(make(daily2).getNthOccurrence(JexDateTime(), 1, &flag).isNull());
  EXPECT_TRUE(flag);  // untouched
}

TEST(RecurrenceRule, SeriesBeforeNineteenSeventyAndAtTheLastDay) {
  const Rule secondTuesday{.freq = 2, .mask = 0x04, .instance = 2};
  const Rule fifteenth{.freq = 2, .monthday = 15};
  const Rule yearly{.freq = 3, .monthday = 15, .month = 3};
  const Rule mondayFriday{.freq = 1, .mask = 0x22};
  const Rule lastFriday{.freq = 2, .mask = 0x20, .instance = -1};
  const Rule daily{.freq = 0};
  const Rule weekly{.freq = 1, .mask = 0x02};
  // The cases come in pairs at the upper end: the last index that still has a date, then the next
  // one. For the yearly rule 9999 - 2011 + 1 is 7989, so 7990 has none. The daily rule at the
  // highest index lands 999,999 days after its start; the weekly one would pass the year 9999 long
  // before that index and has none.
  struct Case {
    Rule rule;
    const char* start;
    uint32_t n;
    const char* expected;
  } cases[] = {
      // Days before 1970 are days like any other.
      {secondTuesday, "1969-11-01T09:00", 1, "196911110900"},
      {secondTuesday, "1969-11-01T09:00", 2, "196912090900"},
      {secondTuesday, "1969-11-01T09:00", 3, "197001130900"},
      {fifteenth, "1900-02-20T12:00", 1, "190003151200"},
      {yearly, "1600-01-01T08:00", 2, "160103150800"},
      // The last occurrence on or before 9999-12-31, then none.
      {mondayFriday, "9999-11-01T10:00", 18, "999912311000"},
      {mondayFriday, "9999-11-01T10:00", 19, "none"},
      {fifteenth, "9990-01-15T10:00", 120, "999912151000"},
      {fifteenth, "9990-01-15T10:00", 121, "none"},
      {yearly, "2011-03-02T10:00", 7989, "999903151000"},
      {yearly, "2011-03-02T10:00", 7990, "none"},
      {lastFriday, "9999-01-01T10:00", 12, "999912311000"},
      {lastFriday, "9999-01-01T10:00", 13, "none"},
      {daily, "2011-03-02T10:00", JexRecurrenceRule::kMaxOccurrenceIndex, "474901261000"},
      {weekly, "2011-03-02T10:00", JexRecurrenceRule::kMaxOccurrenceIndex, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json(c.rule) + " from " + c.start + " n " + std::to_string(c.n));
    EXPECT_EQ(nth(c.rule, c.n, c.start), c.expected);
  }
}

TEST(RecurrenceRule, FirstHundredOccurrencesMatchTheOracle) {
  std::vector<Rule> rules;
  // The starts cover a plain day, the 31st, a late hour just before the new year and a night in
  // October. The remainders below spread them over the rules in a fixed way, so each run tests the
  // same set.
  const char* starts[] = {"2011-03-02T10:00", "2012-01-31T08:30", "2010-12-28T23:15", "2013-10-27T01:30"};
  // Daily, with intervals, counts and until dates.
  for (int interval : {1, 2, 3, 7, 45}) rules.push_back({0, interval});
  Rule r{0, 1};
  r.count = 40;
  rules.push_back(r);
  // Assigning a new Rule resets every field, so the count of 40 does not leak into this one.
  r = {0, 3};
  r.until = "2011-06-01";
  rules.push_back(r);
  // Weekly on day sets, with week starts.
  for (int mask : {0x02, 0x0A, 0x3E, 0x41, 0x7F}) {
    for (int interval : {1, 2}) {
      Rule w{1, interval};
      w.mask = mask;
      // The week start decides which days belong to one week, which changes the result only if
      // weeks are skipped, so it is varied for interval 2.
      w.wkst = interval == 2 ? 1 : 0;
      w.start = starts[(mask + interval) % 4];
      rules.push_back(w);
    }
  }
  r = {1, 3};
  r.mask = 0x14;
  r.wkst = 3;
  rules.push_back(r);
  r = {1, 1};
  r.mask = 0x22;
  r.count = 17;
  rules.push_back(r);
  // Monthly by month day (short months fall back to their last day).
  for (int day : {1, 15, 28, 29, 30, 31}) {
    // Day 30 runs every second month from December 2010 and so meets each February, where it has
    // to fall back.
    Rule m{2, day == 30 ? 2 : 1};
    m.monthday = day;
    m.start = starts[day % 4];
    rules.push_back(m);
  }
  // Monthly by weekday and instance.
  int instances[][3] = {{0x02, 1, 1}, {0x04, 2, 1}, {0x08, 3, 2}, {0x10, 4, 1}, {0x20, -1, 1},
                        {0x41, 1, 1}, {0x3E, -1, 3}, {0x02, 5, 1}, {0x22, 2, 1}};
  // A row holds the mask, the instance and the interval; -1 asks for the last matching day of the
  // month. With several days in the mask the instance counts them together, so 0x22 with 2 is the
  // second of all Mondays and Fridays.
  for (auto& i : instances) {
    Rule m{2, i[2]};
    m.mask = i[0];
    m.instance = i[1];
    m.start = starts[(i[0] + i[1] + 8) % 4];
    rules.push_back(m);
  }
  // Yearly by month day and by weekday in a month.
  int yearly[][4] = {{3, 15, 1, 0}, {2, 29, 1, 0}, {12, 31, 2, 0}, {7, 4, 1, 0},
                     {11, -1, 1, 0x10}, {5, -1, 1, 0x02}, {9, -1, 3, 0x08}};
  // A row holds the month, the day, the interval and the mask. Here -1 means that no month day is
  // set; these rows go by weekday instead.
  for (auto& y : yearly) {
    Rule v{3, y[2]};
    v.month = y[0];
    if (y[1] > 0) v.monthday = y[1];
    if (y[3]) {
      v.mask = y[3];
      // May takes the last Monday; the other weekday rows take the fourth, such as the fourth
      // Thursday of November.
      v.instance = y[0] == 5 ? -1 : 4;
    }
    v.start = starts[y[0] % 4];
    rules.push_back(v);
  }
  r = {2, 4};
  r.monthday = 5;
  r.count = 30;
  rules.push_back(r);
  r = {1, 2};
  r.mask = 0x7E;
  r.until = "2011-08-31";
  rules.push_back(r);
  r = {3, 1};
  r.count = 10;
  r.month = 6;
  r.monthday = 10;
  rules.push_back(r);
  // Across daylight-saving changes: wall-clock times stay put.
  for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Sydney"}) {
    Rule z{0, 1};
    // The series passes March 31, 2013, when 02:30 does not exist in Berlin, and April 7, when it
    // comes twice in Sydney. The rule knows no zone, so the oracle has to keep the wall-clock time
    // as well to agree.
    z.start = "2013-03-25T02:30";
    z.tz = zone;
    rules.push_back(z);
    Rule zw{1, 1};
    zw.mask = 0x01;
    // This is a Sunday, and the weekly series reaches November 3, when 01:30 comes twice in New
    // York.
    zw.start = "2013-10-20T01:30";
    zw.tz = zone;
    rules.push_back(zw);
  }
  // The lists above add up to exactly 50, so dropping one entry fails here.
  ASSERT_GE(rules.size(), 50u);
  expectTheOracle(rules);
}

TEST(RecurrenceRule, LongSeriesMatchTheOracle) {
  // The limits reach far beyond 100, so errors that build up slowly or depend on the century show.
  // The February 29 rule runs from 1897 over 1900, which is no leap year, and 2000, which is one.
  // The last rule has 700 occurrences and a limit of 1000, so 300 calls past its end must give
  // none.
  const std::vector<Rule> rules = {
      {.freq = 1, .interval = 3, .mask = 0x49, .wkst = 3, .start = "2012-02-29T07:45", .limit = 1500},
      {.freq = 1, .mask = 0x7F, .start = "1969-12-29T12:00", .limit = 1500},
      {.freq = 2, .interval = 5, .monthday = 31, .start = "2000-01-31T18:00", .limit = 600},
      {.freq = 2, .monthday = 29, .start = "1950-02-10T06:00", .limit = 1200},
      // The fifth Monday: months without one hold no occurrence.
      {.freq = 2, .mask = 0x02, .instance = 5, .start = "1965-06-01T10:00", .limit = 800},
      // The eighth of Mondays and Wednesdays, which every month has, and the
      // ninth, which months with only eight do not.
      {.freq = 2, .interval = 2, .mask = 0x0A, .instance = 8, .start = "2011-03-02T10:00", .limit = 500},
      {.freq = 2, .mask = 0x0A, .instance = 9, .start = "2011-03-02T10:00", .limit = 500},
      {.freq = 2, .mask = 0x41, .instance = -1, .start = "1899-12-31T23:59", .limit = 1500},
      {.freq = 3, .monthday = 29, .month = 2, .start = "1896-03-01T09:00", .limit = 700},
      {.freq = 3, .interval = 3, .mask = 0x01, .month = 10, .instance = 5, .start = "1970-01-01T00:00", .limit = 400},
      {.freq = 3, .mask = 0x10, .month = 11, .instance = 4, .start = "1955-11-30T10:00", .limit = 900},
      {.freq = 2, .mask = 0x04, .instance = 2, .count = 700, .start = "1969-11-01T09:00", .limit = 1000},
  };
  expectTheOracle(rules);
}
