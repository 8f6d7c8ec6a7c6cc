/*
 * Keeps an ordered list of sync ids under one key of a transactional store, in memory as m_ids and
 * on disk as a blob. initialize() has to succeed before a changed list can be written. receiving()
 * builds the next list aside, commits it and only then takes it into memory, so memory does not
 * run ahead of the file. m_earlier holds the ids that were listed before the current package.
 */
#include "JexSyncMapReceivedAdds.h"

#include "JexAbstractFile.h"
#include "JexBlob.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexTransactionalStore.h"

namespace {
JexLogger* logger() { return JexLogger::getLogger("Sync"); }

constexpr const char* kKey = "adds";
// An add the server never sends again stays listed; the oldest go past this.
constexpr size_t kMaxIds = 10000;

// Four bytes an id, most significant first, whatever the byte order of the machine: 258 becomes 00
// 00 01 02.
JexBlob toBlob(const std::vector<int32_t>& ids) {
  JexBlob blob(static_cast<uint32_t>(ids.size() * 4));
  uint8_t* p = blob.getData();
  for (int32_t id : ids) {
    const uint32_t v = static_cast<uint32_t>(id);
    for (int shift = 24; shift >= 0; shift -= 8) *p++ = static_cast<uint8_t>(v >> shift);
  }
  return blob;
}

std::vector<int32_t> fromBlob(const JexObject& object) {
  std::vector<int32_t> ids;
  // write() removes the key when the list is empty, so a value that is no blob reads as no ids.
  if (object.getType() != JEX_TYPE_BLOB) return ids;
  JexBlob blob(object);
  const uint8_t* p = blob.getData();
  for (uint32_t at = 0; p && at + 4 <= blob.getSize(); at += 4)
    ids.push_back(static_cast<int32_t>(uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 |
                                       p[at + 3]));
  return ids;
}
}  // namespace

JexSyncMapReceivedAdds::JexSyncMapReceivedAdds(JexAbstractFile* data, JexAbstractFile* temp)
    : m_dataFile(data), m_tempFile(temp) {}

JexSyncMapReceivedAdds::~JexSyncMapReceivedAdds() {
  // Once created, the store owns both files; they are deleted here only when it was not.
  if (m_store) {
    destroyJexTransactionalStore(m_store);
  } else {
    delete m_dataFile;
    delete m_tempFile;
  }
}

JexResult JexSyncMapReceivedAdds::initialize() {
  if (!m_dataFile || !m_tempFile) return JEX_E_OUT_OF_MEMORY;
  JexResult r = createJexTransactionalStore(m_dataFile, m_tempFile, &m_store);
  if (JexFailed(r) || !m_store) {
    logger()->error("Failed to open the list of received adds: %s", getJexErrorString(r).c_str());
    m_store = nullptr;
    m_dataFile = m_tempFile = nullptr;  // the factory took them
    return JexFailed(r) ? r : JEX_E_FAILED;
  }
  m_ids = fromBlob(m_store->get(kKey));
  m_earlier.clear();
  if (!m_ids.empty()) logger()->info("%d received adds may be in the store unmapped", static_cast<int>(m_ids.size()));
  return JEX_S_OK;
}

JexResult JexSyncMapReceivedAdds::write(const std::vector<int32_t>& ids) {
  if (!m_store) return JEX_E_INVALID_STATE;
  JexResult r = ids.empty() ? m_store->remove(kKey) : m_store->put(kKey, toBlob(ids));
  if (r == JEX_E_NOT_FOUND) r = JEX_S_OK;
  if (JexSucceeded(r)) r = m_store->commit();
  if (JexFailed(r)) {
    // Drops the queued change, so that a later commit cannot carry it along.
    m_store->rollback();
    logger()->error("Failed to write the list of received adds: %s", getJexErrorString(r).c_str());
  }
  return r;
}

JexResult JexSyncMapReceivedAdds::receiving(const std::vector<int32_t>& adds,
                                            const std::function<bool(int32_t)>& mapped) {
  std::vector<int32_t> next;
  std::unordered_set<int32_t> listed;
  for (int32_t id : m_ids)
    if (!mapped(id) && listed.insert(id).second) next.push_back(id);
  // Copied before the new adds go in: with 5 listed and still unmapped, and 5 and 8 arriving,
  // mayBeStored() becomes true for 5 and false for 8.
  std::unordered_set<int32_t> earlier = listed;
  for (int32_t id : adds)
    if (listed.insert(id).second) next.push_back(id);
  // New ids stand at the end, so the oldest go: of 10003 ids the first three are erased.
  if (next.size() > kMaxIds) next.erase(next.begin(), next.end() - static_cast<long>(kMaxIds));
  if (next != m_ids) {
    JexResult r = write(next);
    if (JexFailed(r)) return r;
    m_ids.swap(next);
  }
  m_earlier.swap(earlier);
  return JEX_S_OK;
}

JexResult JexSyncMapReceivedAdds::clear() {
  m_earlier.clear();
  if (m_ids.empty()) return JEX_S_OK;
  JexResult r = write({});
  if (JexSucceeded(r)) m_ids.clear();
  return r;
}
