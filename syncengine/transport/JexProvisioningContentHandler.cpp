// Provisioning records: routing, acknowledgement, delivery outcomes, the
// protection of profiles and codec negotiation.

#include "JexProvisioningContentHandler.h"

#include <memory>

#include "JexEndpointInfo.h"
#include "JexLogger.h"
#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexSecurityUtils.h"
#include "JexSerializable.h"
#include "JexTransportContentIds.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"
#include "JexTransportSettings.h"

namespace {
// Host word of the relay's directory service.
constexpr uint32_t kDirectoryHost = 1;
constexpr int32_t kProfileCodecs = 200;
// Reason sent when a message body can't be read as a record. The positive acknowledgements pass it
// as well.
constexpr uint8_t kNackApplicationError = 255;
constexpr uint8_t kNackUnsupportedCommand = 28;
constexpr JexResult kNothingToDo = 0x10001;
constexpr int32_t kErrorNack = 104;
constexpr int32_t kErrorTimedOut = 105;
// These ids travel with a send's observer and let doCallBack choose the outcome callback. A new id
// needs its own branch there, or its failures end in an error log.
constexpr uint16_t kCallbackRelayRegistration = 1;
constexpr uint16_t kCallbackEndpointRegistration = 2;
constexpr uint16_t kCallbackNackCodeDetails = 3;
constexpr int32_t kKeyError = 1;
constexpr int32_t kKeyNocId = 16;
constexpr int32_t kKeyHostId = 17;
constexpr int32_t kKeyProfile = 19;
constexpr int32_t kKeyInstanceId = 30;
constexpr int32_t kKeyNackCode = 79;
constexpr int32_t kKeyNackDetails = 80;
// The one id for which the observer also reports a delivered send.
constexpr uint16_t kCallbackOnSuccess = 15;

JexLogger* log() { return JexLogger::getLogger("qxapi"); }

// Reports one send's outcome to the handler and goes.
class ProvisioningDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  // Must be created with new, because every report ends in delete this. The handler isn't owned
  // and has to outlive the send.
  ProvisioningDeliveryObserver(JexProvisioningContentHandler* handler, uint16_t callbackId)
      : m_handler(handler), m_callbackId(callbackId) {}
  bool freesItselfOnReport() const override { return true; }
  void sendSucceeded(const JexTransportAddress* address, void* token) override {
    // For the other ids delivery alone settles nothing: the outcome of a request arrives later
    // through responseReceived, so success is dropped silently.
    if (m_callbackId == kCallbackOnSuccess) m_handler->doCallBack(token, address, JexError(), m_callbackId);
    delete this;
  }
  void sendFailed(const JexTransportAddress* address, void* token, uint8_t reason) override {
    JexString message;
    message.formatAppend(u"nack reason code: %d", reason);
    // The NACK reason fills the low byte of the detail code: reason 28 (0x1C) gives 0xC005FF1C
    // with the text "nack reason code: 28". The report comes before the delete because it reads
    // the observer's own fields.
    m_handler->doCallBack(token, address, JexError(kErrorNack, 0xC005FF00u | reason, message), m_callbackId);
    delete this;
  }
  void sendTimedOut(const JexTransportAddress* address, void* token) override {
    m_handler->doCallBack(token, address, JexError(kErrorTimedOut, JEX_E_FAILED, JexString(u"send timed out")),
                          m_callbackId);
    delete this;
  }

 private:
  JexProvisioningContentHandler* m_handler;
  uint16_t m_callbackId;
};

// Reads one object and accepts it only if it is an integer map. A null object or another type
// turns a successful read into JEX_E_INVALID_DATA, so callers need to test only the result before
// using the record. On failure they get a default-constructed map.
JexIntArrayMap readRecord(JexInputStream* body, JexResult* result) {
  JexObject object = JexObject::createFromStream(body, result);
  if (JexSucceeded(*result) && (object.isNull() || object.getType() != JEX_TYPE_INT_MAP)) *result = JEX_E_INVALID_DATA;
  return JexSucceeded(*result) ? JexIntArrayMap(object) : JexIntArrayMap();
}

void logMessage(const char* kind, uint16_t contentId, uint16_t commandId, const JexTransportAddress& source) {
  JexLogger* l = log();
  // Tested first so that the id names aren't built for each message when debug logging is off.
  if (!l || !l->isDebugEnabled()) return;
  l->debug("ProvisioningContentHandler received %s with contentId %ws and commandId %ws from %06lx-%08lx-%02lx", kind,
           contentIdToString(contentId).c_str(), commandIdToString(commandId, contentId).c_str(), (unsigned long)source.getNOCId(),
           (unsigned long)source.getHostId(), (unsigned long)source.getInstanceId());
}
}  // namespace

// Registers this object for contents 1 to 4 with the multiplexer. With a null multiplexer it stays
// unregistered, and with null settings there are no security utilities, in which case the profile
// protection methods return empty results.
JexProvisioningContentHandler::JexProvisioningContentHandler(JexTransportMultiplexer* multiplexer,
                                                             JexTransportSettings* settings, uint32_t nocId)
    : m_multiplexer(multiplexer), m_settings(settings), m_securityUtils(settings ? settings->getSecurityUtils() : nullptr),
      m_nocId(nocId), m_directoryAddress(nocId, kDirectoryHost, 0) {
  if (!m_multiplexer) return;
  for (uint16_t content = JEX_CONTENT_UNAUTHENTICATED; content <= JEX_CONTENT_AUTHENTICATE; ++content)
    m_multiplexer->setContentHandler(0, content, this);
  m_multiplexer->allowUnencryptedContent(JEX_CONTENT_UNAUTHENTICATED, -1);
  // Commands 1 and 2 are the endpoint key agreement's request and response, which have to pass
  // before the two peers share a key. Profile updates (command 3) aren't in this list.
  for (int32_t command : {1, 2, 9, 10, 11, 12}) m_multiplexer->allowUnencryptedContent(JEX_CONTENT_PROVISION, command);
}

JexProvisioningContentHandler::~JexProvisioningContentHandler() {
  // Without this the multiplexer would keep a pointer to a destroyed handler.
  if (m_multiplexer) m_multiplexer->removeContentHandler(this);
}

// The observer frees itself on its report, so the caller passes it to exactly one send and neither
// deletes nor reuses it.
JexTransportDeliveryObserver* JexProvisioningContentHandler::newObserver(uint16_t callbackId) {
  return new ProvisioningDeliveryObserver(this, callbackId);
}

// Decodes the body, then handles relay notices, challenges and profile updates here and passes the
// rest to the record overload. Each path acknowledges the packet once: a body that can't be read
// is refused with 255, the exchanges handled here share the positive acknowledgement at the end,
// and the record overload answers for itself.
JexResult JexProvisioningContentHandler::dataReceived(void* token, const JexTransportPacketHeader* header,
                                                      uint16_t contentId, uint16_t commandId, JexInputStream* body) {
  JexLogger* l = log();
  const JexTransportAddress& source = header->m_source;
  const uint8_t instance = header->m_destination.getInstanceId();
  logMessage("data", contentId, commandId, source);
  JexResult result = JEX_S_OK;
  JexIntArrayMap record = readRecord(body, &result);
  if (JexFailed(result)) {
    if (l) l->error("Failed to deserialize content handler message");
    return m_multiplexer->acknowledge(instance, &source, token, false, kNackApplicationError);
  }
  if (contentId == JEX_CONTENT_UNAUTHENTICATED) {
    // Only the directory service speaks without authentication.
    if (source.getHost() != kDirectoryHost) {
      if (l) l->error("Unauthenticated data received from source other than directory service - not processing.");
      // Execution still reaches the positive acknowledgement below; only the returned result tells
      // the caller that the data was ignored.
      result = kNothingToDo;
    } else if (commandId == JEX_CMD_REGISTRATION_INVALID) {
      if (l) l->warning("Got registration invalid message from relay");
      relayRegistrationInvalidCallback(record.getError(1));
    } else if (commandId == JEX_CMD_CHALLENGE_INVALID) {
      if (l) l->warning("Got challenge invalid message from relay");
      relayChallengeInvalidCallback(record.getError(1));
    } else if (commandId == JEX_CMD_CHALLENGE) {
      // Takes over the sender's NOC and instance but keeps the directory host, so later directory
      // requests go to the relay instance that issued the challenge. Done before handleChallenge
      // so that the new address is already in place there.
      m_directoryAddress.setAddress(source.getNOCIdInstanceId(), m_directoryAddress.getHost());
      result = handleChallenge(record);
    } else {
      // Returns directly because the record overload sends its own acknowledgement; falling
      // through would send a second one.
      return dataReceived(token, header, contentId, commandId, record);
    }
  } else if (contentId == JEX_CONTENT_PROVISION && commandId == JEX_CMD_UPDATE_PROFILE) {
    handleUpdateProfile(header, record);
  } else {
    return dataReceived(token, header, contentId, commandId, record);
  }
  m_multiplexer->acknowledge(instance, &source, token, true, kNackApplicationError);
  return result;
}

// Unlike data, a request is acknowledged before it is handled. The positive acknowledgement only
// says that the request was taken; its real outcome travels in a response. Handlers reached from
// here, including overrides of the record overload, therefore must not acknowledge again.
JexResult JexProvisioningContentHandler::requestReceived(void* token, const JexTransportPacketHeader* header,
                                                         uint16_t contentId, uint16_t commandId, JexInputStream* body) {
  const JexTransportAddress& source = header->m_source;
  const uint8_t instance = header->m_destination.getInstanceId();
  logMessage("request", contentId, commandId, source);
  JexResult result = JEX_S_OK;
  JexIntArrayMap record = readRecord(body, &result);
  if (JexFailed(result)) {
    if (JexLogger* l = log()) l->error("Failed to deserialize content handler message");
    return m_multiplexer->acknowledge(instance, &source, token, false, kNackApplicationError);
  }
  // A subclass can turn a request away here. This has to come before the positive acknowledgement,
  // since a nonzero reason becomes the packet's only answer and the handlers are skipped.
  if (uint8_t reason = requestRefusal(header, contentId, commandId))
    return m_multiplexer->acknowledge(instance, &source, token, false, reason);
  m_multiplexer->acknowledge(instance, &source, token, true, kNackApplicationError);
  if (contentId == JEX_CONTENT_PROVISION && commandId == JEX_CMD_ENDPOINT_REGISTER_DH)
    return handleEndpointRegisterDiffieHellman(header, token, record);
  return requestReceived(token, header, contentId, commandId, record);
}

// Routes on content and command together, because command numbers repeat between contents: 2 is a
// challenge response in content 1 but an endpoint registration response in content 3. Nothing is
// acknowledged on this path.
JexResult JexProvisioningContentHandler::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                          uint16_t contentId, uint16_t commandId, JexInputStream* body) {
  JexLogger* l = log();
  logMessage("response", contentId, commandId, header->m_source);
  JexResult result = JEX_S_OK;
  JexIntArrayMap record = readRecord(body, &result);
  if (JexFailed(result)) {
    if (l) l->error("Failed to deserialize content handler message");
    // The unreadable response is logged and dropped. No outcome callback runs, so whoever started
    // the request isn't told from here.
    return JEX_S_OK;
  }
  if (l && l->isDebugEnabled()) l->debug("deserialized response data: %ws", record.toString().c_str());
  if (contentId == JEX_CONTENT_DIRECTORY_SERVICE && commandId == JEX_CMD_GET_NACK_CODE_DETAILS_RESPONSE) {
    handleGetNackCodeDetailsResponse(header, token, record);
    return JEX_S_OK;
  }
  if (contentId == JEX_CONTENT_PROVISION && commandId == JEX_CMD_ENDPOINT_REGISTER_DH_RESPONSE) {
    handleEndpointRegisterDiffieHellmanResponse(header, token, record);
    return JEX_S_OK;
  }
  if (contentId == JEX_CONTENT_UNAUTHENTICATED && commandId == JEX_CMD_REGISTER_DH_RESPONSE) {
    handleRelayRegisterDiffieHellmanResponse(header, record);
    return JEX_S_OK;
  }
  if (contentId == JEX_CONTENT_UNAUTHENTICATED && commandId == JEX_CMD_REGISTER_PREDEFINED_RESPONSE) {
    handleRelayRegisterPredefinedServiceResponse(header, record);
    return JEX_S_OK;
  }
  return responseReceived(token, header, contentId, commandId, record);
}

// Default for data that no exchange claims: it is refused with reason 28. An override that handles
// a command must acknowledge the packet itself, because the caller returns straight after this
// call.
JexResult JexProvisioningContentHandler::dataReceived(void* token, const JexTransportPacketHeader* header,
                                                      uint16_t contentId, uint16_t commandId, JexIntArrayMap&) {
  if (JexLogger* l = log())
    l->error("Unknown data commandId/contendId %ld for contentId %ld", (long)commandId, (long)contentId);
  return m_multiplexer->acknowledge(header->m_destination.getInstanceId(), &header->m_source, token, false,
                                    kNackUnsupportedCommand);
}

// Sends no NACK for an unknown command, as the stream overload has already acknowledged the
// request positively.
JexResult JexProvisioningContentHandler::requestReceived(void*, const JexTransportPacketHeader*, uint16_t contentId,
                                                         uint16_t commandId, JexIntArrayMap&) {
  if (JexLogger* l = log())
    l->error("Unknown request commandId/contentId %ld for contentId %ld", (long)commandId, (long)contentId);
  return JEX_S_OK;
}

JexResult JexProvisioningContentHandler::responseReceived(void*, const JexTransportPacketHeader*, uint16_t contentId,
                                                          uint16_t commandId, JexIntArrayMap&) {
  if (JexLogger* l = log())
    l->error("Unknown response commandId/contentId %ld for contentId %ld", (long)commandId, (long)contentId);
  return JEX_S_OK;
}

// Turns a send outcome reported by an observer into the matching callback. For NACK details a
// failed send passes 0 as the text number, whereas an answer without a text passes -1.
void JexProvisioningContentHandler::doCallBack(void* token, const JexTransportAddress*, const JexError& error,
                                               uint16_t callbackId) {
  JexLogger* l = log();
  if (l) l->debug("DeliveryObserverCallback on %ld", (long)callbackId);
  if (callbackId == kCallbackRelayRegistration) relayRegistrationCompleteCallback(error);
  else if (callbackId == kCallbackEndpointRegistration) registerEndpointCallback(token, error);
  else if (callbackId == kCallbackNackCodeDetails) getNackCodeDetailsCallback(token, error, 0);
  else if (l) l->error("Unknown callbackId: %ld", (long)callbackId);
}

// Asks the directory service about a code received from the endpoint named by the three ids. The
// answer reaches getNackCodeDetailsCallback through responseReceived, or through doCallBack if the
// send fails.
JexResult JexProvisioningContentHandler::sendGetNackCodeDetails(uint8_t instance, void* token, uint32_t nocId,
                                                                uint32_t hostId, uint8_t instanceId, uint8_t nackCode) {
  if (JexLogger* l = log())
    l->debug("Sending get NACK code details. NOCId: %d, hostId: %d, instanceId: %d, nackCode: %d", (int)nocId,
             (int)hostId, (int)instanceId, (int)nackCode);
  JexIntArrayMap record(4);
  record.put(kKeyNocId, JexInteger(static_cast<int32_t>(nocId)));
  record.put(kKeyHostId, JexInteger(static_cast<int32_t>(hostId)));
  // Widening the byte to a signed short keeps values above 127 positive: 255 stays 255. The same
  // holds for the NACK code below.
  record.put(kKeyInstanceId, JexShort(static_cast<int16_t>(instanceId)));
  record.put(kKeyNackCode, JexShort(static_cast<int16_t>(nackCode)));
  JexObjectSerializer payload(record);
  return m_multiplexer->sendRequest(instance, &m_directoryAddress, JEX_CONTENT_DIRECTORY_SERVICE,
                                    JEX_CMD_GET_NACK_CODE_DETAILS, &payload, newObserver(kCallbackNackCodeDetails),
                                    token, false, 1, false, nullptr);
}

void JexProvisioningContentHandler::handleGetNackCodeDetailsResponse(const JexTransportPacketHeader*, void* token,
                                                                     const JexIntArrayMap& record) {
  // The relay's error is passed on together with the number, so the callback has to look at the
  // error first.
  getNackCodeDetailsCallback(token, record.getError(kKeyError), record.getInt(kKeyNackDetails, -1));
}

// The observer comes from the caller and isn't wrapped, so the outcome goes straight to it rather
// than through doCallBack.
JexResult JexProvisioningContentHandler::sendUpdateProfile(uint8_t instance, JexTransportDeliveryObserver* observer,
                                                           void* token, const JexTransportAddress* address,
                                                           const JexTransportProfile& profile) {
  JexIntArrayMap record(1);
  // If the profile can't be sealed the blob is empty and the message still goes out;
  // decryptAndDecodeProfile on the other side yields a null profile for an empty blob, and the
  // update is ignored there.
  record.put(kKeyProfile, encodeAndEncryptProfile(profile));
  JexObjectSerializer payload(record);
  return m_multiplexer->sendData(instance, address ? address : &m_directoryAddress, JEX_CONTENT_PROVISION,
                                 JEX_CMD_UPDATE_PROFILE, &payload, observer, token, false, false, 1, false, false,
                                 nullptr);
}

// Replaces the stored profile and codecs of a known endpoint while keeping its keys. An unreadable
// profile or an unknown sender changes nothing; dataReceived acknowledges the packet positively
// either way.
void JexProvisioningContentHandler::handleUpdateProfile(const JexTransportPacketHeader* header,
                                                        const JexIntArrayMap& record) {
  JexLogger* l = log();
  const JexTransportProfile profile = decryptAndDecodeProfile(record.getBlob(kKeyProfile));
  if (profile.isNull() || profile.getSize() == 0) {
    if (l) l->warning("received invalid update profile request, ignoring");
    return;
  }
  const uint8_t instance = header->m_destination.getInstanceId();
  // The returned object belongs to this method and is freed on leaving it. An update can't create
  // an endpoint, since there would be no keys to carry over.
  std::unique_ptr<JexEndpointInfo> info(m_settings->getEndpointInfo(instance, &header->m_source, nullptr));
  if (!info) {
    if (l) l->warning("received update profile for an unknown endpoint, ignoring");
    return;
  }
  // Codecs are negotiated again because they depend on the new profile. The peer's profile goes
  // first, so its order of preference decides.
  JexEndpointInfo updated(profile, computeCodecIntersection(profile, m_settings->getProfile()), info->getKey(),
                          info->getPublicKey(), info->getPreviousKey());
  m_settings->setEndpointInfo(instance, &header->m_source, false, &updated);
}

// Serialises first and encrypts the finished bytes. A null or empty profile, missing security
// utilities or a failed serialisation all give an empty blob, so callers can't tell these cases
// apart.
JexBlob JexProvisioningContentHandler::encodeAndEncryptProfile(const JexTransportProfile& profile) {
  if (profile.isNull() || profile.getSize() == 0 || !m_securityUtils) return JexBlob();
  JexDynamicBufferOutputStream out;
  JexResult r = profile.serializeAll(&out);
  if (JexFailed(r)) {
    if (JexLogger* l = log()) l->warning("failed to encode profile: %ld", (long)r);
    return JexBlob();
  }
  return m_securityUtils->encryptAES(m_securityUtils->getQUILLONKey(), JexBlob(out.getBuffer(), out.getCount()));
}

// Reverses encodeAndEncryptProfile step by step with the same key. Every failure gives a null
// profile, which handleUpdateProfile reports as invalid.
JexTransportProfile JexProvisioningContentHandler::decryptAndDecodeProfile(const JexBlob& blob) {
  if (blob.isNull() || blob.getSize() == 0 || !m_securityUtils) return JexTransportProfile();
  JexBlob plain = m_securityUtils->decryptAES(m_securityUtils->getQUILLONKey(), blob);
  if (plain.isNull() || plain.getSize() == 0) return JexTransportProfile();
  JexMemoryBufferInputStream in(plain.getData(), plain.getSize());
  JexResult r = JEX_S_OK;
  JexObject object = JexObject::createFromStream(&in, &r);
  // The decrypted bytes must also decode to an integer map before they are viewed as a profile.
  // When only the type is wrong, the logged number is the code of a successful read.
  if (JexFailed(r) || object.isNull() || object.getType() != JEX_TYPE_INT_MAP) {
    if (JexLogger* l = log()) l->warning("failed to decode profile: %ld", (long)r);
    return JexTransportProfile();
  }
  return JexTransportProfile(object);
}

// Walks their list in order and keeps the codecs found in mine, so their first supported choice in
// a class wins. With theirs 0x21, 0x22, 0x41 and mine 0x41, 0x22, 0x21 the result is 0x21, 0x41:
// 0x22 is dropped because 0x21 already took class 0x20. If either profile or codec list is null,
// the result is empty.
JexObjectList JexProvisioningContentHandler::computeCodecIntersection(const JexTransportProfile& theirs,
                                                                      const JexTransportProfile& mine) {
  JexObjectList result;
  if (theirs.isNull() || mine.isNull()) return result;
  JexObjectList theirList = theirs.getList(kProfileCodecs);
  JexObjectList myList = mine.getList(kProfileCodecs);
  if (theirList.isNull() || myList.isNull()) return result;
  bool classTaken[4] = {false, false, false, false};
  for (uint32_t i = 0; i < theirList.getSize(); ++i) {
    const int16_t id = theirList.getShortAt(i, 0);
    bool supported = false;
    for (uint32_t j = 0; j < myList.getSize() && !supported; ++j) supported = myList.getShortAt(j, -1) == id;
    if (!supported) continue;
    // Bits 5 to 7 give the class, so 0x41 belongs to 0x40 and uses slot 2 of classTaken. Ids
    // outside the three classes skip the limit: every supported one is kept, repeats included.
    const int codecClass = id & 0xE0;
    if (codecClass == 0x20 || codecClass == 0x40 || codecClass == 0x60) {
      // Checked only after support is confirmed, so an unsupported first choice doesn't use up its
      // class.
      if (classTaken[codecClass >> 5]) continue;
      classTaken[codecClass >> 5] = true;
    }
    result.addShort(static_cast<uint16_t>(id));
  }
  return result;
}
