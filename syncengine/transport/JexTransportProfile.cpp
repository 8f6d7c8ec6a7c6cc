// Device profile records.

#include "JexTransportProfile.h"

#include <cstdio>
#include <initializer_list>

#include "JexNumbers.h"

namespace {
void putOptional(JexIntArrayMap& map, int32_t key, const JexString& value) {
  if (!value.isNull()) map.put(key, value);
}
}  // namespace

JexTransportProfile::JexTransportProfile(uint16_t type, const JexString& description, const JexString& version,
                                         const JexObjectList& codecs)
    : JexIntArrayMap(8) {
  putShort(1, type);
  put(2, description);
  put(3, version);
  put(200, codecs);
}

JexTransportProfile JexTransportProfile::createConnectorProfile(const JexString& description, const JexString& version,
                                                                const JexString& extra, const JexObjectList& codecs,
                                                                bool flag, const JexString& provisionId,
                                                                const JexString& os, const JexString& osVersion,
                                                                const JexString& groupName) {
  JexTransportProfile profile(2, description, version, codecs);
  putOptional(profile, 152, extra);
  if (flag) profile.putBoolean(150, true);
  putOptional(profile, 5, provisionId);
  putOptional(profile, 6, os);
  putOptional(profile, 7, osVersion);
  putOptional(profile, 8, groupName);
  return profile;
}

JexTransportProfile JexTransportProfile::createTemporaryClientProfile(const JexString& description,
                                                                      const JexString& version) {
  return JexTransportProfile(3, description, version, getAllCodecs());
}

JexTransportProfile JexTransportProfile::createPredefinedServiceProfile(const JexString& description,
                                                                        const JexString& version) {
  return JexTransportProfile(4, description, version, getAllCodecs());
}

JexTransportProfile JexTransportProfile::createRelayProfile(const JexString& version) {
  return JexTransportProfile(0, JexString(u"Relay Server"), version, getAllCodecs());
}

namespace {
struct NackReason {
  uint8_t code;
  const char16_t* name;
  const char16_t* sentence;  // null: the fallback sentence
};
constexpr NackReason kNackReasons[] = {
    {0x00, u"Unsupported protocol version", u"The packet had an unsupported protocol version"},
    {0x01, u"Invalid operation type code", u"The packet had an invalid operation type code"},
    {0x10, u"Destination host not connected", u"The destination host is not connected"},
    {0x11, u"Invalid source", u"The source address was invalid"},
    {0x12, u"Invalid destination", u"The destination address was invalid"},
    {0x13, u"No route to destination", u"No route could be traced to packet's destination"},
    {0x14, u"Receive buffer full", u"The receive buffer is full"},
    {0x15, u"Network congestion", u"Network congestion was detected"},
    {0x16, u"Packet too large", u"The packet was too large"},
    {0x17, u"Destination unavailable", u"The route to destination is unavailable"},
    {0x18, u"Content handler unavailable", u"The content handler is unavailable"},
    {0x19, u"Relogin required", u"Account relogin is required before the account can receive messages"},
    {0x1A, u"Unknown endpoint", u"The end point is unknown"},
    {0x1B, u"Paused", u"The end point is paused"},
    {0x1C, u"Unsupported command", nullptr},
    {0x20, u"Fragment reassembly unsupported", u"Fragment reassembly is unsupported"},
    {0x21, u"Fragment timeout", u"Fragment timeout occurred"},
    {0x22, u"Insufficient memory for reassembly", u"There was insufficient memory for reassembly"},
    {0x23, u"Invalid fragment offset", u"Invalid fragment offset was found"},
    {0x30, u"Unsupported coded in chain", u"Unsupported codec was found in packet's codec chain"},
    {0x31, u"Codec processing error", u"A codec processing error occurred"},
    {0x32, u"Invalid codec descriptor", u"Invalid codec descriptor was encountered"},
    {0x40, u"Packet out of order", u"The was received out of order"},
    {0x41, u"Packet max size reached", u"Packet maximum size was reached"},
    {0x42, u"Endpoint upgrade required", u"Endpoint upgrade is required"},
    {0x43, u"Routing not allowed", u"Routing to destination is not allowed"},
    {0x44, u"Routing ack packet now allowed", u"Routing ack packet to destination is not allowed"},
    {0x46, u"Server busy", u"Server busy"},
    {0xFF, u"Application packet error", u"Application packet error occurred"},
};

const NackReason* findReason(uint8_t code) {
  for (const NackReason& r : kNackReasons)
    if (r.code == code) return &r;
  return nullptr;
}

JexString unknownReason(uint8_t code, bool fullStop) {
  char text[48];
  snprintf(text, sizeof text, "An unknown error (%d) occurred%s", code, fullStop ? "." : "");
  return JexString(text, -1, JexStringEncoding::UTF8);
}
}  // namespace

JexString JexTransportProfile::nackReasonCodeToString(uint8_t reason) {
  const NackReason* r = findReason(reason);
  return r ? JexString(r->name) : unknownReason(reason, true);
}

JexString JexTransportProfile::nackReasonCodeToString2(uint8_t reason) {
  const NackReason* r = findReason(reason);
  return r && r->sentence ? JexString(r->sentence) : unknownReason(reason, false);
}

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
