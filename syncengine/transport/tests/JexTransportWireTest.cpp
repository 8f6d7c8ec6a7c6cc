// The relay link format against the relay emulator, both ways: packets the
// engine writes are read by the emulator, packets the emulator writes are
// read by the engine, and each side writes again the exact bytes it read.

#include <gtest/gtest.h>

#include "JexBufferedStreams.h"
#include "JexMemoryStreams.h"
#include "JexSecurityUtils.h"
#include "JexTransportCodecChain.h"
#include "JexTransportDataPacket.h"
#include "JexTransportPacketHeader.h"
#include "JexTransportProfile.h"
#include "JexRelayEmulator.h"

using relaytest::hex;
using relaytest::runOracle;
using relaytest::unhex;

namespace {

// Sixteen fresh random bytes for each call, so no expected packet can be a stored constant. A test
// makes one key and gives it to both sides, to the engine as the blob and to the emulator as 32
// hex digits from keyHex.
JexBlob randomKey() {
  JexBlob key(16);
  JexSecurityUtils::getRandomBytes(key.getData(), 16);
  return key;
}
std::string keyHex(const JexBlob& key) { return hex(key.getData(), key.getSize()); }


// Serializes to exactly the bytes it was given, with no type or length of its own, so the object
// part of a packet can be compared byte for byte with DataCase::object.
class RawObject : public JexSerializable {
 public:
  explicit RawObject(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  JexResult serialize(JexOutputStream* out) const override {
    // An empty vector may return a null data pointer, so the stream is not called for it.
    return m_bytes.empty() ? JEX_S_OK : out->write(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
  }

 private:
  std::vector<uint8_t> m_bytes;
};

// One packet described independently of either side. The codecs stand in the order the sender
// applies them; the packet lists them the other way round. The prefix's sequence counts only when
// its flags include JEX_DATA_ORDERED.
struct DataCase {
  const char* name;
  JexTransportAddress source;
  JexTransportAddress destination;
  uint8_t hint;
  JexTransportDataPrefix prefix;
  std::vector<uint16_t> codecs;
  bool withoutEncryption;
  uint16_t content;
  uint16_t command;
  std::vector<uint8_t> object;
};

JexTransportDataPrefix prefix(uint16_t id, uint8_t priority, uint16_t flags, uint16_t sequence = 0) {
  JexTransportDataPrefix p;
  p.packetId = id;
  p.priority = priority;
  p.flags = flags;
  p.sequence = sequence;
  return p;
}

std::vector<DataCase> dataCases() {
  const JexTransportAddress device(0x123456, 0x9ABCDEF0, 2), relay(0xC00001, 0x40000001, 0);
  const std::vector<uint8_t> object = {0x07, 0x00, 0x02, 0x00, 0x68, 0x00, 0x69};
  std::vector<uint8_t> large(5000);
  // The values rise unevenly (0, 1, 2, 4, 5, 7, ...) and repeat every 1280 bytes, so shifted or
  // lost chunks show up. At 5000 bytes the object needs at least ten passes through the 512-byte
  // buffer in engineRead.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7 / 5);
  return {
      {"plain", device, relay, 0, prefix(1, 1, 0), {}, false, 3, 1, {}},
      {"plain with object", relay, device, 0xFE, prefix(0xFFFF, 0, JEX_DATA_ACK_REQUESTED), {}, false, 0x11E, 0x8001, object},
      {"ordered high priority", device, relay, 7, prefix(0x1234, 2, JEX_DATA_ORDERED | JEX_DATA_REQUEST, 0x8005), {}, false, 5, 2, object},
      {"zlib", device, relay, 1, prefix(2, 1, JEX_DATA_TRIGGER | JEX_DATA_URGENT_TRIGGER), {0x20}, false, 4, 3, large},
      {"full chain", device, relay, 1, prefix(3, 1, JEX_DATA_ACK_REQUESTED | JEX_DATA_RESPONSE), {0x20, 0x40, 0x61, 0x60}, false, 7, 4, object},
      {"full chain large", relay, device, 9, prefix(4, 1, JEX_DATA_MORE_PENDING | JEX_DATA_DONT_FRAGMENT), {0x20, 0x40, 0x61, 0x60}, false, 13, 0x8002, large},
      {"aes only", device, relay, 0, prefix(5, 1, 0), {0x40}, false, 2, 2, {}},
      {"hmac md5 then sha1", device, relay, 0, prefix(6, 1, 0), {0x60, 0x61}, false, 2, 3, object},
      {"full chain without encryption", device, relay, 0, prefix(7, 1, 0), {0x20, 0x40, 0x61, 0x60}, true, 1, 1, object},
  };
}

// The body is built first because the header carries the total size, header included. The checks
// are EXPECT and not ASSERT because ASSERT can only be used in a function returning void; after a
// failed write the function still returns whatever bytes there are, and the test is marked as
// failed.
std::vector<uint8_t> engineWrite(const DataCase& c, const JexBlob& key, JexSecurityUtils* security) {
  JexDynamicBufferOutputStream body;
  JexObjectList codecs(4);
  for (uint16_t id : c.codecs) codecs.addShort(id);
  RawObject object(c.object);
  EXPECT_EQ(JexTransportDataPacket::writeBody(&body, c.prefix, codecs, key, c.withoutEncryption, security, c.content,
                                              c.command, c.object.empty() ? nullptr : &object),
            JEX_S_OK);
  JexTransportPacketHeader header(1, JEX_OPCODE_DATA, JEX_TRANSPORT_HEADER_SIZE + body.getCount(), c.source,
                                  c.destination, c.hint);
  JexDynamicBufferOutputStream packet;
  EXPECT_EQ(header.serialize(&packet), JEX_S_OK);
  packet.write(body.getBuffer(), body.getCount());
  return std::vector<uint8_t>(packet.getBuffer(), packet.getBuffer() + packet.getCount());
}

std::string addressText(const JexTransportAddress& a) {
  char text[32];
  snprintf(text, sizeof text, "%x:%x", a.getNOCIdInstanceId(), a.getHostId());
  return text;
}

// Builds the line the emulator's "describe" must return, character for character. Size and packet
// id are decimal while addresses, hint, priority, flags, sequence, content and command are hex:
// packet id 0x1234 appears as id=4660, sequence 0x8005 as seq=8005.
std::string expectedDescription(const DataCase& c, size_t size) {
  char text[256];
  std::string wire;
  bool encrypted = false;
  // Walks the codecs backwards, from the outermost layer in. {0x20, 0x40, 0x61, 0x60} gives
  // wire=60,61,40,20 and encrypted=1; with withoutEncryption set only 0x20 stays, giving wire=20
  // and encrypted=0.
  for (auto it = c.codecs.rbegin(); it != c.codecs.rend(); ++it) {
    if (c.withoutEncryption && *it != 0x20) continue;
    if (*it == 0x40) encrypted = true;
    char id[8];
    snprintf(id, sizeof id, "%s%x", wire.empty() ? "" : ",", *it);
    wire += id;
  }
  snprintf(text, sizeof text, "op=data version=1 size=%zu src=%s dst=%s hint=%x id=%d prio=%x flags=%x", size,
           addressText(c.source).c_str(), addressText(c.destination).c_str(), c.hint, c.prefix.packetId,
           c.prefix.priority, c.prefix.flags);
  std::string out = text;
  if (c.prefix.flags & JEX_DATA_ORDERED) {
    snprintf(text, sizeof text, " seq=%x", c.prefix.sequence);
    out += text;
  }
  snprintf(text, sizeof text, " wire=%s encrypted=%d content=%x command=%x object=", wire.c_str(), encrypted ? 1 : 0,
           c.content, c.command);
  // The object is appended as a string because 5000 bytes make 10000 hex digits, which snprintf
  // would cut off at the size of text.
  return out + text + hex(c.object);
}

// What the engine reads from one packet.
struct EngineRead {
  // The zero defaults matter: after a failed read, fields never reached still hold them, which the
  // tampering test relies on.
  JexResult result = JEX_S_OK;
  uint16_t magic = 0;
  uint8_t version = 0, opcode = 0, hint = 0;
  uint32_t size = 0;
  JexTransportAddress source, destination;
  JexTransportDataPrefix prefix;
  bool encrypted = false;
  uint16_t content = 0, command = 0;
  std::vector<uint8_t> object;
};

// Takes a packet apart in wire order: magic, header, prefix, codec list, then content, command and
// object through the decoder. It stops at the first failure and returns what was read so far. The
// input must hold at least a complete header, since the first bytes are indexed directly.
EngineRead engineRead(const std::vector<uint8_t>& bytes, const JexBlob& key, JexSecurityUtils* security) {
  EngineRead r;
  r.magic = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
  // The header constructor expects the bytes after the two-byte magic, which is why the magic is
  // read by hand above.
  JexTransportPacketHeader header(bytes.data() + 2);
  r.version = header.m_version;
  r.opcode = header.m_opcode;
  r.size = header.m_size;
  r.source = header.m_source;
  r.destination = header.m_destination;
  r.hint = header.m_relayHint;
  JexMemoryBufferInputStream whole(bytes.data() + JEX_TRANSPORT_HEADER_SIZE,
                                   static_cast<uint32_t>(bytes.size() - JEX_TRANSPORT_HEADER_SIZE));
  // The body ends where the header's size field says, not where the buffer ends, so a wrong size
  // shows up as a wrong or failed read.
  JexLimitingInputStream body(&whole, header.m_size - JEX_TRANSPORT_HEADER_SIZE);
  r.result = JexTransportDataPacket::readIdAndFlags(&body, &r.prefix);
  if (JexSucceeded(r.result)) r.result = JexTransportDataPacket::readSequenceAndCodecs(&body, &r.prefix);
  if (JexFailed(r.result)) return r;
  JexTransportCodecChain chain;
  // Must follow readSequenceAndCodecs, which fills the codec list and leaves the body stream at
  // the first encoded byte. A failure to build is reported as JEX_E_UNSUPPORTED_CODEC, so it stays
  // distinct from errors that come up while reading through the chain.
  if (chain.buildDecoder(r.prefix.codecs, key, security, &body, &r.encrypted) != JexTransportCodecChain::DECODE_OK) {
    r.result = JEX_E_UNSUPPORTED_CODEC;
    return r;
  }
  JexInputStream* in = chain.getDecoder();
  r.result = in->readShort(&r.content);
  if (JexSucceeded(r.result)) r.result = in->readShort(&r.command);
  uint8_t buffer[512];
  for (uint32_t got = 0; JexSucceeded(r.result);) {
    r.result = in->read(buffer, sizeof buffer, &got);
    // The end of the stream may arrive as an error code or as a success code; both mean the object
    // is complete. Any other failure ends the loop and stays in the result.
    if (r.result == JEX_E_END_OF_STREAM || r.result == JEX_S_END_OF_STREAM) {
      r.result = JEX_S_OK;
      break;
    }
    // A successful read of zero bytes also counts as the end; otherwise the loop could spin
    // forever.
    if (JexSucceeded(r.result) && got == 0) break;
    r.object.insert(r.object.end(), buffer, buffer + got);
  }
  return r;
}

// The same case as a JSON request for the emulator's "encode". Numbers are decimal because JSON
// has no hex, so the full chain becomes 32,64,97,96, in the case's own order. The sequence is
// passed even for packets that are not ordered.
std::string emulatorPacketText(const DataCase& c) {
  std::string codecs, object = hex(c.object);
  for (uint16_t id : c.codecs) codecs += (codecs.empty() ? "" : ",") + std::to_string(id);
  char text[512];
  snprintf(text, sizeof text,
           "{\"op\":\"data\",\"src\":[%u,%u],\"dst\":[%u,%u],\"hint\":%u,\"id\":%u,\"prio\":%u,\"flags\":%u,"
           "\"seq\":%u,\"codecs\":[%s],\"without_encryption\":%s,\"content\":%u,\"command\":%u,\"object\":\"",
           c.source.getNOCIdInstanceId(), c.source.getHostId(), c.destination.getNOCIdInstanceId(),
           c.destination.getHostId(), c.hint, c.prefix.packetId, c.prefix.priority, c.prefix.flags, c.prefix.sequence,
           codecs.c_str(), c.withoutEncryption ? "true" : "false", c.content, c.command);
  return text + object + "\"}";
}

}  // namespace

TEST(JexTransportWire, DataPacketsTheEngineWritesReadByTheEmulator) {
  JexSecurityUtils security;
  const JexBlob key = randomKey();
  std::vector<DataCase> cases = dataCases();
  std::vector<std::string> packets, expected;
  for (const DataCase& c : cases) {
    std::vector<uint8_t> bytes = engineWrite(c, key, &security);
    packets.push_back(hex(bytes));
    expected.push_back(expectedDescription(c, bytes.size()));
  }
  std::vector<std::string> described = runOracle("describe", keyHex(key), packets);
  // Re-encoding must give back identical bytes even for encrypted packets, so the emulator has to
  // reuse the random block it read instead of drawing a new one.
  std::vector<std::string> rewritten = runOracle("reencode", keyHex(key), packets);
  // Results are matched to cases by index, so a short answer must stop the test before the loop.
  ASSERT_EQ(described.size(), cases.size());
  ASSERT_EQ(rewritten.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(described[i], expected[i]);
    EXPECT_EQ(rewritten[i], packets[i]);
  }
}

TEST(JexTransportWire, DataPacketsTheEmulatorWritesReadByTheEngine) {
  JexSecurityUtils security;
  const JexBlob key = randomKey();
  std::vector<DataCase> cases = dataCases();
  std::vector<std::string> packetTexts;
  for (const DataCase& c : cases) packetTexts.push_back(emulatorPacketText(c));
  std::vector<std::string> packets = runOracle("encode", keyHex(key), packetTexts);
  ASSERT_EQ(packets.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const DataCase& c = cases[i];
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = unhex(packets[i]);
    EngineRead r = engineRead(bytes, key, &security);
    ASSERT_EQ(r.result, JEX_S_OK);
    EXPECT_EQ(r.magic, JEX_TRANSPORT_MAGIC);
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.opcode, JEX_OPCODE_DATA);
    EXPECT_EQ(r.size, bytes.size());
    EXPECT_TRUE(r.source.equals(&c.source));
    EXPECT_TRUE(r.destination.equals(&c.destination));
    EXPECT_EQ(r.hint, c.hint);
    EXPECT_EQ(r.prefix.packetId, c.prefix.packetId);
    EXPECT_EQ(r.prefix.priority, c.prefix.priority);
    EXPECT_EQ(r.prefix.flags, c.prefix.flags);
    // Packets without this flag carry no sequence, so there is nothing to compare for them.
    if (c.prefix.flags & JEX_DATA_ORDERED) EXPECT_EQ(r.prefix.sequence, c.prefix.sequence);
    EXPECT_EQ(r.content, c.content);
    EXPECT_EQ(r.command, c.command);
    EXPECT_EQ(r.object, c.object);
    bool aes = false;
    // Listing 0x40 is not enough: "full chain without encryption" lists it but must read as
    // unencrypted, and so also goes through the byte comparison below.
    for (uint16_t id : c.codecs) aes |= id == 0x40 && !c.withoutEncryption;
    EXPECT_EQ(r.encrypted, aes);
    // Without a random block in the chain the engine writes the same bytes.
    if (!aes) EXPECT_EQ(hex(engineWrite(c, key, &security)), packets[i]);
  }
}

TEST(JexTransportWire, ATamperedSignedPacketReleasesNothing) {
  JexSecurityUtils security;
  const JexBlob key = randomKey();
  for (auto codecs : {std::vector<uint16_t>{0x20, 0x40, 0x61, 0x60}, std::vector<uint16_t>{0x61},
                      std::vector<uint16_t>{0x60}}) {
    DataCase c{"tampered", JexTransportAddress(1, 2, 3), JexTransportAddress(4, 5, 0), 0, prefix(1, 1, 0), codecs,
               false, 9, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}};
    std::vector<uint8_t> bytes = engineWrite(c, key, &security);
    // Flips a single bit and leaves the length alone, so the header's size still matches and only
    // the signature can give the change away.
    bytes[bytes.size() - 20] ^= 0x01;
    EngineRead r = engineRead(bytes, key, &security);
    // The error has to come from reading, as a failed chain build would give
    // JEX_E_UNSUPPORTED_CODEC. Content was sent as 9, so finding 0 shows that the signature is
    // checked before the first decoded byte is handed out.
    EXPECT_EQ(r.result, JEX_E_ENCRYPTION_FAILED);
    EXPECT_EQ(r.content, 0);
    EXPECT_TRUE(r.object.empty());
    EXPECT_EQ(runOracle("describe", keyHex(key), {hex(bytes)}), std::vector<std::string>{"error=wrong_HMAC"});
  }
  // Read with a different key, the untampered packet fails the same way.
  DataCase c{"other key", JexTransportAddress(1, 2, 3), JexTransportAddress(4, 5, 0), 0, prefix(1, 1, 0), {0x61},
             false, 9, 9, {1}};
  EXPECT_EQ(engineRead(engineWrite(c, key, &security), randomKey(), &security).result, JEX_E_ENCRYPTION_FAILED);
}
