// The device address book's shared part: metadata, listeners and the
// pruning of tags of accounts that went.

#include "JexDeviceAddressBook.h"

#include <algorithm>
#include <new>

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexLogger.h"
#include "JexNumbers.h"

// Keeps the account tags of native contacts in step with what happens to the contacts and
// accounts, and passes native changes on to the listeners. The metadata store exists only after
// initialisation; until then the tag work is skipped, while listeners are still called. A reported
// change goes to the listeners first and then to the tags, and a bulk update is replayed as single
// updates before its own notice.
JexResult JexDeviceAddressBook::initialize() {
  m_metaDataStore.reset(createMetaDataStore());
  if (!m_metaDataStore) return JEX_E_OUT_OF_MEMORY;
  return m_metaDataStore->intialize();
}

// Virtual, and called from initialize rather than the constructor, so that a derived book's
// override takes effect. A null return becomes the out of memory result there.
JexDeviceAddressBookMetaDataStore* JexDeviceAddressBook::createMetaDataStore() {
  return new (std::nothrow) JexDeviceAddressBookMetaDataStore(m_context);
}

JexResult JexDeviceAddressBook::removeContact(int64_t id) {
  if (m_metaDataStore) m_metaDataStore->removeContactMetaData(id);
  return JEX_S_OK;
}

JexResult JexDeviceAddressBook::touchContact(int64_t id) {
  if (!m_metaDataStore) return JEX_S_OK;
  if (!hasContact(id)) {
    if (JexLogger* log = JexLogger::getLogger("qxapi.ab"))
      log->warning("touchContact failed to find contact. id=%ws", JexLong(id).toString().c_str());
    m_metaDataStore->removeContactMetaData(id);
    return JEX_S_OK;
  }
  // Works on a copy of the tags; nothing is stored until setAccountTagMap. With accounts 3 and 5,
  // where 3 has lost its contacts service, 5 is kept, 3 is taken out and the map holding 5 is
  // stored.
  JexContactAccountTagMap map = m_metaDataStore->getAccountTagMap(id);
  bool removed = false;
  // Every account of the map, the first one included.
  for (int32_t i = map.getNumAccounts() - 1; i >= 0; --i) {
    const uint8_t accountId = map.getAccountAt(i);
    JexClientAccount* account = m_context ? m_context->getAccountById(accountId, false) : nullptr;
    if (account && account->getActiveServiceById(JEX_CONTACTS_SERVICE_ID)) continue;
    map.removeAccount(accountId);
    removed = true;
  }
  // Storing commits the whole table, so an unchanged map is not written. That matters when
  // onAllContactsUpdated touches every contact in turn.
  if (removed) m_metaDataStore->setAccountTagMap(id, map);
  return JEX_S_OK;
}

void JexDeviceAddressBook::removeAddressBookListener(JexDeviceAddressBookListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void JexDeviceAddressBook::onContactChanged(int32_t type, int64_t id, const JexContact& contact) {
  if (type < kContactAdded || type > kContactRemoved) return;
  // Iterates over a copy, so a listener may add or remove listeners during its callback. One
  // removed in that round is still called, so it must stay alive until the round ends.
  for (JexDeviceAddressBookListener* listener : std::vector<JexDeviceAddressBookListener*>(m_listeners)) {
    if (type == kContactAdded)
      listener->onContactAdded(id, contact);
    else if (type == kContactUpdated)
      listener->onContactUpdated(id, contact);
    else
      listener->onContactRemoved(id);
  }
  if (type == kContactUpdated) touchContact(id);
  // Done after the callbacks, so that listeners can still read the tags of the contact that went.
  if (type == kContactRemoved && m_metaDataStore) m_metaDataStore->removeContactMetaData(id);
}

void JexDeviceAddressBook::onAllContactsUpdated() {
  JexObjectList ids;
  // The contacts passed on are empty: listeners get just the id and must read the fields
  // themselves. If the listing fails, the single updates are skipped but the bulk notice below
  // still goes out.
  if (JexSucceeded(getContactsList(1, true, nullptr, 0, -1, ids)))
    for (uint32_t i = 0; i < ids.getSize(); ++i) onContactChanged(kContactUpdated, ids.getLongAt(i), JexContact());
  for (JexDeviceAddressBookListener* listener : std::vector<JexDeviceAddressBookListener*>(m_listeners))
    listener->onAllContactsUpdated();
}

void JexDeviceAddressBook::onAllContactsRemoved(uint8_t accountId, bool pruneItems) {
  for (JexDeviceAddressBookListener* listener : std::vector<JexDeviceAddressBookListener*>(m_listeners))
    listener->onAllContactsRemoved(accountId, pruneItems);
}
