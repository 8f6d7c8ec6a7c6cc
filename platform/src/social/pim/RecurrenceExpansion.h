#pragma once
// Internal: the occurrences of an event, expanded with libical in the
// event's time zone (its zoneinfo id; a zone the host does not know uses
// its fixed raw offset). All-day events expand on their local dates.
// Expansion stops at the end of the asked range, after `cap` occurrences
// and after a fixed number of steps, so an open-ended or impossible rule
// never loops.

#include <vector>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Social/CalEvent.h"

namespace Qel { namespace Social {

struct Occurrence {
    Base::DateTime start;          // UTC
    Base::DateTime end;            // UTC
    Base::DateTime recurrenceId;   // original start, UTC
};

// Occurrences overlapping [from, to] (UTC, inclusive), in start order,
// removed dates left out (changed instances are the caller's concern). An
// event without recurrence has its one occurrence.
result ExpandSeries(const CalEvent& event, const Base::DateTime& from, const Base::DateTime& to, int cap,
                    std::vector<Occurrence>& out);

// UTC instant <-> wall time in a zone, through libical when it knows the zone.
Base::DateTime UtcToZoneTime(const Base::DateTime& utc, const Locales::TimeZone& zone);
Base::DateTime ZoneTimeToUtc(const Base::DateTime& wall, const Locales::TimeZone& zone);

}}  // namespace Qel::Social
