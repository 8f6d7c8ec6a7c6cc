// Device profile records.

#include "JexTransportProfile.h"

#include <initializer_list>

#include "JexNumbers.h"

namespace {
void putOptional(JexIntArrayMap& map, int32_t key, const JexString& value) {
  if (!value.isNull()) map.put(key, value);
}
}  // namespace

JexTransportProfile JexTransportProfile::createDeviceProfile(
    const JexString& description, const JexString& version, const JexObjectList& codecs, const JexString& msisdn,
    const JexString& os, const JexString& vendor, const JexString& model, const JexString& osVersion,
    const JexString& hardwareId, const JexString& provisionId, const JexString& locale, const JexString& groupName,
    const JexString& identity, const JexString& ip, int64_t triggerPort, const JexString& triggerPrefix,
    const JexString& imsi) {
  JexTransportProfile profile{JexIntArrayMap(20)};
  profile.putShort(1, 1);
  profile.put(2, description);
  profile.put(3, version);
  putOptional(profile, 5, provisionId);
  profile.put(6, os);
  profile.put(7, osVersion);
  profile.put(8, groupName);
  profile.put(102, vendor);
  profile.put(103, model);
  putOptional(profile, 104, hardwareId);
  profile.put(105, msisdn);
  putOptional(profile, 106, locale);
  putOptional(profile, 107, ip);
  if (triggerPort != -1) profile.putInt(108, static_cast<int32_t>(triggerPort));
  putOptional(profile, 110, identity);
  putOptional(profile, 111, triggerPrefix);
  putOptional(profile, 112, imsi);
  profile.put(200, codecs);
  return profile;
}

JexObjectList JexTransportProfile::getAllCodecs() {
  JexObjectList codecs(4);
  for (uint16_t id : {0x20, 0x40, 0x61, 0x60}) codecs.addShort(id);
  return codecs;
}
