#pragma once
// A signed length of time in milliseconds; a plain value, copied freely.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base {

class TimeSpan : public Object {
public:
    static constexpr long long NUM_OF_TICKS_IN_SECOND = 1000LL;
    static constexpr long long NUM_OF_TICKS_IN_MINUTE = 60LL * NUM_OF_TICKS_IN_SECOND;
    static constexpr long long NUM_OF_TICKS_IN_HOUR = 60LL * NUM_OF_TICKS_IN_MINUTE;
    static constexpr long long NUM_OF_TICKS_IN_DAY = 24LL * NUM_OF_TICKS_IN_HOUR;

    explicit TimeSpan(long long milliseconds = 0) : ticks_(milliseconds) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);
    TimeSpan(const TimeSpan& other) = default;
    TimeSpan& operator=(const TimeSpan& other) = default;

    long long GetTicks() const { return ticks_; }
    // Components of the span (each carries the span's sign).
    int GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    int GetMilliseconds() const;

    TimeSpan operator+(const TimeSpan& other) const { return TimeSpan(ticks_ + other.ticks_); }
    TimeSpan operator-(const TimeSpan& other) const { return TimeSpan(ticks_ - other.ticks_); }
    TimeSpan operator-() const { return TimeSpan(-ticks_); }
    TimeSpan& operator+=(const TimeSpan& other);
    TimeSpan& operator-=(const TimeSpan& other);
    bool operator==(const TimeSpan& other) const { return ticks_ == other.ticks_; }
    bool operator!=(const TimeSpan& other) const { return ticks_ != other.ticks_; }
    bool operator<(const TimeSpan& other) const { return ticks_ < other.ticks_; }
    bool operator<=(const TimeSpan& other) const { return ticks_ <= other.ticks_; }
    bool operator>(const TimeSpan& other) const { return ticks_ > other.ticks_; }
    bool operator>=(const TimeSpan& other) const { return ticks_ >= other.ticks_; }

    int CompareTo(const TimeSpan& other) const;
    static int Compare(const TimeSpan& a, const TimeSpan& b) { return a.CompareTo(b); }
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;
    // The millisecond count in decimal.
    String ToString() const;

private:
    long long ticks_;
};

}}  // namespace Qel::Base
