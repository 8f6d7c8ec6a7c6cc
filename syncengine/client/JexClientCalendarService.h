#pragma once
// The calendar sync service of an account (content 257): keeps the
// account's calendar in step with the relay, merging logged changes as
// appointments; which local changes go out is the calendar data store's
// decision. Logs to "qxapi.calendar". Main thread only.

#include "JexClientPimSyncService.h"

constexpr uint16_t JEX_CONTENT_ID_CALENDAR = 257;

class JexClientCalendarService : public JexClientPimSyncService {
 public:
  explicit JexClientCalendarService(JexClientAccount* account)
      : JexClientPimSyncService(account, JEX_CONTENT_ID_CALENDAR, "qxapi.calendar") {}
  int32_t getRefreshDataKey() override { return 29; }
  // Appointments are not pruned; 0.
  virtual JexResult startPruneTask(int) { return JEX_S_OK; }

 protected:
  std::unique_ptr<IJexLogChangeMerger> createMerger() override;
};
