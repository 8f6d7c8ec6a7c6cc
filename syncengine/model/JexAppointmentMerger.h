#pragma once
// The calendar service's change merger: a new local change of an
// appointment or calendar folder that meets a pending change of the same
// item is folded into it by the record's own update rule (partial attendee
// and exception lists merged element by element, description pieces
// spliced, a complete change replacing the calendar fields).

#include "JexLogChangeMerger.h"

class JexAppointmentMerger : public JexLogChangeMerger {
 public:
  // A new item with the newer change's ids, counts and data type, the older
  // change's update type and the older data updated by the newer. Neither
  // input is changed; a newer change without data leaves the older one.
  JexSyncItem doMerge(const JexSyncItem& older, const JexSyncItem& newer) override;
};
