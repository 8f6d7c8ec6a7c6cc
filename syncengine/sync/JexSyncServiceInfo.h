#pragma once
// What the sync map asks of the service it belongs to: the map's attributes
// and native ids and change keys rebuilt from their stored bytes. The sync
// services implement it; this is the part the sync core relies on.

#include <cstdint>

#include "JexResult.h"

class JexInputStream;
class JexSyncItemChangeKey;
class JexSyncItemIdentifier;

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
};
