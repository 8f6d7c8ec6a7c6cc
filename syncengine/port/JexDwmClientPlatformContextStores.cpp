// The sync services' databases and data stores, the accounts' address
// books and calendars.

#include "JexClientAccount.h"
#include "JexClientService.h"
#include "JexCommonClientContactsSyncDataStore.h"
#include "JexCommonClientContactsSyncDatabase.h"
#include "JexCommonClientMailSyncDataStore.h"
#include "JexCommonClientMailSyncDatabase.h"
#include "JexCommonClientRecentContactsSyncDatabase.h"
#include "JexCommonClientSyncServiceInfo.h"
#include "JexDwmAddressBook.h"
#include "JexDwmCalendarBook.h"
#include "JexDwmClientCalendarSyncDataStore.h"
#include "JexDwmClientCalendarSyncDatabase.h"
#include "JexDwmClientPlatformContext.h"
#include "JexLogger.h"

namespace {
constexpr uint16_t kMail = 256;
constexpr uint16_t kCalendar = 257;
constexpr uint16_t kContacts = 258;
constexpr uint16_t kLocalContacts = 278;
constexpr uint16_t kRecentContacts = 279;
}  // namespace

JexDeviceAddressBook* JexDwmClientPlatformContext::getAddressBook(JexClientAccount* account) {
  if (!account || account->getAccountId() == JEX_LOCAL_ACCOUNT_ID)
    return JexCommonClientPlatformContext::getAddressBook(account);
  auto found = m_addressBooks.find(account->getAccountId());
  if (found != m_addressBooks.end()) return found->second.get();
  auto book = std::make_unique<JexDwmAddressBook>(this, account);
  const JexResult r = book->initialize();
  if (JexFailed(r)) {
    if (JexLogger* l = JexLogger::getLogger("plat.dwm"))
      l->error("failed to initialize address book. err=0x%x)", static_cast<unsigned>(r));
    return nullptr;
  }
  JexDeviceAddressBook* made = book.get();
  m_addressBooks[account->getAccountId()] = std::move(book);
  return made;
}

void JexDwmClientPlatformContext::deleteAddressBook(uint8_t accountId) {
  if (m_addressBooks.erase(accountId) == 0)
    if (JexLogger* l = JexLogger::getLogger("plat.dwm"))
      l->warning("failed to delete addressbook. accountId=%d;", static_cast<int>(accountId));
}

void JexDwmClientPlatformContext::removePlatformAccountDataFiles(JexClientAccount* account) {
  if (!account) return;
  if (m_calendarBookManager) m_calendarBookManager->removeCalendarBooks(account->getAccountId());
}

void JexDwmClientPlatformContext::removePlatformContentDataFiles(JexClientAccount* account, uint16_t serviceId) {
  JexLogger* l = JexLogger::getLogger("plat.dwm");
  if (l) l->debug("removePlatformContentDataFiles");
  if (!account) return;
  if (serviceId == kCalendar && m_calendarBookManager) {
    if (l) l->debug("removing calendar book for account %d.", static_cast<int>(account->getAccountId()));
    m_calendarBookManager->removeCalendarBooks(account->getAccountId());
  } else if (serviceId == kContacts) {
    deleteAddressBook(account->getAccountId());
  }
}

JexResult JexDwmClientPlatformContext::createSyncServiceStores(JexClientService* service,
                                                               JexClientSyncDataStore** store,
                                                               JexClientSyncServiceInfo** serviceInfo) {
  if (store) *store = nullptr;
  if (serviceInfo) *serviceInfo = nullptr;
  if (!service || !store || !serviceInfo) return JEX_E_INVALID_PARAMETER;
  JexClientAccount* account = service->getAccount();
  const uint16_t id = service->getServiceId();
  std::unique_ptr<JexClientSyncDatabase> database;
  std::unique_ptr<JexClientSyncDataStore> dataStore;
  switch (id) {
    case kMail:
      if (getMailStore()) {
        auto* mail = new (std::nothrow) JexCommonClientMailSyncDatabase(this, service, getMailStore());
        database.reset(mail);
        if (mail) dataStore.reset(new (std::nothrow) JexCommonClientMailSyncDataStore(mail, service));
      }
      break;
    case kCalendar:
      if (m_calendarBookManager) {
        auto* calendar = new (std::nothrow) JexDwmClientCalendarSyncDatabase(this, service);
        database.reset(calendar);
        // The store makes the account's books, which the database then opens.
        if (calendar) dataStore.reset(new (std::nothrow) JexDwmClientCalendarSyncDataStore(calendar, service));
      }
      break;
    case kContacts:
    case kLocalContacts:
      if (JexDeviceAddressBook* book = getAddressBook(account)) {
        auto* contacts = new (std::nothrow) JexCommonClientContactsSyncDatabase(this, service, book);
        database.reset(contacts);
        // The store listens to the book that the database binds at start.
        if (contacts && JexSucceeded(contacts->initialize(JexString(u""))))
          dataStore.reset(new (std::nothrow) JexCommonClientContactsSyncDataStore(contacts, service));
      }
      break;
    case kRecentContacts: {
      auto* recent = new (std::nothrow) JexCommonClientRecentContactsSyncDatabase(this, service);
      database.reset(recent);
      // The recent contacts are the phone's own: nothing is sent for them.
      if (recent) dataStore.reset(new (std::nothrow) JexClientSyncDataStore(recent, nullptr));
      break;
    }
    default:
      break;
  }
  JexResult r = database && dataStore ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
  if (JexSucceeded(r) && id != kContacts && id != kLocalContacts)
    r = database->initialize(getServiceDataFilePath(account, id, JexString(u"")));
  if (r == JEX_E_OUT_OF_MEMORY)
    if (JexLogger* l = JexLogger::getLogger("plat.dwm")) l->error("Failed to create database!!!!!!!");
  // The store goes first: it leaves the database's handler list.
  if (JexFailed(r)) return r;
  database.release();
  dataStore->adoptDatabase();
  if (account && account->getAccountId() != JEX_LOCAL_ACCOUNT_ID)
    *serviceInfo = new (std::nothrow) JexCommonClientSyncServiceInfo(dataStore.get(), id, this);
  *store = dataStore.release();
  return JEX_S_OK;
}
