/*
 * Holds a length of time as one signed count of ticks, one tick being a millisecond. The
 * constructors fold their parts into that count, and the getters, comparison, hash and text are
 * all worked out from it. Parts beyond their usual range therefore carry over: 90 minutes reads
 * back as 1 hour and 30 minutes.
 */
#include "Qel/Base/TimeSpan.h"

namespace Qel { namespace Base {

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(days * NUM_OF_TICKS_IN_DAY + hours * NUM_OF_TICKS_IN_HOUR + minutes * NUM_OF_TICKS_IN_MINUTE +
             seconds * NUM_OF_TICKS_IN_SECOND + milliseconds) {}

int TimeSpan::GetDays() const { return static_cast<int>(ticks_ / NUM_OF_TICKS_IN_DAY); }
// The remainder drops whole days before the division counts hours, so 25 hours gives 1 here and 1
// from GetDays. Division truncates toward zero, so a negative span has negative parts.
int TimeSpan::GetHours() const { return static_cast<int>(ticks_ % NUM_OF_TICKS_IN_DAY / NUM_OF_TICKS_IN_HOUR); }
int TimeSpan::GetMinutes() const { return static_cast<int>(ticks_ % NUM_OF_TICKS_IN_HOUR / NUM_OF_TICKS_IN_MINUTE); }
int TimeSpan::GetSeconds() const { return static_cast<int>(ticks_ % NUM_OF_TICKS_IN_MINUTE / NUM_OF_TICKS_IN_SECOND); }
int TimeSpan::GetMilliseconds() const { return static_cast<int>(ticks_ % NUM_OF_TICKS_IN_SECOND); }

TimeSpan& TimeSpan::operator+=(const TimeSpan& other) {
    ticks_ += other.ticks_;
    return *this;
}

TimeSpan& TimeSpan::operator-=(const TimeSpan& other) {
    ticks_ -= other.ticks_;
    return *this;
}

int TimeSpan::CompareTo(const TimeSpan& other) const { return ticks_ < other.ticks_ ? -1 : (ticks_ > other.ticks_ ? 1 : 0); }

bool TimeSpan::Equals(const Object& other) const {
    const auto* span = dynamic_cast<const TimeSpan*>(&other);
    return span != nullptr && span->ticks_ == ticks_;
}

int TimeSpan::GetHashCode() const {
    // Folds the high half into the low one, so spans that differ only above bit 31 still hash
    // apart.
    auto bits = static_cast<unsigned long long>(ticks_);
    return static_cast<int>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

String TimeSpan::ToString() const {
    String text;
    text.Append(ticks_);
    return text;
}

}}  // namespace Qel::Base
