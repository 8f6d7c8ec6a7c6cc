// The address book bridge: opening the native book, contact operations,
// record events, account tagging and the asynchronous clear.

#include "JexDwmAddressBook.h"

#include <memory>

#include "JexAbstractFile.h"
#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexDwmValueConversions.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Social/AddressbookManager.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("dwm.contacts"); }
constexpr result kPlatformNotFound = static_cast<result>(0xA00009C5u);
const char16_t kContactImageFolder[] = u"/Home/contactImage";

// The account ids of the accounts the engine lists (neither being removed
// nor the local one), in list order.
bool anyAccountSyncsContacts(JexClientContext* context) {
  if (!context) return false;
  const uint32_t count = context->getNumAccounts(true);
  for (uint32_t i = 0; i < count; ++i) {
    JexClientAccount* account = context->getAccountByIndex(i, true);
    if (account && account->getActiveServiceById(JEX_CONTACTS_SERVICE_ID)) return true;
  }
  return false;
}
}  // namespace

JexDwmAddressBook::JexDwmAddressBook(JexClientContext* context, JexClientAccount* account)
    : JexDeviceAddressBook(context),
      m_accountId(account ? account->getAccountId() : JEX_LOCAL_ACCOUNT_ID),
      m_account(account) {
  if (JexLogger* l = log()) l->trace("JexDwmAddressBook. acountId=%d", static_cast<int>(m_accountId));
}

JexDwmAddressBook::~JexDwmAddressBook() {
  // Only closes the native book: its contacts stay on the phone across a
  // stop; deleteNativeBook removes them on purpose.
  if (JexLogger* l = log()) l->trace("JexDwmAddressBook::~JexDwmAddressBook");
}

JexResult JexDwmAddressBook::initialize() {
  if (JexLogger* l = log()) l->trace("JexDwmAddressBook::initialize");
  const JexResult base = JexDeviceAddressBook::initialize();
  if (base != JEX_S_OK) return base;
  result outcome;
  if (m_accountId == JEX_LOCAL_ACCOUNT_ID) outcome = m_addressBook.Construct(nullptr);
  else outcome = openAccountBook();
  if (IsFailed(outcome)) {
    if (JexLogger* l = log()) l->warning("address book init failed. (result %d, %s)", static_cast<int>(outcome), GetErrorMessage(outcome));
  }
  return qelResultToJexResult(outcome);
}

JexResult JexDwmAddressBook::openAccountBook() {
  if (!m_account) return E_INVALID_ARG;
  Qel::Social::AddressbookManager manager;
  result r = manager.Construct();
  if (IsFailed(r)) return r;
  const Qel::Base::String name = jexStringToQelString(m_account->getAccountBrandId());
  const Qel::Base::String owner = jexStringToQelString(m_account->getEmail());
  Qel::Social::AddressbookId id = manager.GetAddressbookId(name, owner);
  if (GetLastResult() == kPlatformNotFound) id = manager.CreateAddressbook(name, owner);
  if (id == -1) return GetLastResult();
  return m_addressBook.Construct(id, static_cast<JexDwmRecordEventListenerManager*>(this));
}

int64_t JexDwmAddressBook::getAddressBookId(JexClientAccount* account) {
  if (!account) return JEX_E_INVALID_PARAMETER;
  Qel::Social::AddressbookManager manager;
  if (IsFailed(manager.Construct())) return -1;
  return manager.GetAddressbookId(jexStringToQelString(account->getAccountBrandId()),
                                  jexStringToQelString(account->getEmail()));
}

JexResult JexDwmAddressBook::deleteNativeBook() {
  if (m_accountId == JEX_LOCAL_ACCOUNT_ID) return JEX_E_UNSUPPORTED;
  Qel::Social::AddressbookManager manager;
  result r = manager.Construct();
  if (!IsFailed(r)) r = manager.DeleteAddressbook(m_addressBook.GetId());
  if (IsFailed(r)) {
    if (JexLogger* l = log()) l->warning("failed to delete addressbook. accountId=%d; (result %d, %s)", static_cast<int>(m_accountId),
                   static_cast<int>(r), GetErrorMessage(r));
  }
  return qelResultToJexResult(r);
}

JexResult JexDwmAddressBook::removeAllData(uint8_t accountId) {
  if (accountId != m_accountId || m_accountId == JEX_LOCAL_ACCOUNT_ID) return JEX_S_OK;
  return deleteNativeBook();
}

// Record events.

void JexDwmAddressBook::OnRecordChangedN(Qel::Social::RecordEventType eventType, Qel::Social::RecordType recordType,
                                         Qel::Social::Record& record, Qel::Base::Collection::IList* pList1,
                                         Qel::Base::Collection::IList* pList2) {
  if (JexLogger* l = log()) l->trace("OnRecordChangedN");
  if (recordType == Qel::Social::RECORD_TYPE_CONTACT || recordType == Qel::Social::RECORD_TYPE_CATEGORY) {
    const int64_t id = record.GetRecordId();
    const int32_t type = eventType == Qel::Social::RECORD_ADDED     ? 0
                                          : eventType == Qel::Social::RECORD_UPDATED ? 1
                                          : eventType == Qel::Social::RECORD_REMOVED ? 2
                                                                                     : 3;
    if (JexLogger* l = log()) l->trace(recordType == Qel::Social::RECORD_TYPE_CONTACT
                     ? "OnRecordChangedN for contact; id=0x%I64x, changeType=%d"
                     : "OnRecordChangedN for category; id=0x%I64x, changeType=%d",
                 id, static_cast<int>(type));
    if (type == 0) addTagForNewContact(id, record);
    onContactChanged(type, id, JexContact());
  }
  freeChangeLists(pList1, pList2);
}

void JexDwmAddressBook::OnVolumeChanged() const { const_cast<JexDwmAddressBook*>(this)->onAllContactsUpdated(); }

// Account tags.

void JexDwmAddressBook::addTagForNewContact(int64_t id, Qel::Social::Record&) {
  if (m_accountId == 0 || m_accountId == JEX_LOCAL_ACCOUNT_ID || !dwmMetaDataStore()) return;
  if (JexLogger* l = log()) l->debug("new contact added to account id=%d", static_cast<int>(m_accountId));
  JexContactAccountTagMap map = dwmMetaDataStore()->getAccountTagMap(id);
  map.addAccount(m_accountId);
  if (dwmMetaDataStore()->setAccountTagMap(id, map, false) != JEX_S_OK)
    if (JexLogger* l = log()) l->warning("failed to set account tag for newly added contact 0x%I64x", id);
}

JexResult JexDwmDeviceAddressBookMetaDataStore::setAccountTagMap(int64_t id, const JexContactAccountTagMap& map,
                                                                 bool) {
  // Empty and local-only maps are not kept: the base removes the entry.
  return JexDeviceAddressBookMetaDataStore::setAccountTagMap(id, map);
}

JexDwmDeviceAddressBookMetaDataStore::JexDwmDeviceAddressBookMetaDataStore(JexDwmAddressBook* addressBook,
                                                                           JexClientContext* context)
    : JexDeviceAddressBookMetaDataStore(context, addressBook->getAccount()), m_addressBook(addressBook) {}

JexContactAccountTagMap JexDwmDeviceAddressBookMetaDataStore::getAccountTagMap(int64_t id) {
  JexContactAccountTagMap map = JexDeviceAddressBookMetaDataStore::getAccountTagMap(id);
  if (map.hasAnyAccount()) return map;
  std::unique_ptr<Qel::Social::Contact> contact(m_addressBook->getNativeBook().GetContactN(id));
  if (contact) {
    const uint8_t accountId = getContactAccountId(contact.get());
    if (accountId != 0) {
      map.addAccount(accountId);
      setAccountTagMap(id, map, false);
    }
  }
  return map;
}

uint8_t JexDwmDeviceAddressBookMetaDataStore::getContactAccountId(Qel::Social::Contact* contact) {
  const int64_t id = contact->GetRecordId();
  const JexString provider = qelStringToJexString(contact->GetServiceProviderName());
  const JexString email = qelStringToJexString(contact->GetServiceProviderAccount());
  if (JexLogger* l = log()) l->debug("locating account for contact; id=0x%I64x ispname='%ws' and email='%ws'", id, provider.c_str(),
               email.c_str());
  if (provider.isNull() || provider.isEmpty() || email.isNull() || email.isEmpty()) return JEX_LOCAL_ACCOUNT_ID;
  JexClientContext* context = m_addressBook->getContext();
  const uint32_t count = context ? context->getNumAccounts(true) : 0;
  for (uint32_t i = 0; i < count; ++i) {
    JexClientAccount* account = context->getAccountByIndex(i, true);
    if (!account || !account->getActiveServiceById(JEX_CONTACTS_SERVICE_ID)) continue;
    const JexString brand = account->getAccountBrandId();
    const JexString accountEmail = account->getEmail();
    if (brand.isNull() || accountEmail.isNull()) continue;
    if (!brand.equalsIgnoreCase(provider) || !accountEmail.equalsIgnoreCase(email)) continue;
    if (JexLogger* l = log()) l->debug("contact id 0x%I64x is tagged with account id %d", id, static_cast<int>(account->getAccountId()));
    if (account->getAccountId() != 0) return account->getAccountId();
    break;
  }
  if (JexLogger* l = log()) l->warning("contact id 0x%I64x has service provider fields for an unknown account", id);
  return 0;
}

JexDeviceAddressBook* JexDeviceAddressBook::createAddressBook(JexClientContext* context) {
  return new (std::nothrow) JexDwmAddressBook(context, nullptr);
}

JexDeviceAddressBookMetaDataStore* JexDwmAddressBook::createMetaDataStore() {
  return new JexDwmDeviceAddressBookMetaDataStore(this, m_context);
}

// The asynchronous clear.

JexResult JexDwmAddressBook::removeAllContacts(uint8_t accountId) {
  if (JexLogger* l = log()) l->trace("JexDwmAddressBook::removeAllContacts. accountId=%d", static_cast<int>(accountId));
  if (accountId == 0) return JEX_E_UNSUPPORTED;
  if (m_pendingRemovals.containsKey(accountId)) {
    if (m_pendingRemovals.getInt(accountId, 1) != 0) return JEX_S_NOT_FINISHED;
    m_pendingRemovals.remove(accountId);
    return JEX_S_OK;
  }
  JexClientAccount* account = m_context ? m_context->getAccountById(accountId, true) : nullptr;
  if (!account) return JEX_E_NOT_FOUND;
  m_pendingRemovals.putInt(accountId, 1);
  JexDwmRecordsClearedListener* listener = JexDwmRecordsClearedListener::instance(
      account->getAccountId(), JEX_CONTACTS_SERVICE_ID, static_cast<JexDwmRecordsClearedNotifier*>(this));
  const result r = m_addressBook.RemoveAllContacts(listener);
  if (!IsFailed(r)) return JEX_S_NOT_FINISHED;
  delete listener;
  m_pendingRemovals.remove(accountId);
  if (JexLogger* l = log()) l->warning("RemoveAllContacts failed. (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
  return qelResultToJexResult(r);
}

void JexDwmAddressBook::notifyAllRecordsCleared(uint8_t accountId, unsigned short contentId) {
  if (JexLogger* l = log()) l->debug("JexDwmAddressBook::notifyAllRecordsCleared. accountId=%d, contentId=%d", static_cast<int>(accountId),
               static_cast<int>(contentId));
  if (contentId != JEX_CONTACTS_SERVICE_ID) return;
  m_pendingRemovals.putInt(accountId, 0);
  onAllContactsRemoved(accountId, false);
  if (m_metaDataStore) m_metaDataStore->removeAccountMetaData(accountId);
}

// Contacts.

bool JexDwmAddressBook::hasContact(int64_t id) {
  if (isCategory(id)) {
    std::unique_ptr<Qel::Social::Category> category(m_addressBook.GetCategoryN(id));
    return category != nullptr;
  }
  std::unique_ptr<Qel::Social::Contact> contact(m_addressBook.GetContactN(id));
  return contact != nullptr;
}

JexResult JexDwmAddressBook::getContact(int64_t id, const JexContact&, JexContact& out) {
  if (JexLogger* l = log()) l->trace("JexDwmAddressBook::getContact(id 0x%I64x)", id);
  std::unique_ptr<Qel::Social::Contact> native(m_addressBook.GetContactN(id));
  if (!native) {
    const result r = GetLastResult();
    if (JexLogger* l = log()) l->warning("GetContactN failed to retrieve record id 0x%I64x. Err=0x%8x", id, static_cast<unsigned>(r));
    return qelResultToJexResult(IsFailed(r) ? r : E_OBJ_NOT_FOUND);
  }
  return qelContactToJexContact(*native, out);
}

JexResult JexDwmAddressBook::updateContact(int64_t id, const JexContact& contact) {
  if (JexLogger* l = log()) l->trace("JexDwmAddressBook::updateContact()");
  std::unique_ptr<Qel::Social::Contact> native(m_addressBook.GetContactN(id));
  if (!native) {
    const result r = GetLastResult();
    return qelResultToJexResult(IsFailed(r) ? r : E_OBJ_NOT_FOUND);
  }
  JexResult outcome = jexContactToQelContact(contact, *native);
  if (outcome == JEX_S_OK) {
    const result r = m_addressBook.UpdateContact(*native);
    if (!IsFailed(r)) updateCategoriesForContact(contact, id);
    outcome = qelResultToJexResult(r);
  }
  native.reset();
  cleanTmpImageFile();
  return outcome;
}

JexResult JexDwmAddressBook::addContact(const JexContact& contact, uint8_t, int64_t* newId) {
  Qel::Social::Contact native;
  const JexResult converted = jexContactToQelContact(contact, native);
  if (converted != JEX_S_OK) {
    if (JexLogger* l = log()) l->warning("failed to convert jex contact to qel contact. err=0x%x", static_cast<unsigned>(converted));
    cleanTmpImageFile();
    return converted;
  }
  const result r = m_addressBook.AddContact(native);
  if (IsFailed(r)) {
    if (JexLogger* l = log()) l->warning("AddContact failed (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
    cleanTmpImageFile();
    return qelResultToJexResult(r);
  }
  if (newId) *newId = native.GetRecordId();
  updateCategoriesForContact(contact, native.GetRecordId());
  cleanTmpImageFile();
  return JEX_S_OK;
}

JexResult JexDwmAddressBook::asStored(const JexContact& contact, JexContact& out) {
  Qel::Social::Contact native;
  JexResult r = jexContactToQelContact(contact, native);
  if (r == JEX_S_OK) r = qelContactToJexContact(native, out);
  cleanTmpImageFile();
  return r;
}

JexResult JexDwmAddressBook::removeContact(int64_t id) {
  return qelResultToJexResult(m_addressBook.RemoveContact(id));
}

JexResult JexDwmAddressBook::getContactsList(JexObjectList& list) {
  if (m_addressBook.GetContactCount() > 0) list = getAllContactIds();
  return JEX_S_OK;
}

JexObjectList JexDwmAddressBook::getAllContactIds() {
  JexObjectList ids;
  if (!anyAccountSyncsContacts(m_context)) return ids;
  std::unique_ptr<Qel::Base::Collection::IList> native(m_addressBook.GetContactIdsN());
  if (!native) return ids;
  for (int i = 0; i < native->GetCount(); ++i) {
    const auto* id = static_cast<const Qel::Base::LongLong*>(native->GetAt(i));
    ids.add(JexLong(id->ToLongLong()));
  }
  native->RemoveAll(true);
  return ids;
}

void JexDwmAddressBook::updateCategoriesForContact(const JexContact& contact, int64_t id) {
  std::unique_ptr<Qel::Base::Collection::IList> categories(m_addressBook.GetAllCategoriesN());
  if (!categories) return;
  const bool hasList = contact.hasValueList(JEX_VCARD_CATEGORIES);
  if (hasList)
    if (JexLogger* l = log()) l->trace("updating categories for contact; id=0x%I64x", id);
  result r = E_SUCCESS;
  for (int i = 0; i < categories->GetCount() && !IsFailed(r); ++i) {
    auto* category = static_cast<Qel::Social::Category*>(categories->GetAt(i));
    const bool member = category->HasMember(id);
    if (!hasList) {
      if (member) {
        r = category->RemoveMember(id);
        if (!IsFailed(r)) r = m_addressBook.UpdateCategory(*category);
      }
      continue;
    }
    const JexString name = qelStringToJexString(category->GetName());
    if (JexLogger* l = log()) l->trace("evaluating category '%ws'", name.c_str());
    const bool wanted = contactHasCategory(contact, name);
    if (!wanted && member) {
      if (JexLogger* l = log()) l->trace("removing contact from category '%ws'", name.c_str());
      r = category->RemoveMember(id);
      if (!IsFailed(r)) r = m_addressBook.UpdateCategory(*category);
    } else if (wanted && !member) {
      if (JexLogger* l = log()) l->trace("adding contact to category '%ws'", name.c_str());
      r = category->AddMember(id);
      if (!IsFailed(r)) r = m_addressBook.UpdateCategory(*category);
    } else if (wanted) {
      r = m_addressBook.UpdateCategory(*category);
    }
  }
  if (IsFailed(r))
    if (JexLogger* l = log()) l->warning("failed to update categories; (result %d, %s)", static_cast<int>(r), GetErrorMessage(r));
  categories->RemoveAll(true);
}

bool JexDwmAddressBook::contactHasCategory(const JexContact& contact, const JexString& name) {
  const JexObject value = contact.getDefaultValue(JEX_VCARD_CATEGORIES);
  if (value.getType() != JEX_TYPE_LIST) return false;
  const JexObjectList names(value);
  for (uint32_t i = 0; i < names.getSize(); ++i) {
    const JexObject entry = names.getAt(i);
    if (entry.getType() != JEX_TYPE_STRING) continue;
    const JexString cut = applyMaximumLength(JexString(entry), Qel::Social::MAX_CATEGORY_NAME_LENGTH);
    if (!cut.isEmpty() && cut.equals(name)) return true;
  }
  return false;
}

void JexDwmAddressBook::cleanTmpImageFile() {
  std::unique_ptr<JexAbstractFile> folder(JexAbstractFile::instantiate(kContactImageFolder));
  if (!folder || !folder->isDirectory()) return;
  for (std::unique_ptr<JexAbstractFile> child(folder->getFirstChildFile()); child;
       child.reset(folder->getNextChildFile())) {
    child->deleteFile(true);
  }
}
