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
constexpr uint32_t kOccurrences = 1000;
const char* const kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

struct Pair {
  JexRecurrenceRule rule;
  std::string rrule;
};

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
    int mask = 1 << (i % 7) | 1 << ((i * 3 + 1) % 7);
    Pair weekly;
    weekly.rule.setFrequency(JEX_RECUR_WEEKLY);
    weekly.rule.setInterval(i % 3 + 1);
    weekly.rule.setDayOfWeekMask(static_cast<uint8_t>(mask));
    weekly.rrule = "FREQ=WEEKLY;WKST=SU;INTERVAL=" + std::to_string(i % 3 + 1) + ";BYDAY=" + daysOf(mask);
    out.push_back(weekly);
    Pair monthDay;
    monthDay.rule.setFrequency(JEX_RECUR_MONTHLY);
    monthDay.rule.setByMonthDay(static_cast<uint8_t>(i * 3 + 1));
    monthDay.rrule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(i * 3 + 1);
    out.push_back(monthDay);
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
    out.push_back(yearly);
  }
  return out;
}

void BM_RecurrenceRuleOccurrences(benchmark::State& state) {
  std::vector<Pair> all = rules();
  JexDateTime start(2011, 3, 2, 10, 0, 0, 0);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Pair& p : all)
      for (uint32_t n = 1; n <= kOccurrences; ++n) sum += p.rule.getNthOccurrence(start, n, nullptr).getValue();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * all.size() * kOccurrences);
}

void BM_LibicalRecurrenceIterator(benchmark::State& state) {
  std::vector<Pair> all = rules();
  icaltimetype start = icaltime_from_string("20110302T100000");
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Pair& p : all) {
      icalrecurrencetype recur = icalrecurrencetype_from_string(p.rrule.c_str());
      icalrecur_iterator* it = icalrecur_iterator_new(recur, start);
      for (uint32_t n = 0; n < kOccurrences; ++n) {
        icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next)) break;
        sum += next.year * 10000 + next.month * 100 + next.day;
      }
      icalrecur_iterator_free(it);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * all.size() * kOccurrences);
}
}  // namespace

BENCHMARK(BM_RecurrenceRuleOccurrences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibicalRecurrenceIterator)->Unit(benchmark::kMillisecond);
