// The ordered list of values.

#include "JexObjectList.h"

#include <cstdlib>
#include <new>

#include "JexArrayMap.h"
#include "JexBinaryWriter.h"
#include "JexInputStream.h"
#include "JexIntArrayMap.h"
#include "JexNumbers.h"
#include "JexOutputStream.h"
#include "JexRecordPrefetch.h"
#include "JexString.h"
#include "JexWriter.h"

JexObjectListData::JexObjectListData() : m_items(m_inline), m_size(0), m_capacity(kInlineItems) {}

JexObjectListData::~JexObjectListData() {
  // Released front to back with the records ahead fetched early.
  JexRecordPrefetch::ListPass ahead(m_items, m_size);
  for (uint32_t i = 0; i < m_size; ++i) {
    ahead.at(i);
    JexObject().swap(m_items[i]);
  }
  // The slots from the size on are null handles: nothing of theirs to end.
  if (m_items != m_inline) std::free(m_items);
}

JexObjectData* JexObjectListData::clone() const { return deepClone(); }

JexObjectListData* JexObjectListData::deepClone() const {
  JexObjectListData* copy = new (std::nothrow) JexObjectListData();
  if (!copy) return nullptr;
  if (JexFailed(copy->reserve(m_size))) {
    copy->release();
    return nullptr;
  }
  for (uint32_t i = 0; i < m_size; ++i) {
    // Lists and maps clone deeply through their own clone.
    if (JexFailed(copy->add(m_items[i].clone()))) {
      copy->release();
      return nullptr;
    }
  }
  return copy;
}

int32_t JexObjectListData::compare(const JexObjectData* other) const {
  if (other->getType() != getType()) return 1;
  const JexObjectListData* o = static_cast<const JexObjectListData*>(other);
  if (o->m_size != m_size) return 1;
  for (uint32_t i = 0; i < m_size; ++i) {
    if (m_items[i].getType() != o->m_items[i].getType()) return 1;
    if (!m_items[i].equals(o->m_items[i])) return 1;
  }
  return 0;
}

JexResult JexObjectListData::serializeAll(JexOutputStream* out) const {
  JexBinaryWriter writer(out);
  writer.value(this);
  return writer.finish();
}

JexResult JexObjectListData::serializeData(JexOutputStream* out) const {
  JexBinaryWriter writer(out);
  writer.listData(*this);
  return writer.finish();
}

JexResult JexObjectListData::appendDataToString(JexString& text) const {
  text.append(u'[');
  for (uint32_t i = 0; i < m_size; ++i) {
    if (i) text.append(u", ");
    m_items[i].appendToString(text);
  }
  text.append(u']');
  return JEX_S_OK;
}

void JexObjectListData::dump(JexWriter& writer) const {
  writer.openElement(u"list", nullptr, true);
  for (uint32_t i = 0; i < m_size; ++i) m_items[i].dump(writer);
  writer.closeElement(true);
}

JexResult JexObjectListData::ensureSpace(uint32_t count) {
  uint32_t free = m_capacity - m_size;
  if (free >= count) return JEX_S_OK;
  // Geometric growth keeps appending linear: the capacity at least doubles
  // (16 more at the least) and always makes room for count more.
  uint64_t needed = static_cast<uint64_t>(m_size) + count;
  uint64_t grown = static_cast<uint64_t>(m_capacity) + (m_capacity < 16 ? 16 : m_capacity);
  if (grown < needed) grown = needed;
  if (grown > kMaxItems) grown = kMaxItems;
  if (needed > grown) return JEX_E_OUT_OF_MEMORY;
  return reserve(static_cast<uint32_t>(grown));
}

JexResult JexObjectListData::reserve(uint32_t capacity) {
  if (capacity <= m_capacity) return JEX_S_OK;
  if (capacity > kMaxItems) return JEX_E_OUT_OF_MEMORY;
  const size_t bytes = static_cast<size_t>(capacity) * sizeof(JexObject);
  const bool fromInline = m_items == m_inline;
  // Storage off the inline slots grows in place where the heap allows: a
  // handle is its table pointer and its block's, so its bytes move as they
  // are and no reference count changes (a failed growth keeps the old).
  void* room = fromInline ? std::malloc(bytes) : std::realloc(static_cast<void*>(m_items), bytes);
  if (!room) return JEX_E_OUT_OF_MEMORY;
  JexObject* grown = static_cast<JexObject*>(room);
  for (uint32_t i = fromInline ? 0 : m_capacity; i < capacity; ++i) new (grown + i) JexObject();
  if (fromInline)
    for (uint32_t i = 0; i < m_size; ++i) grown[i].swap(m_inline[i]);
  m_items = grown;
  m_capacity = capacity;
  return JEX_S_OK;
}

JexResult JexObjectListData::addGrown(const JexObject& value) {
  JexResult r = ensureSpace(1);
  if (JexFailed(r)) return r;
  m_items[m_size++].addObjectReference(value.getData());
  return JEX_S_OK;
}

JexResult JexObjectListData::insertAt(uint32_t index, const JexObject& value) {
  if (index > m_size) index = m_size;
  if (m_size == m_capacity) {
    JexResult r = ensureSpace(1);
    if (JexFailed(r)) return r;
  }
  for (uint32_t p = m_size; p > index; --p) m_items[p].swap(m_items[p - 1]);
  m_items[index] = value;
  ++m_size;
  return JEX_S_OK;
}

JexObject JexObjectListData::removeAt(uint32_t index) {
  if (index >= m_size) return JexObject();
  JexObject removed;
  removed.swap(m_items[index]);
  for (uint32_t p = index + 1; p < m_size; ++p) m_items[p - 1].swap(m_items[p]);
  --m_size;
  return removed;
}

void JexObjectListData::clear() {
  for (uint32_t i = 0; i < m_size; ++i) m_items[i] = JexObject();
  m_size = 0;
}

void JexObjectListData::reverse() {
  if (m_size < 2) return;
  for (uint32_t i = 0; i < m_size - 1 - i; ++i) {
    JexObject t(m_items[i]);
    m_items[i] = m_items[m_size - 1 - i];
    m_items[m_size - 1 - i] = t;
  }
}

JexResult JexObjectListData::appendList(const JexObjectListData* other) {
  // A copy of the handles keeps appending a list to itself well-defined.
  uint32_t n = other->m_size;
  JexResult r = reserve(m_size + n);
  if (JexFailed(r)) return r;
  for (uint32_t i = 0; i < n; ++i) {
    r = add(JexObject(other->m_items[i]));
    if (JexFailed(r)) return r;
  }
  return JEX_S_OK;
}

JexObjectListData* JexObjectListData::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  uint32_t count = 0;
  *result = in->readInt(&count);
  if (JexFailed(*result)) return nullptr;
  // Every element takes at least one byte, so the count cannot exceed what
  // the stream still holds. Room for all of them is made at once when the
  // stream's length is known; otherwise for a bounded number.
  uint32_t bound = in->remainingBound();
  if (count > bound) {
    *result = JEX_E_NOT_ENOUGH_DATA;
    return nullptr;
  }
  uint32_t room = (bound != 0xFFFFFFFFu || count < 4096) ? count : 4096;
  JexObjectListData* list = new (std::nothrow) JexObjectListData();
  if (!list || JexFailed(list->reserve(room))) {
    if (list) list->release();
    *result = JEX_E_OUT_OF_MEMORY;
    return nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) {
    JexObject element = JexObject::createFromStream(in, result, depth + 1);
    if (!JexFailed(*result)) *result = list->add(element);
    if (JexFailed(*result)) {
      list->release();
      return nullptr;
    }
  }
  return list;
}

JexObjectList::JexObjectList() : JexObject(new (std::nothrow) JexObjectListData()) {}

JexObjectList::JexObjectList(uint32_t capacity) : JexObject(new (std::nothrow) JexObjectListData()) {
  if (m_data) listData()->ensureSpace(capacity);
}

JexObjectList& JexObjectList::operator=(const JexObjectList& other) {
  addObjectReference(other.m_data);
  return *this;
}

JexObject& JexObjectList::operator=(const JexObject& other) {
  addObjectReference(other.getData());
  return *this;
}

JexObject JexObjectList::getAt(uint32_t index) const {
  return index < listData()->m_size ? listData()->m_items[index] : JexObject();
}

bool JexObjectList::getBooleanAt(uint32_t index, bool fallback) const {
  return JexNumberValueOr<JexBoolean>(getAt(index), JEX_TYPE_BOOLEAN, fallback);
}

int16_t JexObjectList::getShortAt(uint32_t index, int16_t fallback) const {
  return JexNumberValueOr<JexShort>(getAt(index), JEX_TYPE_SHORT, fallback);
}

int32_t JexObjectList::getIntAt(uint32_t index, int32_t fallback) const {
  return JexNumberValueOr<JexInteger>(getAt(index), JEX_TYPE_INT, fallback);
}

int64_t JexObjectList::getLongAt(uint32_t index, int64_t fallback) const {
  return JexNumberValueOr<JexLong>(getAt(index), JEX_TYPE_LONG, fallback);
}

JexResult JexObjectList::addInt(uint32_t value) { return add(JexInteger(static_cast<int32_t>(value))); }
JexResult JexObjectList::addShort(uint16_t value) { return add(JexShort(static_cast<int16_t>(value))); }
JexResult JexObjectList::addLong(uint64_t value) { return add(JexLong(static_cast<int64_t>(value))); }

JexResult JexObjectList::setAt(uint32_t index, const JexObject& value) {
  if (index >= listData()->m_size) return JEX_E_INVALID_PARAMETER;
  listData()->m_items[index] = value;
  return JEX_S_OK;
}

JexResult JexObjectList::setIntAt(uint32_t index, uint32_t value) { return setAt(index, JexInteger(static_cast<int32_t>(value))); }

uint32_t JexObjectList::getSortedIndexFor(const JexObject& value, bool ascending) const {
  uint32_t n = listData()->m_size;
  if (n == 0) return 0;
  const JexObject* items = listData()->m_items;
  int32_t last = value.compare(items[n - 1]);
  int32_t first = value.compare(items[0]);
  if (ascending ? last > 0 : last < 0) return n;
  if (ascending ? first <= 0 : first >= 0) return 0;
  uint32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    int32_t c = value.compare(items[mid]);
    if (c == 0) return mid;
    if (ascending ? c < 0 : c > 0) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

JexResult JexObjectList::insertSorted(const JexObject& value, bool ascending) {
  return insertAt(getSortedIndexFor(value, ascending), value);
}

JexObjectList JexObjectList::deepClone() const {
  return m_data ? JexObjectList(listData()->deepClone()) : JexObjectList(JexObject());
}

JexObjectList JexObjectList::createFromDataStream(JexInputStream* in, JexResult* result) {
  return createFromDataStream(in, result, 0);
}

JexObjectList JexObjectList::createFromDataStream(JexInputStream* in, JexResult* result, uint32_t depth) {
  return JexObjectList(JexObjectListData::createFromDataStream(in, result, depth));
}
