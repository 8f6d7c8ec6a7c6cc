// The relay link multiplexer: handler registration, sending, the input
// state machine, dispatch by opcode and the time-out pass.

#include "JexTransportMultiplexer.h"

#include <algorithm>

#include "JexBufferedStreams.h"
#include "JexDateTime.h"
#include "JexEndpointInfo.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexTransportCodecChain.h"
#include "JexTransportDataPacket.h"
#include "JexTransportMessageText.h"

namespace {
// Sends data, requests, responses, pings, status packets and acknowledgements over one output
// stream and tracks what is still open in both directions. m_deliveries maps a packet id to a sent
// packet whose observer awaits an outcome; m_pending owns the records of received packets, whose
// addresses serve as the tokens callers hand back. A send builds header and body, logs them,
// stores the delivery, then writes, and withdraws the delivery if the write fails. Observers that
// free themselves on report are deleted here when no report will come. The handler tables hold
// plain pointers that are never deleted here.
JexLogger* transportLog() { return JexLogger::getLogger("transport"); }

// The logger is looked up on each call and a null one makes the call do nothing; the arguments are
// evaluated either way.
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

// Ticks are cut to 32 bits and wrap around. Times must therefore be compared by unsigned
// subtraction: sent at 0xFFFFFFF0 and read at 0x10 still gives 0x20 elapsed.
uint32_t now() { return static_cast<uint32_t>(JexDateTime::getTicks()); }

// The instance fills the low 8 bits and the content id the bits from 16 up: instance 2, content 5
// gives 0x00050002.
uint32_t handlerKey(uint8_t instance, uint16_t contentId) { return instance | (uint32_t{contentId} << 16); }

void release(JexEndpointInfo* info) {
  if (info) info->release();
}

// Stands for every content id, both as the key of a default handler and as the filter of
// nackReceivedPackets.
constexpr uint16_t kAllContents = 0xFFFF;

// The default priority 1 is the value for which the text mentions no priority, which suits packets
// that carry none.
void logPacket(bool sending, const JexTransportPacketHeader& header, uint16_t packetId, uint16_t flags = 0,
               uint8_t nackReason = 0, uint16_t contentId = 0, uint16_t commandId = 0,
               const JexTransportDeliveryObserver* observer = nullptr, const void* token = nullptr,
               bool withoutEncryption = false, uint8_t priority = 1) {
  logTransportMessage(transportLog(), header, sending, contentId, commandId, observer, token, withoutEncryption,
                      priority, flags, packetId, nackReason);
}
}  // namespace

// For a send that ends without a report. An observer that would free itself on being reported to
// would otherwise leak; any other observer stays with its owner.
void JexTransportMultiplexer::releaseUnreported(JexTransportDeliveryObserver* observer) {
  if (observer && observer->freesItselfOnReport()) delete observer;
}

// A request has two stages: until it is acknowledged the delivery time-out applies, afterwards the
// request time-out, both counted from sentTime. A time-out of 0 never expires, and an elapsed time
// exactly equal to the limit is not yet late.
bool JexTransportDeliveryInfo::hasTimedOut(uint32_t deliveryTimeout, uint32_t requestTimeout) const {
  const uint32_t t = isRequest && acknowledged ? requestTimeout : deliveryTimeout;
  return t != 0 && now() - sentTime > t;
}

// Halves the time that is left by moving sentTime back. With a limit of 1000 and 400 elapsed, 600
// remain, sentTime moves back by 300 and 300 remain. An entry already due, or one without a limit,
// is left alone.
void JexTransportDeliveryInfo::timeOutSooner(uint32_t deliveryTimeout, uint32_t requestTimeout) {
  const uint32_t t = isRequest && acknowledged ? requestTimeout : deliveryTimeout;
  const uint32_t elapsed = now() - sentTime;
  if (t != 0 && elapsed < t) sentTime -= (t - elapsed) / 2;
}

// Two independent limits, either of which is enough: the total age since receipt and the time
// since the last partial acknowledgement. A limit of 0 switches its half off. The clock is read
// once so both compare against the same instant.
bool JexTransportPendingPacketInfo::hasTimedOut(uint32_t lifetime, uint32_t deliveryTimeout) const {
  const uint32_t t = now();
  return (lifetime != 0 && t - receivedTime > lifetime) || (deliveryTimeout != 0 && t - lastPartialAckTime > deliveryTimeout);
}

JexTransportMultiplexer::JexTransportMultiplexer(JexOutputStream* output, JexInputStream* input,
                                                 JexTransportSettings* settings)
    : m_output(output), m_input(input), m_settings(settings) {
  // Without settings or a profile, m_maxPacketSize keeps the value its declaration gives it.
  if (settings) {
    JexTransportProfile profile = settings->getProfile();
    if (!profile.isNull()) m_maxPacketSize = static_cast<uint32_t>(profile.getInt(202, 0));
  }
}

JexTransportMultiplexer::~JexTransportMultiplexer() {
  // The records belong to m_pending, so tokens that callers still hold for them are dead after
  // this.
  for (JexTransportPendingPacketInfo* p : m_pending) delete p;
  // Unsettled sends are never reported now. Only observers made for one
  // send are touched: an owned observer may already be gone.
  for (auto& [id, delivery] : m_deliveries)
    if (delivery.oneShot) delete delivery.observer;
}

// ---- registration ----

JexTransportContentHandler* JexTransportMultiplexer::setContentHandler(uint8_t instance,
                                                                       const JexTransportAddress* address,
                                                                       uint16_t contentId,
                                                                       JexTransportContentHandler* handler) {
  // A null address registers the handler for all addresses, in the separate table keyed by
  // instance and content only.
  if (!address) return setContentHandler(instance, contentId, handler);
  // The lookup goes by host id, then by combined NOC and instance id, then by handler key. The
  // subscripts create missing tables, even when the call only unregisters.
  HandlerTable& table = m_handlersByAddress[address->getHostId()][address->getNOCIdInstanceId()];
  const uint32_t key = handlerKey(instance, contentId);
  auto it = table.find(key);
  // Fetched before the table changes, because the assignment or the erase below would replace or
  // remove it. A null handler means unregister, and the caller gets the previous handler back, or
  // null.
  JexTransportContentHandler* old = it == table.end() ? nullptr : it->second;
  if (handler) table[key] = handler;
  else if (it != table.end()) table.erase(it);
  return old;
}

JexTransportContentHandler* JexTransportMultiplexer::setDefaultContentHandler(uint8_t instance,
                                                                              const JexTransportAddress* address,
                                                                              JexTransportContentHandler* handler) {
  // A default handler is an ordinary entry under the wildcard content id, so replacing and
  // removing it follow the same rules as for any other handler.
  return setContentHandler(instance, address, kAllContents, handler);
}

JexTransportContentHandler* JexTransportMultiplexer::setContentHandler(uint8_t instance, uint16_t contentId,
                                                                       JexTransportContentHandler* handler) {
  const uint32_t key = handlerKey(instance, contentId);
  auto it = m_handlersByContent.find(key);
  JexTransportContentHandler* old = it == m_handlersByContent.end() ? nullptr : it->second;
  if (handler) m_handlersByContent[key] = handler;
  else if (it != m_handlersByContent.end()) m_handlersByContent.erase(it);
  return old;
}

JexTransportContentHandler* JexTransportMultiplexer::setDefaultContentHandler(JexTransportContentHandler* handler) {
  // After the swap the parameter holds the previous handler, which is what the caller gets back.
  // Null clears the default.
  std::swap(handler, m_defaultHandler);
  return handler;
}

// One handler may be registered under several keys and addresses, so all tables are swept. The
// tables keep raw pointers, so this has to happen before a registered handler is destroyed. The
// handler itself is not deleted.
void JexTransportMultiplexer::removeContentHandler(JexTransportContentHandler* handler) {
  auto drop = [handler](HandlerTable& table) {
    // erase returns the next valid iterator, which keeps the loop going after a removal.
    for (auto it = table.begin(); it != table.end();) it = it->second == handler ? table.erase(it) : std::next(it);
  };
  drop(m_handlersByContent);
  for (auto& host : m_handlersByAddress)
    for (auto& noc : host.second) drop(noc.second);
  if (m_defaultHandler == handler) m_defaultHandler = nullptr;
}

JexTransportTrafficObserver* JexTransportMultiplexer::setTrafficObserver(JexTransportTrafficObserver* observer) {
  std::swap(observer, m_trafficObserver);
  return observer;
}

JexTransportStatusProvider* JexTransportMultiplexer::setStatusProvider(JexTransportStatusProvider* provider) {
  std::swap(provider, m_statusProvider);
  return provider;
}

// The list for a content id holds either just -1, meaning every command, or distinct command ids.
// After 3 and 5, adding -1 leaves only -1, and a later 7 changes nothing.
void JexTransportMultiplexer::allowUnencryptedContent(uint16_t contentId, int32_t commandId) {
  std::vector<int32_t>& list = m_unencryptedContent[contentId];
  if (std::find(list.begin(), list.end(), -1) != list.end()) return;
  if (commandId == -1) list.clear();
  if (std::find(list.begin(), list.end(), commandId) == list.end()) list.push_back(commandId);
}

// Content that was never listed is refused, so unencrypted delivery has to be allowed explicitly.
bool JexTransportMultiplexer::unencryptedAllowed(uint16_t contentId, uint16_t commandId) const {
  auto it = m_unencryptedContent.find(contentId);
  if (it == m_unencryptedContent.end()) return false;
  for (int32_t id : it->second)
    if (id == -1 || id == commandId) return true;
  return false;
}

bool JexTransportMultiplexer::receivedPacketExists(void* token) const {
  // The token is only compared as a pointer and never dereferenced, so a token whose record is
  // already gone can be asked about.
  return m_pending.count(static_cast<JexTransportPendingPacketInfo*>(token)) != 0;
}

// ---- sending ----

JexTransportAddress JexTransportMultiplexer::localAddress(uint8_t instance) {
  // Every outgoing header takes its source address from here, so sending requires non-null
  // settings.
  return JexTransportAddress(m_settings->getLocalAddress(), instance);
}

JexResult JexTransportMultiplexer::writePacket(const JexTransportPacketHeader& header, const uint8_t* body,
                                               uint32_t count) {
  // Without a link nothing can be sent.
  if (!m_output) return JEX_E_INVALID_STATE;
  // Header, body and flush run in this order and the first failure stops the rest, which may leave
  // part of a packet in the stream. The caller must already have set the header's size to match
  // count.
  JexResult r = header.serialize(m_output);
  if (JexSucceeded(r) && count) r = m_output->write(body, count);
  if (JexSucceeded(r)) r = m_output->flush();
  return r;
}

void JexTransportMultiplexer::storeDelivery(uint16_t packetId, const JexTransportDeliveryInfo& info) {
  auto it = m_deliveries.find(packetId);
  if (it != m_deliveries.end()) {
    // A reused packet id: the older packet's fate can no longer be learnt.
    JexTransportDeliveryInfo old = it->second;
    // The entry is removed first and reported from a copy, so an observer that calls back into the
    // multiplexer no longer finds the old packet.
    m_deliveries.erase(it);
    if (old.observer) old.observer->sendTimedOut(&old.destination, old.token);
  }
  // Looked up afresh, since the callback above may have changed the map.
  JexTransportDeliveryInfo& stored = m_deliveries[packetId] = info;
  // Recorded while the observer is known to exist; the destructor can then decide what to delete
  // without touching an observer that may be gone.
  stored.oneShot = info.observer && info.observer->freesItselfOnReport();
}

void JexTransportMultiplexer::dropDelivery(uint16_t packetId, JexTransportDeliveryObserver* observer) {
  // Without an observer this send stored nothing, and erasing by id could remove an unrelated
  // delivery that uses the same packet id.
  if (!observer) return;
  m_deliveries.erase(packetId);
  releaseUnreported(observer);
}

// The common path of data, requests and responses; destination must not be null. It takes over the
// observer: after success the stored delivery refers to it, after a failure a self-freeing one has
// been deleted and the error code is the only report.
JexResult JexTransportMultiplexer::doSend(uint8_t instance, const JexTransportAddress* destination, uint16_t contentId,
                                          uint16_t commandId, uint16_t packetId, JexSerializable* object,
                                          JexTransportDeliveryObserver* observer, void* token, bool withoutEncryption,
                                          uint8_t priority, uint16_t flags, JexEndpointInfo* endpoint) {
  JexTransportPacketHeader header(1, JEX_OPCODE_DATA, 0, localAddress(instance), *destination,
                                  m_settings->getRelayIdHint(destination));
  // Keeps apart the endpoint obtained here, which must be released, from one passed in, which
  // stays the caller's.
  JexEndpointInfo* looked = nullptr;
  if (!endpoint) {
    JexResult lookup = JEX_S_OK;
    endpoint = looked = m_settings->getEndpointInfo(instance, destination, &lookup);
  }
  JexObjectList codecs = endpoint ? endpoint->getCodecChain() : JexObjectList();
  JexBlob key;
  if (endpoint && !withoutEncryption) key = endpoint->getKey();
  if (withoutEncryption) logDebug("disabling encryption for this message");
  JexTransportDataPrefix prefix;
  prefix.packetId = packetId;
  prefix.priority = priority;
  prefix.flags = flags;
  JexDynamicBufferOutputStream body;
  JexResult r = JexTransportDataPacket::writeBody(&body, prefix, codecs, key, withoutEncryption,
                                                  m_settings->getSecurityUtils(), contentId, commandId, object, [&] {
                                                    // Sequence numbers run separately for each
                                                    // combination of instance, destination and content
                                                    // id.
                                                    uint16_t n = m_settings->getNextSendSequenceNumber(
                                                        instance, destination, contentId);
                                                    logDebug("Sending with sequence number %d", n);
                                                    return n;
                                                  });
  release(looked);
  if (JexFailed(r)) {
    logError("Failed to serialize data 0x%08lx", static_cast<unsigned long>(r));
    releaseUnreported(observer);
    return r;
  }
  logDebug("Payload size after codec processing: %d", static_cast<int>(body.getCount()));
  // The size is known only now, because the codecs can change the payload's length. It covers the
  // fixed header plus the whole body, prefix included.
  header.m_size = JEX_TRANSPORT_HEADER_SIZE + body.getCount();
  logPacket(true, header, packetId, flags, 0, contentId, commandId, observer, token, withoutEncryption, priority);
  // Stored before the write, so that an answer finds its entry however quickly it arrives. The
  // request bit decides which time-out applies after the acknowledgement.
  if (observer)
    storeDelivery(packetId, {observer, token, *destination, contentId, (flags & JEX_DATA_REQUEST) != 0, instance,
                             false, now(), false});
  r = writePacket(header, body.getBuffer(), body.getCount());
  if (JexFailed(r)) {
    logError("Failed to send data: 0x%08lx", static_cast<unsigned long>(r));
    dropDelivery(packetId, observer);
    return r;
  }
  // Reached only when the stream took the whole packet, so the traffic observer does not count
  // failed sends.
  if (m_trafficObserver) m_trafficObserver->dataSent(&header, packetId, flags, contentId, commandId);
  return r;
}

JexResult JexTransportMultiplexer::sendData(uint8_t instance, const JexTransportAddress* destination,
                                            uint16_t contentId, uint16_t commandId, JexSerializable* object,
                                            JexTransportDeliveryObserver* observer, void* token, bool ordered,
                                            bool withoutEncryption, uint8_t priority, bool trigger, bool urgentTrigger,
                                            JexEndpointInfo* endpoint) {
  if (!destination) {
    // The observer counts as handed over even when the call is refused, so a self-freeing one is
    // disposed of here.
    releaseUnreported(observer);
    return JEX_E_INVALID_PARAMETER;
  }
  uint16_t flags = 0;
  if (ordered) flags |= JEX_DATA_ORDERED;
  if (trigger) flags |= JEX_DATA_TRIGGER;
  if (urgentTrigger) flags |= JEX_DATA_URGENT_TRIGGER;
  // An acknowledgement is requested only if someone waits for it. An ordered message with an
  // observer gets 0x008 | 0x001 = 0x009.
  if (observer) flags |= JEX_DATA_ACK_REQUESTED;
  return doSend(instance, destination, contentId, commandId, m_settings->getNextPacketId(), object, observer, token,
                withoutEncryption, priority, flags, endpoint);
}

JexResult JexTransportMultiplexer::sendRequest(uint8_t instance, const JexTransportAddress* destination,
                                               uint16_t contentId, uint16_t commandId, JexSerializable* object,
                                               JexTransportDeliveryObserver* observer, void* token,
                                               bool withoutEncryption, uint8_t priority, bool trigger,
                                               JexEndpointInfo* endpoint) {
  // The observer is mandatory because it is how the outcome of the request is reported. There is
  // nothing to release on this path, unlike the next check.
  if (!observer) {
    logError("must pass delivery observer to sendRequest");
    return JEX_E_INVALID_PARAMETER;
  }
  if (!token || !destination) {
    if (!token) logError("must pass token to sendRequest");
    releaseUnreported(observer);
    return JEX_E_INVALID_PARAMETER;
  }
  // Gives 0x010, or 0x050 with a trigger; the acknowledgement bit is not set for requests.
  const uint16_t flags = JEX_DATA_REQUEST | (trigger ? JEX_DATA_TRIGGER : 0);
  return doSend(instance, destination, contentId, commandId, m_settings->getNextPacketId(), object, observer, token,
                withoutEncryption, priority, flags, endpoint);
}

JexResult JexTransportMultiplexer::sendResponse(uint8_t instance, const JexTransportAddress*, uint16_t contentId,
                                                uint16_t commandId, JexSerializable* object, void* requestToken,
                                                bool withoutEncryption, uint8_t priority, bool trigger,
                                                JexEndpointInfo* endpoint) {
  if (!requestToken) {
    logError("must pass token from requestReceived() back to sendResponse");
    return JEX_E_INVALID_PARAMETER;
  }
  auto* record = static_cast<JexTransportPendingPacketInfo*>(requestToken);
  // Erasing by pointer checks the token before it is dereferenced: an unknown or already used one
  // is refused. A token therefore answers one request once, and a failed send cannot be repeated
  // with it.
  if (!m_pending.erase(record)) return JEX_E_INVALID_PARAMETER;
  // The address and packet id come from the request's record, not from the ignored address
  // parameter, and are copied before the record is deleted. Sending under the request's own packet
  // id lets the requester match the response to it.
  const JexTransportAddress destination = record->source;
  const uint16_t packetId = record->packetId;
  delete record;
  const uint16_t flags = JEX_DATA_RESPONSE | (trigger ? JEX_DATA_TRIGGER : 0);
  return doSend(instance, &destination, contentId, commandId, packetId, object, nullptr, nullptr, withoutEncryption,
                priority, flags, endpoint);
}

JexResult JexTransportMultiplexer::sendShortPacket(uint8_t opcode, uint8_t instance,
                                                   const JexTransportAddress& destination, uint16_t packetId,
                                                   uint16_t flags) {
  // ACK and PACK: one packet id; ping: packet id and flags.
  const bool withFlags = opcode == JEX_OPCODE_PING;
  // The sizes are the 25-byte header plus the body: 25 + 2 = 27 for one packet id, 25 + 4 = 29
  // with flags.
  JexTransportPacketHeader header(1, opcode, withFlags ? 29 : 27, localAddress(instance), destination,
                                  m_settings->getRelayIdHint(&destination));
  // High byte first: packet id 0x1234 becomes 12 34. All four bytes are filled, but only the first
  // two are written when the packet has no flags.
  const uint8_t body[4] = {static_cast<uint8_t>(packetId >> 8), static_cast<uint8_t>(packetId),
                           static_cast<uint8_t>(flags >> 8), static_cast<uint8_t>(flags)};
  logPacket(true, header, packetId, flags);
  JexResult r = writePacket(header, body, withFlags ? 4 : 2);
  if (JexSucceeded(r) && m_trafficObserver) m_trafficObserver->dataSent(&header, packetId, flags, 0, 0);
  return r;
}

JexResult JexTransportMultiplexer::acknowledge(uint8_t instance, const JexTransportAddress*, void* token,
                                               bool positive, uint8_t nackReason) {
  auto* record = static_cast<JexTransportPendingPacketInfo*>(token);
  if (!record || !m_pending.count(record)) return JEX_S_NOTHING_TO_DO;
  // A positive acknowledgement goes out only if one is still owed; a negative one is sent
  // regardless.
  if (positive && !record->ackRequested) return JEX_S_NOTHING_TO_DO;
  const JexTransportAddress address = record->source;
  const uint16_t packetId = record->packetId;
  // A positively acknowledged request keeps its record, because sendResponse still needs it as its
  // token. Clearing ackRequested makes a second positive call return JEX_S_NOTHING_TO_DO. In all
  // other cases the token ends here.
  if (!(positive && record->isRequest)) {
    m_pending.erase(record);
    delete record;
  } else {
    record->ackRequested = false;
  }
  if (!positive) return sendNack(instance, address, packetId, nackReason);
  return sendShortPacket(JEX_OPCODE_ACK, instance, address, packetId, 0);
}

JexResult JexTransportMultiplexer::sendNack(uint8_t instance, const JexTransportAddress& destination,
                                            uint16_t packetId, uint8_t reason) {
  // 36 is the 25-byte header plus 2 bytes of packet id, 8 of address and 1 of reason.
  JexTransportPacketHeader header(1, JEX_OPCODE_NACK, 36, localAddress(instance), destination,
                                  m_settings->getRelayIdHint(&destination));
  JexDynamicBufferOutputStream body;
  body.writeShort(packetId);
  header.m_source.serialize(&body);
  body.writeByte(reason);
  logPacket(true, header, packetId, 0, reason);
  JexResult r = writePacket(header, body.getBuffer(), body.getCount());
  if (JexFailed(r)) logError("Failed to send nack: 0x%08lx", static_cast<unsigned long>(r));
  else if (m_trafficObserver) m_trafficObserver->dataSent(&header, packetId, 0, 0, 0);
  return r;
}

JexResult JexTransportMultiplexer::sendPing(uint8_t instance, JexTransportAddress* destination,
                                            JexTransportDeliveryObserver* observer, void* token, bool recordRoute,
                                            bool trigger, bool urgentTrigger, bool relayResponds) {
  if (!destination) {
    releaseUnreported(observer);
    return JEX_E_INVALID_PARAMETER;
  }
  uint16_t flags = 0;
  if (recordRoute) flags |= JEX_PING_RECORD_ROUTE;
  if (trigger) flags |= JEX_PING_TRIGGER;
  if (urgentTrigger) flags |= JEX_PING_URGENT_TRIGGER;
  if (relayResponds) flags |= JEX_PING_RELAY_RESPONDS;
  const uint16_t packetId = m_settings->getNextPacketId();
  // Stored before sending, as for data, and withdrawn below if the write fails.
  if (observer) storeDelivery(packetId, {observer, token, *destination, 0, false, instance, false, now(), false});
  JexResult r = sendShortPacket(JEX_OPCODE_PING, instance, *destination, packetId, flags);
  if (JexFailed(r)) {
    logError("Failed to send ping: 0x%08lx", static_cast<unsigned long>(r));
    dropDelivery(packetId, observer);
  }
  return r;
}

JexResult JexTransportMultiplexer::sendStatus(uint8_t instance, const JexTransportAddress* destination,
                                              JexTransportDeliveryObserver* observer, void* token, bool packetList,
                                              bool dataAvailable, bool paused) {
  if (!destination) {
    releaseUnreported(observer);
    return JEX_E_INVALID_PARAMETER;
  }
  // The packet id is taken only after the destination check, so a refused call uses none up.
  return sendFullStatus(instance, *destination, observer, token, packetList, dataAvailable, paused, false,
                        m_settings->getNextPacketId());
}

JexResult JexTransportMultiplexer::sendFullStatus(uint8_t instance, const JexTransportAddress& destination,
                                                  JexTransportDeliveryObserver* observer, void* token, bool packetList,
                                                  bool dataAvailable, bool paused, bool response, uint16_t packetId) {
  uint16_t flags = 0;
  if (packetList) flags |= JEX_STATUS_PACKET_LIST;
  // An observer asks for both an acknowledgement and a status in return.
  if (observer) flags |= JEX_STATUS_ACK_REQUESTED | JEX_STATUS_RESPONSE_REQUESTED;
  if (dataAvailable) flags |= JEX_STATUS_DATA_AVAILABLE;
  if (paused) flags |= JEX_STATUS_PAUSE;
  if (response) flags |= JEX_STATUS_RESPONSE;
  std::vector<uint16_t> ids;
  // Lists the packets received from this destination for this instance whose records are still
  // held, so the peer learns which ones are not settled yet.
  if (packetList)
    for (const JexTransportPendingPacketInfo* p : m_pending)
      if (p->source.equals(&destination) && p->instance == instance) ids.push_back(p->packetId);
  // m_pending is keyed by pointer, so its own order says nothing about packet ids; sorting gives a
  // list that does not depend on memory addresses.
  std::sort(ids.begin(), ids.end());
  // 29 covers the header, packet id and flags, and each listed id adds 2 bytes: three ids give 35.
  JexTransportPacketHeader header(1, JEX_OPCODE_STATUS, static_cast<uint32_t>(29 + 2 * ids.size()),
                                  localAddress(instance), destination, m_settings->getRelayIdHint(&destination));
  JexDynamicBufferOutputStream body;
  body.writeShort(packetId);
  body.writeShort(flags);
  for (uint16_t id : ids) body.writeShort(id);
  logPacket(true, header, packetId, flags);
  if (observer) storeDelivery(packetId, {observer, token, destination, 0xFFFF, false, instance, false, now(), true});
  JexResult r = writePacket(header, body.getBuffer(), body.getCount());
  if (JexFailed(r)) {
    logError("Failed to send status: 0x%08lx", static_cast<unsigned long>(r));
    dropDelivery(packetId, observer);
  } else if (m_trafficObserver) {
    m_trafficObserver->dataSent(&header, packetId, flags, 0, 0);
  }
  return r;
}

JexResult JexTransportMultiplexer::sendLinkKeepalive() {
  logDebug("Sending link keepalive");
  if (!m_output) return JEX_E_INVALID_STATE;
  // A keepalive is a bare 16-bit word without a packet header, so it bypasses writePacket and
  // needs its own flush.
  JexResult r = m_output->writeShort(JEX_TRANSPORT_KEEPALIVE);
  if (JexSucceeded(r)) r = m_output->flush();
  // Set only while it is 0, so several keepalives in a row keep the time of the first and later
  // ones do not postpone it.
  if (JexSucceeded(r) && m_keepaliveSentTime == 0) m_keepaliveSentTime = now();
  return r;
}

// Forgets the observer's deliveries without calling or deleting it, unlike timeoutDeliveries,
// which reports each one.
void JexTransportMultiplexer::abandonDeliveries(JexTransportDeliveryObserver* observer) {
  for (auto it = m_deliveries.begin(); it != m_deliveries.end();)
    it = it->second.observer == observer ? m_deliveries.erase(it) : std::next(it);
}

void JexTransportMultiplexer::timeoutDeliveries(JexTransportDeliveryObserver* observer) {
  // Entries are collected and erased first and reported afterwards, because a callback may send
  // again and change m_deliveries during the walk. The destination passed to the callback points
  // into this local list and is valid only during the call.
  std::vector<JexTransportDeliveryInfo> gone;
  for (auto it = m_deliveries.begin(); it != m_deliveries.end();) {
    if (it->second.observer == observer) {
      gone.push_back(it->second);
      it = m_deliveries.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& d : gone)
    if (d.observer) d.observer->sendTimedOut(&d.destination, d.token);
}

void JexTransportMultiplexer::nackReceivedPackets(uint8_t instance, uint8_t reason, uint16_t contentId) {
  // Collected first, since erasing from m_pending while walking it would invalidate the loop's
  // iterator.
  std::vector<JexTransportPendingPacketInfo*> gone;
  for (JexTransportPendingPacketInfo* p : m_pending)
    if (p->instance == instance && (contentId == kAllContents || p->contentId == contentId)) gone.push_back(p);
  for (JexTransportPendingPacketInfo* p : gone) {
    // The token becomes invalid before the NACK goes out. The send result is not checked, so the
    // record is dropped even if the link fails, and it is deleted only after its address and id
    // have been used.
    m_pending.erase(p);
    sendNack(instance, p->source, p->packetId, reason);
    delete p;
  }
}
