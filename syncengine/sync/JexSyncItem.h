#pragma once
// The values of a sync exchange: JexSyncItem is one change or answer (sync
// id, parent folder, update type, change counters and the item's data);
// JexSyncItemData is the base of every synchronised record. Both are typed
// views of an integer-keyed map; copying shares the data.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexString.h"

constexpr int32_t JEX_KEY_SYNC_ID = 0x100C01;
constexpr int32_t JEX_KEY_SYNC_LOCAL_CHANGE_COUNT = 0x100C02;
constexpr int32_t JEX_KEY_SYNC_REMOTE_CHANGE_COUNT = 0x100C03;
constexpr int32_t JEX_KEY_SYNC_UPDATE_TYPE = 0x100C04;
constexpr int32_t JEX_KEY_SYNC_ITEM_DATA = 0x100C05;
constexpr int32_t JEX_KEY_SYNC_DATA_FLAGS = 0x100C06;
constexpr int32_t JEX_KEY_SYNC_UPDATE_FLAGS = 0x100C08;
constexpr int32_t JEX_KEY_SYNC_DATA_TYPE = 0x100C18;
constexpr int32_t JEX_KEY_SYNC_PARENT_FOLDER_ID = 0x100C19;
constexpr int32_t JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START = 0x100C1D;

// The update type of an item.
enum JexSyncOp : int32_t {
  JEX_SYNC_OP_ADD = 1,
  JEX_SYNC_OP_UPDATE = 2,
  JEX_SYNC_OP_DELETE = 3,
  JEX_SYNC_OP_ITEM_REQUEST = 4,
  JEX_SYNC_OP_ITEM_RESPONSE = 5,
  JEX_SYNC_OP_PRUNE = 6,
  JEX_SYNC_OP_STATUS = 7,
  JEX_SYNC_OP_RESULT = 8,
};

class JexSyncItemData : public JexIntArrayMap {
 public:
  JexSyncItemData() {}
  explicit JexSyncItemData(const JexObject& other) : JexIntArrayMap(other) {}

  int32_t getDataFlags() const { return getInt(JEX_KEY_SYNC_DATA_FLAGS, 0); }
  void setDataFlags(int32_t flags) { putInt(JEX_KEY_SYNC_DATA_FLAGS, flags); }
  bool isCompleteObject() const { return (getDataFlags() & 1) != 0; }
  void setCompleteObject() { setDataFlags(getDataFlags() | 1); }
  void setPartialObject() { setDataFlags(getDataFlags() & ~1); }
};

class JexSyncItem : public JexIntArrayMap {
 public:
  JexSyncItem() {}
  explicit JexSyncItem(const JexObject& other) : JexIntArrayMap(other) {}
  JexSyncItem(int32_t parentFolderId, int32_t id, uint16_t localCount, uint16_t remoteCount, uint16_t dataType);

  int32_t getId() const { return getInt(JEX_KEY_SYNC_ID, 0); }
  void setId(int32_t id) { putInt(JEX_KEY_SYNC_ID, id); }
  bool hasId() const { return containsKey(JEX_KEY_SYNC_ID); }
  int32_t getParentFolderId() const { return getInt(JEX_KEY_SYNC_PARENT_FOLDER_ID, 0); }
  void setParentFolderId(int32_t id) { putInt(JEX_KEY_SYNC_PARENT_FOLDER_ID, id); }
  uint16_t getLocalChangeCount() const { return static_cast<uint16_t>(getShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT, 0)); }
  void setLocalChangeCount(uint16_t c) { putShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT, static_cast<int16_t>(c)); }
  uint16_t getRemoteChangeCount() const { return static_cast<uint16_t>(getShort(JEX_KEY_SYNC_REMOTE_CHANGE_COUNT, 0)); }
  void setRemoteChangeCount(uint16_t c) { putShort(JEX_KEY_SYNC_REMOTE_CHANGE_COUNT, static_cast<int16_t>(c)); }
  int32_t getUpdateType() const { return getInt(JEX_KEY_SYNC_UPDATE_TYPE, 0); }
  void setUpdateType(int32_t type) { putInt(JEX_KEY_SYNC_UPDATE_TYPE, type); }
  uint16_t getDataType() const { return static_cast<uint16_t>(getInt(JEX_KEY_SYNC_DATA_TYPE, 0)); }
  void setDataType(uint16_t type) { putInt(JEX_KEY_SYNC_DATA_TYPE, type); }
  bool hasLocalChangeCountStart() const { return containsKey(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START); }
  uint16_t getLocalChangeCountStart() const {
    return static_cast<uint16_t>(getShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START, 0));
  }
  void setLocalChangeCountStart(uint16_t c) { putShort(JEX_KEY_SYNC_LOCAL_CHANGE_COUNT_START, static_cast<int16_t>(c)); }
  // The start when present, else the local change count.
  uint16_t getEarliestLocalChangeCount() const {
    return hasLocalChangeCountStart() ? getLocalChangeCountStart() : getLocalChangeCount();
  }
  // A null view when the item carries no data.
  JexSyncItemData getItemData() const { return JexSyncItemData(get(JEX_KEY_SYNC_ITEM_DATA)); }
  void setItemData(const JexSyncItemData& data) { putIfNotNull(JEX_KEY_SYNC_ITEM_DATA, data); }
  bool hasItemData() const { return containsKey(JEX_KEY_SYNC_ITEM_DATA); }
};
