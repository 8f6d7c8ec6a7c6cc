#pragma once
// Internal: iCalendar (RFC 5545) text of events and a reader, both on
// libical. An event in a zone libical knows is written with its TZID and
// the zone's VTIMEZONE; changed instances become VEVENTs with a
// RECURRENCE-ID. Reading takes VEVENTs (instances join their series by UID),
// cuts texts to the event's limits and stops at kMaxImportRecords events.

#include <string>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Social/CalEvent.h"

namespace Qel { namespace Social {

std::string EventToICalendar(const CalEvent& event);

// E_INVALID_FORMAT when the text is no calendar or has no event.
result ParseICalendar(const std::string& text, std::vector<CalEvent>& events);

}}  // namespace Qel::Social
