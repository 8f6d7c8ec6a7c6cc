// The receiving half of the multiplexer: the input state machine, dispatch
// by opcode, data packet decoding and delivery, and the time-out pass.

#include <algorithm>
#include <cstring>
#include <set>

#include "JexBufferedStreams.h"
#include "JexDateTime.h"
#include "JexEndpointInfo.h"
#include "JexLogger.h"
#include "JexTransportCodecChain.h"
#include "JexTransportDataPacket.h"
#include "JexTransportMessageText.h"
#include "JexTransportMultiplexer.h"

namespace {
// The logger is looked up again for every message, and the three helpers below drop the message
// when there is none.
JexLogger* transportLog() { return JexLogger::getLogger("transport"); }

// Arguments are forwarded as they are to a printf-style call, so the format must match their real
// types. That is why call sites cast results and address parts to unsigned long for %lx.
template <typename... Args>
void logInfo(const char* format, Args... args) {
  if (JexLogger* l = transportLog()) l->info(format, args...);
}
template <typename... Args>
void logDebug(const char* format, Args... args) {
  if (JexLogger* l = transportLog()) l->debug(format, args...);
}
template <typename... Args>
void logError(const char* format, Args... args) {
  if (JexLogger* l = transportLog()) l->error(format, args...);
}

// Ticks are cut to 32 bits, so times may only be compared by unsigned subtraction, which survives
// the wrap: a start of 4294967290 and a now of 100 give 106 ms.
uint32_t now() { return static_cast<uint32_t>(JexDateTime::getTicks()); }
// The instance fills the low byte and the content id the upper 16 bits: instance 2 with content 5
// gives 0x00050002. Registration and lookup must build keys the same way.
uint32_t handlerKey(uint8_t instance, uint16_t contentId) { return instance | (uint32_t{contentId} << 16); }
// Used in the content half of a handler key, this stands for the default handler of an address,
// which findHandler tries after the exact content id.
constexpr uint16_t kAllContents = 0xFFFF;
// Grace period for processStatus: a packet sent less than this long ago may have crossed with the
// peer's list, so its absence from the list proves nothing yet.
constexpr uint32_t kRecentlySentMs = 500;
// The two magic bytes are read on their own because a keep-alive consists of nothing else. What
// remains of the header is read as a second step.
constexpr uint32_t kHeaderAfterMagic = JEX_TRANSPORT_HEADER_SIZE - 2;

// The size test on the right keeps memcmp from being called with the data pointers of two empty
// blobs.
bool sameBytes(const JexBlob& a, const JexBlob& b) {
  return a.getSize() == b.getSize() && (a.getSize() == 0 || memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}

void release(JexEndpointInfo* info) {
  if (info) info->release();
}
}  // namespace

// Puts the state machine back to waiting for magic bytes. It consumes nothing from the stream, so
// the stream must already stand at a packet boundary, or the link must be given up. m_inputBusy is
// left alone because it belongs to the call in progress.
void JexTransportMultiplexer::resetInput() {
  m_header.reset();
  m_magicReceived = false;
  m_skippedPacketId = 0;
  m_skippedBytes = 0;
  m_skipStarted = false;
}

// Handles at most one packet or keep-alive per call. Partial progress is kept in m_magicReceived,
// m_header and the skip fields, so the caller simply calls again when more bytes have arrived.
JexResult JexTransportMultiplexer::processInput(bool bufferFull) {
  const JexResult r = readInput(bufferFull);
  // A whole packet (or keep-alive) tells that the link still answers.
  if (r == JEX_S_OK) {
    m_lastInputTime = now();
    ++m_packetsRead;
  }
  return r;
}

JexResult JexTransportMultiplexer::readInput(bool bufferFull) {
  if (!m_input) return JEX_S_NOTHING_TO_DO;
  // A content handler or observer may run the engine loop again while its packet is being
  // dispatched. An inner read would take bytes from the outer packet's body and reset the header
  // that the outer call still uses, so it is turned away.
  if (m_inputBusy) {
    logError("Recursive input processing detected, canceling inner attempt");
    return JEX_S_NOTHING_TO_DO;
  }
  JexResult r = JEX_S_OK;
  if (!m_magicReceived) {
    logDebug("Expecting magic bytes");
    // Nothing is consumed until both bytes are there. Once they are read, m_magicReceived
    // remembers it, since they cannot be read a second time.
    if (m_input->getAvailableBytes() < 2) {
      logDebug("Not enough bytes for magic bytes");
      return JEX_S_NOTHING_TO_DO;
    }
    uint16_t magic = 0;
    r = m_input->readShort(&magic);
    if (JexFailed(r)) {
      logError("Error reading magic bytes: 0x%08lx", static_cast<unsigned long>(r));
      resetInput();
      return r;
    }
    // A keep-alive has no header or body. Clearing the sent time stops processTimeouts from
    // reporting the outstanding one as failed.
    if (magic == JEX_TRANSPORT_KEEPALIVE) {
      logDebug("Received link keepalive");
      m_keepaliveSentTime = 0;
      if (m_trafficObserver) m_trafficObserver->keepaliveSendSucceeded(true);
      resetInput();
      return JEX_S_OK;
    }
    // There is no search for the next magic value: once the stream is out of step, packet
    // boundaries are lost, so the failure goes up to the owner.
    if (magic != JEX_TRANSPORT_MAGIC) {
      logError("Invalid magic bytes 0x%04x", magic);
      resetInput();
      return JEX_E_INVALID_MAGIC_BYTES;
    }
    logDebug("Received correct magic bytes");
    m_magicReceived = true;
  }
  if (!m_header) {
    logDebug("Expecting packet header");
    if (m_input->getAvailableBytes() < kHeaderAfterMagic) {
      logDebug("Not enough bytes for header");
      return JEX_S_NOTHING_TO_DO;
    }
    uint8_t bytes[kHeaderAfterMagic];
    r = m_input->readAll(bytes, kHeaderAfterMagic);
    if (JexFailed(r)) {
      logError("Error reading packet header: 0x%08lx", static_cast<unsigned long>(r));
      resetInput();
      return r;
    }
    logDebug("Received packet header");
    m_header.reset(new (std::nothrow) JexTransportPacketHeader(bytes));
    if (!m_header) {
      resetInput();
      return JEX_E_OUT_OF_MEMORY;
    }
    if (m_header->m_size < JEX_TRANSPORT_HEADER_SIZE) {
      // A size that cannot even hold the header: the stream is out of step.
      logError("Received packet header with size %d below the header size", static_cast<int>(m_header->m_size));
      resetInput();
      return JEX_E_INVALID_MAGIC_BYTES;
    }
    // The hint that came with the source address is stored here and read back with getRelayIdHint
    // when a reply header for that address is built.
    m_settings->setRelayIdHint(&m_header->m_source, m_header->m_relayHint);
  }
  // The size check made when the header was read keeps this subtraction from wrapping to a huge
  // length.
  const uint32_t bodyLength = m_header->m_size - JEX_TRANSPORT_HEADER_SIZE;
  const bool isData = m_header->m_opcode == JEX_OPCODE_DATA;

  // The limit is compared with the full size, header included. An oversized packet is thrown away
  // piece by piece as it arrives, so it need not fit in the input buffer. With a 5000-byte body
  // and 1500 bytes at hand, 2 are read as the id and 1498 skipped. The next call goes on with 3500
  // left.
  if (m_maxPacketSize != 0 && m_header->m_size > m_maxPacketSize) {
    // The id leads the body of a data packet and is needed for the refusal. m_skipStarted makes
    // sure that it is read once, not again from the middle of the body on a later call.
    if (isData && bodyLength >= 2 && !m_skipStarted) {
      if (m_input->getAvailableBytes() < 2) return JEX_S_NOTHING_TO_DO;
      r = m_input->readShort(&m_skippedPacketId);
      if (JexFailed(r)) {
        logError("Failed to get packet id of skipped packet: 0x%08lx", static_cast<unsigned long>(r));
        resetInput();
        return r;
      }
      m_skippedBytes = 2;
    }
    m_skipStarted = true;
    // Bounded by what is left of this packet, so bytes of the next one already in the buffer stay
    // there.
    const uint32_t want = std::min(bodyLength - m_skippedBytes, m_input->getAvailableBytes());
    uint32_t skipped = 0;
    if (want) {
      r = m_input->skip(want, &skipped);
      if (JexFailed(r)) {
        logError("Failed to skip packet data (error 0x%08lx)", static_cast<unsigned long>(r));
        resetInput();
        return r;
      }
      m_skippedBytes += skipped;
    }
    // The whole packet goes before the next is read, however many reads it
    // takes (a skip cut short would read the rest of its body as packets).
    if (m_skippedBytes < bodyLength) return JEX_S_NOTHING_TO_DO;
    if (isData) {
      logError("Packet too large to process (%d bytes > %d bytes), nacking", static_cast<int>(m_header->m_size),
               static_cast<int>(m_maxPacketSize));
      // The flags of a skipped packet are not read, so the refusal goes out whether or not the
      // sender asked for an acknowledgement.
      sendNack(m_header->m_destination.getInstanceId(), m_header->m_source, m_skippedPacketId, 0x16);
    }
    resetInput();
    return JEX_S_OK;
  }

  if (m_input->getAvailableBytes() < bodyLength) {
    if (bufferFull && isData && m_input->getAvailableBytes() >= 2) {
      uint16_t packetId = 0;
      r = m_input->readShort(&packetId);
      if (JexFailed(r)) {
        logError("Failed to get packet id of partial packet: 0x%08lx)", static_cast<unsigned long>(r));
        resetInput();
        return r;
      }
      logError("Receive buffer full, nacking partial data packet");
      sendNack(m_header->m_destination.getInstanceId(), m_header->m_source, packetId, 0x14);
      resetInput();
      return JEX_S_NOTHING_TO_DO;
    }
    // The header stays in m_header and the body bytes stay in the stream, so the next call comes
    // straight back to this length test.
    logDebug("Not enough payload data available");
    return JEX_S_NOTHING_TO_DO;
  }

  logDebug("Received all packet data, now processing");
  m_inputBusy = true;
  // The limit keeps a handler from reading into the next packet. skipToLimit then discards what
  // was left unread, also after a failure, so the stream ends up at the packet boundary.
  JexLimitingInputStream body(m_input, bodyLength);
  r = processPacket(&body);
  body.skipToLimit();
  m_inputBusy = false;
  // The header must outlive processPacket, because the methods below and the handlers work on
  // references to it. So the reset comes last.
  resetInput();
  return r;
}

JexResult JexTransportMultiplexer::processPacket(JexInputStream* body) {
  JexTransportPacketHeader& h = *m_header;
  if (!h.isValid()) {
    logError("Received packet with invalid header from %lx-%lx-%lx, error 0x%x (%d)",
             static_cast<unsigned long>(h.m_source.getNOCId()), static_cast<unsigned long>(h.m_source.getHostId()),
             static_cast<unsigned long>(h.m_source.getInstanceId()), h.getValidationReasonCode(),
             h.getValidationReasonCode());
    h.dumpToLog();
    // The body has not been read at this point, so no packet id is known and 0 is sent in its
    // place. The bad packet does not cost the link, as the result is success.
    sendNack(h.m_destination.getInstanceId(), h.m_source, 0, h.getValidationReasonCode());
    return JEX_S_OK;
  }
  switch (h.m_opcode) {
    case JEX_OPCODE_DATA: return processData(body);
    case JEX_OPCODE_ACK: return processAck(body, false);
    case JEX_OPCODE_PACK: return processAck(body, true);
    case JEX_OPCODE_NACK: return processNack(body);
    case JEX_OPCODE_PING: return processPing(body);
    // An opcode without a case of its own is treated as a status packet.
    default: return processStatus(body);
  }
}

// Decodes with the endpoint's current key and, if that fails while an older key is still kept,
// rewinds and tries the older one. This bridges a key renewal during which the two sides may
// briefly use different keys. The endpoint reference is released on every return path.
JexResult JexTransportMultiplexer::processData(JexInputStream* body) {
  const JexTransportPacketHeader& h = *m_header;
  const uint8_t instance = h.m_destination.getInstanceId();
  JexResult lookup = JEX_S_OK;
  JexEndpointInfo* endpoint = m_settings->getEndpointInfo(instance, &h.m_source, &lookup);
  // A rewind is needed only when there is a second key to try. The mark is set before the id and
  // flags are read, so the retry reads them again. Its limit is the full packet size, which is
  // more than the body can hold.
  const bool marked = endpoint && JexEndpointInfo::hasBytes(endpoint->getPreviousKey()) && body->supportsMark() &&
                      body->mark(static_cast<int32_t>(h.m_size));
  JexTransportDataPrefix prefix;
  JexResult r = JexTransportDataPacket::readIdAndFlags(body, &prefix);
  if (JexFailed(r)) {
    logError("Failed to read data packet flags and priority: 0x%08lx", static_cast<unsigned long>(r));
    release(endpoint);
    return r;
  }
  // Fragments are not put together here. Unlike most refusals this one also returns a failure,
  // which processInput hands to its caller.
  if (prefix.flags & JEX_DATA_FRAGMENT) {
    sendNack(instance, h.m_source, prefix.packetId, 0x20);
    release(endpoint);
    return JEX_E_UNSUPPORTED_TRANSPORT_FEATURE;
  }
  r = processPayload(prefix.packetId, prefix.flags, body);
  if (JexFailed(r)) logError("Failed to process payload: 0x%08lx", static_cast<unsigned long>(r));
  // A wrong key may go unnoticed by decryption and show up only when the garbage fails to
  // decompress, so both errors count. Both can arise only before a handler is called, since
  // processPayload just logs a handler's result. The retry therefore cannot deliver the same data
  // twice.
  const bool keyProblem = r == JEX_E_ENCRYPTION_FAILED || r == JEX_E_COMPRESSION_FAILED;
  if (keyProblem && marked && body->resetToMark()) {
    // The peer may still use the key from before the last renewal.
    JexBlob current = endpoint->getKey();
    // The swap has to be stored in the settings before the retry, because processPayload fetches
    // the key from there and not from this object.
    endpoint->setKey(endpoint->getPreviousKey());
    endpoint->setPreviousKey(current);
    logInfo("Processing packet failed with decryption failed error code and we have pending encryption key. "
            "Retrying with old encryption key");
    m_settings->setEndpointInfo(instance, &h.m_source, false, endpoint);
    r = JexTransportDataPacket::readIdAndFlags(body, &prefix);
    if (JexSucceeded(r)) r = processPayload(prefix.packetId, prefix.flags, body);
    if (JexFailed(r)) {
      // Neither key worked, so both go back to their old places. At this moment getKey still
      // returns the older key, so it must be moved before it is overwritten.
      endpoint->setPreviousKey(endpoint->getKey());
      endpoint->setKey(current);
      m_settings->setEndpointInfo(instance, &h.m_source, false, endpoint);
    } else {
      logInfo("Processing data with old encryption key succeeded. Swapped keys but not persisting yet");
    }
  } else if (JexSucceeded(r) && endpoint && JexEndpointInfo::hasBytes(endpoint->getPreviousKey())) {
    // The handler may itself have renewed the key during processPayload. Say the endpoint held K1
    // with previous K0, and the settings now hold K2 with previous K1. The fresh previous key then
    // equals our K1, and storing our outdated object would bring K1 back over K2. Only without
    // such a change is the previous key dropped.
    JexResult again = JEX_S_OK;
    JexEndpointInfo* fresh = m_settings->getEndpointInfo(instance, &h.m_source, &again);
    const bool swapped = fresh && JexEndpointInfo::hasBytes(fresh->getPreviousKey()) &&
                         sameBytes(fresh->getPreviousKey(), endpoint->getKey());
    release(fresh);
    if (!swapped) {
      logInfo("Got data with currently active encryption key. Invalidating other encryption key");
      endpoint->setPreviousKey(JexBlob());
      m_settings->setEndpointInfo(instance, &h.m_source, false, endpoint);
    }
  }
  release(endpoint);
  return r;
}

// The address of the record is the token that the content handler receives. m_pending holds the
// record, and processTimeouts may delete it, so a token can expire while a handler still keeps it.
// Both times start at now, so the first partial acknowledgement is due one full interval later.
JexTransportPendingPacketInfo* JexTransportMultiplexer::makePending(uint16_t packetId, bool isRequest,
                                                                    bool ackRequested, uint16_t contentId) {
  const uint32_t t = now();
  auto* record = new (std::nothrow) JexTransportPendingPacketInfo{
      m_header->m_source, packetId, isRequest, ackRequested, m_header->m_destination.getInstanceId(), t, t, contentId};
  if (record) m_pending.insert(record);
  return record;
}

// Looks only at handlers registered for the source's host; the caller falls back to the general
// ones. For one address the order is exact content for the instance, exact content for instance 0,
// then the two defaults.
JexTransportContentHandler* JexTransportMultiplexer::findHandler(uint8_t instance, const JexTransportAddress& source,
                                                                 uint16_t contentId) {
  const uint32_t keys[4] = {handlerKey(instance, contentId), handlerKey(0, contentId),
                            handlerKey(instance, kAllContents), handlerKey(0, kAllContents)};
  auto host = m_handlersByAddress.find(source.getHostId());
  if (host == m_handlersByAddress.end()) return nullptr;
  auto tryNoc = [&](uint32_t noc) -> JexTransportContentHandler* {
    auto table = host->second.find(noc);
    if (table == host->second.end()) return nullptr;
    for (uint32_t key : keys) {
      auto it = table->second.find(key);
      if (it != table->second.end()) return it->second;
    }
    return nullptr;
  };
  // The address decides before the content does: a default handler registered for the source's own
  // instance wins over an exact content handler registered for its instance 0.
  JexTransportContentHandler* handler = tryNoc(source.getNOCIdInstanceId());
  if (!handler && source.getInstanceId() != 0) handler = tryNoc(JexTransportAddress(source, 0).getNOCIdInstanceId());
  return handler;
}

// Reads the fields in wire order: sequence number if flagged, codec list, then through the decoder
// the content and command ids and the payload. A failure is returned when bytes cannot be read or
// memory runs out. A packet that is merely refused gives success, so one unwanted packet does not
// cost the link.
JexResult JexTransportMultiplexer::processPayload(uint16_t packetId, uint16_t flags, JexInputStream* body) {
  JexTransportPacketHeader& h = *m_header;
  const uint8_t instance = h.m_destination.getInstanceId();
  // A sender that asked for neither an acknowledgement nor a response gets no refusal through this
  // helper. A codec that cannot be created and a wrong sequence number are refused regardless.
  const bool nackWorthy = (flags & (JEX_DATA_ACK_REQUESTED | JEX_DATA_REQUEST)) != 0;
  auto nackIfWorthy = [&](uint8_t reason) {
    if (nackWorthy) sendNack(instance, h.m_source, packetId, reason);
  };
  uint16_t sequence = 0;
  JexResult r = JEX_S_OK;
  if (flags & JEX_DATA_ORDERED) {
    r = body->readShort(&sequence);
    if (JexFailed(r)) {
      logError("Failed to read packet sequence number: 0x%08lx", static_cast<unsigned long>(r));
      return r;
    }
  }
  uint8_t length = 0;
  r = body->readByte(&length);
  if (JexFailed(r)) {
    logError("Failed to read codec chain length: 0x%08lx", static_cast<unsigned long>(r));
    return r;
  }
  std::vector<uint16_t> wire;
  r = JexTransportCodecChain::readCodecList(body, length, &wire);
  if (JexFailed(r)) {
    logError("Failed to read codec chain descriptor: 0x%08lx", static_cast<unsigned long>(r));
    nackIfWorthy(0x32);
    return r;
  }
  JexResult lookup = JEX_S_OK;
  JexEndpointInfo* endpoint = m_settings->getEndpointInfo(instance, &h.m_source, &lookup);
  const JexBlob key = endpoint ? endpoint->getKey() : JexBlob();
  release(endpoint);
  const bool haveKey = JexEndpointInfo::hasBytes(key);

  JexTransportCodecChain chain;
  bool encrypted = false;
  switch (chain.buildDecoder(wire, key, m_settings->getSecurityUtils(), body, &encrypted)) {
    case JexTransportCodecChain::DECODE_OK: break;
    case JexTransportCodecChain::DECODE_MISSING_KEY:
      logError("received message from unknown address %06lx-%08lx-%02lx",
               static_cast<unsigned long>(h.m_source.getNOCId()), static_cast<unsigned long>(h.m_source.getHostId()),
               static_cast<unsigned long>(h.m_source.getInstanceId()));
      // The reason tells a source with no entry in the settings (0x1A) from other cases of a
      // missing key (0x31).
      nackIfWorthy(lookup == JEX_E_NOT_FOUND ? 0x1A : 0x31);
      return JEX_S_OK;
    case JexTransportCodecChain::DECODE_CREATION_FAILED:
      sendNack(instance, h.m_source, packetId, 0x31);
      return JEX_S_OK;
    case JexTransportCodecChain::DECODE_UNKNOWN_CODEC:
      nackIfWorthy(0x30);
      return JEX_S_OK;
  }
  // Set before any observer or handler runs, as they get this header and can see from it how the
  // data arrived.
  h.m_receivedEncrypted = encrypted;
  JexInputStream* in = chain.getDecoder();
  uint16_t contentId = 0, commandId = 0;
  // The ids lie inside the encoded part, so this is the first read through the decoder and a place
  // where a wrong key can surface. The error is passed on unchanged, because processData chooses
  // its retry by the code.
  r = in->readShort(&contentId);
  if (JexSucceeded(r)) r = in->readShort(&commandId);
  if (JexFailed(r)) {
    logError("Failed to read packet contentId or commandId: 0x%08lx", static_cast<unsigned long>(r));
    return r;
  }
  // Once a key is shared, plain data is refused unless allowUnencryptedContent has listed the
  // content and command. The test must stay ahead of the traffic observer and the handlers.
  if (!encrypted && haveKey && !unencryptedAllowed(contentId, commandId)) {
    logError("Received unencrypted data (content id %d, command id %d) from endpoint with which we share an "
             "encryption key (%x-%x-%x) => ignoring data",
             contentId, commandId, h.m_source.getNOCId(), h.m_source.getHostId(), h.m_source.getInstanceId());
    nackIfWorthy(0x31);
    return JEX_S_OK;
  }
  if (m_trafficObserver) m_trafficObserver->dataReceived(&h, packetId, 0, flags, contentId, commandId);

  JexTransportContentHandler* handler = findHandler(instance, h.m_source, contentId);
  // While payloads are blocked, content 1 for instance 0 still gets through.
  if (!m_payloadProcessingAllowed && !(instance == 0 && contentId == 1)) {
    logError("Payload processing is blocked => MSISDN validation failed");
    nackIfWorthy(0x18);
    return JEX_S_OK;
  }
  if (!handler) {
    // No handler is tied to the source address, so those registered by content alone are tried,
    // the packet's own instance before instance 0, and last the general default.
    for (uint32_t key2 : {handlerKey(instance, contentId), handlerKey(0, contentId)}) {
      auto it = m_handlersByContent.find(key2);
      if (it != m_handlersByContent.end()) {
        handler = it->second;
        break;
      }
    }
  }
  if (!handler) handler = m_defaultHandler;
  if (!handler) {
    logError("No content handler available => ignoring data");
    nackIfWorthy(0x18);
    return JEX_S_OK;
  }
  if (flags & JEX_DATA_ORDERED) {
    logDebug("Received sequence number %d", sequence);
    // The top bit announces a restart: 0x8005 resets the receive numbering with 5. Otherwise the
    // low 15 bits of the expected number must match exactly. The check follows the refusals above,
    // so a packet that nobody handles leaves the numbering untouched.
    if (sequence & 0x8000) {
      m_settings->resetReceiveSequenceNumbers(instance, &h.m_source, contentId, sequence & 0x7FFF);
    } else if (sequence != (m_settings->getNextReceiveSequenceNumber(instance, &h.m_source, contentId) & 0x7FFF)) {
      logError("Received packet out of order");
      // On receiving reason 0x40, processNack restarts its send numbering, which is how the two
      // sides get back in step.
      sendNack(instance, h.m_source, packetId, 0x40);
      return JEX_S_OK;
    }
  }
  logTransportMessage(transportLog(), h, false, contentId, commandId, nullptr, nullptr, !encrypted, 1, flags, packetId,
                      0);
  JexResult handled = JEX_S_OK;
  if (flags & JEX_DATA_RESPONSE) {
    auto it = m_deliveries.end();
    if (!(flags & JEX_DATA_MORE_PENDING)) {
      it = m_deliveries.find(packetId);
      if (it != m_deliveries.end() && !it->second.destination.equalsBase(&h.m_source)) {
        logError("Received response with matching packet (%d), but different transport address.", packetId);
        it = m_deliveries.end();
      }
    }
    if (it == m_deliveries.end()) {
      logError("Received response for unknown packet id %d", packetId);
      return JEX_S_OK;
    }
    // Copied and erased before any callback, because an observer or handler may send or abandon
    // packets and so change m_deliveries, which could leave the iterator dangling.
    JexTransportDeliveryInfo record = it->second;
    m_deliveries.erase(it);
    if (record.contentId != contentId) {
      logError("Received response (packet id %d) whose content id (%d) does not match the content id of the "
               "original request (%d) - ignoring packet",
               packetId, contentId, record.contentId);
      // The record is already gone and no report will follow, so an observer made for this one
      // send has to be freed here.
      if (record.oneShot) releaseUnreported(record.observer);
      return JEX_S_OK;
    }
    // If an acknowledgement came first, processAck has set the observer to null and success is not
    // reported twice. Without one, the response itself counts as the acknowledgement.
    if (record.observer) record.observer->sendSucceeded(&h.m_source, record.token);
    logDebug("passing response to content handler, original token 0x%x (%d)",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(record.token)),
             static_cast<int>(reinterpret_cast<uintptr_t>(record.token)));
    handled = handler->responseReceived(record.token, &h, contentId, commandId, in);
  } else if (flags & JEX_DATA_REQUEST) {
    // A request gets a record even when no acknowledgement was asked for, since it still owes a
    // response. Plain data gets one only for an acknowledgement, and otherwise its handler
    // receives a null token.
    JexTransportPendingPacketInfo* record =
        makePending(packetId, true, (flags & JEX_DATA_ACK_REQUESTED) != 0, contentId);
    if (!record) return JEX_E_OUT_OF_MEMORY;
    logDebug("passing request to content handler");
    handled = handler->requestReceived(record, &h, contentId, commandId, in);
  } else {
    void* token = nullptr;
    if (flags & JEX_DATA_ACK_REQUESTED) {
      token = makePending(packetId, false, true, contentId);
      if (!token) return JEX_E_OUT_OF_MEMORY;
    }
    logDebug("passing data to content handler...");
    handled = handler->dataReceived(token, &h, contentId, commandId, in);
  }
  logDebug("...content handler returned result code: 0x%x", static_cast<unsigned>(handled));
  // The handler's result is logged and goes no further, so a handler's failure is not taken for a
  // broken link or a wrong key.
  return JEX_S_OK;
}

JexResult JexTransportMultiplexer::processAck(JexInputStream* body, bool partial) {
  const JexTransportPacketHeader& h = *m_header;
  // The body is a bare list of two-byte ids, so 6 bytes give 3 entries. An entry that matches
  // nothing is passed over and the rest are still handled.
  const uint32_t entries = (h.m_size - JEX_TRANSPORT_HEADER_SIZE) / 2;
  for (uint32_t i = 0; i < entries; ++i) {
    uint16_t packetId = 0;
    JexResult r = body->readShort(&packetId);
    if (JexFailed(r)) {
      logError(partial ? "Failed to read packet id from pack packet: 0x%08lx"
                       : "Failed to read packet id from ack packet: 0x%08lx",
               static_cast<unsigned long>(r));
      return r;
    }
    if (m_trafficObserver && (partial || i == 0)) m_trafficObserver->dataReceived(&h, packetId, 0, 0, 0, 0);
    logInfo("<--- Received %s for packet id %d", h.getOpcodeString2(), packetId);
    auto it = m_deliveries.find(packetId);
    if (it == m_deliveries.end()) {
      logInfo(partial ? "Received partial ack for unknown packet id %d" : "Received ack for unknown packet id %d",
              packetId);
      continue;
    }
    // Packet ids have just 16 bits, so the id alone is not enough: the sender must also be the
    // address that the packet went to.
    if (!it->second.destination.equalsBase(&h.m_source)) {
      logError(partial ? "Received pack with matching packet (%d), but different transport address."
                       : "Received ack with matching packet (%d), but different transport address.",
               packetId);
      continue;
    }
    if (partial) {
      // The peer has the packet but is not done with it. Restarting the clock keeps the delivery
      // from timing out while such notices keep coming.
      it->second.sentTime = now();
      logDebug("Received partial ack for packet id %d", packetId);
      continue;
    }
    JexTransportDeliveryInfo& record = it->second;
    JexTransportDeliveryObserver* observer = record.observer;
    void* token = record.token;
    // An acknowledged request stays in the map so that its response can be matched, and from now
    // on the request time-out applies. The observer is cleared because it is told now. Observer
    // and token are copied out first, as the record may be erased before the call.
    record.observer = nullptr;
    if (record.isRequest) record.acknowledged = true;
    else m_deliveries.erase(it);
    if (observer) observer->sendSucceeded(&h.m_source, token);
  }
  return JEX_S_OK;
}

JexResult JexTransportMultiplexer::processNack(JexInputStream* body) {
  const JexTransportPacketHeader& h = *m_header;
  const uint8_t instance = h.m_destination.getInstanceId();
  // An entry has 11 bytes: a two-byte id, an eight-byte address and a one-byte reason. The address
  // is read just to reach the reason.
  const uint32_t entries = (h.m_size - JEX_TRANSPORT_HEADER_SIZE) / 11;
  for (uint32_t i = 0; i < entries; ++i) {
    uint16_t packetId = 0;
    uint8_t address[8];
    uint8_t reason = 0;
    JexResult r = body->readShort(&packetId);
    if (JexFailed(r)) {
      logError("Failed to read packet id from nack packet: 0x%08lx", static_cast<unsigned long>(r));
      return r;
    }
    r = body->readAll(address, sizeof address);
    if (JexFailed(r)) {
      logError("Failed to read failure address from nack packet: 0x%08lx", static_cast<unsigned long>(r));
      return r;
    }
    r = body->readByte(&reason);
    if (JexFailed(r)) {
      logError("Failed to read reason code from nack packet: 0x%08lx", static_cast<unsigned long>(r));
      return r;
    }
    logTransportMessage(transportLog(), h, false, 0, 0, nullptr, nullptr, false, 1, 0, packetId, reason);
    auto it = m_deliveries.find(packetId);
    if (it == m_deliveries.end()) {
      logInfo("Received nack for unknown packet id %d", packetId);
      continue;
    }
    if (!it->second.destination.equalsBase(&h.m_source)) {
      logError("Received nack with matching packet (%d), but different transport address.", packetId);
      continue;
    }
    JexTransportDeliveryInfo record = it->second;
    m_deliveries.erase(it);
    if (reason == 0x40) {
      // Jumps the send numbering ahead by the tick count, cut to 16 bits: next 10 at tick 70000
      // gives 70010, stored as 4474. It happens before sendFailed, so an observer that sends again
      // from there finds the new numbering.
      const uint16_t next = m_settings->getNextSendSequenceNumber(instance, &h.m_source, record.contentId);
      m_settings->resetSendSequenceNumbers(instance, &h.m_source, record.contentId,
                                           static_cast<uint16_t>((next + now()) & 0xFFFF));
    }
    if (m_trafficObserver) m_trafficObserver->dataReceived(&h, packetId, reason, 0, 0, 0);
    if (record.observer) record.observer->sendFailed(&h.m_source, record.token, reason);
  }
  return JEX_S_OK;
}

JexResult JexTransportMultiplexer::processPing(JexInputStream* body) {
  const JexTransportPacketHeader& h = *m_header;
  uint16_t packetId = 0, flags = 0;
  JexResult r = body->readShort(&packetId);
  if (JexFailed(r)) {
    logError("Failed to read packet id from ping packet: 0x%08lx", static_cast<unsigned long>(r));
    return r;
  }
  r = body->readShort(&flags);
  if (JexFailed(r)) {
    logError("Failed to read flags from ping packet: 0x%08lx", static_cast<unsigned long>(r));
    return r;
  }
  if (m_trafficObserver) m_trafficObserver->dataReceived(&h, packetId, 0, flags, 0, 0);
  logInfo("<--- Received a ping %d, flags 0x%x", packetId, flags);
  if (flags & JEX_PING_RECORD_ROUTE) {
    // Recorded links take 8 bytes each after the first 29 bytes, so a 45-byte ping has 2. The size
    // test keeps a shorter packet from wrapping the subtraction.
    const uint32_t links = h.m_size >= 29 ? (h.m_size - 29) / 8 : 0;
    for (uint32_t i = 0; i < links; ++i) {
      r = body->skipAll(8);
      if (JexFailed(r)) {
        logError("Failed to read ping link address: 0x%08lx", static_cast<unsigned long>(r));
        return r;
      }
    }
  }
  if (flags & JEX_PING_RESPONSE) {
    auto it = m_deliveries.find(packetId);
    if (it == m_deliveries.end()) {
      logInfo("Received ping response for unknown packet id %d", packetId);
      return JEX_S_OK;
    }
    JexTransportDeliveryInfo record = it->second;
    m_deliveries.erase(it);
    if (record.observer) record.observer->sendSucceeded(&h.m_source, record.token);
    return JEX_S_OK;
  }
  // The reply repeats the id, by which the sender finds its delivery, and the flags with the
  // response bit added. The recorded links are not sent back, hence the fixed size of 29.
  const uint16_t replyFlags = flags | JEX_PING_RESPONSE;
  JexTransportPacketHeader reply(1, JEX_OPCODE_PING, 29, h.m_destination, h.m_source,
                                 m_settings->getRelayIdHint(&h.m_source));
  // Written by hand with the high byte first: id 0x1234 becomes 0x12, 0x34.
  const uint8_t bytes[4] = {static_cast<uint8_t>(packetId >> 8), static_cast<uint8_t>(packetId),
                            static_cast<uint8_t>(replyFlags >> 8), static_cast<uint8_t>(replyFlags)};
  r = writePacket(reply, bytes, sizeof bytes);
  if (JexFailed(r)) logError("Failed to send ping reply: 0x%08lx", static_cast<unsigned long>(r));
  else if (m_trafficObserver) m_trafficObserver->dataSent(&reply, packetId, replyFlags, 0, 0);
  return r;
}

// Matches our unanswered deliveries against the peer's list, answers if asked to, and finally
// completes our own status request if this packet is the response to it.
JexResult JexTransportMultiplexer::processStatus(JexInputStream* body) {
  const JexTransportPacketHeader& h = *m_header;
  const uint8_t instance = h.m_destination.getInstanceId();
  uint16_t packetId = 0, flags = 0;
  JexResult r = body->readShort(&packetId);
  if (JexFailed(r)) {
    logError("Failed to read packet identifier: 0x%08lx", static_cast<unsigned long>(r));
    return r;
  }
  r = body->readShort(&flags);
  if (JexFailed(r)) {
    logError("Failed to read flags from 'status' packet: 0x%08lx", static_cast<unsigned long>(r));
    return r;
  }
  if (m_trafficObserver) m_trafficObserver->dataReceived(&h, packetId, 0, flags, 0, 0);
  const bool response = (flags & JEX_STATUS_RESPONSE) != 0;
  // Checked before the list is read, so a late response to a request already given up cannot time
  // out deliveries.
  if (response && !m_deliveries.count(packetId)) {
    logInfo("Ignoring an unexpected status response with packet id %d", packetId);
    return JEX_S_NOTHING_TO_DO;
  }
  logInfo("<--- Received a status packet %d, flags 0x%x", packetId, flags);
  if (flags & JEX_STATUS_PACKET_LIST) {
    std::set<uint16_t> listed;
    // The ids follow the fixed fields: 29 bytes give 0 ids, 31 give 1 and 33 give 2, as the odd
    // byte is lost in the division.
    const uint32_t count = h.m_size >= 28 ? (h.m_size - 28) / 2 : 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t id = 0;
      r = body->readShort(&id);
      if (JexFailed(r)) {
        logError("Failed to read packet id from 'status' packet: 0x%08lx", static_cast<unsigned long>(r));
        return r;
      }
      listed.insert(id);
    }
    // Our own status request counts as listed, so the loop below keeps its record for the last
    // step of this method.
    if (response) listed.insert(packetId);
    const uint32_t t = now();
    std::vector<JexTransportDeliveryInfo> gone;
    for (auto it = m_deliveries.begin(); it != m_deliveries.end();) {
      JexTransportDeliveryInfo& d = it->second;
      // The list speaks for one peer and one local instance, so deliveries to others are left as
      // they are.
      if (!d.destination.equals(&h.m_source) || d.instance != instance) {
        ++it;
        continue;
      }
      if (listed.count(it->first)) {
        if (!(response && it->first == packetId))
          logDebug("Received partial ack for packet id %d (via STATUS packet)", it->first);
        d.sentTime = t;
      } else if (t - d.sentTime < kRecentlySentMs) {
        logDebug("Packet %d was not listed in received STATUS packet but it was sent recently. Not resending it yet.",
                 it->first);
      } else if (d.isStatus) {
        logDebug("Timing out STATUS packet %d sooner (not immediately) because it was not listed in received STATUS "
                 "packet",
                 it->first);
        d.timeOutSooner(m_deliveryTimeout, m_requestTimeout);
      } else if (!response || it->first < packetId) {
        logInfo("Timing out packet %d immediately because it was not listed in received STATUS packet", it->first);
        gone.push_back(d);
        it = m_deliveries.erase(it);
        continue;
      }
      ++it;
    }
    // Reported after the loop, since an observer may send again at once and change the map being
    // walked. These do not count in m_timedOutDeliveries.
    for (const auto& d : gone)
      if (d.observer) d.observer->sendTimedOut(&d.destination, d.token);
  }
  if (m_trafficObserver)
    m_trafficObserver->statusReceived(&h, (flags & JEX_STATUS_DATA_AVAILABLE) != 0, (flags & JEX_STATUS_PAUSE) != 0);
  // A response is not answered with another response, or two peers could go on forever. The reply
  // reuses the packet id and carries a list if this packet did. Without a provider both states are
  // sent as false.
  if ((flags & JEX_STATUS_RESPONSE_REQUESTED) && !response) {
    const bool available = m_statusProvider && m_statusProvider->isDataAvailable(instance, &h.m_source);
    const bool paused = m_statusProvider && m_statusProvider->isPaused(instance, &h.m_source);
    sendFullStatus(instance, h.m_source, nullptr, nullptr, (flags & JEX_STATUS_PACKET_LIST) != 0, available, paused,
                   true, packetId);
  } else if (flags & JEX_STATUS_ACK_REQUESTED) {
    // A plain acknowledgement goes out only when no status reply does, as the reply already
    // carries the same packet id.
    JexTransportPacketHeader ack(1, JEX_OPCODE_ACK, 27, h.m_destination, h.m_source,
                                 m_settings->getRelayIdHint(&h.m_source));
    const uint8_t bytes[2] = {static_cast<uint8_t>(packetId >> 8), static_cast<uint8_t>(packetId)};
    if (JexSucceeded(writePacket(ack, bytes, sizeof bytes)) && m_trafficObserver)
      m_trafficObserver->dataSent(&ack, packetId, flags, 0, 0);
  }
  if (response) {
    // Looked up again although it was found at the start: the observers called since then may have
    // removed it.
    auto it = m_deliveries.find(packetId);
    if (it == m_deliveries.end()) {
      logInfo("Received status response for unknown packet id %d", packetId);
      return JEX_S_OK;
    }
    JexTransportDeliveryInfo record = it->second;
    m_deliveries.erase(it);
    if (record.observer) record.observer->sendSucceeded(&h.m_source, record.token);
  }
  return JEX_S_OK;
}

// One delivery that qualifies is enough. At t=10000, one sent at 4000 has waited 6000. Input last
// heard at 9000 is 1000 old, less than 6000, so the link has spoken since and this delivery does
// not count. Partial acknowledgements move sentTime and so shorten the wait.
bool JexTransportMultiplexer::awaitsAnswerSince(uint32_t overdueMs) const {
  const uint32_t t = now();
  for (const auto& [id, delivery] : m_deliveries) {
    const uint32_t waited = t - delivery.sentTime;
    // Input after the send is younger than the send.
    const bool heardSince = m_lastInputTime != 0 && t - m_lastInputTime < waited;
    if (waited >= overdueMs && !heardSince) return true;
  }
  return false;
}

// The class has no timer, so time-outs, partial acknowledgements and the keep-alive check happen
// only when the owner calls this regularly. A setting of 0 for both delivery time-outs turns the
// first pass off.
void JexTransportMultiplexer::processTimeouts() {
  logDebug("processTimeouts. %d pending deliveries, %d pending rcvd, m_partialAckInterval=%dms, "
           "m_deliveryTimeout=%dms, m_requestTimeout=%dms",
           static_cast<int>(m_deliveries.size()), static_cast<int>(m_pending.size()),
           static_cast<int>(m_partialAckInterval), static_cast<int>(m_deliveryTimeout),
           static_cast<int>(m_requestTimeout));
  if (!m_deliveries.empty() && (m_deliveryTimeout || m_requestTimeout)) {
    std::vector<JexTransportDeliveryInfo> gone;
    for (auto it = m_deliveries.begin(); it != m_deliveries.end();) {
      if (it->second.hasTimedOut(m_deliveryTimeout, m_requestTimeout)) {
        gone.push_back(it->second);
        it = m_deliveries.erase(it);
      } else {
        ++it;
      }
    }
    // Counted before the observers run, so one that reads the counter sees this pass included. As
    // above, the records leave the map first and are reported afterwards.
    m_timedOutDeliveries += static_cast<uint32_t>(gone.size());
    for (const auto& d : gone)
      if (d.observer) d.observer->sendTimedOut(&d.destination, d.token);
  }
  if (!m_pending.empty() && (m_partialAckInterval || m_receivedPacketLifetime)) {
    // The pointers are copied because records are erased from the set during the walk. The copy is
    // made after the delivery observers have run, so it holds no record that they released.
    std::vector<JexTransportPendingPacketInfo*> records(m_pending.begin(), m_pending.end());
    for (JexTransportPendingPacketInfo* p : records) {
      if (p->hasTimedOut(m_receivedPacketLifetime, m_deliveryTimeout)) {
        logInfo("Removing receive information for packet [%d] from %lx-%lx-%lx", p->packetId,
                static_cast<unsigned long>(p->source.getNOCId()), static_cast<unsigned long>(p->source.getHostId()),
                static_cast<unsigned long>(p->source.getInstanceId()));
        m_pending.erase(p);
        // From here on the token given to the handler points to nothing.
        delete p;
      } else if (m_partialAckInterval && now() - p->lastPartialAckTime > m_partialAckInterval) {
        if (JexSucceeded(sendShortPacket(JEX_OPCODE_PACK, p->instance, p->source, p->packetId, 0)))
          p->lastPartialAckTime = now();
      }
    }
  }
  // A sent time of 0 means that no keep-alive is outstanding. It is cleared before the observer is
  // told, so one lost keep-alive is reported once.
  if (m_keepaliveTimeoutArmed && m_keepaliveSentTime && m_keepaliveTimeout &&
      now() - m_keepaliveSentTime > m_keepaliveTimeout) {
    logError("Keepalive timed out (based on keepalive sent at %u)", m_keepaliveSentTime);
    m_keepaliveSentTime = 0;
    if (m_trafficObserver) m_trafficObserver->keepaliveSendSucceeded(false);
  }
}
