/*
 * Checks the values of a repeat rule, turns the rule into iCalendar RRULE text and reads such text
 * back with libical. The setters refuse an out-of-range value and leave the rule as it was, so
 * ToRuleText can use the fields without checking them again. FromRuleText fills a separate object
 * and hands it over only when the whole text fits what the fields can hold.
 */
#include "Qel/Social/Recurrence.h"

#include <cstdio>
#include <libical/ical.h>
#include <string>

namespace Qel { namespace Social {

namespace {

// Entry i is the day of bit i in a day mask: bit 0 is Sunday, bit 6 Saturday.
const char* const kDayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
const char* const kFrequencyNames[4] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};

// Accepts a mask with exactly one of the seven day bits set: 4 gives 2 (TU), while 0, 5 and 128
// give -1.
int SingleBitIndex(int mask) {
    for (int i = 0; i < 7; ++i) {
        if (mask == (1 << i)) return i;
    }
    return -1;
}

// Appends Z without converting anything, so the value must already be in UTC; 5 March 2024
// 07:08:09 becomes 20240305T070809Z.
std::string UntilText(const Base::DateTime& until) {
    char text[32];
    std::snprintf(text, sizeof(text), "%04d%02d%02dT%02d%02d%02dZ", until.GetYear(), until.GetMonth(), until.GetDay(),
                  until.GetHour(), until.GetMinute(), until.GetSecond());
    return text;
}

}  // namespace

result Recurrence::SetFrequency(RecurFrequency frequency) {
    if (frequency < FREQ_DAILY || frequency > FREQ_YEARLY) return E_INVALID_ARG;
    frequency_ = frequency;
    return E_SUCCESS;
}

result Recurrence::SetInterval(int interval) {
    if (interval < 1 || interval > 999) return E_INVALID_ARG;
    interval_ = interval;
    return E_SUCCESS;
}

// Zero means no count limit. A positive count drops the until, because a rule may carry COUNT or
// UNTIL but not both; zero leaves an until in place.
result Recurrence::SetCounts(int counts) {
    if (counts < 0 || counts > 10000) return E_INVALID_ARG;
    counts_ = counts;
    if (counts > 0) hasUntil_ = false;
    return E_SUCCESS;
}

result Recurrence::SetUntil(const Base::DateTime* pUntil) {
    hasUntil_ = pUntil != nullptr;
    if (pUntil != nullptr) {
        until_ = *pUntil;
        counts_ = 0;
    }
    return E_SUCCESS;
}

result Recurrence::SetDayOfMonth(int day) {
    if (day < 0 || day > 31) return E_INVALID_ARG;
    dayOfMonth_ = day;
    return E_SUCCESS;
}

result Recurrence::SetMonthOfYear(int month) {
    if (month < 0 || month > 12) return E_INVALID_ARG;
    monthOfYear_ = month;
    return E_SUCCESS;
}

result Recurrence::SetDayOfWeek(int dayOfWeekMask) {
    if (dayOfWeekMask < 0 || dayOfWeekMask > 127) return E_INVALID_ARG;
    dayOfWeek_ = dayOfWeekMask;
    return E_SUCCESS;
}

result Recurrence::SetWeekOfMonth(int week) {
    if (week < 0 || week > LAST_WEEK_OF_MONTH) return E_INVALID_ARG;
    weekOfMonth_ = week;
    return E_SUCCESS;
}

result Recurrence::SetWeekStart(int dayBit) {
    if (SingleBitIndex(dayBit) < 0) return E_INVALID_ARG;
    weekStart_ = dayBit;
    return E_SUCCESS;
}

Base::String Recurrence::ToRuleText() const {
    std::string rule = std::string("FREQ=") + kFrequencyNames[frequency_];
    if (interval_ != 1) rule += ";INTERVAL=" + std::to_string(interval_);
    if (counts_ > 0) rule += ";COUNT=" + std::to_string(counts_);
    // The largest date stands for no end and is not written.
    if (hasUntil_ && until_ < Base::DateTime::GetMaxValue()) rule += ";UNTIL=" + UntilText(until_);
    if (monthOfYear_ > 0) rule += ";BYMONTH=" + std::to_string(monthOfYear_);
    if (dayOfMonth_ > 0) rule += ";BYMONTHDAY=" + std::to_string(dayOfMonth_);
    if (dayOfWeek_ != 0) {
        std::string prefix;
        if (weekOfMonth_ == LAST_WEEK_OF_MONTH) {
            prefix = "-1";
        } else if (weekOfMonth_ > 0) {
            prefix = std::to_string(weekOfMonth_);
        }
        std::string days;
        // Each day gets the same prefix: mask 10 with week 2 gives 2MO,2WE, and mask 32 with the
        // last week gives -1FR.
        for (int i = 0; i < 7; ++i) {
            if ((dayOfWeek_ & (1 << i)) == 0) continue;
            if (!days.empty()) days += ",";
            days += prefix + kDayNames[i];
        }
        rule += ";BYDAY=" + days;
    }
    rule += std::string(";WKST=") + kDayNames[SingleBitIndex(weekStart_)];
    return Base::String(rule.c_str());
}

result Recurrence::FromRuleText(const Base::String& ruleText, Recurrence& out) {
    std::string text = ruleText.ToUtf8();
    if (text.empty() || text.size() > 1024) return E_INVALID_FORMAT;
    struct icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    icalerror_clear_errno();
    // libical numbers the second, minute and hour frequencies below daily and its no-recurrence
    // value above yearly, so this also catches text it could not parse.
    if (rule.freq < ICAL_DAILY_RECURRENCE || rule.freq > ICAL_YEARLY_RECURRENCE) return E_INVALID_FORMAT;
    // A first entry of ICAL_RECURRENCE_ARRAY_MAX marks an empty list. Parts with no field here
    // must be empty, and month day and month may hold one value: BYMONTHDAY=15 passes,
    // BYMONTHDAY=1,15 does not.
    if (rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        (rule.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX && rule.by_month_day[1] != ICAL_RECURRENCE_ARRAY_MAX) ||
        (rule.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX && rule.by_month[1] != ICAL_RECURRENCE_ARRAY_MAX)) {
        return E_INVALID_FORMAT;
    }
    Recurrence made;
    made.frequency_ = static_cast<RecurFrequency>(rule.freq - ICAL_DAILY_RECURRENCE);
    if (rule.interval < 1 || rule.interval > 999 || rule.count < 0 || rule.count > 10000) return E_INVALID_FORMAT;
    made.interval_ = rule.interval;
    made.counts_ = rule.count;
    if (!icaltime_is_null_time(rule.until)) {
        Base::DateTime until;
        // A date-only until runs to 23:59:59, so occurrences during its last day still count.
        if (until.SetValue(rule.until.year, rule.until.month, rule.until.day, rule.until.is_date ? 23 : rule.until.hour,
                           rule.until.is_date ? 59 : rule.until.minute, rule.until.is_date ? 59 : rule.until.second) !=
            E_SUCCESS) {
            return E_INVALID_FORMAT;
        }
        made.SetUntil(until);
    }
    int monthDay = rule.by_month_day[0];
    if (monthDay != ICAL_RECURRENCE_ARRAY_MAX && (monthDay < 1 || monthDay > 31)) return E_INVALID_FORMAT;
    if (monthDay != ICAL_RECURRENCE_ARRAY_MAX) made.dayOfMonth_ = monthDay;
    int month = rule.by_month[0];
    if (month != ICAL_RECURRENCE_ARRAY_MAX && (month < 1 || month > 12)) return E_INVALID_FORMAT;
    if (month != ICAL_RECURRENCE_ARRAY_MAX) made.monthOfYear_ = month;
    int position = 0;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        // A BYDAY entry packs weekday and week number together; 2MO gives day 2 and position 2,
        // which sets bit 1.
        int day = static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i]));   // 1 Sunday
        int pos = icalrecurrencetype_day_position(rule.by_day[i]);
        if (day < 1 || day > 7) return E_INVALID_FORMAT;
        if (i > 0 && pos != position) return E_INVALID_FORMAT;   // one week for all days
        position = pos;
        made.dayOfWeek_ |= 1 << (day - 1);
    }
    // Position 0 means no week number. 5 or -2 has no counterpart in weekOfMonth_ and fails the
    // whole text.
    if (position == -1) {
        made.weekOfMonth_ = LAST_WEEK_OF_MONTH;
    } else if (position >= 1 && position <= 4) {
        made.weekOfMonth_ = position;
    } else if (position != 0) {
        return E_INVALID_FORMAT;
    }
    if (rule.week_start >= ICAL_SUNDAY_WEEKDAY && rule.week_start <= ICAL_SATURDAY_WEEKDAY) {
        made.weekStart_ = 1 << (rule.week_start - ICAL_SUNDAY_WEEKDAY);
    }
    out = made;
    return E_SUCCESS;
}

bool Recurrence::Equals(const Base::Object& other) const {
    const Recurrence* o = dynamic_cast<const Recurrence*>(&other);
    // Fields that ToRuleText leaves out, such as a week without any day, make no difference.
    return o != nullptr && o->ToRuleText() == ToRuleText();
}

// Clamps where SetMinutesBefore refuses: -5 becomes 0 here, but the setter returns E_INVALID_ARG
// and keeps the old value.
Reminder::Reminder(int minutesBefore)
    : minutes_(minutesBefore < 0 ? 0 : (minutesBefore > MAX_REMINDER_MINUTES ? MAX_REMINDER_MINUTES : minutesBefore)) {}

result Reminder::SetMinutesBefore(int minutes) {
    if (minutes < 0 || minutes > MAX_REMINDER_MINUTES) return E_INVALID_ARG;
    minutes_ = minutes;
    return E_SUCCESS;
}

}}  // namespace Qel::Social
