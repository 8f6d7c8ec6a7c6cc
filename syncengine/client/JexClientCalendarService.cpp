// The calendar service's merger.

#include "JexClientCalendarService.h"

#include "JexAppointmentMerger.h"

std::unique_ptr<IJexLogChangeMerger> JexClientCalendarService::createMerger() {
  return std::make_unique<JexAppointmentMerger>();
}
