// Sequence counters per transport instance and content id.

#include "JexClientTransportPacketInfoManager.h"

// The word is split into its halves: a stored 0x00030007 gives receive 7 and send 3. The outer
// lookup creates a missing instance's table, so the method can't be const; the inner one uses
// find(), so asking about an unused content id adds no entry.
void JexClientTransportPacketInfoManager::getCurSequenceData(uint8_t instance, uint16_t contentId, uint16_t* receive,
                                                             uint16_t* send) {
  const std::map<uint16_t, uint32_t>& contents = m_counters[instance];
  auto it = contents.find(contentId);
  const uint32_t word = it == contents.end() ? 0 : it->second;
  *receive = static_cast<uint16_t>(word & 0xFFFF);
  *send = static_cast<uint16_t>(word >> 16);
}

void JexClientTransportPacketInfoManager::setCurSequenceData(uint8_t instance, uint16_t contentId, uint16_t receive,
                                                             uint16_t send) {
  // Widening send to 32 bits before the shift keeps the arithmetic unsigned; as a promoted int, a
  // send number of 0x8000 or more would shift into the sign bit.
  m_counters[instance][contentId] = receive | (uint32_t{send} << 16);
}

uint16_t JexClientTransportPacketInfoManager::getNextReceiveSequenceNumber(uint8_t instance, uint16_t contentId) {
  uint16_t receive = 0, send = 0;
  getCurSequenceData(instance, contentId, &receive, &send);
  // The 16-bit variable wraps from 65535 to 0 by itself, so no carry reaches the send half of the
  // word.
  ++receive;
  setCurSequenceData(instance, contentId, receive, send);
  return receive;
}

uint16_t JexClientTransportPacketInfoManager::getNextSendSequenceNumber(uint8_t instance, uint16_t contentId) {
  uint16_t receive = 0, send = 0;
  getCurSequenceData(instance, contentId, &receive, &send);
  // Incrementing comes before returning, so a pair never set hands out 1 first, and a reset to 10
  // makes 11 the next number.
  ++send;
  setCurSequenceData(instance, contentId, receive, send);
  return send;
}

void JexClientTransportPacketInfoManager::resetReceiveSequenceNumbers(uint8_t instance, uint16_t contentId,
                                                                      uint16_t value) {
  uint16_t receive = 0, send = 0;
  getCurSequenceData(instance, contentId, &receive, &send);
  setCurSequenceData(instance, contentId, value, send);
}

void JexClientTransportPacketInfoManager::resetSendSequenceNumbers(uint8_t instance, uint16_t contentId,
                                                                   uint16_t value) {
  uint16_t receive = 0, send = 0;
  getCurSequenceData(instance, contentId, &receive, &send);
  setCurSequenceData(instance, contentId, receive, value);
}
