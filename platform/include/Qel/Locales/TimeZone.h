#pragma once
// A time zone: its id ("Asia/Seoul"), raw offset from UTC in minutes and,
// when it keeps daylight saving, the yearly start and end rules and the
// saving in minutes. GetTimeZone builds one from the host's zoneinfo (the
// rule the zone follows today). A plain value, copied freely.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/TimeRule.h"

namespace Qel { namespace Locales {

class TimeZone : public Base::Object {
public:
    TimeZone();   // "GMT", offset 0
    TimeZone(int rawOffset, const Base::String& id);
    TimeZone(int rawOffset, const Base::String& id, const TimeRule& startingRule, const TimeRule& endingRule,
             int dstOffset);
    TimeZone(const TimeZone& other) = default;
    TimeZone& operator=(const TimeZone& other) = default;
    ~TimeZone() override = default;

    Base::String GetId() const { return id_; }
    void SetId(const Base::String& id) { id_ = id; }
    int GetRawOffset() const { return rawOffset_; }
    void SetRawOffset(int rawOffset) { rawOffset_ = rawOffset; }
    // Minutes added while daylight saving is in force (0 without it).
    int GetDstSavings() const { return dstUsed_ ? dstSavings_ : 0; }
    void SetDstSavings(int dstSavings) { dstSavings_ = dstSavings; }
    // Null when the zone has no such rule.
    const TimeRule* GetDstStartingRule() const { return hasStart_ ? &start_ : nullptr; }
    const TimeRule* GetDstEndingRule() const { return hasEnd_ ? &end_ : nullptr; }
    void SetDstStartingRule(const TimeRule& rule);
    void SetDstEndingRule(const TimeRule& rule);
    // Daylight saving needs both rules and a saving other than 0.
    bool IsDstUsed() const { return dstUsed_ && hasStart_ && hasEnd_ && dstSavings_ != 0; }

    // Whether daylight saving is in force at a UTC instant.
    bool IsDstTime(const Base::DateTime& utcTime) const;
    Base::DateTime UtcTimeToWallTime(const Base::DateTime& utcTime) const;
    Base::DateTime UtcTimeToStandardTime(const Base::DateTime& utcTime) const;
    Base::DateTime WallTimeToUtcTime(const Base::DateTime& wallTime) const;

    bool Equals(const Base::Object& other) const override;

    // The zone of a zoneinfo id. E_INVALID_ARG for an id that is not a plain
    // relative name, E_OBJ_NOT_FOUND when the host has no such zone.
    static result GetTimeZone(const Base::String& id, TimeZone& timeZone);
    static TimeZone GetGmtTimeZone();

private:
    Base::String id_;
    int rawOffset_ = 0;
    int dstSavings_ = 60;
    bool dstUsed_ = false;
    bool hasStart_ = false;
    bool hasEnd_ = false;
    TimeRule start_;
    TimeRule end_;
};

}}  // namespace Qel::Locales
