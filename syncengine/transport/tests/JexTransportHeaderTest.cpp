// Transport addresses, the packet header, codec chain rules and profiles.

#include <gtest/gtest.h>

#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"
#include "JexTransportCodecChain.h"
#include "JexTransportDataPacket.h"
#include "JexTransportPacketHeader.h"
#include "JexTransportProfile.h"

namespace {
std::u16string text(const JexString& s) { return s.c_str() ? std::u16string(s.c_str(), s.getLength()) : u"<null>"; }
// A null text: optional profile values are left out for it.
const JexString kNull{JexObject()};
std::vector<uint8_t> bytesOf(const JexDynamicBufferOutputStream& out) {
  return std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount());
}
}  // namespace

TEST(JexTransportAddress, WordsAndTheirParts) {
  JexTransportAddress a(0xC12345, 0x80000007, 0x2A);
  EXPECT_EQ(a.getNOCIdInstanceId(), 0xC123452Au);
  EXPECT_EQ(a.getNOCId(), 0xC12345u);
  EXPECT_EQ(a.getNOCType(), 3u);
  EXPECT_EQ(a.getHostId(), 0x80000007u);
  EXPECT_EQ(a.getHostType(), 2u);
  EXPECT_EQ(a.getInstanceId(), 0x2A);
  JexTransportAddress b(a, 5);
  EXPECT_EQ(b.getNOCIdInstanceId(), 0xC1234505u);
  const uint8_t wire[] = {0xFF, 0xC1, 0x23, 0x45, 0x2A, 0x80, 0x00, 0x00, 0x07};
  EXPECT_TRUE(JexTransportAddress(wire, 1).equals(&a));
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(a.serialize(&out), JEX_S_OK);
  EXPECT_EQ(bytesOf(out), std::vector<uint8_t>(wire + 1, wire + 9));
  b.setInstanceId(0x2A);
  EXPECT_TRUE(b.equals(&a));
  EXPECT_FALSE(a.equals(nullptr));
}

TEST(JexTransportAddress, InstanceZeroStandsForEveryInstance) {
  const JexTransportAddress base(0x100, 0x200, 0), one(0x100, 0x200, 1), two(0x100, 0x200, 2);
  const JexTransportAddress otherHost(0x100, 0x201, 1);
  EXPECT_FALSE(one.equals(&two));
  EXPECT_TRUE(one.equalsBase(&two));
  EXPECT_TRUE(one.isLocal(two));
  EXPECT_EQ(JexTransportAddress::hashCodeFunction(one), JexTransportAddress::hashCodeFunction(two));
  EXPECT_EQ(JexTransportAddress::hashCodeFunction(base), JexTransportAddress::hashCodeFunction(two));
  EXPECT_EQ(JexTransportAddress::compareFunction(base, two), 0);
  EXPECT_EQ(JexTransportAddress::compareFunction(one, base), 0);
  EXPECT_LT(JexTransportAddress::compareFunction(one, two), 0);
  EXPECT_GT(JexTransportAddress::compareFunction(otherHost, one), 0);
  EXPECT_TRUE(one.isLocal(otherHost));
  EXPECT_FALSE(one.equalsBase(&otherHost));
  // The hash follows the published mixing steps.
  uint32_t h = 0x200 + 0x100;
  h += ~(h << 9);
  h ^= h >> 14;
  h *= 17;
  h ^= h >> 10;
  EXPECT_EQ(JexTransportAddress::hashCodeFunction(one), h);
}

TEST(JexTransportPacketHeader, WireFormRoundTripsWithItsMagic) {
  JexTransportPacketHeader header(1, JEX_OPCODE_NACK, 36, JexTransportAddress(0xABCDEF, 0x01020304, 9),
                                  JexTransportAddress(0x000001, 0xF0000000, 0), 0x7E);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(header.serialize(&out), JEX_S_OK);
  const std::vector<uint8_t> expected = {0x6B, 0x76, 0x01, 0x02, 0x00, 0x00, 0x00, 0x24, 0xAB, 0xCD, 0xEF,
                                         0x09, 0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x01, 0x00, 0xF0, 0x00,
                                         0x00, 0x00, 0x7E};
  EXPECT_EQ(bytesOf(out), expected);
  JexTransportPacketHeader read(expected.data() + 2);
  JexDynamicBufferOutputStream again;
  ASSERT_EQ(read.serialize(&again), JEX_S_OK);
  EXPECT_EQ(bytesOf(again), expected);
  EXPECT_STREQ(read.getOpcodeString(), "NACK");
  EXPECT_STREQ(read.getOpcodeString2(), "a negative acknowledgment");
  uint8_t small[10];
  JexMemoryBufferOutputStream full(small, sizeof small);
  EXPECT_EQ(header.serialize(&full), JEX_E_BUFFER_FULL);
}

TEST(JexTransportPacketHeader, ValidationKeepsTheLastFailingReason) {
  struct Case {
    uint8_t version, opcode;
    uint32_t size;
    bool valid;
    uint8_t reason;
  } cases[] = {
      {1, 0, 0x500000, true, 0},   {1, 5, 25, true, 0},       {1, 0, 0x500001, false, 0x41},
      {2, 0, 100, false, 0x00},    {1, 6, 100, false, 0x01},  {2, 6, 100, false, 0x01},
      {2, 0, 0x500001, false, 0x41},
  };
  for (const Case& c : cases) {
    JexTransportPacketHeader h(c.version, c.opcode, c.size, JexTransportAddress(), JexTransportAddress(), 0);
    EXPECT_EQ(h.isValid(), c.valid) << int(c.version) << "/" << int(c.opcode) << "/" << c.size;
    EXPECT_EQ(h.getValidationReasonCode(), c.reason);
    JexTransportPacketHeader copy(h);
    EXPECT_TRUE(copy.m_validated);
    EXPECT_EQ(copy.m_valid, c.valid);
  }
  JexTransportPacketHeader unknown(1, 9, 25, JexTransportAddress(), JexTransportAddress(), 0);
  EXPECT_STREQ(unknown.getOpcodeString(), "unknown");
  EXPECT_STREQ(unknown.getOpcodeString2(), "an unknown");
}

TEST(JexTransportCodecChain, SendSideRules) {
  JexSecurityUtils security;
  JexBlob key(16);
  JexSecurityUtils::getRandomBytes(key.getData(), 16);
  auto body = [&](std::initializer_list<uint16_t> ids, const JexBlob& k, bool plain, JexResult* result) {
    JexObjectList codecs(4);
    for (uint16_t id : ids) codecs.addShort(id);
    JexDynamicBufferOutputStream out;
    JexTransportDataPrefix prefix;
    prefix.packetId = 1;
    *result = JexTransportDataPacket::writeBody(&out, prefix, codecs, k, plain, &security, 2, 3, nullptr);
    return bytesOf(out);
  };
  JexResult r;
  // No codecs: L = 0 and the plain body.
  EXPECT_EQ(body({}, key, false, &r), (std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 2, 0, 3}));
  EXPECT_EQ(r, JEX_S_OK);
  // Without encryption only the compression survives.
  std::vector<uint8_t> plain = body({0x20, 0x40, 0x61, 0x60}, key, true, &r);
  EXPECT_EQ(r, JEX_S_OK);
  ASSERT_GE(plain.size(), 6u);
  EXPECT_EQ(plain[4], 1);
  EXPECT_EQ(plain[5], 0x20);
  // The wire list is the endpoint list reversed.
  std::vector<uint8_t> full = body({0x20, 0x40, 0x61, 0x60}, key, false, &r);
  EXPECT_EQ(std::vector<uint8_t>(full.begin() + 4, full.begin() + 9), (std::vector<uint8_t>{4, 0x60, 0x61, 0x40, 0x20}));
  // Failures write nothing.
  EXPECT_TRUE(body({0x20, 0x21}, key, false, &r).empty());
  EXPECT_EQ(r, JEX_E_UNSUPPORTED_CODEC);
  EXPECT_TRUE(body({0x20, 0x40}, JexBlob(), false, &r).empty());
  EXPECT_EQ(r, JEX_E_INVALID_STATE);
}

TEST(JexTransportCodecChain, CodecListsOnTheWire) {
  struct Case {
    std::vector<uint8_t> bytes;
    JexResult result;
    std::vector<uint16_t> ids;
  } cases[] = {
      {{0}, JEX_S_OK, {}},
      {{3, 0x60, 0xE1, 0x02}, JEX_S_OK, {0x60, 0xE102}},
      {{2, 0x20, 0xE1}, JEX_E_INVALID_DATA, {0x20}},
      {{3, 0x20}, JEX_E_NOT_ENOUGH_DATA, {0x20}},
  };
  for (const Case& c : cases) {
    JexMemoryBufferInputStream in(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    JexTransportDataPrefix prefix;
    JexResult r = JexTransportDataPacket::readSequenceAndCodecs(&in, &prefix);
    EXPECT_EQ(JexFailed(r), JexFailed(c.result));
    if (c.result == JEX_E_INVALID_DATA) EXPECT_EQ(r, c.result);
    EXPECT_EQ(prefix.codecs, c.ids);
  }
  JexDynamicBufferOutputStream out;
  JexTransportCodecChain::writeCodecId(&out, 0x61);
  JexTransportCodecChain::writeCodecId(&out, 0xE102);
  JexTransportCodecChain::writeCodecId(&out, 0x0100);
  EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0x61, 0xE1, 0x02, 0x00}));
}

TEST(JexTransportProfile, FactoriesAndReasonNames) {
  JexTransportProfile relay = JexTransportProfile::createRelayProfile(JexString(u"2.1"));
  EXPECT_EQ(relay.getShort(1, -1), 0);
  EXPECT_EQ(text(relay.getString(2)), u"Relay Server");
  EXPECT_EQ(JexObjectList(relay.get(200)).getSize(), 4u);
  EXPECT_EQ(JexTransportProfile::createTemporaryClientProfile(JexString(u"t"), JexString(u"1")).getShort(1, -1), 3);
  EXPECT_EQ(JexTransportProfile::createPredefinedServiceProfile(JexString(u"p"), JexString(u"1")).getShort(1, -1), 4);
  JexTransportProfile connector = JexTransportProfile::createConnectorProfile(
      JexString(u"c"), JexString(u"1"), kNull, JexTransportProfile::getAllCodecs(), true, JexString(u"prov"),
      kNull, JexString(u"9"), kNull);
  EXPECT_EQ(connector.getShort(1, -1), 2);
  EXPECT_TRUE(connector.getBoolean(150, false));
  EXPECT_TRUE(connector.get(152).isNull());
  EXPECT_TRUE(connector.get(6).isNull());
  EXPECT_EQ(text(connector.getString(5)), u"prov");
  JexTransportProfile device = JexTransportProfile::createDeviceProfile(
      JexString(u"d"), JexString(u"1"), JexTransportProfile::getAllCodecs(), JexString(u"+49"), JexString(u"os"),
      JexString(u"v"), JexString(u"m"), JexString(u"1"), kNull, kNull, kNull, JexString(u"g"),
      kNull, kNull, -1, kNull, kNull);
  EXPECT_TRUE(device.get(108).isNull());
  EXPECT_TRUE(device.get(106).isNull());

  EXPECT_EQ(text(JexTransportProfile::nackReasonCodeToString(0x1C)), u"Unsupported command");
  EXPECT_EQ(text(JexTransportProfile::nackReasonCodeToString2(0x1C)), u"An unknown error (28) occurred");
  EXPECT_EQ(text(JexTransportProfile::nackReasonCodeToString(0x99)), u"An unknown error (153) occurred.");
  EXPECT_EQ(text(JexTransportProfile::nackReasonCodeToString2(0x31)), u"A codec processing error occurred");
}
