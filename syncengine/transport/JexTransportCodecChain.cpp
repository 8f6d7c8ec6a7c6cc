// Building the encoder and decoder chains of a data packet.

#include "JexTransportCodecChain.h"

#include "JexCodecStreams.h"
#include "JexDigestOutputStream.h"
#include "JexLogger.h"

namespace {
JexLogger* transportLog() { return JexLogger::getLogger("transport"); }

bool needsKey(uint16_t id) { return id == JEX_CODEC_AES || id == JEX_CODEC_HMAC_MD5 || id == JEX_CODEC_HMAC_SHA1; }
bool isKnown(uint16_t id) { return id == JEX_CODEC_ZLIB || needsKey(id); }
}  // namespace

JexTransportCodecChain::~JexTransportCodecChain() {
  for (auto it = m_encoders.rbegin(); it != m_encoders.rend(); ++it) delete *it;
  for (auto it = m_decoders.rbegin(); it != m_decoders.rend(); ++it) delete *it;
}

JexResult JexTransportCodecChain::buildEncoder(const JexObjectList& codecs, const JexBlob& key, bool withoutEncryption,
                                               JexSecurityUtils* securityUtils, JexOutputStream* target) {
  m_target = target;
  const uint32_t count = codecs.isNull() ? 0 : codecs.getSize();
  for (uint32_t i = count; i-- > 0;) {
    const uint16_t id = static_cast<uint16_t>(codecs.getShortAt(i, 0));
    if (!isKnown(id)) {
      if (JexLogger* l = transportLog()) l->error("unsupported codec %d", id);
      return JEX_E_UNSUPPORTED_CODEC;
    }
    if (needsKey(id)) {
      if (withoutEncryption) continue;
      if (key.isNull() || key.getSize() == 0) {
        if (JexLogger* l = transportLog()) l->error("trying to encrypt packet, but don't have a key for the endpoint");
        return JEX_E_INVALID_STATE;
      }
    }
    JexOutputStream* inner = getEncoder();
    JexOutputStream* encoder = nullptr;
    switch (id) {
      case JEX_CODEC_ZLIB: encoder = JexZLibCompressionCodec::getEncoder(inner); break;
      case JEX_CODEC_AES: encoder = JexAESEncryptionCodec::getEncoder(securityUtils, key, inner); break;
      case JEX_CODEC_HMAC_MD5: encoder = JexHMACCodec::getEncoder(securityUtils, key, inner, JEX_HASH_MD5); break;
      default: encoder = JexHMACCodec::getEncoder(securityUtils, key, inner, JEX_HASH_SHA1); break;
    }
    if (!encoder) return JEX_E_CODEC_CREATION_FAILURE;
    m_encoders.push_back(encoder);
    m_wireCodecs.push_back(id);
  }
  if (JexLogger* l = transportLog()) l->debug("Codec chain built with %d codecs", static_cast<int>(count));
  return JEX_S_OK;
}

JexTransportCodecChain::DecodeProblem JexTransportCodecChain::buildDecoder(const std::vector<uint16_t>& wireCodecs,
                                                                           const JexBlob& key,
                                                                           JexSecurityUtils* securityUtils,
                                                                           JexInputStream* source, bool* encrypted) {
  m_source = source;
  *encrypted = false;
  const bool haveKey = !key.isNull() && key.getSize() > 0;
  for (uint16_t id : wireCodecs) {
    if (!isKnown(id)) {
      if (JexLogger* l = transportLog()) l->error("Unknown codec id %d", id);
      return DECODE_UNKNOWN_CODEC;
    }
    if (needsKey(id) && !haveKey) return DECODE_MISSING_KEY;
    JexInputStream* inner = getDecoder();
    JexInputStream* decoder = nullptr;
    switch (id) {
      case JEX_CODEC_ZLIB: decoder = JexZLibCompressionCodec::getDecoder(inner); break;
      case JEX_CODEC_AES:
        decoder = JexAESEncryptionCodec::getDecoder(securityUtils, key, inner);
        *encrypted = true;
        break;
      case JEX_CODEC_HMAC_MD5: decoder = JexHMACCodec::getDecoder(securityUtils, key, inner, JEX_HASH_MD5); break;
      default: decoder = JexHMACCodec::getDecoder(securityUtils, key, inner, JEX_HASH_SHA1); break;
    }
    if (!decoder) return DECODE_CREATION_FAILED;
    m_decoders.push_back(decoder);
  }
  if (JexLogger* l = transportLog()) l->debug("Codec chain built with %d codecs", static_cast<int>(wireCodecs.size()));
  return DECODE_OK;
}

JexResult JexTransportCodecChain::writeCodecId(JexOutputStream* out, uint16_t id) {
  if (id & 0xE000) return out->writeShort(id);
  return out->writeByte(static_cast<uint8_t>(id));
}

JexResult JexTransportCodecChain::readCodecList(JexInputStream* in, uint8_t length, std::vector<uint16_t>* ids) {
  ids->clear();
  for (uint32_t used = 0; used < length;) {
    uint8_t first = 0;
    JexResult r = in->readByte(&first);
    if (JexFailed(r)) return r;
    ++used;
    if ((first & 0xE0) != 0xE0) {
      ids->push_back(first);
      continue;
    }
    if (used == length) return JEX_E_INVALID_DATA;
    uint8_t second = 0;
    r = in->readByte(&second);
    if (JexFailed(r)) return r;
    ++used;
    ids->push_back(static_cast<uint16_t>((first << 8) | second));
  }
  return JEX_S_OK;
}
