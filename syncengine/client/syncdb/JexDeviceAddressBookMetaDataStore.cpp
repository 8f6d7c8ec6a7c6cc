// The address book metadata store: account tag maps per contact, kept in a
// transactional file pair.

#include "JexDeviceAddressBookMetaDataStore.h"

#include <memory>
#include <string>

#include "JexAbstractFile.h"
#include "JexClientContext.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexTransactionalStore.h"

namespace {
// Holds the contact to accounts table in memory and writes it back whole under one key after a
// change. Opening the store loads the table; the other methods work on the memory copy and end in
// save, which puts and commits. Entries come in two forms, the current byte string and the older
// integer map, told apart by their object type and converted when a contact's tags are read or an
// account is taken out of them.
constexpr const char* kTableKey = "tag_map";

JexLogger* abLog() { return JexLogger::getLogger("qxapi.ab"); }
}  // namespace

bool JexContactAccountTagMap::hasAccount(uint8_t accountId) const {
  for (int32_t i = 0; i < getNumAccounts(); ++i)
    if (getAccountAt(i) == accountId) return true;
  return false;
}

void JexContactAccountTagMap::addAccount(uint8_t accountId) {
  // Keeps each id at most once, so the account count is not inflated by repeated adds.
  if (hasAccount(accountId)) return;
  // An empty map may have no data pointer, and std::string must not be built from null, so an
  // empty literal stands in with length 0.
  std::string bytes(reinterpret_cast<const char*>(getData() ? getData() : reinterpret_cast<const uint8_t*>("")),
                    static_cast<size_t>(getNumAccounts()));
  bytes.push_back(static_cast<char>(accountId));
  JexBlob::operator=(JexBlob(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
}

// Rebuilds the bytes without the id and keeps the order of the rest: 3, 254, 7 without 254 becomes
// 3, 7.
void JexContactAccountTagMap::removeAccount(uint8_t accountId) {
  if (!hasAccount(accountId)) return;
  std::string bytes;
  for (int32_t i = 0; i < getNumAccounts(); ++i)
    if (getAccountAt(i) != accountId) bytes.push_back(static_cast<char>(getAccountAt(i)));
  JexBlob::operator=(JexBlob(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
}

// False for an empty map, which is why isRemovable tests for emptiness separately.
bool JexContactAccountTagMap::isLocalOnly() const {
  return getNumAccounts() == 1 && getAccountAt(0) == JexDeviceAddressBookMetaDataStore::kLocalAccountId;
}

JexDeviceAddressBookMetaDataStore::JexDeviceAddressBookMetaDataStore(JexClientContext* context,
                                                                     const JexClientAccount* account)
    : m_context(context), m_account(account) {}

JexDeviceAddressBookMetaDataStore::~JexDeviceAddressBookMetaDataStore() {
  if (m_store) destroyJexTransactionalStore(m_store);
}

JexResult JexDeviceAddressBookMetaDataStore::intialize() {
  JexString folder = m_context ? m_context->getDataFilePath(m_account, JexString()) : JexString(u"");
  JexString base(folder.c_str(), static_cast<int32_t>(folder.getLength()));
  // The folder path may come without its final slash; the file names are appended directly, so one
  // is added here.
  if (base.getLength() == 0 || base.c_str()[base.getLength() - 1] != u'/') base.append(u"/");
  // Each path starts from its own copy of the characters, so appending one file name does not
  // touch the other path.
  JexString data(base.c_str(), static_cast<int32_t>(base.getLength())), scratch(base.c_str(), static_cast<int32_t>(base.getLength()));
  data.append(u"ab_meta.bin");
  scratch.append(u"ab_meta.tmp");
  std::unique_ptr<JexAbstractFile> dir(JexAbstractFile::instantiate(base.c_str()));
  if (dir && !dir->exists()) dir->createDir();
  IJexTransactionalStore* store = nullptr;
  JexResult result = createJexTransactionalStore(JexAbstractFile::instantiate(data.c_str()),
                                                 JexAbstractFile::instantiate(scratch.c_str()), &store);
  if (JexFailed(result) || !store) {
    // A success result without a store would look like an opened one to the caller, so it is
    // turned into a failure.
    if (JexFailed(result) == false) result = JEX_E_FAILED;
    if (JexLogger* log = abLog()) log->warning("failed to create address book meta data store. Error = %d", result);
    return result;
  }
  // Reached only once the new store is open, so a failed call leaves an earlier store and its
  // table in place.
  if (m_store) destroyJexTransactionalStore(m_store);
  m_store = store;
  JexObject table = m_store->get(kTableKey);
  // On first use there is no table under the key; that, or a value of another type, starts an
  // empty one.
  m_tagMaps = table.getType() == JEX_TYPE_MAP ? JexArrayMap(table) : JexArrayMap();
  return JEX_S_OK;
}

JexContactAccountTagMap JexDeviceAddressBookMetaDataStore::getAccountTagMap(int64_t contactId) {
  const JexLong key(contactId);
  if (!m_tagMaps.containsKey(key)) return JexContactAccountTagMap();
  JexObject value = m_tagMaps.get(key);
  // An older entry is replaced on its first read. The converted map is returned even when storing
  // it fails, or when it is removable and its entry is dropped instead.
  if (value.getType() == JEX_TYPE_INT_MAP) {
    JexOldContactAccountTagMap old(value);
    JexContactAccountTagMap converted = convertOldTagMap(old);
    setAccountTagMap(contactId, converted);
    return converted;
  }
  return JexContactAccountTagMap(value);
}

JexResult JexDeviceAddressBookMetaDataStore::setAccountTagMap(int64_t contactId, const JexContactAccountTagMap& map) {
  // A contact no account holds (or only the phone's own) keeps no entry.
  if (isRemovable(map)) return removeContactMetaData(contactId);
  m_tagMaps.put(JexLong(contactId), map);
  JexResult result = save();
  if (JexFailed(result))
    if (JexLogger* log = abLog()) log->warning("failed to save account tag map. Error = %d", result);
  return result;
}

JexResult JexDeviceAddressBookMetaDataStore::removeContactMetaData(int64_t contactId) {
  // The memory table changes before the save. If that fails, the entry is gone here but may still
  // be in the file until a later save succeeds.
  m_tagMaps.remove(JexLong(contactId));
  JexResult result = save();
  if (JexFailed(result))
    if (JexLogger* log = abLog()) log->warning("failed to save account meta data. Error = %d", result);
  return result;
}

JexResult JexDeviceAddressBookMetaDataStore::save() {
  // Without an opened store the change stays in memory only, and the caller gets the invalid state
  // result.
  if (!m_store) return JEX_E_INVALID_STATE;
  JexResult result = m_store->put(kTableKey, m_tagMaps);
  // The commit is what makes the put lasting, so it is tried only after the put succeeded.
  return JexSucceeded(result) ? m_store->commit() : result;
}

void JexDeviceAddressBookMetaDataStore::getContactsForAccount(uint8_t accountId, JexObjectList& contacts) const {
  for (int32_t i = 0; i < m_tagMaps.getSize(); ++i)
    if (m_tagMaps.getAt(i).getType() != JEX_TYPE_INT_MAP && JexContactAccountTagMap(m_tagMaps.getAt(i)).hasAccount(accountId))
      contacts.addLong(static_cast<uint64_t>(JexLong(m_tagMaps.getKeyAt(i)).getValue()));
}

void JexDeviceAddressBookMetaDataStore::removeAccountMetaData(uint8_t accountId) {
  if (JexLogger* log = abLog()) log->trace("removeAccountMetaData. accountId=%d", accountId);
  // Runs from the last entry down, because removeAt shifts the later entries and an upward walk
  // would skip one.
  for (int32_t i = m_tagMaps.getSize() - 1; i >= 0; --i) {
    JexObject value = m_tagMaps.getAt(i);
    JexOldContactAccountTagMap old(value);
    JexContactAccountTagMap map = value.getType() == JEX_TYPE_INT_MAP ? convertOldTagMap(old) : JexContactAccountTagMap(value);
    // An entry without the account is left as it is, even in the older form.
    if (!map.hasAccount(accountId)) continue;
    map.removeAccount(accountId);
    if (isRemovable(map))
      m_tagMaps.removeAt(i);
    else
      m_tagMaps.putAt(i, map);
  }
  // One save covers all the changed entries, instead of a commit for each contact.
  save();
}

JexContactAccountTagMap JexDeviceAddressBookMetaDataStore::convertOldTagMap(JexOldContactAccountTagMap& old) {
  JexContactAccountTagMap map;
  // The accounts are the keys of the older record; its values are not carried over.
  for (int32_t i = 0; i < old.getSize(); ++i) map.addAccount(static_cast<uint8_t>(old.getKeyAt(i)));
  return map;
}

void JexDeviceAddressBookMetaDataStore::dumpToLog() const {
  JexLogger* log = abLog();
  // Checked first, so the table is not turned into text when tracing is off.
  if (!log || !log->isTraceEnabled()) return;
  log->trace("##### Address Book meta-data #####");
  for (int32_t i = 0; i < m_tagMaps.getSize(); ++i)
    log->trace("    [%ws] : %ws", m_tagMaps.getKeyAt(i).toString().c_str(), m_tagMaps.getAt(i).toString().c_str());
}
