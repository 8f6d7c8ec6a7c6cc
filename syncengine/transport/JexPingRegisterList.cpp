/*
 * Looks up, adds and removes service registrations kept as integer-keyed records in a list. List
 * operations go through getRegisterInfo, a linear search that skips entries of other types and
 * yields the first match with its index. Adding uses that index to refuse duplicates, removing
 * uses it to choose the entry, and the account check tests the found record. The record getters
 * fall back to 0 or empty text when the object isn't an integer map, so an empty search result can
 * still be queried.
 */
#include "JexPingRegisterList.h"

namespace {
bool hasText(const JexString& text) { return !text.isNull() && text.getLength() > 0; }

// Null equals only null here, so a null text doesn't match an empty one.
bool sameText(const JexString& a, const JexString& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  return a.equalsIgnoreCase(b);
}
}  // namespace

int32_t JexPingRegisterInfo::getStatus() const {
  return getType() == JEX_TYPE_INT_MAP ? getInt(JEX_PING_INFO_STATUS, 0) : 0;
}

JexString JexPingRegisterInfo::getServiceDescription() const {
  return getType() == JEX_TYPE_INT_MAP ? getString(JEX_PING_INFO_DESCRIPTION, JexString(u"")) : JexString(u"");
}

JexString JexPingRegisterInfo::getServiceKey() const {
  return getType() == JEX_TYPE_INT_MAP ? getString(JEX_PING_INFO_KEY, JexString(u"")) : JexString(u"");
}

bool JexPingRegisterInfo::isValid() const {
  return getType() == JEX_TYPE_INT_MAP && hasText(getServiceDescription()) && hasText(getServiceKey());
}

JexPingRegisterInfo JexPingRegisterList::getRegisterInfo(const JexString& description, const JexString& key,
                                                         long* index) const {
  // Set before the null check, so the index is -1 on each path without a match.
  if (index) *index = -1;
  if (isNull()) return JexPingRegisterInfo();
  for (uint32_t i = 0; i < getSize(); ++i) {
    const JexObject item = getAt(i);
    if (item.getType() != JEX_TYPE_INT_MAP) continue;
    JexPingRegisterInfo info(item);
    if (sameText(info.getServiceDescription(), description) && sameText(info.getServiceKey(), key)) {
      if (index) *index = static_cast<long>(i);
      return info;
    }
  }
  return JexPingRegisterInfo();
}

void JexPingRegisterList::addService(const JexPingRegisterInfo& info) {
  if (isNull() || !info.isValid()) return;
  long index = -1;
  getRegisterInfo(info.getServiceDescription(), info.getServiceKey(), &index);
  if (index < 0) add(info);
}

void JexPingRegisterList::addService(const JexString& description, const JexString& key) {
  if (!hasText(description) || !hasText(key)) return;
  JexPingRegisterInfo info(JexIntArrayMap(2));
  info.put(JEX_PING_INFO_DESCRIPTION, description);
  info.put(JEX_PING_INFO_KEY, key);
  addService(info);
}

void JexPingRegisterList::RemoveService(const JexString& description, const JexString& key) {
  long index = -1;
  getRegisterInfo(description, key, &index);
  if (index >= 0) removeAt(static_cast<uint32_t>(index));
}

bool JexPingRegisterList::isValideSnsAccount(const JexString& description, const JexString& key) const {
  const JexPingRegisterInfo info = getRegisterInfo(description, key, nullptr);
  // A lookup with empty texts can match a record that lacks them; isValid turns that away, as it
  // does a failed search.
  return info.isValid() && info.getStatus() != JEX_PING_STATUS_REMOVING;
}
