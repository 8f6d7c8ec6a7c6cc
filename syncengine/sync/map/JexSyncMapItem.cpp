#include "JexSyncMapItem.h"

#include "JexLogger.h"
#include "JexSyncItemIdentifier.h"

namespace {
JexLogger* logger() {
  thread_local JexLogger::Slot slot;
  return JexLogger::getLogger("Sync", slot);
}
}  // namespace

JexSyncMapItem::JexSyncMapItem(int32_t parentSyncId, int32_t syncId, JexSyncItemIdentifier* nativeId,
                               JexSyncItemChangeKey* changeKey, uint16_t dataType)
    : m_parent(parentSyncId),
      m_syncId(syncId),
      m_nativeId(jexAddRef(nativeId)),
      m_dataType(dataType),
      m_changeKey(jexAddRef(changeKey)) {}

JexSyncMapItem::~JexSyncMapItem() {
  jexRelease(m_changeKey);
  jexRelease(m_nativeId);
  removePendingChanges();
}

void JexSyncMapItem::setNativeId(JexSyncItemIdentifier* id) {
  for (JexSyncMapItem* item = this; item; item = item->m_next) {
    JexSyncItemIdentifier* old = item->m_nativeId;
    item->m_nativeId = jexAddRef(id);
    jexRelease(old);
  }
}

void JexSyncMapItem::setChangeKey(JexSyncItemChangeKey* key) {
  if (!key) return;
  JexSyncItemChangeKey* old = m_changeKey;
  m_changeKey = jexAddRef(key);
  jexRelease(old);
}

const JexSyncMapItem* JexSyncMapItem::getLatestItem() const {
  const JexSyncMapItem* item = this;
  while (item->m_next) item = item->m_next;
  return item;
}

void JexSyncMapItem::addPendingChange(JexSyncMapItem* change) {
  JexSyncMapItem* last = this;
  while (last->m_next) last = last->m_next;
  last->m_next = change;
}

JexResult JexSyncMapItem::removePendingChanges() {
  if (!m_next) return JEX_S_NOTHING_TO_DO;
  // Released one by one so a long chain does not recurse deeply.
  JexSyncMapItem* item = m_next;
  m_next = nullptr;
  while (item) {
    JexSyncMapItem* next = item->m_next;
    item->m_next = nullptr;
    item->release();
    item = next;
  }
  return JEX_S_OK;
}

JexResult JexSyncMapItem::takeCompleted(uint16_t lc, uint16_t rc, JexSyncMapItem** last) {
  if (!m_next) {
    logger()->trace("pendingChangeComplete - no pending items to flag as complete, ignoring completion request");
    return JEX_E_NOT_FOUND;
  }
  if (m_next->m_localCount > lc || m_next->m_remoteCount > rc) {
    logger()->warning(
        "Warning, pendingChangeComplete - (lcc: %ld, rcc: %ld) is older than first list entry (lcc: %ld, rcc: %ld) so "
        "nothing to complete, ignoring completion request",
        static_cast<long>(lc), static_cast<long>(rc), static_cast<long>(m_next->m_localCount),
        static_cast<long>(m_next->m_remoteCount));
    return JEX_E_NOT_FOUND;
  }
  while (m_next->m_next && m_next->m_next->m_localCount <= lc) {
    JexSyncMapItem* passed = m_next;
    m_next = passed->m_next;
    passed->m_next = nullptr;
    passed->release();
  }
  *last = m_next;
  m_next = (*last)->m_next;
  (*last)->m_next = nullptr;
  return JEX_S_OK;
}

JexResult JexSyncMapItem::pendingChangeComplete(uint16_t lc, uint16_t rc) {
  JexSyncMapItem* last = nullptr;
  JexResult r = takeCompleted(lc, rc, &last);
  if (JexFailed(r)) return r;
  JexSyncItemIdentifier* old = m_nativeId;
  m_nativeId = jexAddRef(last->m_nativeId);
  jexRelease(old);
  setChangeKey(last->m_changeKey);
  m_parent = last->m_parent;
  m_flags |= last->m_flags;
  last->release();
  return JEX_S_OK;
}

JexResult JexSyncMapItem::removePendingChange(uint16_t lc, uint16_t rc) {
  JexSyncMapItem* last = nullptr;
  JexResult r = takeCompleted(lc, rc, &last);
  if (JexFailed(r)) return r;
  last->release();
  return m_next ? JEX_S_OK : JEX_E_NOT_FOUND;
}
