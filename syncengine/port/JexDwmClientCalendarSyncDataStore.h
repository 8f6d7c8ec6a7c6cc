#pragma once
// The calendar service's data store on the phone: makes the account's
// native calendar books when the service's stores are made, listens to
// them, and turns every event change another application makes in one of
// those calendars into a change report of the calendar service (meetings
// added or changed there also mail their attendees). Logs to "qxapi.caldb".
// Main thread only.

#include <cstdint>

#include "JexAppointment.h"
#include "JexClientCalendarSyncDataStore.h"
#include "JexDwmRecordEventListener.h"

class JexDwmCalendarBookManager;
class JexDwmClientCalendarSyncDatabase;

class JexDwmClientCalendarSyncDataStore : public JexClientCalendarSyncDataStore, public JexDwmRecordEventListener {
 public:
  JexDwmClientCalendarSyncDataStore(JexDwmClientCalendarSyncDatabase* database, JexClientService* service);
  // No book of the account calls this store afterwards.
  ~JexDwmClientCalendarSyncDataStore() override;

  bool isSyncRecurrenceExceptions();
  int getMinTimeBetweenMultipleUpdatesMs() override;

  void onRecordAdded(long long recordId, Qel::Social::Record& record, Qel::Social::Calendarbook* book) override;
  void onRecordUpdated(long long recordId, Qel::Social::Record& record, Qel::Base::Collection::IList* list1,
                       Qel::Base::Collection::IList* list2, Qel::Social::Calendarbook* book) override;
  void onRecordRemoved(long long recordId, Qel::Social::Record& record, Qel::Social::Calendarbook* book) override;

 protected:
  JexSyncFolderIdentifier* getDefaultFolderIdentifier() override;

 private:
  JexDwmClientCalendarSyncDatabase* calendarDatabase() const;
  // The reporting calendar's event as an appointment; null (logged) when it
  // cannot be read or converted.
  JexAppointment readEvent(long long recordId, Qel::Social::Calendarbook* book, bool deviceZoneForAllDay,
                           const char* missingFormat, const char* convertFormat);
  void report(long long recordId, Qel::Social::Calendarbook* book, JexSyncOp op, const JexSyncItemData* data);

  JexDwmCalendarBookManager* m_manager;
  uint8_t m_accountId;
  JexSyncFolderIdentifier* m_defaultFolder = nullptr;
};
