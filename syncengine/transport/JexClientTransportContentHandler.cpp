// Received packets to the services of the addressed account.

#include "JexClientTransportContentHandler.h"

#include "JexClientAccount.h"
#include "JexClientContext.h"
#include "JexClientService.h"
#include "JexClientTransportManager.h"
#include "JexError.h"
#include "JexLogger.h"
#include "JexTransportContentIds.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"

namespace {
JexLogger* log() { return JexLogger::getLogger("qxapi"); }

constexpr uint16_t kNotificationChannel = 13;
constexpr uint16_t kDataAvailableNotification = 3;
constexpr uint8_t kNackDestinationNotConnected = 16;
constexpr uint8_t kNackInvalidDestination = 18;
constexpr uint8_t kNackContentHandlerUnavailable = 24;
constexpr uint8_t kNackApplicationError = 255;
}  // namespace

JexClientTransportContentHandler::~JexClientTransportContentHandler() {
  if (JexTransportMultiplexer* mux = m_manager ? m_manager->getMultiplexer() : nullptr) mux->removeContentHandler(this);
}

JexResult JexClientTransportContentHandler::dataReceived(void* token, const JexTransportPacketHeader* header,
                                                         uint16_t contentId, uint16_t commandId, JexInputStream* body) {
  return processData(JEX_RECEIVED_DATA, token, header, contentId, commandId, body);
}

JexResult JexClientTransportContentHandler::requestReceived(void* token, const JexTransportPacketHeader* header,
                                                            uint16_t contentId, uint16_t commandId,
                                                            JexInputStream* body) {
  return processData(JEX_RECEIVED_REQUEST, token, header, contentId, commandId, body);
}

JexResult JexClientTransportContentHandler::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                             uint16_t contentId, uint16_t commandId,
                                                             JexInputStream* body) {
  return processData(JEX_RECEIVED_RESPONSE, token, header, contentId, commandId, body);
}

void JexClientTransportContentHandler::nack(void* token, const JexTransportPacketHeader* header, bool positive,
                                            uint8_t reason) {
  if (JexTransportMultiplexer* mux = m_manager->getMultiplexer())
    mux->acknowledge(header->m_destination.getInstanceId(), &header->m_source, token, positive, reason);
}

JexTransportContentHandler* JexClientTransportContentHandler::getProcContentHandlerForProcessing(
    void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
    JexReceivedDataStyle style) {
  const uint8_t instance = header->m_destination.getInstanceId();
  JexClientContext* context = m_manager ? m_manager->getContext() : nullptr;
  if (!context) return nullptr;
  JexClientAccount* account = context->getAccountById(instance, false);
  if (!account) {
    if (JexLogger* l = log())
      l->error("Invalid account instance id received in package, likely a message for a removed account.  Nacking "
               "with JEX_TRANSPORT_NACK_INVALID_DESTINATION.");
    nack(token, header, false, kNackInvalidDestination);
    return nullptr;
  }
  JexClientService* service = account->getActiveServiceById(contentId);
  const bool preparingForPause = service && service->isPreparingForPause();
  if ((account->isPaused() && !preparingForPause) ||
      (style == JEX_RECEIVED_REQUEST && !account->isAcceptingRequests())) {
    if (JexLogger* l = log())
      l->info("Received packet for inactive account %d, NACKing with 'destination host not connected'", instance);
    nack(token, header, false, kNackDestinationNotConnected);
    account->setDataPendingOnConnector(true);
    return nullptr;
  }
  if (!service) {
    if (contentId == kNotificationChannel && commandId == kDataAvailableNotification) {
      nack(token, header, true, kNackApplicationError);
      account->setDataPendingOnConnector(true);
      return nullptr;
    }
    if (JexLogger* l = log())
      l->error("Unsupported content id: %ws (%ld) received", contentIdToString(contentId).c_str(),
               static_cast<long>(contentId));
  } else if (service->isInitialized() && service->getContentHandler()) {
    account->setDataPendingOnConnector(false);
    return service->getContentHandler();
  } else if (JexLogger* l = log()) {
    l->error("No content handler was found for valid service matching content id: %ws (%ld)",
             contentIdToString(contentId).c_str(), static_cast<long>(contentId));
  }
  nack(token, header, false, kNackContentHandlerUnavailable);
  return nullptr;
}

JexResult JexClientTransportContentHandler::processData(JexReceivedDataStyle style, void* token,
                                                        const JexTransportPacketHeader* header, uint16_t contentId,
                                                        uint16_t commandId, JexInputStream* body) {
  JexTransportContentHandler* handler = getProcContentHandlerForProcessing(token, header, contentId, commandId, style);
  if (!handler) return JEX_S_OK;
  if (JexLogger* l = log())
    l->info("Processing %ld bytes of received data, content id: %ws, command id: %ws, ack for package is deferred "
            "util service processing is done",
            static_cast<long>(header->m_size - JEX_TRANSPORT_HEADER_SIZE), contentIdToString(contentId).c_str(),
            commandIdToString(commandId, contentId).c_str());
  JexResult r;
  switch (style) {
    case JEX_RECEIVED_DATA: r = handler->dataReceived(token, header, contentId, commandId, body); break;
    case JEX_RECEIVED_REQUEST: r = handler->requestReceived(token, header, contentId, commandId, body); break;
    case JEX_RECEIVED_RESPONSE: r = handler->responseReceived(token, header, contentId, commandId, body); break;
    default:
      if (JexLogger* l = log()) l->error("Unknown data handler style: %d", style);
      r = JEX_E_UTILITY_ERROR;
  }
  if (JexFailed(r)) {
    if (JexLogger* l = log())
      l->error("Application error %s encountered while processing data", getJexErrorString(r).c_str());
    nack(token, header, false, kNackApplicationError);
  }
  return JEX_S_OK;
}
