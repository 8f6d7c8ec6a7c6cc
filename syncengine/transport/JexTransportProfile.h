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
  // A record with the type, description, version and codec list.
  JexTransportProfile(uint16_t type, const JexString& description, const JexString& version,
                      const JexObjectList& codecs);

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
  // A type-2 profile; the strings are stored only when not null, key 150
  // only when flag is set.
  static JexTransportProfile createConnectorProfile(const JexString& description, const JexString& version,
                                                    const JexString& extra, const JexObjectList& codecs, bool flag,
                                                    const JexString& provisionId, const JexString& os,
                                                    const JexString& osVersion, const JexString& groupName);
  static JexTransportProfile createTemporaryClientProfile(const JexString& description, const JexString& version);
  static JexTransportProfile createPredefinedServiceProfile(const JexString& description, const JexString& version);
  // Type 0, "Relay Server".
  static JexTransportProfile createRelayProfile(const JexString& version);
  // A new list of the codec ids 0x20, 0x40, 0x61, 0x60.
  static JexObjectList getAllCodecs();
  static void clearAllCodecs() {}

  // The short name and the sentence of a NACK reason; unknown codes give
  // "An unknown error (%d) occurred." and the same without the full stop.
  static JexString nackReasonCodeToString(uint8_t reason);
  static JexString nackReasonCodeToString2(uint8_t reason);
};
