// Billing requests and answers.

#include "JexBillingContentHandler.h"

#include "JexHandlerDeliveryObserver.h"
#include "JexLogger.h"
#include "JexNumbers.h"
#include "JexSerializable.h"
#include "JexTransportContentIds.h"
#include "JexTransportMultiplexer.h"
#include "JexTransportPacketHeader.h"

namespace {
constexpr uint32_t kBillingHost = 7;
constexpr uint16_t kCallbackBilling = 1;
constexpr uint16_t kCmdDisplayAoc = 1, kCmdDisplayAocResponse = 2, kCmdPurchase = 3, kCmdPurchaseResponse = 4;
constexpr uint16_t kCmdPurchaseAoc = 5, kCmdPurchaseAocResponse = 6;
constexpr uint8_t kNackApplicationError = 255;

JexLogger* transportLog() { return JexLogger::getLogger("transport"); }
JexLogger* billingLog() { return JexLogger::getLogger("billing.handler"); }

using BillingDeliveryObserver = JexHandlerDeliveryObserver<JexBillingContentHandler>;
}  // namespace

JexProcessBillingResponse::JexProcessBillingResponse(const JexIntArrayMap& record, long command)
    : JexIntArrayMap(record) {
  setBillingCommand(command);
}

JexBillingContentHandler::JexBillingContentHandler(JexTransportMultiplexer* transport, JexTransportSettings* settings,
                                                   unsigned long nocId)
    : m_transport(transport), m_settings(settings),
      m_billingAddress(static_cast<uint32_t>(nocId), kBillingHost, 0), m_nocId(nocId) {
  if (m_transport) m_transport->setContentHandler(0, JEX_CONTENT_BILLING, this);
}

JexBillingContentHandler::~JexBillingContentHandler() {
  // No packet may reach a handler that is gone.
  if (m_transport) m_transport->removeContentHandler(this);
}

JexResult JexBillingContentHandler::dataReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t,
                                                 JexInputStream*) {
  return JEX_E_INVALID_DATA;
}

JexResult JexBillingContentHandler::requestReceived(void*, const JexTransportPacketHeader*, uint16_t, uint16_t,
                                                    JexInputStream*) {
  return JEX_E_INVALID_DATA;
}

JexResult JexBillingContentHandler::send(unsigned char instance, void* token, uint16_t commandId,
                                         const JexIntArrayMap& record) {
  JexObjectSerializer payload(record);
  return m_transport->sendRequest(instance, &m_billingAddress, JEX_CONTENT_BILLING, commandId, &payload,
                                  new BillingDeliveryObserver(this), token, false, 1, false, nullptr);
}

JexResult JexBillingContentHandler::sendWithNumber(unsigned char instance, void* token, uint16_t commandId,
                                                   JexIntArrayMap& record, const char* what) {
  const JexString number = getPlatformMSISDN();
  // The bill goes to the device's own number; without one nothing is sent.
  if (number.isNull() || number.getLength() == 0) {
    if (JexLogger* l = billingLog()) l->error("No phone number known for billing, %s not sent", what);
    return JEX_E_INVALID_STATE;
  }
  record.put(0, getBrandName());
  record.put(1, number);
  if (JexLogger* l = transportLog(); l && l->isDebugEnabled())
    l->debug("%s request is %ws", what, record.toString().c_str());
  return send(instance, token, commandId, record);
}

JexResult JexBillingContentHandler::sendBillingDisplayAoc(unsigned char instance, void* token, short value) {
  JexIntArrayMap record(3);
  record.put(2, JexShort(value));
  return sendWithNumber(instance, token, kCmdDisplayAoc, record, "sendBillingDisplayAoc");
}

JexResult JexBillingContentHandler::sendBillingPurchase(unsigned char instance, void* token, short value,
                                                        JexString text) {
  JexIntArrayMap record(4);
  record.put(2, JexShort(value));
  record.put(3, text);
  return sendWithNumber(instance, token, kCmdPurchase, record, "sendBillingPurchase");
}

JexResult JexBillingContentHandler::sendBillingPurchaseAoc(unsigned char instance, void* token) {
  JexIntArrayMap record(1);
  if (JexLogger* l = transportLog(); l && l->isDebugEnabled())
    l->debug("sendBillingPurchaseAoc request is %ws", record.toString().c_str());
  return send(instance, token, kCmdPurchaseAoc, record);
}

JexResult JexBillingContentHandler::responseReceived(void* token, const JexTransportPacketHeader* header,
                                                     uint16_t contentId, uint16_t commandId, JexInputStream* body) {
  const JexTransportAddress& source = header->m_source;
  const uint8_t instance = header->m_destination.getInstanceId();
  if (JexLogger* l = transportLog(); l && l->isDebugEnabled())
    l->debug("BillingContentHandler received data with contentId: %ws and commandId: %ws from %06lx-%08lx-%02lx",
             contentIdToString(contentId).c_str(), commandIdToString(commandId, contentId).c_str(),
             (unsigned long)source.getNOCId(), (unsigned long)source.getHostId(),
             (unsigned long)source.getInstanceId());
  JexResult result = JEX_S_OK;
  const JexObject object = JexObject::createFromStream(body, &result);
  if (JexSucceeded(result) && object.getType() != JEX_TYPE_INT_MAP) result = JEX_E_INVALID_DATA;
  if (JexFailed(result)) {
    if (JexLogger* l = transportLog()) l->error("Failed to deserialize content handler message");
    return m_transport->acknowledge(instance, &source, token, false, kNackApplicationError);
  }
  JexIntArrayMap record(object);
  m_transport->acknowledge(instance, &source, token, true, kNackApplicationError);
  JexLogger* l = billingLog();
  if (contentId != JEX_CONTENT_BILLING) {
    if (l) l->warning("Billing content handler received data with unknown content id: %d", contentId);
    return result;
  }
  switch (commandId) {
    case kCmdPurchaseResponse: if (l) l->debug("Billing content handler received purchase response."); break;
    case kCmdPurchaseAocResponse: if (l) l->debug("Billing content handler received purchase AOC response."); break;
    case kCmdDisplayAocResponse: if (l) l->debug("Billing content handler received display AOC response."); break;
    default:
      if (l) l->error("Billing content handler received invalid command id %d.", commandId);
      result = JEX_E_INVALID_DATA;
  }
  handleProcessBillingResponse(token, JexProcessBillingResponse(record, commandId));
  return result;
}

void JexBillingContentHandler::handleProcessBillingResponse(void* token, const JexIntArrayMap& record) {
  if (JexLogger* l = billingLog(); l && l->isDebugEnabled())
    l->debug("Process response is %ws", record.toString().c_str());
  JexError error = record.getError(0);
  if (error.isNull()) error = JexError(100, JexString(u"No error data in response"));
  if (JexFailed(error.getResult()))
    billingCommandFailedCallback(token, error);
  else
    billingCommandCompletedCallback(token, record);
}

void JexBillingContentHandler::doCallBack(void* token, const JexTransportAddress*, const JexError& error,
                                          unsigned short callbackId) {
  JexLogger* l = transportLog();
  if (l) l->debug("DeliveryObserverCallback on %ld", (long)callbackId);
  if (callbackId != kCallbackBilling) {
    if (l) l->error("Unknown callbackId: %ld", (long)callbackId);
    return;
  }
  if (JexFailed(error.getResult())) billingCommandFailedCallback(token, error);
}
