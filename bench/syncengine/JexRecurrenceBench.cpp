// Listing the first 1,000 occurrences of each of 50 recurrence rules (daily,
// weekly on day sets, monthly by month day and by weekday instance, yearly)
// through JexRecurrenceRule::getNthOccurrence, next to the anchor: libical's
// recurrence iterator over the same rules written as RRULE text.

#include <benchmark/benchmark.h>

#include <libical/ical.h>

#include <string>
#include <vector>

#include "JexDateTime.h"
#include "JexRecurrenceRule.h"

namespace {
// Builds 50 rule pairs, checks that both engines list the same dates for them, and only then times
// each engine. Each benchmark repeats that check before its timed loop, so a mismatch ends the run
// with an error instead of yielding a figure. The project side asks for occurrence n from the
// fixed start on every call, while libical keeps its place in an iterator. Both count items as
// occurrences, 45,000 per iteration: 40 rules of 1,000 and 10 yearly ones of 500.
constexpr uint32_t kOccurrences = 1000;
constexpr uint32_t kYearlyOccurrences = 500;
const char* const kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

struct Pair {
  JexRecurrenceRule rule;
  std::string rrule;
  uint32_t occurrences = kOccurrences;
};

// Bit 0 stands for Sunday, so mask 3 gives "SU,MO"; the comma goes in only once a day is already
// there.
std::string daysOf(int mask) {
  std::string out;
  for (int i = 0; i < 7; ++i)
    if (mask & (1 << i)) out += (out.empty() ? "" : ",") + std::string(kDays[i]);
  return out;
}

std::vector<Pair> rules() {
  std::vector<Pair> out;
  for (int i = 0; i < 10; ++i) {
    Pair daily;
    daily.rule.setFrequency(JEX_RECUR_DAILY);
    daily.rule.setInterval(i + 1);
    daily.rrule = "FREQ=DAILY;INTERVAL=" + std::to_string(i + 1);
    out.push_back(daily);
    // The two bits can coincide: i = 0 gives Sunday and Monday, but i = 3 sets bit 3 twice (10 %
    // 7), a rule for Wednesday alone.
    int mask = 1 << (i % 7) | 1 << ((i * 3 + 1) % 7);
    Pair weekly;
    weekly.rule.setFrequency(JEX_RECUR_WEEKLY);
    weekly.rule.setInterval(i % 3 + 1);
    weekly.rule.setDayOfWeekMask(static_cast<uint8_t>(mask));
    // WKST=SU matters once the interval exceeds 1, because the first day of the week decides which
    // days fall into a skipped week; the RRULE default is Monday.
    weekly.rrule = "FREQ=WEEKLY;WKST=SU;INTERVAL=" + std::to_string(i % 3 + 1) + ";BYDAY=" + daysOf(mask);
    out.push_back(weekly);
    Pair monthDay;
    monthDay.rule.setFrequency(JEX_RECUR_MONTHLY);
    // The days run 1, 4 and so on up to 28, so no month lacks its day.
    monthDay.rule.setByMonthDay(static_cast<uint8_t>(i * 3 + 1));
    monthDay.rrule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(i * 3 + 1);
    out.push_back(monthDay);
    // Gives 1 to 4, and -1 (the last such weekday) for i = 4 and 9; a fifth instance is avoided,
    // as some months have none.
    int instance = i % 5 == 4 ? -1 : i % 5 + 1;
    Pair monthWeekday;
    monthWeekday.rule.setFrequency(JEX_RECUR_MONTHLY);
    monthWeekday.rule.setDayOfWeekMask(static_cast<uint8_t>(1 << (i % 7)));
    monthWeekday.rule.setDayInstanceNumber(static_cast<int8_t>(instance));
    monthWeekday.rrule = "FREQ=MONTHLY;BYDAY=" + std::to_string(instance) + kDays[i % 7];
    out.push_back(monthWeekday);
    Pair yearly;
    yearly.rule.setFrequency(JEX_RECUR_YEARLY);
    yearly.rule.setByMonth(static_cast<uint8_t>(i + 1));
    yearly.rule.setByMonthDay(static_cast<uint8_t>(i + 10));
    yearly.rrule = "FREQ=YEARLY;BYMONTH=" + std::to_string(i + 1) + ";BYMONTHDAY=" + std::to_string(i + 10);
    yearly.occurrences = kYearlyOccurrences;
    out.push_back(yearly);
  }
  return out;
}

const JexDateTime kStart(2011, 3, 2, 10, 0, 0, 0);
const char* const kIcalStart = "20110302T100000";

// Packs two decimal digits per field after the year, so 2011-03-02 10:00 becomes 201103021000.
int64_t stamp(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute) {
  return (((year * 100 + month) * 100 + day) * 100 + hour) * 100 + minute;
}

// Each side's dates of a rule as yyyymmddhhmm.
std::vector<int64_t> projectDates(const Pair& p) {
  std::vector<int64_t> out;
  for (uint32_t n = 1; n <= p.occurrences; ++n) {
    bool none = false;
    JexDateTime t = p.rule.getNthOccurrence(kStart, n, &none);
    if (none) break;
    out.push_back(stamp(t.getYear(), t.getMonth(), t.getDay(), t.getHour(), t.getMinute()));
  }
  return out;
}
std::vector<int64_t> anchorDates(const Pair& p) {
  std::vector<int64_t> out;
  icalrecur_iterator* it =
      icalrecur_iterator_new(icalrecurrencetype_from_string(p.rrule.c_str()), icaltime_from_string(kIcalStart));
  for (uint32_t n = 0; n < p.occurrences; ++n) {
    icaltimetype t = icalrecur_iterator_next(it);
    if (icaltime_is_null_time(t)) break;
    out.push_back(stamp(t.year, t.month, t.day, t.hour, t.minute));
  }
  icalrecur_iterator_free(it);
  return out;
}

// The rules, once both sides are seen to list each rule's whole count of the
// same dates; empty (and the run stopped with an error) otherwise.
std::vector<Pair> checkedRules(benchmark::State& state, int64_t* occurrences) {
  std::vector<Pair> all = rules();
  *occurrences = 0;
  for (const Pair& p : all) {
    std::vector<int64_t> dates = projectDates(p);
    // The size is tested as well, because two lists that both ended early could still be equal.
    if (dates.size() != p.occurrences || dates != anchorDates(p)) {
      state.SkipWithError(("the two sides list other dates for " + p.rrule).c_str());
      // With the error set before the timing loop, that loop runs no iterations, so the empty list
      // is never measured.
      return {};
    }
    *occurrences += p.occurrences;
  }
  return all;
}

void BM_RecurrenceRuleOccurrences(benchmark::State& state) {
  int64_t occurrences = 0;
  std::vector<Pair> all = checkedRules(state, &occurrences);
  for (auto _ : state) {
    int64_t sum = 0;
    // No end flag is asked for, since checkedRules has already seen every n up to p.occurrences
    // give a date.
    for (const Pair& p : all)
      for (uint32_t n = 1; n <= p.occurrences; ++n) sum += p.rule.getNthOccurrence(kStart, n, nullptr).getValue();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * occurrences);
}

void BM_LibicalRecurrenceIterator(benchmark::State& state) {
  int64_t occurrences = 0;
  std::vector<Pair> all = checkedRules(state, &occurrences);
  icaltimetype start = icaltime_from_string(kIcalStart);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Pair& p : all) {
      // Parsing the text and making the iterator are timed, once per rule and iteration; only the
      // start is parsed beforehand.
      icalrecurrencetype recur = icalrecurrencetype_from_string(p.rrule.c_str());
      icalrecur_iterator* it = icalrecur_iterator_new(recur, start);
      for (uint32_t n = 0; n < p.occurrences; ++n) {
        icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next)) break;
        sum += next.year * 10000 + next.month * 100 + next.day;
      }
      icalrecur_iterator_free(it);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * occurrences);
}
}  // namespace

BENCHMARK(BM_RecurrenceRuleOccurrences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibicalRecurrenceIterator)->Unit(benchmark::kMillisecond);
