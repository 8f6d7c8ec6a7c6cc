#pragma once
// The payload codec chain of one data packet. On sending it is built from an
// endpoint's codec list (walked from its last id to its first, so the first
// id is applied first) and yields the wire list, which is that list
// reversed; on receiving it is built from the wire list in wire order, the
// first decoder reading the packet body. The chain owns the filters it made
// and deletes them, the one made last first. One packet, one thread.

#include <vector>

#include "JexBlob.h"
#include "JexInputStream.h"
#include "JexObjectList.h"
#include "JexOutputStream.h"

class JexSecurityUtils;

constexpr uint16_t JEX_CODEC_ZLIB = 0x20;
constexpr uint16_t JEX_CODEC_AES = 0x40;
constexpr uint16_t JEX_CODEC_HMAC_MD5 = 0x60;
constexpr uint16_t JEX_CODEC_HMAC_SHA1 = 0x61;

class JexTransportCodecChain {
 public:
  JexTransportCodecChain() = default;
  ~JexTransportCodecChain();
  JexTransportCodecChain(const JexTransportCodecChain&) = delete;
  JexTransportCodecChain& operator=(const JexTransportCodecChain&) = delete;

  // Builds encoders over target. Key codecs are skipped when the packet goes
  // without encryption; otherwise an empty key fails with "Invalid state".
  // An unlisted id fails with "Unsupported codec", a filter that cannot be
  // made with "Codec creation failure".
  JexResult buildEncoder(const JexObjectList& codecs, const JexBlob& key, bool withoutEncryption,
                         JexSecurityUtils* securityUtils, JexOutputStream* target);
  // Where the plain body is written; finish() on it completes the chain.
  JexOutputStream* getEncoder() const { return m_encoders.empty() ? m_target : m_encoders.back(); }
  const std::vector<uint16_t>& getWireCodecs() const { return m_wireCodecs; }

  // What made a receive-side chain fail: an id outside the table, a key
  // codec without a key, or a decoder that could not be made.
  enum DecodeProblem { DECODE_OK, DECODE_UNKNOWN_CODEC, DECODE_MISSING_KEY, DECODE_CREATION_FAILED };
  // Builds decoders over source in wire order; encrypted tells whether the
  // AES codec is among them.
  DecodeProblem buildDecoder(const std::vector<uint16_t>& wireCodecs, const JexBlob& key,
                             JexSecurityUtils* securityUtils, JexInputStream* source, bool* encrypted);
  JexInputStream* getDecoder() const { return m_decoders.empty() ? m_source : m_decoders.back(); }

  // The wire form of one id: two bytes when any of its top three bits is set.
  static JexResult writeCodecId(JexOutputStream* out, uint16_t id);
  static uint32_t codecIdLength(uint16_t id) { return (id & 0xE000) ? 2 : 1; }
  // Reads a codec list of length bytes; JEX_E_INVALID_DATA when a two-byte
  // id's high byte is the list's last byte.
  static JexResult readCodecList(JexInputStream* in, uint8_t length, std::vector<uint16_t>* ids);

 private:
  JexOutputStream* m_target = nullptr;
  JexInputStream* m_source = nullptr;
  std::vector<JexOutputStream*> m_encoders;
  std::vector<JexInputStream*> m_decoders;
  std::vector<uint16_t> m_wireCodecs;
};
