// Account tag maps of native contacts and their store file.

#include "JexDeviceAddressBookMetaDataStore.h"

#include <algorithm>
#include <vector>

#include "JexClientContext.h"
#include "JexClientTxStore.h"
#include "JexDeviceAddressBook.h"
#include "JexLogger.h"
#include "JexNumbers.h"

namespace {
// The JexLogger for "qxapi.ab", looked up anew on each call and used for the store's warnings,
// traces and dump.
JexLogger* log() { return JexLogger::getLogger("qxapi.ab"); }
const char kEntryName[] = "tag_map";

// A map worth keeping: it names some account other than the local one.
bool namesAnAccount(const JexContactAccountTagMap& map) {
  // An empty map skips the loop and gives false, and so does {254}; {254, 3} gives true at its
  // second byte. setAccountTagMap and removeAccountMetaData use this to choose between keeping an
  // entry and dropping it.
  for (int i = 0; i < map.getNumAccounts(); ++i)
    if (map.getAccountAt(i) != JEX_LOCAL_ACCOUNT_ID) return true;
  return false;
}
}  // namespace

bool JexContactAccountTagMap::hasAccount(unsigned char accountId) const {
  for (int i = 0; i < getNumAccounts(); ++i)
    if (getAccountAt(i) == accountId) return true;
  return false;
}

// Copies the present bytes into a buffer one longer and assigns a new blob: {254, 7} plus 3
// becomes {254, 7, 3}. An id already there returns early, which keeps the map free of repeats.
void JexContactAccountTagMap::addAccount(unsigned char accountId) {
  if (hasAccount(accountId)) return;
  std::vector<uint8_t> bytes(getNumAccounts() + 1);
  for (int i = 0; i < getNumAccounts(); ++i) bytes[i] = getAccountAt(i);
  bytes.back() = accountId;
  JexBlob::operator=(JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// Removing the only account assigns a blob of size 0. getNumAccounts and hasAnyAccount treat a
// null blob and an empty one alike, so callers need not tell them apart.
void JexContactAccountTagMap::removeAccount(unsigned char accountId) {
  if (!hasAccount(accountId)) return;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < getNumAccounts(); ++i)
    if (getAccountAt(i) != accountId) bytes.push_back(getAccountAt(i));
  JexBlob::operator=(JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// Opens nothing: until intialize succeeds m_store is null and persist answers JEX_E_INVALID_STATE.
// The context is a plain pointer that is not deleted here, so it must outlive the store.
JexDeviceAddressBookMetaDataStore::JexDeviceAddressBookMetaDataStore(JexClientContext* context)
    : m_context(context) {}

// Defined here rather than in the header because the unique_ptr needs the full type of
// IJexTransactionalStore to delete it, and the header only declares the name.
JexDeviceAddressBookMetaDataStore::~JexDeviceAddressBookMetaDataStore() {}

JexResult JexDeviceAddressBookMetaDataStore::intialize() {
  JexString folder = m_context->getDataFilePath(nullptr, JexString());
  // The empty test comes first because length - 1 has no valid index for an empty string. "/data"
  // gives "/data/ab_meta.bin", and a folder that already ends in a slash gets no second one.
  if (folder.isEmpty() || folder.c_str()[folder.getLength() - 1] != u'/') folder.append(u'/');
  JexString primary, scratch;
  primary.format(u"%wsab_meta.bin", folder.c_str());
  scratch.format(u"%wsab_meta.tmp", folder.c_str());
  JexResult result = JEX_S_OK;
  m_store.reset(JexClientTxStore::open(primary, scratch, &result));
  if (!m_store) {
    // No store but a success code would look like a good start to the caller, so it becomes
    // JEX_E_FAILED.
    if (result == JEX_S_OK) result = JEX_E_FAILED;
    log()->warning("failed to create address book meta data store. Error = %d", static_cast<int>(result));
    return result;
  }
  const JexObject stored = m_store->get(kEntryName);
  // An entry that is absent or is not a map starts an empty table; the next persist writes that
  // table over the entry.
  m_tagMaps = stored.getType() == JEX_TYPE_MAP ? JexArrayMap(stored) : JexArrayMap();
  return JEX_S_OK;
}

// A read that may write: an entry in the old integer-keyed form is converted, stored and committed
// on first use. The result of that save is not passed on, and the caller gets the converted map
// either way.
JexContactAccountTagMap JexDeviceAddressBookMetaDataStore::getAccountTagMap(long long id) {
  const JexObject value = m_tagMaps.get(JexLong(id));
  if (value.getType() == JEX_TYPE_INT_MAP) {
    const JexContactAccountTagMap converted = convertOldTagMap(JexOldContactAccountTagMap(value));
    setAccountTagMap(id, converted);
    return converted;
  }
  if (value.getType() == JEX_TYPE_BLOB) return JexContactAccountTagMap(value);
  return JexContactAccountTagMap();
}

// The table in memory changes before the save. After an error it therefore already holds the new
// state, and the next persist that succeeds writes it along with the rest.
JexResult JexDeviceAddressBookMetaDataStore::setAccountTagMap(long long id, const JexContactAccountTagMap& map) {
  if (namesAnAccount(map)) m_tagMaps.put(JexLong(id), map);
  else m_tagMaps.remove(JexLong(id));
  return persist("failed to save account tag map. Error = %d");
}

JexResult JexDeviceAddressBookMetaDataStore::removeContactMetaData(long long id) {
  m_tagMaps.remove(JexLong(id));
  return persist("failed to save account meta data. Error = %d");
}

void JexDeviceAddressBookMetaDataStore::getContactsForAccount(unsigned char accountId, JexObjectList& ids) const {
  for (int32_t i = 0; i < m_tagMaps.getSize(); ++i)
    if (JexContactAccountTagMap(m_tagMaps.getAt(i)).hasAccount(accountId)) ids.add(m_tagMaps.getKeyAt(i));
}

JexResult JexDeviceAddressBookMetaDataStore::removeAccountMetaData(unsigned char accountId) {
  log()->trace("removeAccountMetaData. accountId=%d", static_cast<int>(accountId));
  // Runs from the end because removeAt moves later entries down. Dropping entry 3 of five puts
  // entry 4 in its place, and that one has already been handled.
  for (int32_t i = m_tagMaps.getSize() - 1; i >= 0; --i) {
    const JexObject value = m_tagMaps.getAt(i);
    // Entries not read since the form changed may still be integer-keyed, so they are converted
    // before their account bytes are looked at.
    JexContactAccountTagMap map = value.getType() == JEX_TYPE_INT_MAP
                                      ? convertOldTagMap(JexOldContactAccountTagMap(value))
                                      : JexContactAccountTagMap(value);
    if (!map.hasAccount(accountId)) continue;
    map.removeAccount(accountId);
    // Taking 3 out of {3, 254} leaves only the local account, so the entry goes; {3, 7} stays as
    // {7}.
    if (namesAnAccount(map)) m_tagMaps.putAt(i, map);
    else m_tagMaps.removeAt(i);
  }
  // One commit covers all changed entries, and it runs even when no entry named the account.
  return persist("failed to save account tag map. Error = %d");
}

JexContactAccountTagMap JexDeviceAddressBookMetaDataStore::convertOldTagMap(const JexOldContactAccountTagMap& old) {
  JexContactAccountTagMap map;
  if (old.isNull()) return map;
  std::vector<int32_t> keys;
  for (int32_t i = 0; i < old.getSize(); ++i) keys.push_back(old.getKeyAt(i));
  // Sorting makes the byte order independent of the record's own key order: keys 7 and 3 give {3,
  // 7}. The values stored under the keys are dropped.
  std::sort(keys.begin(), keys.end());
  for (int32_t key : keys) map.addAccount(static_cast<unsigned char>(key));
  return map;
}

void JexDeviceAddressBookMetaDataStore::dumpToLog() const {
  for (int32_t i = 0; i < m_tagMaps.getSize(); ++i) {
    const JexContactAccountTagMap map(m_tagMaps.getAt(i));
    JexString accounts;
    for (int a = 0; a < map.getNumAccounts(); ++a) accounts.formatAppend(u" %d", static_cast<int>(map.getAccountAt(a)));
    log()->debug("contact %ws: accounts%ws", m_tagMaps.getKeyAt(i).toString().c_str(), accounts.c_str());
  }
}

// Writes the whole table as one entry and commits only if the put succeeded. failureText must hold
// exactly one %d, which receives the result code.
JexResult JexDeviceAddressBookMetaDataStore::persist(const char* failureText) {
  if (!m_store) return JEX_E_INVALID_STATE;
  JexResult result = m_store->put(kEntryName, m_tagMaps);
  if (result == JEX_S_OK) result = m_store->commit();
  if (result != JEX_S_OK) log()->warning(failureText, static_cast<int>(result));
  return result;
}
