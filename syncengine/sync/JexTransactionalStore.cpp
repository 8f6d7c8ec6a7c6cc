#include "JexTransactionalStore.h"

#include <cstring>
#include <new>
#include <vector>

#include "JexAbstractFile.h"
#include "JexBlob.h"
#include "JexFileUtils.h"
#include "JexInputStream.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexOutputStream.h"
#include "JexString.h"

namespace {
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("sync.txlog", slot);
}

JexString keyOf(const char* key) {
  return JexString(key, static_cast<int32_t>(std::strlen(key)), JexStringEncoding::ISO88591);
}

// A delete counts as done when it succeeded or left no error behind.
JexResult deleteResult(JexAbstractFile* file) {
  if (file->deleteFile(true)) return JEX_S_OK;
  return file->getLastErrorCode();
}

// True when both are the same immutable number or flag. Texts, blobs,
// lists and maps are shared handles a caller may have changed in place
// (the held one is then the changed one): they always count as new.
bool holdsScalar(const JexObject& held, const JexObject& value) {
  const JexObjectType type = value.getType();
  const bool scalar = type == JEX_TYPE_BOOLEAN || type == JEX_TYPE_SHORT || type == JEX_TYPE_INT || type == JEX_TYPE_LONG;
  return scalar && held.getType() == type && held.equals(value);
}

JexResult writeObject(const JexObject& value, JexOutputStream& out) {
  if (value.getType() == JEX_TYPE_BLOB) {
    JexBlob blob(value);
    return blob.getSize() == 0 ? JEX_S_OK : out.write(blob.getData(), blob.getSize());
  }
  return value.serializeAll(&out);
}

// Reads the stream to its end (steps of up to 256 bytes) into a blob.
JexResult readBlob(JexInputStream& in, JexBlob& blob) {
  std::vector<uint8_t> bytes;
  bytes.reserve(1024);
  uint8_t step[256];
  for (;;) {
    uint32_t got = 0;
    JexResult r = in.read(step, sizeof step, &got);
    if (r == JEX_S_END_OF_STREAM || (r == JEX_S_OK && got == 0)) break;
    if (r != JEX_S_OK) return r;
    bytes.insert(bytes.end(), step, step + got);
  }
  blob = JexBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return JEX_S_OK;
}
}  // namespace

JexTransactionalStore::JexTransactionalStore(JexAbstractFile* primary, JexAbstractFile* temporary)
    : m_primary(primary), m_temporary(temporary) {}

JexTransactionalStore::~JexTransactionalStore() = default;

JexObject JexTransactionalStore::get(const char* key) { return m_map.get(keyOf(key)); }

JexResult JexTransactionalStore::get(const char* key, JexOutputStream& out) {
  JexObject value = get(key);
  if (value.isNull()) return JEX_E_NOT_FOUND;
  return writeObject(value, out);
}

JexResult JexTransactionalStore::put(const char* key, const JexObject& value) {
  JexString name = keyOf(key);
  // Setting a flag or counter to what it holds is common (a connect clears
  // flags that are clear already); it must not cost a synced rewrite.
  if (holdsScalar(m_map.get(name), value)) return JEX_S_OK;
  m_map.put(name, value);
  m_dirty = true;
  return JEX_S_OK;
}

JexResult JexTransactionalStore::put(const char* key, JexInputStream& in) {
  JexBlob blob;
  JexResult r = readBlob(in, blob);
  return r != JEX_S_OK ? r : put(key, blob);
}

JexResult JexTransactionalStore::remove(const char* key) {
  m_map.remove(keyOf(key));
  m_dirty = true;
  return JEX_S_OK;
}

JexResult JexTransactionalStore::commit() {
  if (!m_dirty) return JEX_S_OK;
  // The temporary file is the aside copy: written in place, verified, then
  // renamed over the primary (a cut write of it fails the verification).
  JexResult r = JexFileUtils::writeToBinaryFileInPlace(m_temporary.get(), m_map);
  if (r == JEX_S_OK) r = JexFileUtils::verifyBinaryFile(m_temporary.get());
  if (r == JEX_S_OK) {
    r = renameTemporary();
  } else {
    // A cut write holds nothing to go back to, and on a full storage it
    // would hold the space the next try (or another store) needs.
    m_temporary->close();
    m_temporary->deleteFile(false);
  }
  if (r != JEX_S_OK) logger()->error("Failed to commit the store '%lls': %#x", m_primary->getFullFileName().c_str(), r);
  m_dirty = r != JEX_S_OK;
  return r;
}

// In one step over the primary, which is never deleted first, and synced.
JexResult JexTransactionalStore::renameTemporary() {
  m_primary->close();
  JexResult r = m_primary->renameOver(m_temporary->getFullFileName().c_str(), m_primary->getFullFileName().c_str());
  return r == JEX_S_OK ? m_primary->syncFolder() : r;
}

JexResult JexTransactionalStore::rollback() {
  if (!m_dirty) return JEX_S_OK;
  bool primary = m_primary->exists();
  bool temporary = m_temporary->exists();
  JexResult r = JEX_S_OK;
  if (temporary) {
    // A verified temporary file holds a newer complete content than the
    // primary: it wins. An unverified one is a cut write and goes.
    if (JexFileUtils::verifyBinaryFile(m_temporary.get()) == JEX_S_OK) {
      r = renameTemporary();
      if (r != JEX_S_OK) return r;
      primary = true;
    } else if ((r = deleteResult(m_temporary.get())) != JEX_S_OK) {
      // Alone it is a cut first commit: nothing was committed yet.
      return r;
    }
  }
  if (!primary) {
    // A new store is empty until its first commit writes it: no file
    // stands for an empty map.
    m_map = JexArrayMap();
    m_dirty = false;
    return JEX_S_OK;
  }
  r = readPrimary();
  if (r == JEX_S_OK) {
    m_dirty = false;
    return r;
  }
  // Unreadable with nothing to fall back on: keep the damaged file for
  // inspection, start empty and make the owner fetch everything again.
  logger()->error("The store '%lls' is corrupt (%#x); it was moved aside and starts empty",
                  m_primary->getFullFileName().c_str(), r);
  if ((r = moveAside(m_primary.get())) != JEX_S_OK) return r;
  m_fullRefreshRequired = true;
  m_map = JexArrayMap();
  m_dirty = true;
  return commit();
}

JexResult JexTransactionalStore::readPrimary() {
  JexObject content;
  JexResult r = JexFileUtils::readFromBinaryFile(m_primary.get(), content);
  if (r != JEX_S_OK) return JexFailed(r) ? r : JEX_E_PERSISTENCE_CORRUPTED;
  if (content.getType() != JEX_TYPE_MAP) return JEX_E_PERSISTENCE_CORRUPTED;
  m_map = JexArrayMap(content);
  return JEX_S_OK;
}

JexResult JexTransactionalStore::moveAside(JexAbstractFile* file) {
  JexString from = file->getFullFileName();
  JexString to(from.c_str(), static_cast<int32_t>(from.getLength()));
  to.append(u".bad");
  std::unique_ptr<JexAbstractFile> older(JexAbstractFile::instantiate(to.c_str()));
  if (older && older->exists() && deleteResult(older.get()) != JEX_S_OK) return older->getLastErrorCode();
  return file->rename(from.c_str(), to.c_str());
}

JexObject JexMemTransactionalStore::get(const char* key) {
  JexString k = keyOf(key);
  if (m_puts.containsKey(k)) return m_puts.get(k);
  if (m_removals.containsKey(k)) return JexObject();
  return m_committed.get(k);
}

JexResult JexMemTransactionalStore::get(const char* key, JexOutputStream& out) {
  JexObject value = get(key);
  if (value.isNull()) return JEX_E_NOT_FOUND;
  return writeObject(value, out);
}

JexResult JexMemTransactionalStore::put(const char* key, const JexObject& value) {
  JexString k = keyOf(key);
  m_puts.put(k, value);
  m_removals.remove(k);
  m_dirty = true;
  return JEX_S_OK;
}

JexResult JexMemTransactionalStore::put(const char* key, JexInputStream& in) {
  JexBlob blob;
  JexResult r = readBlob(in, blob);
  return r != JEX_S_OK ? r : put(key, blob);
}

JexResult JexMemTransactionalStore::remove(const char* key) {
  JexString k = keyOf(key);
  m_puts.remove(k);
  m_removals.put(k, JexBoolean(true));
  m_dirty = true;
  return JEX_S_OK;
}

JexResult JexMemTransactionalStore::commit() {
  if (!m_dirty) return JEX_S_OK;
  for (int32_t i = 0; i < m_puts.getSize(); ++i) m_committed.put(m_puts.getKeyAt(i), m_puts.getAt(i));
  for (int32_t i = 0; i < m_removals.getSize(); ++i) m_committed.remove(m_removals.getKeyAt(i));
  m_puts.clear();
  m_removals.clear();
  m_dirty = false;
  return JEX_S_OK;
}

JexResult JexMemTransactionalStore::rollback() {
  if (!m_dirty) return JEX_S_OK;
  m_puts.clear();
  m_removals.clear();
  m_dirty = false;
  return JEX_S_OK;
}

JexResult createJexTransactionalStore(JexAbstractFile* primary, JexAbstractFile* temporary,
                                      IJexTransactionalStore** out) {
  if (primary == nullptr || temporary == nullptr || out == nullptr) return JEX_E_INVALID_PARAMETER;
  JexTransactionalStore* store = new (std::nothrow) JexTransactionalStore(primary, temporary);
  if (store == nullptr) return JEX_E_OUT_OF_MEMORY;
  JexResult r = store->open();
  if (r != JEX_S_OK) {
    delete store;
    *out = nullptr;
    return r;
  }
  *out = store;
  return JEX_S_OK;
}

JexResult createJexMemTransactionalStore(IJexTransactionalStore** out) {
  if (out == nullptr) return JEX_E_INVALID_PARAMETER;
  *out = new (std::nothrow) JexMemTransactionalStore();
  return *out == nullptr ? JEX_E_OUT_OF_MEMORY : JEX_S_OK;
}

void destroyJexTransactionalStore(IJexTransactionalStore* store) { delete store; }
