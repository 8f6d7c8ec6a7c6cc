/*
 * Holds two levels of hash tables and manages the ownership of what is in them. The outer table
 * finds a contact's item by the content of its identifier, keeps one reference per key and owns
 * the items; each item owns heap copies of the parameters it remembers. Destructors and reading
 * from a stream go through the clearing methods, which free entries one by one. Both levels write
 * a count followed by key and content pairs, and read them back in the same order.
 */
#include "JexContactFieldMap.h"

#include <memory>
#include <string>
#include <vector>

#include "JexCollectionUtils.h"
#include "JexInputStream.h"
#include "JexOutputStream.h"
#include "JexSyncItemIdentifier.h"
#include "JexSyncServiceInfo.h"

namespace {
// Hashes the identifier's content, not its address, so that another object for the same contact
// finds the same entry. It has to agree with identifierCompare: equal identifiers need equal
// hashes.
uint32_t identifierHash(const void* id) { return id ? static_cast<const JexSyncItemIdentifier*>(id)->getHashCode() : 0; }
// Tells equal from different only. Two different identifiers give 1 in either order, so the result
// cannot be used for sorting.
int32_t identifierCompare(const void* a, const void* b) {
  if (a == b) return 0;
  // Exactly one side is null here, since two nulls were already equal above; this keeps null from
  // being dereferenced below.
  if (!a || !b) return a ? 1 : -1;
  return static_cast<const JexSyncItemIdentifier*>(a)->equals(
             const_cast<JexSyncItemIdentifier*>(static_cast<const JexSyncItemIdentifier*>(b)))
             ? 0
             : 1;
}
bool isEmptyParameter(const JexContactParameter& p) { return p.isNull() || p.JexObjectList::getSize() == 0; }

// Copies the keys out first, so callers can remove entries while looping without disturbing a live
// iterator. No iterator means no keys.
template <class K, class V>
std::vector<K> keysOf(JexHashTable<K, V>& table) {
  std::vector<K> keys;
  std::unique_ptr<JexIterator<K>> it(table.iterateKeys());
  K key{};
  while (it && it->getNext(&key)) keys.push_back(key);
  return keys;
}
}  // namespace

// ---- item ----

JexContactFieldMapItem::JexContactFieldMapItem() : m_fields(JexSimpleHashCodeFunction, JexSimpleComparatorFunction) {
  m_fields.initialize();
}

JexContactFieldMapItem::~JexContactFieldMapItem() { clearAllMappings(); }

void JexContactFieldMapItem::getFieldParameters(uint32_t field, JexContactParameter& parameter) const {
  JexContactParameter* stored = nullptr;
  if (m_fields.get(field, &stored) && stored) parameter = *stored;
}

void JexContactFieldMapItem::mapFieldParameters(uint32_t field, const JexContactParameter& parameter,
                                                const JexContactParameter& reference) {
  // The sizes are compared as well because equivalent() ignores repetition: HOME and HOME,HOME are
  // equivalent but count as different here, so the parameter is remembered.
  bool same = isEmptyParameter(parameter) ? isEmptyParameter(reference)
                                          : !isEmptyParameter(reference) &&
                                                parameter.JexObjectList::getSize() == reference.JexObjectList::getSize() &&
                                                parameter.equivalent(reference);
  if (same) {
    unmapFieldParameters(field);
    return;
  }
  // The table stores a bare pointer, so it gets its own copy. A successful put hands back the
  // pointer it displaced, null for a new field, to be deleted; after a failed one the copy still
  // belongs to this method.
  auto* copy = new JexContactParameter(parameter);
  JexContactParameter* old = nullptr;
  if (m_fields.put(field, copy, &old))
    delete old;
  else
    delete copy;
}

bool JexContactFieldMapItem::unmapFieldParameters(uint32_t field) {
  JexContactParameter* old = nullptr;
  if (!m_fields.remove(field, &old)) return false;
  delete old;
  return true;
}

void JexContactFieldMapItem::clearAllMappings() {
  for (uint32_t field : keysOf(m_fields)) unmapFieldParameters(field);
}

// Writes the number of fields, then each field number with its parameter, and stops at the first
// failure.
JexResult JexContactFieldMapItem::serialize(JexOutputStream* out) const {
  std::vector<uint32_t> fields = keysOf(m_fields);
  JexResult r = out->writeInt(static_cast<uint32_t>(fields.size()));
  for (size_t i = 0; i < fields.size() && !JexFailed(r); ++i) {
    JexContactParameter* parameter = nullptr;
    m_fields.get(fields[i], &parameter);
    r = out->writeInt(fields[i]);
    // A null pointer is still written, as a null object, so that the entries stay in step with the
    // count.
    if (!JexFailed(r)) r = parameter ? parameter->serializeAll(out) : JexObject().serializeAll(out);
  }
  return r;
}

// Old mappings are gone even if reading then fails, and the fields read before the failure stay.
JexResult JexContactFieldMapItem::deserialize(JexInputStream* in) {
  clearAllMappings();
  uint32_t count = 0;
  JexResult r = in->readInt(&count);
  for (uint32_t i = 0; i < count && !JexFailed(r); ++i) {
    uint32_t field = 0;
    r = in->readInt(&field);
    if (JexFailed(r)) break;
    JexObject value = JexObject::createFromStream(in, &r);
    if (JexFailed(r)) break;
    auto* parameter = new JexContactParameter(value);
    // If the stream repeats a field, the later parameter wins and the earlier one is deleted.
    JexContactParameter* old = nullptr;
    if (m_fields.put(field, parameter, &old))
      delete old;
    else
      delete parameter;
  }
  return r;
}

JexString JexContactFieldMapItem::toString() const {
  JexString text(u"{");
  bool first = true;
  for (uint32_t field : keysOf(m_fields)) {
    JexContactParameter* parameter = nullptr;
    m_fields.get(field, &parameter);
    std::string number = (first ? "" : ", ") + std::to_string(field) + "=";
    text.append(number.c_str(), -1, JexStringEncoding::UTF8);
    if (parameter) text.append(parameter->toString());
    first = false;
  }
  text.append(u'}');
  return text;
}

// ---- map ----

JexContactFieldMap::JexContactFieldMap(JexSyncServiceInfo* serviceInfo)
    : m_serviceInfo(serviceInfo), m_items(identifierHash, identifierCompare) {
  m_items.initialize();
}

JexContactFieldMap::~JexContactFieldMap() { clear(); }

// A created item belongs to the map at once. The returned pointer is good only until that contact
// is removed, replaced or cleared.
JexContactFieldMapItem* JexContactFieldMap::getContactItem(JexSyncItemIdentifier* id, bool create) {
  JexContactFieldMapItem* item = nullptr;
  if (id && m_items.get(id, &item)) return item;
  if (!create || !id) return nullptr;
  item = new JexContactFieldMapItem();
  if (!put(id, item)) {
    delete item;
    return nullptr;
  }
  return item;
}

bool JexContactFieldMap::put(JexSyncItemIdentifier* id, JexContactFieldMapItem* item, JexContactFieldMapItem** oldItem,
                             JexSyncItemIdentifier** oldId) {
  if (!id) return false;
  JexContactFieldMapItem* replaced = nullptr;
  JexSyncItemIdentifier* replacedId = nullptr;
  // On failure no reference has been taken and the caller still owns the item, which is why
  // getContactItem deletes it.
  if (!m_items.put(id, item, &replaced, &replacedId)) return false;
  // Must precede the release below: if the same identifier object is put again, its count goes up
  // before it goes down and cannot reach zero in between.
  id->addRef();
  // Putting the item that is already stored must not delete it, hence the comparison with the
  // replaced one.
  if (oldItem)
    *oldItem = replaced;
  else if (replaced != item)
    delete replaced;
  if (oldId)
    *oldId = replacedId;
  else if (replacedId)
    replacedId->release();
  return true;
}

// The reference given up is that of the identifier the table returns, which may be another object
// than the equal one passed in. A caller asking for the key or item takes over the map's reference
// or ownership.
bool JexContactFieldMap::remove(JexSyncItemIdentifier* id, JexContactFieldMapItem** item, JexSyncItemIdentifier** key) {
  JexContactFieldMapItem* removed = nullptr;
  JexSyncItemIdentifier* removedKey = nullptr;
  if (!id || !m_items.remove(id, &removed, &removedKey)) return false;
  if (item)
    *item = removed;
  else
    delete removed;
  if (key)
    *key = removedKey;
  else if (removedKey)
    removedKey->release();
  return true;
}

// Each identifier is released only in its own remove call, so the remaining pointers in the key
// snapshot stay valid.
void JexContactFieldMap::clear() {
  for (JexSyncItemIdentifier* id : keysOf(m_items)) remove(id);
}

// The layout is the version 1, the number of contacts, then each identifier directly followed by
// its item.
JexResult JexContactFieldMap::serialize(JexOutputStream* out) const {
  std::vector<JexSyncItemIdentifier*> ids = keysOf(m_items);
  JexResult r = out->writeInt(1);
  if (!JexFailed(r)) r = out->writeInt(static_cast<uint32_t>(ids.size()));
  for (size_t i = 0; i < ids.size() && !JexFailed(r); ++i) {
    JexContactFieldMapItem* item = nullptr;
    m_items.get(ids[i], &item);
    r = ids[i]->serialize(out);
    if (!JexFailed(r)) r = item->serialize(out);
  }
  return r;
}

JexResult JexContactFieldMap::deserialize(JexInputStream* in) {
  clear();
  int32_t version = 0;
  JexResult r = in->readInt(&version);
  if (JexFailed(r)) return r;
  // Checked before anything else is read, since another version could be laid out differently. The
  // map has been emptied by then.
  if (version != 1) return JEX_E_INVALID_PARAMETER;
  uint32_t count = 0;
  r = in->readInt(&count);
  for (uint32_t i = 0; i < count && !JexFailed(r); ++i) {
    JexSyncItemIdentifier* id = m_serviceInfo ? m_serviceInfo->createPlatformIdFromStream(101, in, &r) : nullptr;
    if (!id) break;
    auto* item = new JexContactFieldMapItem();
    r = item->deserialize(in);
    // The item is not in the map on this path, so it is freed here along with the local reference;
    // contacts stored earlier remain.
    if (JexFailed(r) || !put(id, item)) {
      delete item;
      id->release();
      break;
    }
    // The map took its own reference in put, so the one from creation is dropped.
    id->release();
  }
  return r;
}
