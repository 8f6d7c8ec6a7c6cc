#pragma once
// The record in which an endpoint announces itself to the relay: its kind,
// identity strings and supported codec ids, under integer keys. A typed view
// of a JexIntArrayMap; copies share the data. Main thread only.

#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexString.h"

class JexTransportProfile : public JexIntArrayMap {
 public:
  JexTransportProfile() {}
  explicit JexTransportProfile(const JexObject& other) : JexIntArrayMap(other) {}

  // A type-1 profile; optional values (hardware id, provisioning id,
  // locale, ip, identity, trigger prefix, IMSI) are stored only when not
  // null, and the trigger port only when not -1.
  static JexTransportProfile createDeviceProfile(const JexString& description, const JexString& version,
                                                 const JexObjectList& codecs, const JexString& msisdn,
                                                 const JexString& os, const JexString& vendor, const JexString& model,
                                                 const JexString& osVersion, const JexString& hardwareId,
                                                 const JexString& provisionId, const JexString& locale,
                                                 const JexString& groupName, const JexString& identity,
                                                 const JexString& ip, int64_t triggerPort,
                                                 const JexString& triggerPrefix, const JexString& imsi);
  // A new list of the codec ids 0x20, 0x40, 0x61, 0x60.
  static JexObjectList getAllCodecs();
};
