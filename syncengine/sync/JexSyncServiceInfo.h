#pragma once
// The description of one sync service that its content handler, sync map
// and packages consult: the map's attributes, native ids and change keys
// rebuilt from bytes, the transport and addresses, the records' content
// info and the service's policies. The sync services implement it; this is
// the part the sync core relies on, each policy with its default.

#include <cstdint>

#include "JexResult.h"

class JexInputStream;
class JexSyncItemChangeKey;
class JexSyncItemIdentifier;
class JexSyncPackage;
class JexSyncServiceContentInfo;
class JexTransport;
class JexTransportAddress;
class JexTransportDeliveryObserver;
enum JexSyncCallType : uint8_t;

class JexSyncServiceInfo {
 public:
  virtual ~JexSyncServiceInfo() {}
  // Leaves the caller's values (keep the map in memory when small, cache
  // capacity, file flag) unless the service has its own.
  virtual void getSyncMapAttributes(bool*, unsigned long*, bool*) {}
  // A new native id read from the stream: a folder id for data type 1, an
  // item id for 101, null for another type; null with *result set when
  // reading fails.
  virtual JexSyncItemIdentifier* createPlatformIdFromStream(uint16_t dataType, JexInputStream* in,
                                                            JexResult* result) = 0;
  // A new change key: the empty key of the data type for a null buffer,
  // else the key read from the bytes.
  virtual JexSyncItemChangeKey* createPlatformChangeKeyFromBuffer(uint16_t dataType, const uint8_t* bytes,
                                                                  unsigned long length, JexResult* result) = 0;

  virtual JexTransport* getTransport() { return nullptr; }
  virtual uint8_t getLocalInstanceId() { return 0; }
  virtual const JexTransportAddress* getDestinationAddress() const { return nullptr; }
  virtual const JexSyncServiceContentInfo* getServiceContentInfo() const { return nullptr; }
  virtual JexTransportDeliveryObserver* getTransportDeliveryObserver() { return nullptr; }
  virtual uint32_t getUpdateFlags() const { return 0; }
  // Arranges a later send of pending data (at once when immediate).
  virtual void scheduleSend(bool) {}
  virtual void scheduleResend(JexResult) {}
  virtual bool transportRpcIntegrationEnabled() { return true; }
  // The given call type while integration is enabled, else 1 (plain data).
  virtual JexSyncCallType getEnabledCallType(JexSyncCallType callType);
  virtual bool shouldEnableTrigger(JexSyncPackage*, bool addsItem) { return addsItem; }
  virtual uint32_t getMaximumRetryCountForTemporaryFailures() { return 10; }
};
