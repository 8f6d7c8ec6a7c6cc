#pragma once
// The item database of an account's calendar service over the phone's own
// calendars: an appointment is a native event (its record id is the item
// id) converted on every read and write, a folder is a record of the
// calendar folder database with a native calendar of its own. Folder
// operations exist only when the account's server keeps several calendars;
// otherwise every appointment lives in the default calendar, folder 0.
// Every change made here is told to the notification handlers. Logs to
// "qxapi.caldb". Main thread only.

#include <cstdint>

#include "JexAppointment.h"
#include "JexCommonClientSyncDatabase.h"
#include "JexDwmRecordEventListener.h"

class JexClientCalendarSyncDataStore;
class JexDwmCalendarBookManager;
class JexDwmClientPlatformContext;
class JexSimpleDb;
namespace Qel { namespace Social { class CalEvent; class Calendarbook; } }

class JexDwmClientCalendarSyncDatabase : public JexCommonClientSyncDatabase, public JexDwmRecordsClearedNotifier {
 public:
  JexDwmClientCalendarSyncDatabase(JexDwmClientPlatformContext* context, JexClientService* service);
  // The books come from the given manager (not owned).
  JexDwmClientCalendarSyncDatabase(JexClientContext* context, JexClientService* service,
                                   JexDwmCalendarBookManager* manager);
  ~JexDwmClientCalendarSyncDatabase() override;

  // Opens the account's native calendars; the path is not used.
  JexResult initialize(const JexString& path) override;
  // 0 in single-calendar mode, else the first folder marked default (0 when
  // none is).
  int64_t getDefaultFolderId();
  // Whether exceptions of a series are synchronised (calendar setting 4).
  bool isSyncRecurrenceExceptions();

  JexSyncItemIdentifierList getItemList(JexSyncFolderIdentifier* folder) override;
  using JexClientSyncDatabase::getItemList;
  JexSyncItemIdentifierList getFolderList(JexSyncFolderIdentifier* parent) override;
  JexResult addItem(JexSyncFolderIdentifier* folder, const JexSyncItemData& data, JexSyncItemIdentifier** item,
                    JexSyncItemChangeKey** changeKey) override;
  bool hasItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  JexResult getItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, JexSyncItemData& data,
                    const JexSyncItemData& fields) override;
  // Events never move between calendars: the target folder is not used.
  JexResult updateItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item, const JexSyncItemData& data,
                       JexSyncFolderIdentifier* newFolder, JexSyncItemIdentifier** newItem,
                       JexSyncItemChangeKey** changeKey) override;
  JexResult deleteItem(JexSyncFolderIdentifier* folder, JexSyncItemIdentifier* item) override;
  JexResult findDuplicate(const JexSyncFolderIdentifier*, const JexSyncItemData&, JexSyncItemIdentifier**) override {
    return JEX_S_OK;
  }
  JexResult pruneOldItems() override { return JEX_S_OK; }
  JexResult mergeEntries(const JexSyncItemData& old, const JexSyncItemData& update, JexSyncItemData& out) override;
  // An appointment converted to the native event and read back as getItem
  // reads it.
  JexSyncItemData asStored(const JexSyncItemData& data) override;
  JexSyncItemData mergeSyncItems(const JexSyncItemData& old, const JexSyncItemData& update) override;
  // Clears every native calendar of the account's folders; "Not finished"
  // while clears run (one delete-all notice follows the last).
  JexResult resetData() override;
  void notifyAllRecordsCleared(unsigned char accountId, unsigned short contentId) override;

  JexResult getSpecialFolderIdentifier(long number, JexSyncFolderIdentifier** out) override;
  JexResult addFolder(JexSyncFolderIdentifier* parent, const JexFolder& folder, JexSyncFolderIdentifier** folderId,
                      JexSyncItemChangeKey** changeKey) override;
  bool hasFolder(JexSyncFolderIdentifier* folder) override;
  JexResult getFolder(JexSyncFolderIdentifier* folder, JexFolder& out, const JexFolder& fields) override;
  JexResult updateFolder(JexSyncFolderIdentifier* folder, const JexFolder& update, JexSyncFolderIdentifier* newParent,
                         JexSyncFolderIdentifier** folderId, JexSyncItemChangeKey** changeKey) override;
  JexResult deleteFolder(JexSyncFolderIdentifier* folder) override;
  // Every folder record of the account.
  void removeFolders();

  // The meeting status from the account's own attendee entry, and the
  // other way round; the appointment is changed in place.
  void updateMeetingStatus(JexSyncItemData& data);
  void updateAttendeeStatus(JexSyncItemData& data);

  JexDwmCalendarBookManager* getCalendarBookManager() const { return m_manager; }
  uint8_t getAccountNumber() const { return m_accountId; }
  int32_t getDeletingRecords() const { return m_nDeletingRecords; }

 private:
  int64_t folderIdOf(JexSyncFolderIdentifier* folder);
  // The event as the engine's appointment (an all-day one in the phone's
  // time zone).
  JexResult readEvent(Qel::Social::CalEvent& event, JexSyncItemData& data);
  // The native calendar of an item operation's folder (null: the default);
  // null, logged for the operation, when there is none.
  Qel::Social::Calendarbook* calendarOf(JexSyncFolderIdentifier* folder, const char* operation);
  bool multiCalendar();
  // The service's calendar data store: the one listening to this database.
  JexClientCalendarSyncDataStore* calendarStore() const;
  // The account's own attendee entry (first address match, any case); null
  // when there is none.
  JexMeetingParticipant ownAttendee(const JexAppointment& appointment, bool logEach);

  JexDwmCalendarBookManager* m_manager;
  JexSimpleDb* m_folderDb;
  int32_t m_nDeletingRecords = 0;
  uint8_t m_accountId;
};
