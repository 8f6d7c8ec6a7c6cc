// Writing and reading the data packet body.

#include "JexTransportDataPacket.h"

#include "JexLogger.h"
#include "JexTransportCodecChain.h"

JexResult JexTransportDataPacket::writeBody(JexDynamicBufferOutputStream* out, const JexTransportDataPrefix& prefix,
                                            const JexObjectList& codecs, const JexBlob& key, bool withoutEncryption,
                                            JexSecurityUtils* securityUtils, uint16_t contentId, uint16_t commandId,
                                            const JexSerializable* object,
                                            const std::function<uint16_t()>& nextSequence) {
  JexDynamicBufferOutputStream payload;
  JexTransportCodecChain chain;
  JexResult r = chain.buildEncoder(codecs, key, withoutEncryption, securityUtils, &payload);
  if (JexFailed(r)) return r;
  JexOutputStream* encoder = chain.getEncoder();
  r = encoder->writeShort(contentId);
  if (JexSucceeded(r)) r = encoder->writeShort(commandId);
  if (JexSucceeded(r) && object) r = object->serialize(encoder);
  if (JexSucceeded(r)) r = encoder->flush();
  if (JexSucceeded(r)) r = encoder->finish();
  if (JexFailed(r)) return r;

  uint32_t codecBytes = 0;
  for (uint16_t id : chain.getWireCodecs()) codecBytes += JexTransportCodecChain::codecIdLength(id);
  if (codecBytes > 0xFF) return JEX_E_UNSUPPORTED_CODEC;
  r = out->writeShort(prefix.packetId);
  if (JexSucceeded(r)) r = out->writeShort(static_cast<uint16_t>((prefix.priority & 3) | (prefix.flags << 2)));
  if (JexSucceeded(r) && (prefix.flags & JEX_DATA_ORDERED))
    r = out->writeShort(nextSequence ? nextSequence() : prefix.sequence);
  if (JexSucceeded(r)) r = out->writeByte(static_cast<uint8_t>(codecBytes));
  for (uint16_t id : chain.getWireCodecs())
    if (JexSucceeded(r)) r = JexTransportCodecChain::writeCodecId(out, id);
  if (JexSucceeded(r)) r = out->write(payload.getBuffer(), payload.getCount());
  return r;
}

JexResult JexTransportDataPacket::readIdAndFlags(JexInputStream* in, JexTransportDataPrefix* prefix) {
  JexResult r = in->readShort(&prefix->packetId);
  if (JexFailed(r)) return r;
  uint16_t word = 0;
  r = in->readShort(&word);
  if (JexFailed(r)) return r;
  prefix->priority = static_cast<uint8_t>(word & 3);
  prefix->flags = static_cast<uint16_t>(word >> 2);
  return JEX_S_OK;
}

JexResult JexTransportDataPacket::readSequenceAndCodecs(JexInputStream* in, JexTransportDataPrefix* prefix) {
  JexResult r = JEX_S_OK;
  if (prefix->flags & JEX_DATA_ORDERED) {
    r = in->readShort(&prefix->sequence);
    if (JexFailed(r)) return r;
  }
  uint8_t length = 0;
  r = in->readByte(&length);
  if (JexFailed(r)) return r;
  return JexTransportCodecChain::readCodecList(in, length, &prefix->codecs);
}
