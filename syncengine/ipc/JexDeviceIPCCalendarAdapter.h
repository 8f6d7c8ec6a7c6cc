#pragma once
// The "Calendar" adapter: an account's calendar folders, appointments with
// their occurrences and exceptions, the number of events per day over a
// range, a reload and a manual refresh, through the calendar functions of
// the device API. Every request names the account first; the plain
// appointment requests are their Ex forms without a folder. Ids travel as
// 16-digit texts (folders type 1, appointments type 101). Changes of the
// calendar data leave as "Event.DataChange". Logs to "IPC.Calendar". Main
// thread only.

#include "JexDeviceIPCServerAdapter.h"

class JexDeviceIPCCalendarAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCCalendarAdapter(JexClientContext* context);
  bool isAdapterForContentId(uint16_t contentId) const override { return contentId == 257; }

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  using Handler = JexError (JexDeviceIPCCalendarAdapter::*)(JexClientSyncService*, const JexObjectList&, JexObject&);
  struct Request {
    const char16_t* name;
    Handler handler;
    // A plain form: handled by the Ex handler with a null folder text put
    // after the account.
    bool plain;
  };
  static const Request kRequests[];

  JexError handleReload(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetUpdates(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetFolderList(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetFolder(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetFolderSummaries(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleCreateFolder(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleDeleteFolder(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleUpdateFolder(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetFolderSyncFlag(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleSetFolderSyncFlag(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetAppointmentListEx(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetAppointmentSummariesEx(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetAppointmentSummariesByDateEx(JexClientSyncService* service, const JexObjectList& params,
                                                 JexObject& out);
  JexError handleGetAppointmentEx(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleCreateAppointmentEx(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleDeleteAppointmentEx(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleUpdateAppointmentEx(JexClientSyncService* service, const JexObjectList& params, JexObject& out);
  JexError handleGetDayEventCountsEx(JexClientSyncService* service, const JexObjectList& params, JexObject& out);

  // The folder sync mode check both sync-flag requests make first.
  JexError checkFolderSyncMode(JexClientSyncService* service) const;
};
