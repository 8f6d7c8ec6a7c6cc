#include "JexSyncMapItemCache.h"

#include <vector>

#include "JexString.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncMapItem.h"
#include "JexWriter.h"

size_t JexSyncItemIdentifierHash::operator()(JexSyncItemIdentifier* id) const { return id ? id->getHashCode() : 0; }

bool JexSyncItemIdentifierEqual::operator()(JexSyncItemIdentifier* a, JexSyncItemIdentifier* b) const {
  if (a == b) return true;
  return a && b && a->equals(b);
}

ItemCache::JexSyncMapItemLinkedItem::~JexSyncMapItemLinkedItem() {
  jexRelease(nativeId);
  jexRelease(item);
}

ItemCache::~ItemCache() { ItemCache::clear(); }

ItemCache::JexSyncMapItemLinkedItem* ItemCache::link(JexSyncMapItem* item, unsigned long position,
                                                     unsigned long size) {
  auto* linked = new JexSyncMapItemLinkedItem{jexAddRef(item), jexAddRef(item->getNativeId()),
                                              static_cast<uint32_t>(position), static_cast<uint32_t>(size)};
  m_bySyncId[item->getSyncId()] = linked;
  m_byPosition[linked->position] = linked;
  if (linked->nativeId) m_byNativeId[linked->nativeId] = linked;
  return linked;
}

void ItemCache::unlink(JexSyncMapItemLinkedItem* linked) {
  m_bySyncId.erase(linked->item->getSyncId());
  auto at = m_byPosition.find(linked->position);
  if (at != m_byPosition.end() && at->second == linked) m_byPosition.erase(at);
  if (linked->nativeId) {
    auto id = m_byNativeId.find(linked->nativeId);
    if (id != m_byNativeId.end() && id->second == linked) m_byNativeId.erase(id);
  }
}

bool ItemCache::addItem(JexSyncMapItem* item, unsigned long position, unsigned long size) {
  if (JexSyncMapItemLinkedItem* old = getLinkedItemForItem(item)) {
    unlink(old);
    delete old;
  }
  link(item, position, size);
  return true;
}

bool ItemCache::removeItem(JexSyncMapItem* item) {
  if (!item) return true;
  JexSyncMapItemLinkedItem* linked = getLinkedItemForItem(item);
  if (!linked) return false;
  unlink(linked);
  delete linked;
  return true;
}

void ItemCache::clear() {
  std::vector<JexSyncMapItemLinkedItem*> all;
  all.reserve(m_bySyncId.size());
  for (auto& [id, linked] : m_bySyncId) all.push_back(linked);
  m_bySyncId.clear();
  m_byPosition.clear();
  m_byNativeId.clear();
  for (JexSyncMapItemLinkedItem* linked : all) delete linked;
}

JexResult ItemCache::answer(const JexSyncMapItemLinkedItem* linked, JexSyncMapItem** item,
                            JexSyncItemIdentifier** nativeId, unsigned long* size, unsigned long* position) {
  if (!linked) return JEX_E_NOT_FOUND;
  if (item) *item = jexAddRef(linked->item);
  if (nativeId) *nativeId = linked->nativeId;
  if (size) *size = linked->size;
  if (position) *position = linked->position;
  return JEX_S_OK;
}

JexResult ItemCache::getItem(JexSyncItemIdentifier* id, JexSyncMapItem** item, JexSyncItemIdentifier** nativeId,
                             unsigned long* size, unsigned long* position) const {
  auto found = id ? m_byNativeId.find(id) : m_byNativeId.end();
  return answer(found == m_byNativeId.end() ? nullptr : found->second, item, nativeId, size, position);
}

JexResult ItemCache::getItem(long syncId, JexSyncMapItem** item, JexSyncItemIdentifier** nativeId,
                             unsigned long* size, unsigned long* position) const {
  auto found = m_bySyncId.find(static_cast<int32_t>(syncId));
  return answer(found == m_bySyncId.end() ? nullptr : found->second, item, nativeId, size, position);
}

JexResult ItemCache::getItemAt(unsigned long filePosition, JexSyncMapItem** item, JexSyncItemIdentifier** nativeId,
                               unsigned long* size, unsigned long* position) const {
  auto found = m_byPosition.find(static_cast<uint32_t>(filePosition));
  return answer(found == m_byPosition.end() ? nullptr : found->second, item, nativeId, size, position);
}

JexResult ItemCache::getItem(const JexSyncMapItem* entry, JexSyncItemIdentifier** nativeId, unsigned long* size,
                             unsigned long* position) const {
  return answer(getLinkedItemForItem(entry), nullptr, nativeId, size, position);
}

bool ItemCache::containsItem(const JexSyncMapItem* item) const { return getLinkedItemForItem(item) != nullptr; }

ItemCache::JexSyncMapItemLinkedItem* ItemCache::getLinkedItemForItem(const JexSyncMapItem* item) const {
  if (!item) return nullptr;
  auto found = m_bySyncId.find(item->getSyncId());
  return found == m_bySyncId.end() ? nullptr : found->second;
}

void ItemCache::repositionItem(JexSyncMapItem* item, unsigned long position, unsigned long size) {
  JexSyncMapItemLinkedItem* linked = getLinkedItemForItem(item);
  if (!linked) return;
  if (linked->position != position) {
    auto at = m_byPosition.find(linked->position);
    if (at != m_byPosition.end() && at->second == linked) m_byPosition.erase(at);
    linked->position = static_cast<uint32_t>(position);
    m_byPosition[linked->position] = linked;
  }
  linked->size = static_cast<uint32_t>(size);
}

void ItemCache::remapItemByNativeId(JexSyncMapItem* item) {
  JexSyncMapItemLinkedItem* linked = getLinkedItemForItem(item);
  if (!linked || linked->nativeId == item->getNativeId()) return;
  if (linked->nativeId) {
    auto id = m_byNativeId.find(linked->nativeId);
    if (id != m_byNativeId.end() && id->second == linked) m_byNativeId.erase(id);
    jexRelease(linked->nativeId);
  }
  linked->nativeId = jexAddRef(item->getNativeId());
  if (linked->nativeId) m_byNativeId[linked->nativeId] = linked;
}

void ItemCache::dumpItems(JexWriter& writer, const char16_t* prefix) const {
  writer.writeString(JexString(u"Dumping sync map cache, # items: "));
  writer.writeUnsigned(getCount());
  writer.writeString(JexString(prefix));
  for (auto& [id, linked] : m_bySyncId) {
    writer.writeString(JexString(u"pos: "));
    writer.writeUnsigned(linked->position);
    writer.writeString(JexString(u", sync id: "));
    writer.writeInt(id);
    writer.writeString(JexString(u", native id: "));
    writer.writeString(linked->nativeId ? linked->nativeId->serializeToString() : JexString(u"NULL"));
  }
}

void ItemLRUCache::detach(JexSyncMapItemLinkedItem* linked) {
  if (linked->previous) linked->previous->next = linked->next;
  else m_head = linked->next;
  if (linked->next) linked->next->previous = linked->previous;
  else m_tail = linked->previous;
  linked->next = linked->previous = nullptr;
}

void ItemLRUCache::removeTail() {
  JexSyncMapItemLinkedItem* tail = m_tail;
  if (!tail) return;
  detach(tail);
  unlink(tail);
  delete tail;
}

bool ItemLRUCache::removeItem(JexSyncMapItem* item) {
  JexSyncMapItemLinkedItem* linked = getLinkedItemForItem(item);
  if (!linked) return true;
  detach(linked);
  unlink(linked);
  delete linked;
  return true;
}

void ItemLRUCache::setCapacity(unsigned long capacity) {
  m_capacity = capacity < 2 ? 2 : static_cast<uint32_t>(capacity);
  while (getCount() > m_capacity) removeTail();
}

void ItemLRUCache::clear() {
  m_head = m_tail = nullptr;
  ItemCache::clear();
}

void ItemLRUCache::moveItemToHead(JexSyncMapItem* item, unsigned long position, unsigned long size) {
  JexSyncMapItemLinkedItem* linked = getLinkedItemForItem(item);
  if (linked) {
    detach(linked);
  } else {
    if (getCount() >= m_capacity) removeTail();
    linked = link(item, position, size);
  }
  linked->next = m_head;
  if (m_head) m_head->previous = linked;
  m_head = linked;
  if (!m_tail) m_tail = linked;
}

JexSyncMapItem* ItemLRUCache::iterator::getNext(unsigned long& position) {
  if (!m_at) return nullptr;
  JexSyncMapItemLinkedItem* at = m_at;
  m_at = at->next;
  position = at->position;
  return at->item;
}
