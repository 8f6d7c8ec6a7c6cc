/*
 * Turns an event's repeat rule into concrete start and end times. ExpandSeries moves the start
 * into the event's zone, lets libical step through the rule in wall time, and converts each hit
 * back to UTC before comparing it with the range. ZoneOf decides whether libical's zone data or
 * the fixed raw offset is used; a null zone selects the offset. All-day events skip both
 * conversions.
 */
#include "social/pim/RecurrenceExpansion.h"

#include <libical/ical.h>
#include <string>

namespace Qel { namespace Social {

namespace {

// Counts candidates, including those before the range and those removed, so a rule that began long
// ago uses up steps before its first result.
constexpr int kMaxSteps = 400000;
constexpr long long kMillisPerSecond = 1000;
// Seconds from 0001-01-01 to 1970-01-01.
constexpr long long kEpochSeconds = 62135596800LL;

icaltimezone* ZoneOf(const Locales::TimeZone& zone) {
    std::string id = zone.GetId().ToUtf8();
    if (id.empty() || id == "GMT" || id == "UTC") return icaltimezone_get_utc_timezone();
    icaltimezone* found = icaltimezone_get_builtin_timezone(id.c_str());
    icalerror_clear_errno();
    return found;
}

// Ticks are milliseconds since 0001-01-01, so 62135596800000 ticks give 0; the part below a second
// is dropped.
long long ToEpoch(const Base::DateTime& value) { return value.GetTicks() / kMillisPerSecond - kEpochSeconds; }

Base::DateTime FromEpoch(long long seconds) {
    Base::DateTime value;
    value.SetValue(Base::TimeSpan((seconds + kEpochSeconds) * kMillisPerSecond));
    return value;
}

icaltimetype ToIcal(const Base::DateTime& wall) {
    icaltimetype t = icaltime_null_time();
    t.year = wall.GetYear();
    t.month = wall.GetMonth();
    t.day = wall.GetDay();
    t.hour = wall.GetHour();
    t.minute = wall.GetMinute();
    t.second = wall.GetSecond();
    return t;
}

Base::DateTime FromIcal(const icaltimetype& t) {
    Base::DateTime value;
    value.SetValue(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return value;
}

}  // namespace

Base::DateTime UtcToZoneTime(const Base::DateTime& utc, const Locales::TimeZone& zone) {
    icaltimezone* z = ZoneOf(zone);
    if (z == nullptr) {
        Base::DateTime wall = utc;
        wall.AddMinutes(zone.GetRawOffset());
        return wall;
    }
    icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(ToEpoch(utc)), 0, z);
    return FromIcal(t);
}

Base::DateTime ZoneTimeToUtc(const Base::DateTime& wall, const Locales::TimeZone& zone) {
    icaltimezone* z = ZoneOf(zone);
    if (z == nullptr) {
        Base::DateTime utc = wall;
        utc.AddMinutes(-zone.GetRawOffset());
        return utc;
    }
    icaltimetype t = ToIcal(wall);
    t.zone = z;
    return FromEpoch(static_cast<long long>(icaltime_as_timet_with_zone(t, z)));
}

result ExpandSeries(const CalEvent& event, const Base::DateTime& from, const Base::DateTime& to, int cap,
                    std::vector<Occurrence>& out) {
    out.clear();
    const long long durationMs = event.GetEndTime().GetTicks() - event.GetStartTime().GetTicks();
    const Recurrence* rule = event.GetRecurrence();
    if (rule == nullptr) {
        if (event.GetStartTime() <= to && event.GetEndTime() >= from && cap > 0) {
            out.push_back({event.GetStartTime(), event.GetEndTime(), event.GetStartTime()});
        }
        return E_SUCCESS;
    }
    Locales::TimeZone zone = event.GetTimeZone();
    const bool floating = event.IsAllDayEvent();
    std::string ruleText = rule->ToRuleText().ToUtf8();
    struct icalrecurrencetype recur = icalrecurrencetype_from_string(ruleText.c_str());
    icalerror_clear_errno();
    if (recur.freq == ICAL_NO_RECURRENCE) return E_INVALID_FORMAT;
    icaltimezone* z = floating ? nullptr : ZoneOf(zone);
    // The rule must run on local dates: 23:00 UTC on Sunday is Monday 01:00 at +2 hours, and
    // BYDAY=MO has to see Monday.
    icaltimetype start = ToIcal(floating ? event.GetStartTime() : UtcToZoneTime(event.GetStartTime(), zone));
    if (z != nullptr) start.zone = z;
    // An until is kept in UTC; a floating or fixed-offset series compares in its own time.
    if (!icaltime_is_null_time(recur.until) && z == nullptr) {
        Base::DateTime until = FromIcal(recur.until);
        if (!floating) until = UtcToZoneTime(until, zone);
        recur.until = ToIcal(until);
    }
    icalrecur_iterator* it = icalrecur_iterator_new(recur, start);
    icalerror_clear_errno();
    if (it == nullptr) return E_INVALID_FORMAT;
    const auto& removed = event.GetRemovedDates();
    for (int step = 0; step < kMaxSteps && static_cast<int>(out.size()) < cap; ++step) {
        icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next)) break;
        Base::DateTime wall = FromIcal(next);
        // Converted one at a time, because the zone's offset may differ between two occurrences;
        // 09:00 local stays 09:00 across a clock change.
        Base::DateTime utc = floating ? wall : (z != nullptr ? FromEpoch(icaltime_as_timet_with_zone(next, z))
                                                             : ZoneTimeToUtc(wall, zone));
        // The iterator runs in ascending order, so nothing later can fall in the range.
        if (utc > to) break;
        Base::DateTime end = utc;
        end.AddMilliseconds(durationMs);
        // The iterator starts at the event's first date, so earlier occurrences have to be walked
        // over; they do not count toward cap.
        if (end < from) continue;
        bool isRemoved = false;
        // Matches the exact start, not the day. A removed occurrence still uses one of the rule's
        // COUNT, as libical has already counted it.
        for (const Base::DateTime& date : removed) isRemoved = isRemoved || date == utc;
        if (!isRemoved) out.push_back({utc, end, utc});
    }
    icalrecur_iterator_free(it);
    return E_SUCCESS;
}

}}  // namespace Qel::Social
