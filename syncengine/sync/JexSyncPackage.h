#pragma once
// One sync exchange with the server for one sync service: a header (type,
// version, flags, session and transaction ids, the server data store's
// change count, the items still to come) and a list of sync items or item
// results, written as one integer-keyed map. Outgoing, it fills itself from
// the change log under its size caps (64 KB, 40 items, 128 KB per item);
// incoming, it is checked once and then handed to the content handler one
// item per processReceivedData call.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexResult.h"
#include "JexSerializable.h"
#include "JexSyncItem.h"

class JexSyncContentHandler;
class JexSyncServiceInfo;
class JexTransportAddress;

enum JexSyncPackageType : uint8_t {
  JEX_SYNC_PACKAGE_NONE = 0,
  JEX_SYNC_PACKAGE_GET_UPDATES = 1,
  JEX_SYNC_PACKAGE_UPDATES = 2,
  JEX_SYNC_PACKAGE_START_FULL_ITEM_REFRESH = 3,
  JEX_SYNC_PACKAGE_FULL_ITEM_REFRESH = 4,
  JEX_SYNC_PACKAGE_RESULTS = 5,
  JEX_SYNC_PACKAGE_GET_ITEM_DATA = 6,
  JEX_SYNC_PACKAGE_ITEM_DATA = 7,
  JEX_SYNC_PACKAGE_CHECK_FOR_UPDATES = 8,
  JEX_SYNC_PACKAGE_GET_INCONSISTENT_ITEMS = 9,
  JEX_SYNC_PACKAGE_INCONSISTENT_ITEMS = 10,
  JEX_SYNC_PACKAGE_PURGE_FOLDER = 11,
};

enum JexSyncCallType : uint8_t {
  JEX_SYNC_CALL_DATA = 1,
  JEX_SYNC_CALL_REQUEST = 2,
  JEX_SYNC_CALL_RESPONSE = 3,
  JEX_SYNC_CALL_DATA_UNOBSERVED = 4,
};

constexpr int32_t JEX_KEY_SYNC_PACKAGE_TYPE = 0x100C09;
constexpr int32_t JEX_KEY_SYNC_PACKAGE_FLAGS = 0x100C0A;
constexpr int32_t JEX_KEY_SYNC_SESSION_ID = 0x100C0B;
constexpr int32_t JEX_KEY_SYNC_TRANSACTION_ID = 0x100C0C;
constexpr int32_t JEX_KEY_SYNC_ITEM_LIST = 0x100C0D;
constexpr int32_t JEX_KEY_SYNC_VERSION = 0x100C1C;
constexpr int32_t JEX_KEY_SYNC_REMAINING_ITEM_COUNT = 0x100C20;
constexpr int32_t JEX_KEY_SYNC_DATA_STORE_CHANGE_COUNT = 0x100C21;

// Package flag values.
constexpr uint16_t JEX_SYNC_PACKAGE_WAITS_FOR_RESULTS = 1;
constexpr uint16_t JEX_SYNC_PACKAGE_END_OF_DATA = 2;

class JexSyncPackage : public JexSerializable {
 public:
  static constexpr uint32_t kMaxItemBytes = 131072;
  static constexpr uint32_t kFullPackageBytes = 65536;
  static constexpr uint32_t kMaxItems = 40;

  JexSyncPackage(JexSyncContentHandler* handler, JexSyncPackageType type, JexSyncCallType callType,
                 int dataStoreChangeCount);
  virtual ~JexSyncPackage() {}

  JexResult addItem(const JexSyncItem& item);
  JexObjectList getItemList() const { return m_itemList; }
  JexObjectList getReceivedItemList() const;
  JexResult setPackageParameter(unsigned long key, const JexObject& value);
  JexObject getPackageParameter(unsigned long key) const { return m_packageParameters.get(static_cast<int32_t>(key)); }
  bool hasPackageParameter(unsigned long key) const { return m_packageParameters.containsKey(static_cast<int32_t>(key)); }

  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in);
  bool isSyncPackageValid(const JexIntArrayMap& data) const;
  void updateCallType();
  JexResult prepareForSend(bool& moreChanges);
  JexResult addPendingChanges(bool& moreChanges);
  // One step; true when the caller must call again.
  bool processReceivedData(JexSyncContentHandler* handler, JexResult& result, JexObjectList& itemResults,
                           bool stopOnTemporaryFailure);
  void dumpToLog(const JexSyncServiceInfo* serviceInfo, bool sending, const JexTransportAddress* address,
                 bool triggerEnabled) const;

  JexSyncPackageType getPackageType() const { return m_packageType; }
  // A received package's type before its header was processed, the type
  // after.
  JexSyncPackageType getReceivedPackageType() const {
    if (m_bHeaderProcessed || m_receivedData.isNull()) return m_packageType;
    return static_cast<JexSyncPackageType>(m_receivedData.getShort(JEX_KEY_SYNC_PACKAGE_TYPE, 0));
  }
  JexSyncCallType getCallType() const { return m_callType; }
  uint16_t getPackageFlags() const { return m_nPackageFlags; }
  void setPackageFlags(uint16_t flags) { m_nPackageFlags = flags; }
  uint32_t getRemainingItemCount() const { return m_nRemainingItemCount; }
  uint16_t getSessionId() const { return m_nSessionId; }
  uint32_t getTransactionId() const { return m_nTransactionId; }
  // How many received items were applied so far.
  uint32_t getProcessedItemCount() const { return m_nCurItemIndex; }
  uint32_t getDataStoreChangeCount() const { return m_nDataStoreChangeCount; }
  bool isPackageFull() const { return m_bPackageFull; }
  bool isOutdated() const { return m_bOutdated; }
  void* getContext() const { return m_pContext; }
  void setContext(void* context) { m_pContext = context; }

 private:
  bool processItem(JexResult& result, JexObjectList& itemResults, bool stopOnTemporaryFailure);
  // Fetches the data a pending add or update lacks; 0xC0010005 handled by the caller.
  JexResult fetchData(JexSyncItem& change, bool& dropped, unsigned long position);

  uint16_t m_nVersion = 0;
  JexSyncPackageType m_packageType;
  uint16_t m_nPackageFlags = 0;
  uint16_t m_nSessionId = 0;
  uint32_t m_nTransactionId = 0;
  uint32_t m_nDataStoreChangeCount;
  JexSyncContentHandler* m_pContentHandler;
  JexObjectList m_itemList;
  JexIntArrayMap m_packageParameters;
  uint32_t m_nCurPackageSize = 0;
  bool m_bPackageFull = false;
  JexObjectList m_resultList;
  JexSyncCallType m_callType;
  void* m_pContext = nullptr;
  JexIntArrayMap m_receivedData;
  uint32_t m_nCurItemIndex = 0;
  uint32_t m_nRemainingItemCount = 0;
  bool m_bOutdated = false;
  bool m_bHeaderProcessed = false;
};
