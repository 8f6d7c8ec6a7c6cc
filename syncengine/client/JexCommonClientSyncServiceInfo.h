#pragma once
// The service info of every common-client sync service: the send scheduler
// completed with what the sync engine asks of a service (the transport and
// addresses of the account, native identifiers and change keys rebuilt by
// the data store, the sync map attributes) and, per content id, how a
// record is checked and shown in logs. Made by the platform with the
// service's data store; owned by the account; main thread only.

#include <cstdint>

#include "JexClientSyncServiceInfo.h"
#include "JexSyncItem.h"

class JexClientContext;
class JexClientSyncDataStore;

class JexCommonClientSyncServiceInfo : public JexClientSyncServiceInfo, public JexSyncServiceContentInfo {
 public:
  JexCommonClientSyncServiceInfo(JexClientSyncDataStore* store, uint16_t contentId, JexClientContext* context);
  ~JexCommonClientSyncServiceInfo() override {}

  JexTransport* getTransport() override;
  uint8_t getLocalInstanceId() override;
  const JexTransportAddress* getDestinationAddress() const override;
  JexTransportDeliveryObserver* getTransportDeliveryObserver() override;
  // Data type 1 a folder id, 101 an item id, read from the stream; null for
  // any other type (nothing read).
  JexSyncItemIdentifier* createPlatformIdFromStream(uint16_t dataType, JexInputStream* in, JexResult* result) override;
  // A new change key, read from the bytes when there are any.
  JexSyncItemChangeKey* createPlatformChangeKeyFromBuffer(uint16_t contentId, const uint8_t* bytes,
                                                          unsigned long length, JexResult* result) override;
  const JexSyncServiceContentInfo* getServiceContentInfo() const override { return this; }
  // The map stays in memory with a cache of 768 entries.
  void getSyncMapAttributes(bool* inMemory, unsigned long* cacheSize, bool*) override;

  uint16_t getContentId() const override { return m_contentId; }
  JexString toShortString(JexSyncItemData data, uint16_t dataType) const override;
  bool isObjectValid(JexSyncItemData data, uint16_t dataType) const override;

 private:
  uint16_t m_contentId;
  JexClientSyncDataStore* m_store;
  JexClientContext* m_context;
};
