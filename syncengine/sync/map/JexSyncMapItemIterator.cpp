/*
 * Steps through a sync map's entries in one of two ways, chosen once at construction. In file mode
 * fetch holds the entry at the current position, looking in the caches first so that a cached
 * object is handed out rather than a second copy, and getNext moves past it. In snapshot mode
 * getNext only walks a list of referenced entries. The destructor reports to the manager last, as
 * the manager may compact the file at that moment.
 */
#include "JexSyncMapItemIterator.h"

#include "JexAbstractFile.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMapItem.h"
#include "JexSyncMapItemManager.h"

JexSyncMapItemIterator::JexSyncMapItemIterator(JexSyncMapItemManager* manager) : m_manager(manager) {
  m_snapshotMode = manager->isFullRewriteMode();
  if (m_snapshotMode) {
    auto it = manager->m_lru.iterateItems();
    unsigned long position = 0;
    while (JexSyncMapItem* item = it.getNext(position)) m_snapshot.push_back(jexAddRef(item));
  } else {
    m_end = manager->getFileSize();
  }
}

JexSyncMapItemIterator::~JexSyncMapItemIterator() {
  for (JexSyncMapItem*& item : m_snapshot) jexRelease(item);
  jexRelease(m_held);
  m_manager->iteratorReleased();
}

bool JexSyncMapItemIterator::fetch() {
  jexRelease(m_held);
  while (m_position < m_end) {
    JexSyncMapItem* item = nullptr;
    unsigned long size = 0;
    if (m_manager->m_explicit.getItemAt(m_position, &item, nullptr, &size, nullptr) == JEX_S_OK ||
        m_manager->m_lru.getItemAt(m_position, &item, nullptr, &size, nullptr) == JEX_S_OK) {
      m_held = item;
      m_heldSize = static_cast<uint32_t>(size);
      return true;
    }
    uint32_t recordSize = 0;
    if (m_manager->readRecordAt(m_manager->m_map.get(), m_position, &item, &recordSize) != JEX_S_OK) return false;
    if (item) {
      m_held = item;
      m_heldSize = recordSize;
      return true;
    }
    m_position += recordSize;
  }
  return false;
}

// In file mode this fetches ahead, which releases the entry the last getNext handed out; a caller
// that still needs that one takes its own reference first. Asking again fetches nothing until
// getNext.
bool JexSyncMapItemIterator::hasNext() const {
  auto* self = const_cast<JexSyncMapItemIterator*>(this);
  if (m_snapshotMode) return m_index < m_snapshot.size();
  if (m_fetched) return true;
  if (!self->fetch()) return false;
  self->m_fetched = true;
  return true;
}

bool JexSyncMapItemIterator::getNext(void** out) {
  if (m_snapshotMode) {
    if (m_index >= m_snapshot.size()) return false;
    if (out) *out = m_snapshot[m_index];
    ++m_index;
    return true;
  }
  if (!m_fetched && !fetch()) return false;
  m_fetched = false;
  if (out) *out = m_held;
  m_position += m_heldSize;
  return true;
}

void JexSyncMapItemIterator::reset() {
  m_index = 0;
  m_position = 13;
  m_fetched = false;
  jexRelease(m_held);
}
