#pragma once
// The request data of the contacts reset task (200): per account id, the
// account's reset record: its state (0 to start, 1 processing, 2
// finishing), the delete-data and start-sync flags, the tag map still to
// touch (native contact id to account tags) and the contact ids still to
// process. The record travels from one run of the task to the next; an
// account's entry goes when its reset is complete. A view: copies share
// the data.

#include <cstdint>

#include "JexArrayMap.h"
#include "JexIntArrayMap.h"
#include "JexObjectList.h"

enum JexCommonClientContactsResetState : int32_t {
  JEX_CONTACTS_RESET_START = 0,
  JEX_CONTACTS_RESET_PROCESSING = 1,
  JEX_CONTACTS_RESET_FINISHING = 2,
};

class JexCommonClientContactsResetTaskData : public JexIntArrayMap {
 public:
  JexCommonClientContactsResetTaskData() {}
  explicit JexCommonClientContactsResetTaskData(const JexObject& other) : JexIntArrayMap(other) {}

  // Getters of an account without a record answer 0, false, an empty tag
  // map or a null list; setters make the record first.
  int32_t getState(uint8_t account) const { return record(account).getInt(kState, 0); }
  void setState(uint8_t account, int32_t state) { accessRecord(account).putInt(kState, state); }
  int32_t getIndex(uint8_t account) const { return record(account).getInt(kIndex, 0); }
  void setIndex(uint8_t account, int32_t index) { accessRecord(account).putInt(kIndex, index); }
  bool getDeleteData(uint8_t account) const { return record(account).getBoolean(kDeleteData, false); }
  void setDeleteData(uint8_t account, bool value) { accessRecord(account).putBoolean(kDeleteData, value); }
  bool getStartSyncWhenFinished(uint8_t account) const { return record(account).getBoolean(kStartSync, false); }
  void setStartSyncWhenFinished(uint8_t account, bool value) { accessRecord(account).putBoolean(kStartSync, value); }
  JexArrayMap getTagMap(uint8_t account) const;
  void setTagMap(uint8_t account, const JexArrayMap& map) { accessRecord(account).put(kTagMap, map); }
  JexObjectList getContactIdList(uint8_t account) const;
  void setContactIdList(uint8_t account, const JexObjectList& ids) { accessRecord(account).put(kContactIds, ids); }

  void removeAccount(uint8_t account) { remove(account); }
  bool hasAccountPendingReset() const { return !isNull() && getSize() > 0; }
  bool isResetPendingForAccount(uint8_t account) const { return !isNull() && containsKey(account); }
  // The phone's own book (254) first, then the accounts in record order.
  uint8_t getNextAccountPendingReset() const;

 private:
  static constexpr int32_t kState = 0, kIndex = 1, kDeleteData = 2, kStartSync = 3, kTagMap = 4, kContactIds = 5;
  JexIntArrayMap record(uint8_t account) const;
  JexIntArrayMap accessRecord(uint8_t account);
};
