#pragma once
// The per-account, per-content sequence counters of the relay link: for
// each transport instance and content id one 32-bit word, the receive
// sequence number in its low 16 bits and the send sequence number in its
// high 16 bits. Counters wrap around and are not persisted, so every start
// begins at 0. Held by the client transport settings; main thread only.

#include <cstdint>
#include <map>

class JexClientTransportPacketInfoManager {
 public:
  // 0 and 0 for a pair never set; an instance seen for the first time gets
  // an empty table.
  void getCurSequenceData(uint8_t instance, uint16_t contentId, uint16_t* receive, uint16_t* send);
  void setCurSequenceData(uint8_t instance, uint16_t contentId, uint16_t receive, uint16_t send);
  // Adds 1 to the half, stores and returns the new number.
  uint16_t getNextReceiveSequenceNumber(uint8_t instance, uint16_t contentId);
  uint16_t getNextSendSequenceNumber(uint8_t instance, uint16_t contentId);
  // Sets one half; the other stays.
  void resetReceiveSequenceNumbers(uint8_t instance, uint16_t contentId, uint16_t value);
  void resetSendSequenceNumbers(uint8_t instance, uint16_t contentId, uint16_t value);

 private:
  std::map<uint8_t, std::map<uint16_t, uint32_t>> m_counters;
};
