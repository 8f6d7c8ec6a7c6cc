// The contacts reset task's per-account records.

#include "JexCommonClientContactsResetTaskData.h"

namespace {
constexpr uint8_t kLocalAccount = 254;
}  // namespace

JexIntArrayMap JexCommonClientContactsResetTaskData::record(uint8_t account) const {
  // A missing record reads as an empty one that nobody keeps.
  const JexObject value = isNull() ? JexObject() : get(account);
  return value.getType() == JEX_TYPE_INT_MAP ? JexIntArrayMap(value) : JexIntArrayMap();
}

JexIntArrayMap JexCommonClientContactsResetTaskData::accessRecord(uint8_t account) {
  const JexObject value = get(account);
  if (value.getType() == JEX_TYPE_INT_MAP) return JexIntArrayMap(value);
  JexIntArrayMap made;
  put(account, made);
  return made;
}

JexArrayMap JexCommonClientContactsResetTaskData::getTagMap(uint8_t account) const {
  const JexObject value = record(account).get(kTagMap);
  return value.getType() == JEX_TYPE_MAP ? JexArrayMap(value) : JexArrayMap();
}

JexObjectList JexCommonClientContactsResetTaskData::getContactIdList(uint8_t account) const {
  const JexObject value = record(account).get(kContactIds);
  return value.getType() == JEX_TYPE_LIST ? JexObjectList(value) : JexObjectList(JexObject());
}

uint8_t JexCommonClientContactsResetTaskData::getNextAccountPendingReset() const {
  if (!hasAccountPendingReset() || containsKey(kLocalAccount)) return kLocalAccount;
  return static_cast<uint8_t>(getKeyAt(0) & 0xFF);
}
