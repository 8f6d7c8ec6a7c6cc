// Time zones with yearly daylight-saving rules.

#include "Qel/Locales/TimeZone.h"

#include "locales/ZoneInfo.h"

namespace Qel { namespace Locales {

namespace {

// Converts between UTC, standard and wall time for a zone given by a raw offset in minutes, east
// positive, and two yearly rules. The conversions rest on IsDstTime, which turns both rules into
// UTC instants for the local year and tests on which side of them a moment lies. GetTimeZone fills
// a zone from the host's zone files.
constexpr long long kMinuteMs = 60000LL;

Base::DateTime FromMs(long long ms) {
    Base::DateTime value;
    if (ms < 0) ms = 0;
    value.SetValue(Base::TimeSpan(ms));
    return value;
}

// The UTC instant (ms) of a rule in a year; wallOffset is the offset (minutes)
// of the local clock just before the moment.
long long RuleInstant(const TimeRule& rule, int year, int rawOffset, int wallOffset) {
    Base::DateTime midnight;
    midnight.SetValue(year, rule.GetMonth(), rule.GetDayOfMonthIn(year));
    // Plain addition lets an hour of 24 or more, or a negative one, run into the neighbouring day.
    long long local = midnight.GetTicks() + (rule.GetHour() * 60LL + rule.GetMinute()) * kMinuteMs;
    switch (rule.GetTimeMode()) {
    case System::UTC_TIME: return local;
    case System::STANDARD_TIME: return local - rawOffset * kMinuteMs;
    default: return local - wallOffset * kMinuteMs;
    }
}

}  // namespace

TimeZone::TimeZone() : id_("GMT") {}

TimeZone::TimeZone(int rawOffset, const Base::String& id) : id_(id), rawOffset_(rawOffset) {}

TimeZone::TimeZone(int rawOffset, const Base::String& id, const TimeRule& startingRule, const TimeRule& endingRule,
                   int dstOffset)
    : id_(id), rawOffset_(rawOffset), dstSavings_(dstOffset), dstUsed_(true), hasStart_(true), hasEnd_(true),
      start_(startingRule), end_(endingRule) {}

void TimeZone::SetDstStartingRule(const TimeRule& rule) {
    start_ = rule;
    hasStart_ = true;
    dstUsed_ = true;
}

void TimeZone::SetDstEndingRule(const TimeRule& rule) {
    end_ = rule;
    hasEnd_ = true;
    dstUsed_ = true;
}

bool TimeZone::IsDstTime(const Base::DateTime& utcTime) const {
    if (!IsDstUsed()) return false;
    long long t = utcTime.GetTicks();
    // The year is the local one: at UTC+10, 20:00 UTC on 31 December already belongs to the next
    // year's rules.
    int year = FromMs(t + rawOffset_ * kMinuteMs).GetYear();
    long long start = RuleInstant(start_, year, rawOffset_, rawOffset_);
    // Saving is still on just before it ends, so the wall offset includes it. With -300 and 60, an
    // end at 02:00 wall time is 06:00 UTC, while a start at 02:00 is 07:00 UTC.
    long long end = RuleInstant(end_, year, rawOffset_, rawOffset_ + dstSavings_);
    if (start < end) return t >= start && t < end;
    return t >= start || t < end;   // the southern half: saving spans the new year
}

Base::DateTime TimeZone::UtcTimeToWallTime(const Base::DateTime& utcTime) const {
    int offset = rawOffset_ + (IsDstTime(utcTime) ? dstSavings_ : 0);
    return FromMs(utcTime.GetTicks() + offset * kMinuteMs);
}

Base::DateTime TimeZone::UtcTimeToStandardTime(const Base::DateTime& utcTime) const {
    return FromMs(utcTime.GetTicks() + rawOffset_ * kMinuteMs);
}

// Tries the daylight reading first, so an hour that occurs twice in autumn is taken as its first,
// daylight pass. An hour skipped in spring fails that test and is read as standard time: a wall
// time of 02:30 comes back as 03:30.
Base::DateTime TimeZone::WallTimeToUtcTime(const Base::DateTime& wallTime) const {
    long long standard = wallTime.GetTicks() - rawOffset_ * kMinuteMs;
    if (IsDstUsed()) {
        long long daylight = standard - dstSavings_ * kMinuteMs;
        if (IsDstTime(FromMs(daylight))) return FromMs(daylight);
    }
    return FromMs(standard);
}

bool TimeZone::Equals(const Base::Object& other) const {
    const TimeZone* zone = dynamic_cast<const TimeZone*>(&other);
    if (zone == nullptr || zone->id_ != id_ || zone->rawOffset_ != rawOffset_ || zone->IsDstUsed() != IsDstUsed()) {
        return false;
    }
    // Without saving, leftover rules and savings do not count.
    return !IsDstUsed() || (zone->dstSavings_ == dstSavings_ && zone->start_.Equals(start_) && zone->end_.Equals(end_));
}

result TimeZone::GetTimeZone(const Base::String& id, TimeZone& timeZone) {
    std::string name = id.ToUtf8();
    std::string rule;
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return E_INVALID_ARG;
    if (!ReadZoneRule(name, rule)) return E_OBJ_NOT_FOUND;
    TimeZone zone(0, id);
    if (!ParsePosixRule(rule, zone)) return E_OBJ_NOT_FOUND;
    // Assigned only after both steps succeed, so a failure leaves the caller's zone as it was.
    timeZone = zone;
    return E_SUCCESS;
}

TimeZone TimeZone::GetGmtTimeZone() { return TimeZone(); }

}}  // namespace Qel::Locales
