#pragma once
// A one-shot delivery observer for the billing and upgrade handlers: a
// request's time-out (error 105) or NACK (error 0xC005FF00 with the NACK
// reason) goes to the handler's doCallBack under callback id 1; a delivered
// request is answered by its response. Deletes itself after reporting.

#include <cstdint>

#include "JexError.h"
#include "JexTransport.h"

template <class Handler>
class JexHandlerDeliveryObserver : public JexTransportDeliveryObserver {
 public:
  explicit JexHandlerDeliveryObserver(Handler* handler) : m_handler(handler) {}
  bool freesItselfOnReport() const override { return true; }
  void sendSucceeded(const JexTransportAddress*, void*) override { delete this; }
  void sendTimedOut(const JexTransportAddress* address, void* token) override {
    m_handler->doCallBack(token, address, JexError(105, JexString(u"send timed out")), kCallbackId);
    delete this;
  }
  void sendFailed(const JexTransportAddress* address, void* token, uint8_t reason) override {
    JexString text;
    text.formatAppend(u"nack reason code: %d", reason);
    m_handler->doCallBack(token, address, JexError(static_cast<int32_t>(0xC005FF00u | reason), text), kCallbackId);
    delete this;
  }

 private:
  static constexpr uint16_t kCallbackId = 1;
  Handler* m_handler;
};
