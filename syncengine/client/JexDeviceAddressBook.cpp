// The device address book's defaults, change dispatch and tag pruning.

#include "JexDeviceAddressBook.h"

#include <algorithm>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexDeviceAddressBookMetaDataStore.h"
#include "JexLogger.h"
#include "JexNumbers.h"

JexDeviceAddressBook::JexDeviceAddressBook(JexClientContext* context) : m_context(context) {}

JexDeviceAddressBook::~JexDeviceAddressBook() { delete m_metaDataStore; }

JexResult JexDeviceAddressBook::initialize() {
  delete m_metaDataStore;
  m_metaDataStore = createMetaDataStore();
  if (!m_metaDataStore) return JEX_E_OUT_OF_MEMORY;
  return m_metaDataStore->intialize();
}

JexIntArrayMap JexDeviceAddressBook::getContactsUpSyncCapabilities() { return JexIntArrayMap(JexObject()); }

JexResult JexDeviceAddressBook::updateContact(long long id, const JexContact& contact, unsigned char) {
  return updateContact(id, contact);
}

JexResult JexDeviceAddressBook::removeContact(long long id) {
  if (m_metaDataStore) m_metaDataStore->removeContactMetaData(id);
  return JEX_S_OK;
}

JexResult JexDeviceAddressBook::removeAllContacts(unsigned char) { return JEX_E_UNSUPPORTED; }
JexResult JexDeviceAddressBook::removeAllData(unsigned char accountId) { return removeAllContacts(accountId); }

JexResult JexDeviceAddressBook::getUpdatedContact(long long id, const JexContact& fields, JexContact& out) {
  return getContact(id, fields, out);
}

JexResult JexDeviceAddressBook::touchContact(long long id) {
  if (!m_metaDataStore) return JEX_S_OK;
  if (!hasContact(id)) {
    JexLogger::getLogger("qxapi.ab")->warning("touchContact failed to find contact. id=%ws",
                                              JexLong(id).toString().c_str());
    m_metaDataStore->removeContactMetaData(id);
    return JEX_S_OK;
  }
  // Every account of the map is examined, the first one too: an account
  // without an active contacts service no longer owns the contact. The
  // local mark (254) names no account and stays.
  JexContactAccountTagMap tags = m_metaDataStore->getAccountTagMap(id);
  bool changed = false;
  for (int i = tags.getNumAccounts() - 1; i >= 0; --i) {
    const unsigned char accountId = tags.getAccountAt(i);
    if (accountId == JEX_LOCAL_ACCOUNT_ID) continue;
    JexClientAccount* account = m_context ? m_context->getAccountById(accountId, false) : nullptr;
    if (!account || !account->getActiveServiceById(JEX_CONTACTS_CONTENT_ID)) {
      tags.removeAccount(accountId);
      changed = true;
    }
  }
  if (changed) m_metaDataStore->setAccountTagMap(id, tags);
  return JEX_S_OK;
}

JexResult JexDeviceAddressBook::mapFields(JexContact&) { return JEX_S_OK; }
JexResult JexDeviceAddressBook::getCategoryList(unsigned char, JexObjectList&) { return JEX_E_UNSUPPORTED; }
JexResult JexDeviceAddressBook::getCategory(long long, const JexContact&, JexContact&) { return JEX_E_UNSUPPORTED; }
JexResult JexDeviceAddressBook::addCategory(const JexContact&, unsigned char, long long*) { return JEX_E_UNSUPPORTED; }
JexResult JexDeviceAddressBook::updateCategory(long long, const JexContact&) { return JEX_E_UNSUPPORTED; }
JexResult JexDeviceAddressBook::removeCategory(long long) { return JEX_E_UNSUPPORTED; }
JexResult JexDeviceAddressBook::removeAllCategories(unsigned char) { return JEX_E_UNSUPPORTED; }
bool JexDeviceAddressBook::isCategory(long long) { return false; }

JexDeviceAddressBookMetaDataStore* JexDeviceAddressBook::createMetaDataStore() {
  return new JexDeviceAddressBookMetaDataStore(m_context);
}

void JexDeviceAddressBook::addAddressBookListener(JexDeviceAddressBookListener* listener) {
  m_listeners.push_back(listener);
}

void JexDeviceAddressBook::removeAddressBookListener(JexDeviceAddressBookListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void JexDeviceAddressBook::onContactChanged(JexAddressBookChangeType type, long long id, const JexContact& contact) {
  if (type > 2) return;
  // A listener may unregister itself while it is told: walk a copy.
  const std::vector<JexDeviceAddressBookListener*> listeners = m_listeners;
  for (JexDeviceAddressBookListener* listener : listeners) {
    if (type == 0) listener->onContactAdded(id, contact);
    else if (type == 1) listener->onContactUpdated(id, contact);
    else listener->onContactRemoved(id);
  }
  if (type == 1) touchContact(id);
  else if (type == 2 && m_metaDataStore) m_metaDataStore->removeContactMetaData(id);
}

void JexDeviceAddressBook::onAllContactsUpdated() {
  JexObjectList ids;
  if (getContactsList(1, true, nullptr, 0, -1, ids) == JEX_S_OK && !ids.isNull()) {
    const JexContact empty;
    for (uint32_t i = 0; i < ids.getSize(); ++i) onContactChanged(1, ids.getLongAt(i), empty);
  }
  const std::vector<JexDeviceAddressBookListener*> listeners = m_listeners;
  for (JexDeviceAddressBookListener* listener : listeners) listener->onAllContactsUpdated();
}

void JexDeviceAddressBook::onAllContactsRemoved(unsigned char accountId, bool pruneItems) {
  const std::vector<JexDeviceAddressBookListener*> listeners = m_listeners;
  for (JexDeviceAddressBookListener* listener : listeners) listener->onAllContactsRemoved(accountId, pruneItems);
}
