/*
 * Asks the upgrade host over the transport whether a platform update is available and passes the
 * outcome to the completed or failed callback. The constructor registers the handler for the
 * upgrade content id, and sendCheckUpdateAvailability() sends the request to a fixed address built
 * from the NOC id. The reply comes in through responseReceived(), which parses and acknowledges it
 * before its content is judged, while a failed delivery comes in through doCallBack(). The
 * caller's token goes along with the request and is handed to the callbacks, so that an outcome
 * can be matched to its check.
 */
#include "JexClientUpgradeContentHandler.h"

#include <memory>

#include "JexHandlerDeliveryObserver.h"
#include "JexLogger.h"
#include "JexSerializable.h"
#include "JexTransportContentIds.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"

namespace {
constexpr uint32_t kUpgradeHost = 7;
constexpr uint16_t kCallbackUpgrade = 1;
constexpr uint16_t kCmdCheck = 1, kCmdCheckResponse = 2;
// The code passed with each acknowledgement, positive or negative.
constexpr uint8_t kNackApplicationError = 255;

JexLogger* log() { return JexLogger::getLogger("upgrade.handler"); }
JexLogger* transportLog() { return JexLogger::getLogger("transport"); }

using UpgradeDeliveryObserver = JexHandlerDeliveryObserver<JexClientUpgradeContentHandler>;
}  // namespace

JexClientUpgradeContentHandler::JexClientUpgradeContentHandler(JexTransportMultiplexer* transport,
                                                               JexTransportSettings* settings, unsigned long nocId,
                                                               JexAutomatedDataTransferService* resources)
    : m_transport(transport), m_settings(settings), m_nocId(nocId),
      m_upgradeAddress(static_cast<uint32_t>(nocId), kUpgradeHost, 0), m_resources(resources) {
  if (m_transport) m_transport->setContentHandler(0, JEX_CONTENT_UPGRADE, this);
  if (m_resources) {
    // The observer is added before the service is activated, so that nothing the activation
    // reports is missed.
    m_resources->addReceptionObserver(this);
    m_resources->activate();
  }
}

JexClientUpgradeContentHandler::~JexClientUpgradeContentHandler() {
  // The destructor undoes both registrations made in the constructor; the transport and the
  // service hold a plain pointer to this object.
  if (m_resources) m_resources->removeReceptionObserver(this);
  // No packet may reach a handler that is gone.
  if (m_transport) m_transport->removeContentHandler(this);
}

// This handler only ever asks, so incoming data and requests are refused without reading the
// stream; only responses are processed.
JexResult JexClientUpgradeContentHandler::dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t,
                                                       JexInputStream*) {
  return JEX_E_INVALID_DATA;
}

JexResult JexClientUpgradeContentHandler::requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t,
                                                          JexInputStream*) {
  return JEX_E_INVALID_DATA;
}

// The return value covers only the sending. The answer arrives later through the callbacks, so a
// caller that gets an error from the two checks here must not wait for one.
JexResult JexClientUpgradeContentHandler::sendCheckUpdateAvailability(unsigned char instance, bool silent,
                                                                      void* token) {
  JexLogger* l = log();
  if (l) l->info("Checking for upgrades.");
  if (!m_transport) {
    if (l) l->warning("Upgrade content handler has no transport multiplexer. Could not check for upgrades.");
    return JEX_E_INVALID_STATE;
  }
  // The platform part fills in the version and hands over the request, which is owned here; null
  // means that the version could not be found.
  std::unique_ptr<JexCheckUpdateAvailabilityRequest> request(getPlatformCurrentVersion());
  if (!request) {
    if (l) l->error("Unable to get the platform version.");
    return JEX_E_FAILED;
  }
  request->setSilent(silent);
  const JexIntArrayMap record(*request);
  request.reset();
  JexObjectSerializer payload(record);
  return m_transport->sendRequest(instance, &m_upgradeAddress, JEX_CONTENT_UPGRADE, kCmdCheck, &payload,
                                  new UpgradeDeliveryObserver(this), token, false, 1, false, nullptr);
}

JexResult JexClientUpgradeContentHandler::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                           uint16_t contentId, uint16_t commandId,
                                                           JexInputStream* body) {
  const JexTransportAddress& source = header->m_source;
  // The reply's destination is this side, so its instance id is the one to acknowledge from, and
  // the reply's source becomes the target.
  const uint8_t instance = header->m_destination.getInstanceId();
  if (JexLogger* l = transportLog(); l && l->isLevelEnabled(JEX_LOG_TRACE))
    l->trace("UpgradeContentHandler received data with contentId: %ws and commandId: %ws from %06lx-%08lx-%02lx",
             contentIdToString(contentId).c_str(), commandIdToString(commandId, contentId).c_str(),
             (unsigned long)source.getNOCId(), (unsigned long)source.getHostId(),
             (unsigned long)source.getInstanceId());
  JexResult result = JEX_S_OK;
  const JexObject object = JexObject::createFromStream(body, &result);
  // A body that parses but isn't an int map counts as a failure too, because the response object
  // below is built on such a map.
  if (JexSucceeded(result) && object.getType() != JEX_TYPE_INT_MAP) result = JEX_E_INVALID_DATA;
  if (JexFailed(result)) {
    if (JexLogger* l = transportLog()) l->error("Failed to deserialize content handler message");
    // For an unreadable body the sender gets a negative acknowledgement, and the result returned
    // is that of the acknowledgement, not the parse error.
    return m_transport->acknowledge(instance, &source, token, false, kNackApplicationError);
  }
  // Confirms only that the message was readable. The content and command checks come after it, so
  // a reply with an unexpected command is acknowledged as well.
  m_transport->acknowledge(instance, &source, token, true, kNackApplicationError);
  JexLogger* l = log();
  if (contentId != JEX_CONTENT_UPGRADE) {
    if (l) l->warning("Upgrade content handler received data with unknown content id: %d", contentId);
    return result;
  }
  if (commandId != kCmdCheckResponse) {
    if (l) l->error("Upgrade content handler received invalid command id %d.", commandId);
    return JEX_E_INVALID_DATA;
  }
  if (l) l->info("Upgrade content handler received upgrade availability response.");
  handleCheckUpdateAvailabilityResponse(token, JexCheckUpdateAvailabilityResponse(JexIntArrayMap(object)));
  return result;
}

// Sorts a reply into failed or completed. A null response is only logged and triggers neither
// callback.
void JexClientUpgradeContentHandler::handleCheckUpdateAvailabilityResponse(
    void* token, const JexCheckUpdateAvailabilityResponse& response) {
  JexLogger* l = log();
  if (response.isNull()) {
    if (l) l->fatalError("Resource Service response invalid");
    return;
  }
  const JexError error = response.getError();
  // An error object with code 0 counts as success, so its mere presence doesn't fail the check.
  if (!error.isNull() && error.getCode() != 0) {
    checkUpgradeAvailabilityFailedCallback(token, error);
    return;
  }
  const int32_t type = response.getUpdateType();
  // Only types 0 and 1 must name an upgrade. Any other type completes at once, without an id, and
  // the callback has to look at the type itself.
  if (type != 0 && type != 1) {
    checkUpgradeAvailabilityCompletedCallback(token, response);
    return;
  }
  const JexLong id = response.getAvailableUpgradeId();
  if (id.isNull()) {
    if (l) l->error("Invalid upgrade id, possibly invalid number of available update resources");
    checkUpgradeAvailabilityFailedCallback(token, JexError(100));
    return;
  }
  // The id packs two numbers, the high and the low 32 bits: 0x0000000200000005 is logged as 2.5.
  if (l)
    l->info("Upgrade available with id: %d.%d", static_cast<int32_t>(id.getValue() >> 32),
            static_cast<int32_t>(id.getValue() & 0xFFFFFFFF));
  checkUpgradeAvailabilityCompletedCallback(token, response);
}

// Called with the delivery result of the request. Only a failure is passed on; after a successful
// delivery the outcome is still open until responseReceived() gets the reply, so reporting it here
// would be too early.
void JexClientUpgradeContentHandler::doCallBack(void* token, const JexTransportAddress*, const JexError& error,
                                                unsigned short callbackId) {
  JexLogger* l = transportLog();
  if (l) l->debug("DeliveryObserverCallback on %ld", (long)callbackId);
  if (callbackId != kCallbackUpgrade) {
    if (l) l->error("Unknown callbackId: %ld", (long)callbackId);
    return;
  }
  if (JexFailed(error.getResult())) checkUpgradeAvailabilityFailedCallback(token, error);
}
