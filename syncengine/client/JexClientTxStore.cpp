// The client's own store files.

#include "JexClientTxStore.h"

#include <algorithm>
#include <new>
#include <vector>

#include "JexAbstractFile.h"
#include "JexLogger.h"
#include "JexTransactionalStore.h"

namespace {
JexLogger* storeLog() { return JexLogger::getLogger("qxapi"); }

JexString withSuffix(const JexString& path, const char16_t* suffix) {
  JexString result(path.c_str());
  result.append(suffix);
  return result;
}

bool deleteIfThere(const JexString& path) {
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(path.c_str()));
  return file && (!file->exists() || file->deleteFile(false));
}

// The depth of the holds, and the stores whose commit waits for their end.
int g_holds = 0;
std::vector<JexClientTxStore*>& heldStores() {
  static std::vector<JexClientTxStore*> stores;
  return stores;
}
}  // namespace

JexClientTxStore::JexClientTxStore(JexTransactionalStore* store, const JexString& primary)
    : m_store(store), m_primary(primary) {}

JexClientTxStore::~JexClientTxStore() {
  // What waited for the hold's end is written now.
  if (m_commitHeld) {
    std::vector<JexClientTxStore*>& held = heldStores();
    held.erase(std::remove(held.begin(), held.end(), this), held.end());
    commitNow();
  }
}

void JexClientTxStore::holdCommits() { ++g_holds; }

JexResult JexClientTxStore::releaseCommits() {
  if (g_holds == 0 || --g_holds > 0) return JEX_S_OK;
  JexResult first = JEX_S_OK;
  std::vector<JexClientTxStore*> held;
  held.swap(heldStores());
  for (JexClientTxStore* store : held) {
    store->m_commitHeld = false;
    const JexResult r = store->commitNow();
    if (JexFailed(r) && JexSucceeded(first)) first = r;
  }
  return first;
}

JexClientTxStore* JexClientTxStore::open(const JexString& primary, const JexString& scratch, JexResult* out) {
  JexAbstractFile* main = JexAbstractFile::instantiate(primary.c_str());
  JexAbstractFile* temporary = JexAbstractFile::instantiate(scratch.c_str());
  if (!main || !temporary) {
    delete main;
    delete temporary;
    *out = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  std::unique_ptr<JexTransactionalStore> store(new (std::nothrow) JexTransactionalStore(main, temporary));
  if (!store) {
    *out = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  *out = store->open();
  if (JexFailed(*out)) return nullptr;
  JexClientTxStore* opened = new (std::nothrow) JexClientTxStore(store.get(), primary);
  if (!opened) {
    *out = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  JexTransactionalStore* inner = store.release();
  if (inner->isFullRefreshRequired()) {
    // The store moved the unreadable file to "<name>.bad"; it stays for
    // inspection under the client's own name, and the engine starts empty.
    opened->m_wasCorrupt = true;
    const JexString bad = withSuffix(primary, u".bad"), corrupt = withSuffix(primary, u".corrupt");
    std::unique_ptr<JexAbstractFile> moved(JexAbstractFile::instantiate(bad.c_str()));
    if (moved && moved->exists() && deleteIfThere(corrupt)) moved->rename(bad.c_str(), corrupt.c_str());
    if (JexLogger* log = storeLog()) log->error("** store %ws was corrupt: kept as %ws, starting empty", primary.c_str(), corrupt.c_str());
  }
  opened->protect();
  return opened;
}

JexResult JexClientTxStore::get(const char* key, JexOutputStream& out) { return m_store->get(key, out); }
JexObject JexClientTxStore::get(const char* key) { return m_store->get(key); }
JexResult JexClientTxStore::put(const char* key, JexInputStream& in) { return m_store->put(key, in); }
JexResult JexClientTxStore::put(const char* key, const JexObject& value) { return m_store->put(key, value); }
JexResult JexClientTxStore::remove(const char* key) { return m_store->remove(key); }

JexResult JexClientTxStore::commit() {
  if (g_holds > 0) {
    if (!m_commitHeld && m_store->hasChanges()) {
      m_commitHeld = true;
      heldStores().push_back(this);
    }
    return JEX_S_OK;
  }
  return commitNow();
}

JexResult JexClientTxStore::commitNow() {
  // A commit with nothing to write leaves the file as the last one left it.
  const bool writes = m_store->hasChanges();
  JexResult result = m_store->commit();
  if (writes) protect();
  return result;
}

JexResult JexClientTxStore::rollback() {
  // What a held commit took stays: it is written before going back to it.
  if (m_commitHeld) {
    std::vector<JexClientTxStore*>& held = heldStores();
    held.erase(std::remove(held.begin(), held.end(), this), held.end());
    m_commitHeld = false;
    commitNow();
  }
  JexResult result = m_store->rollback();
  protect();
  return result;
}

void JexClientTxStore::protect() {
  std::unique_ptr<JexAbstractFile> file(JexAbstractFile::instantiate(m_primary.c_str()));
  if (file && file->exists()) file->setOwnerOnly();
}

JexResult JexClientTxStore::keepAside() {
  std::unique_ptr<JexAbstractFile> from(JexAbstractFile::instantiate(m_primary.c_str()));
  const JexString target = withSuffix(m_primary, u".corrupt");
  std::unique_ptr<JexAbstractFile> to(JexAbstractFile::instantiate(target.c_str()));
  if (!from || !to) return JEX_E_OUT_OF_MEMORY;
  if (!from->open(0, JexAbstractFile::kAccessRead, 0)) return from->getLastErrorCode();
  if (!to->create(1, JexAbstractFile::kAccessWrite, 0)) return to->getLastErrorCode();
  to->setOwnerOnly();
  uint8_t buffer[4096];
  JexResult result = JEX_S_OK;
  for (int32_t got; (got = from->read(buffer, sizeof buffer)) > 0;) {
    if (to->write(buffer, got) != got) {
      result = to->getLastErrorCode();
      break;
    }
  }
  if (JexSucceeded(result)) result = to->flush();
  to->close();
  from->close();
  if (JexLogger* log = storeLog()) log->error("** store %ws kept as %ws before it is repaired", m_primary.c_str(), target.c_str());
  return result;
}
