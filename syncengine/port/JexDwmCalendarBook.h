#pragma once
// The native calendars of the engine's accounts. A JexDwmCalendarBook holds
// one open native calendar of an (account, engine calendar folder) pair and
// passes the changes of its events to the account's calendar data store.
// JexDwmCalendarBookManager keeps the folder database ("folderdb", one for
// all accounts) that maps native calendars to accounts and folders, creates
// and names native calendars, and owns the books. Closing a book or the
// manager leaves the native calendar on the phone; removeCalendarBook
// deletes it. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexDwmRecordEventListener.h"
#include "JexResult.h"
#include "JexString.h"
#include "QelObject.h"
#include "Qel/Social/Calendarbook.h"

class JexClientAccount;
class JexClientContext;
class JexSimpleDb;

// Folder record keys of the folder database.
constexpr int32_t JEX_FDB_PARENT_FOLDER_ID = 0x1078C8;
constexpr int32_t JEX_FDB_ACCOUNT_ID = 0x1078C9;
constexpr int32_t JEX_FDB_CALENDAR_ID = 0x1078CA;
constexpr int32_t JEX_FDB_IS_SYNCED = 0x1078CB;
constexpr uint16_t JEX_CALENDAR_CONTENT_ID = 257;

// The account's server keeps several calendars: calendar setting 8 lists
// "folders".
bool isMultiCalendarSupported(JexClientAccount* account);

class JexDwmCalendarBook : public Qel::Social::IRecordEventListener {
 public:
  JexDwmCalendarBook(int32_t accountId, int64_t folderId, int32_t calendarId)
      : m_accountId(accountId), m_folderId(folderId), m_calendarId(calendarId) {}
  ~JexDwmCalendarBook() override = default;

  // Opens (or re-opens) the native calendar with this book as its listener.
  JexResult initialize();
  JexResult updateCalendarName(const JexString& name);
  JexString getCalendarName() const;
  JexDwmRecordEventListener* setRecordEventListener(JexDwmRecordEventListener* listener);

  void OnRecordChangedN(Qel::Social::RecordEventType eventType, Qel::Social::RecordType recordType,
                        Qel::Social::Record& record, Qel::Base::Collection::IList* pList1,
                        Qel::Base::Collection::IList* pList2) override;

  int32_t getAccountId() const { return m_accountId; }
  int64_t getFolderId() const { return m_folderId; }
  int32_t getCalendarId() const { return m_calendarId; }
  Qel::Social::Calendarbook* getNativeCalendar() const { return m_calendar.get(); }

 private:
  int32_t m_accountId;
  int64_t m_folderId;
  int32_t m_calendarId;
  std::unique_ptr<QelObject<Qel::Social::Calendarbook>> m_calendar;
  JexDwmRecordEventListener* m_listener = nullptr;
};

class JexDwmCalendarBookManager {
 public:
  explicit JexDwmCalendarBookManager(JexClientContext* context);
  virtual ~JexDwmCalendarBookManager();
  JexDwmCalendarBookManager(const JexDwmCalendarBookManager&) = delete;
  JexDwmCalendarBookManager& operator=(const JexDwmCalendarBookManager&) = delete;

  // Opens the folder database (and its indexes) and the platform's manager.
  JexResult initialize();
  // The books of the account's synchronised folders; in single-calendar
  // mode the default calendar, created (and recorded) on first use.
  JexResult createCalendarBooks(JexClientAccount* account);
  // A new native calendar; -1 on failure.
  int32_t createCalendarId(const JexString& isp, const JexString& user, const JexString& name);
  // The book of (account, folder), made (not initialised) when there is none.
  JexDwmCalendarBook* createCalendarBook(int32_t accountId, int64_t folderId, int32_t calendarId);
  JexResult initCalendarBooks(int32_t accountId);
  JexResult setCalendarBookListener(int32_t accountId, JexDwmRecordEventListener* listener);
  JexDwmCalendarBook* getCalendarBook(int32_t accountId, int64_t folderId) const;
  Qel::Social::Calendarbook* getQelCalendarBook(int32_t accountId, int64_t folderId) const;
  // 0 when no book has the calendar (also the default calendar's folder).
  int64_t getFolderIdByCalendarId(int32_t calendarId) const;
  JexResult updateCalendarBook(int32_t accountId, int64_t folderId, const JexString& name);
  // Deletes the native calendar with the book.
  JexResult removeCalendarBook(int32_t accountId, int64_t folderId);
  JexResult removeCalendarBooks(int32_t accountId);

  JexSimpleDb* getFolderDb() const { return m_folderDb.get(); }
  // The record ids of the account's folder records.
  void queryAccountFolders(int32_t accountId, JexObjectList& ids) const;
  size_t getBookCount() const { return m_books.size(); }

 private:
  void removeBookAt(size_t index);

  JexClientContext* m_context;
  std::unique_ptr<JexSimpleDb> m_folderDb;
  Qel::Social::CalendarbookManager m_calendarManager;
  std::vector<std::unique_ptr<JexDwmCalendarBook>> m_books;
};
