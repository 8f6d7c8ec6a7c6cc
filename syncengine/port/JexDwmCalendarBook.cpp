// Native calendar books, their folder database and change forwarding.

#include "JexDwmCalendarBook.h"

#include "JexAbstractFile.h"
#include "JexAppointment.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSettingsMediator.h"
#include "JexSimpleDb.h"
#include "Qel/Base/Collection/IList.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("qel.cal"); }
constexpr uint32_t kFoldersSetting = 8;
}  // namespace

bool isMultiCalendarSupported(JexClientAccount* account) {
  JexSettingsMediator* settings = account ? account->getSettingsMediator(JEX_CALENDAR_CONTENT_ID) : nullptr;
  if (!settings) return false;
  const JexObject value = settings->getLatestValue(0, kFoldersSetting, nullptr, nullptr);
  if (value.getType() != JEX_TYPE_LIST) return false;
  const JexObjectList list(value);
  for (uint32_t i = 0; i < list.getSize(); ++i) {
    const JexObject entry = list.getAt(i);
    if (entry.getType() == JEX_TYPE_STRING && JexString(entry).equals(JexString(u"folders"))) return true;
  }
  return false;
}

// Books.

JexResult JexDwmCalendarBook::initialize() {
  m_calendar.reset();
  if (m_calendarId == -1) return JEX_E_FAILED;
  std::unique_ptr<QelObject<Qel::Social::Calendarbook>> calendar(new QelObject<Qel::Social::Calendarbook>());
  const result r = calendar->Construct(m_calendarId, this);
  if (IsFailed(r)) return qelResultToJexResult(r);
  m_calendar = std::move(calendar);
  if (JexLogger* l = log()) l->info("Qel Calendarbook %d was constructed for account:%d, folder:%lld", static_cast<int>(m_calendarId),
              static_cast<int>(m_accountId), static_cast<long long>(m_folderId));
  return JEX_S_OK;
}

JexResult JexDwmCalendarBook::updateCalendarName(const JexString& name) {
  if (!m_calendar) return JEX_E_FAILED;
  return qelResultToJexResult(m_calendar->UpdateName(jexStringToQelString(name)));
}

JexString JexDwmCalendarBook::getCalendarName() const {
  return m_calendar ? qelStringToJexString(m_calendar->GetName()) : JexString(u"");
}

JexDwmRecordEventListener* JexDwmCalendarBook::setRecordEventListener(JexDwmRecordEventListener* listener) {
  JexDwmRecordEventListener* previous = m_listener;
  m_listener = listener;
  return previous;
}

void JexDwmCalendarBook::OnRecordChangedN(Qel::Social::RecordEventType eventType, Qel::Social::RecordType recordType,
                                          Qel::Social::Record& record, Qel::Base::Collection::IList* pList1,
                                          Qel::Base::Collection::IList* pList2) {
  if (recordType == Qel::Social::RECORD_TYPE_EVENT && m_listener && m_calendar) {
    if (JexLogger* l = log()) l->debug("JexDwmCalendarBook::OnRecordChangedN(), Calendarbook %d, eventType = %d, recordType = %d",
                 static_cast<int>(m_calendarId), static_cast<int>(eventType), static_cast<int>(recordType));
    const long long id = record.GetRecordId();
    switch (eventType) {
      case Qel::Social::RECORD_ADDED: m_listener->onRecordAdded(id, record, m_calendar.get()); break;
      case Qel::Social::RECORD_UPDATED: m_listener->onRecordUpdated(id, record, pList1, pList2, m_calendar.get()); break;
      case Qel::Social::RECORD_REMOVED: m_listener->onRecordRemoved(id, record, m_calendar.get()); break;
      default: break;
    }
  }
  JexDwmRecordEventListenerManager::freeChangeLists(pList1, pList2);
}

// The manager.

JexDwmCalendarBookManager::JexDwmCalendarBookManager(JexClientContext* context) : m_context(context) {}

JexDwmCalendarBookManager::~JexDwmCalendarBookManager() {
  while (!m_books.empty()) m_books.pop_back();  // native calendars stay
}

JexResult JexDwmCalendarBookManager::initialize() {
  const JexString path = m_context->getServiceDataFilePath(nullptr, JEX_CALENDAR_CONTENT_ID, JexString(u"folderdb"));
  const JexString folder = m_context->getServiceDataFilePath(nullptr, JEX_CALENDAR_CONTENT_ID, JexString());
  std::unique_ptr<JexAbstractFile> dir(JexAbstractFile::instantiate(folder.c_str()));
  if (dir && !dir->exists()) dir->createDir();
  JexSimpleDb* db = nullptr;
  // Its indexes are made with its tables: a new file is one commit.
  const JexResult opened = JexSimpleDb::open(path, true, 4096, &db, [](JexSimpleDb& folders) {
    for (int32_t key : {JEX_FDB_ACCOUNT_ID, JEX_FDB_PARENT_FOLDER_ID}) {
      const JexKeyPath index(static_cast<uint32_t>(key));
      if (!folders.hasIndex(index) && !folders.addIndex(index, JEX_TYPE_INT)) return false;
    }
    return true;
  });
  if (opened != JEX_S_OK || !db) {
    if (JexLogger* l = log()) l->warning("failed to open calendar folder db (%d)", static_cast<int>(opened));
    return JEX_E_FAILED;
  }
  m_folderDb.reset(db);
  const result r = m_calendarManager.Construct();
  if (IsFailed(r))
    if (JexLogger* l = log()) l->warning("failed to construct CalendarbookManager");
  return qelResultToJexResult(r);
}

void JexDwmCalendarBookManager::queryAccountFolders(int32_t accountId, JexObjectList& ids) const {
  if (!m_folderDb) return;
  const JexCondition condition(JexKeyPath(static_cast<uint32_t>(JEX_FDB_ACCOUNT_ID)), JEX_COMPARE_EQUAL,
                               JexInteger(accountId), JEX_LOGICAL_NONE);
  m_folderDb->query(ids, 0, true, &condition);
}

JexResult JexDwmCalendarBookManager::createCalendarBooks(JexClientAccount* account) {
  if (!account || !m_folderDb) return JEX_E_FAILED;
  const int32_t accountId = account->getAccountId();
  JexObjectList ids;
  queryAccountFolders(accountId, ids);
  bool multi = false;
  if (!account->getSettingsMediator(JEX_CALENDAR_CONTENT_ID)) {
    if (JexLogger* l = log()) l->warning("no calendar setting mediator");
  } else {
    multi = isMultiCalendarSupported(account);
  }
  if (JexLogger* l = log()) l->info("multi-calendar supported: %d", multi ? 1 : 0);

  if (!multi && ids.getSize() == 0) {
    const JexString email = account->getEmail();
    const int32_t calendarId = createCalendarId(account->getAccountBrandId(), email, email);
    if (calendarId == -1) return JEX_S_OK;
    JexCalendarFolder folder;
    folder.setFolderName(email);
    folder.setDefaultFolder(true);
    folder.putLong(JEX_FDB_PARENT_FOLDER_ID, 0);
    folder.putInt(JEX_FDB_ACCOUNT_ID, accountId);
    folder.putInt(JEX_FDB_CALENDAR_ID, calendarId);
    folder.putInt(JEX_FDB_IS_SYNCED, 1);
    if (JexLogger* l = log()) l->info("default calendar folder: %ws", folder.toString().c_str());
    int64_t recordId = 0;
    if (!m_folderDb->addRecord(recordId, folder)) {
      if (JexLogger* l = log()) l->warning("add primary calendar folder failed.");
      return JEX_E_FAILED;
    }
    createCalendarBook(accountId, 0, calendarId);
    return JEX_S_OK;
  }
  for (uint32_t i = 0; i < ids.getSize(); ++i) {
    const int64_t recordId = ids.getLongAt(i);
    const JexCalendarFolder folder(m_folderDb->getRecord(recordId, JexObject()));
    if (folder.isNull()) {
      if (JexLogger* l = log()) l->warning("calendar folder id:%lld doesn't exists, skipping", static_cast<long long>(recordId));
      continue;
    }
    if (JexLogger* l = log()) l->info("calendar folder(%lld): %ws", static_cast<long long>(recordId), folder.toString().c_str());
    if ((folder.getInt(JEX_FDB_IS_SYNCED, 0) & 1) == 0) continue;
    const int32_t calendarId = folder.getInt(JEX_FDB_CALENDAR_ID, -1);
    if (calendarId == -1) {
      if (JexLogger* l = log()) l->warning("calendar id is invalid, skip folder id:%lld", static_cast<long long>(recordId));
      continue;
    }
    createCalendarBook(accountId, multi ? recordId : 0, calendarId);
  }
  return JEX_S_OK;
}

int32_t JexDwmCalendarBookManager::createCalendarId(const JexString& isp, const JexString& user, const JexString& name) {
  if (isp.isNull() || user.isNull() || name.isNull()) return -1;
  const Qel::Social::CalendarbookId id = m_calendarManager.CreateCalendarbook(
      jexStringToQelString(isp), jexStringToQelString(user), jexStringToQelString(name));
  if (id != -1) {
    if (JexLogger* l = log()) l->info("Calendarbook %d was created [isp:%ws, user:%ws, name:%ws]", static_cast<int>(id), isp.c_str(),
                user.c_str(), name.c_str());
    return static_cast<int32_t>(id);
  }
  const result r = GetLastResult();
  if (JexLogger* l = log()) l->warning("CreateCalendarbook('%ws', '%ws', '%ws') failed (result %d, %s)", isp.c_str(), user.c_str(),
                 name.c_str(), static_cast<int>(r), GetErrorMessage(r));
  return -1;
}

JexDwmCalendarBook* JexDwmCalendarBookManager::createCalendarBook(int32_t accountId, int64_t folderId,
                                                                  int32_t calendarId) {
  if (JexDwmCalendarBook* existing = getCalendarBook(accountId, folderId)) return existing;
  if (JexLogger* l = log()) l->info("Creating JexDwmCalendarBook for account:%d, folder:%lld, calendar:%d)", static_cast<int>(accountId),
              static_cast<long long>(folderId), static_cast<int>(calendarId));
  m_books.emplace_back(new JexDwmCalendarBook(accountId, folderId, calendarId));
  return m_books.back().get();
}

JexResult JexDwmCalendarBookManager::initCalendarBooks(int32_t accountId) {
  for (const auto& book : m_books) {
    if (book->getAccountId() != accountId) continue;
    const JexResult r = book->initialize();
    if (r != JEX_S_OK) return r;
  }
  return JEX_S_OK;
}

JexResult JexDwmCalendarBookManager::setCalendarBookListener(int32_t accountId, JexDwmRecordEventListener* listener) {
  for (const auto& book : m_books)
    if (book->getAccountId() == accountId) book->setRecordEventListener(listener);
  return JEX_S_OK;
}

JexDwmCalendarBook* JexDwmCalendarBookManager::getCalendarBook(int32_t accountId, int64_t folderId) const {
  for (const auto& book : m_books)
    if (book->getAccountId() == accountId && book->getFolderId() == folderId) return book.get();
  return nullptr;
}

Qel::Social::Calendarbook* JexDwmCalendarBookManager::getQelCalendarBook(int32_t accountId, int64_t folderId) const {
  JexDwmCalendarBook* book = getCalendarBook(accountId, folderId);
  return book ? book->getNativeCalendar() : nullptr;
}

int64_t JexDwmCalendarBookManager::getFolderIdByCalendarId(int32_t calendarId) const {
  for (const auto& book : m_books)
    if (book->getCalendarId() == calendarId) return book->getFolderId();
  return 0;
}

JexResult JexDwmCalendarBookManager::updateCalendarBook(int32_t accountId, int64_t folderId, const JexString& name) {
  JexDwmCalendarBook* book = getCalendarBook(accountId, folderId);
  return book ? book->updateCalendarName(name) : JEX_S_OK;
}

void JexDwmCalendarBookManager::removeBookAt(size_t index) {
  const int32_t calendarId = m_books[index]->getCalendarId();
  if (calendarId != -1) {
    const result r = m_calendarManager.DeleteCalendarbook(calendarId);
    if (!IsFailed(r)) {
      if (JexLogger* l = log()) l->info("Calendarbook(%d) was removed successfully.", static_cast<int>(calendarId));
    } else {
      if (JexLogger* l = log()) l->warning("Failed to remove Calendarbook(%d) from CalendarbookManager, result(%d, %s)",
                     static_cast<int>(calendarId), static_cast<int>(r), GetErrorMessage(r));
    }
  }
  m_books.erase(m_books.begin() + static_cast<long>(index));
}

JexResult JexDwmCalendarBookManager::removeCalendarBook(int32_t accountId, int64_t folderId) {
  for (size_t i = 0; i < m_books.size(); ++i) {
    if (m_books[i]->getAccountId() == accountId && m_books[i]->getFolderId() == folderId) {
      removeBookAt(i);
      break;
    }
  }
  return JEX_S_OK;
}

JexResult JexDwmCalendarBookManager::removeCalendarBooks(int32_t accountId) {
  for (size_t i = m_books.size(); i-- > 0;)
    if (m_books[i]->getAccountId() == accountId) removeBookAt(i);
  return JEX_S_OK;
}
