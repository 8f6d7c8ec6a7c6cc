#pragma once
// Operator billing over the relay (content 286): the three requests (show
// the advice of charge, purchase, purchase advice of charge) to the billing
// service, and every answer or transport failure reported to the subclass
// through two callbacks; the token travels with each request. Registers
// itself with the multiplexer and unregisters when destroyed; main thread.

#include <cstdint>

#include "JexError.h"
#include "JexIntArrayMap.h"
#include "JexString.h"
#include "JexTransport.h"
#include "JexTransportAddress.h"

class JexTransportMultiplexer;
class JexTransportSettings;

constexpr uint16_t JEX_CONTENT_BILLING = 0x11E;

// A billing answer: the error at key 0, the values at 1 and 2, the command
// it answers at 10.
class JexProcessBillingResponse : public JexIntArrayMap {
 public:
  JexProcessBillingResponse(const JexIntArrayMap& record, long command);
  JexError getCommandError() const { return getError(0); }
  bool getBillingDisplayAOC() const { return getBoolean(1, false); }
  bool getPurchaseResult() const { return getBoolean(1, false); }
  JexString getBillingPurchaseAOCText() const { return getString(1); }
  JexString getBillingDisplayAOCText() const { return getString(2); }
  long getBillingCommand() const { return getInt(10, 0); }
  void setBillingCommand(long command) { putInt(10, static_cast<int32_t>(command)); }
};

class JexBillingContentHandler : public JexTransportContentHandler {
 public:
  JexBillingContentHandler(JexTransportMultiplexer* transport, JexTransportSettings* settings, unsigned long nocId);
  ~JexBillingContentHandler() override;
  JexBillingContentHandler(const JexBillingContentHandler&) = delete;
  JexBillingContentHandler& operator=(const JexBillingContentHandler&) = delete;

  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;
  virtual void doCallBack(void* token, const JexTransportAddress* address, const JexError& error,
                          unsigned short callbackId);
  virtual JexString getPlatformMSISDN() = 0;
  virtual JexString getPlatformMIN() = 0;
  virtual JexString getBrandName() = 0;
  virtual void billingCommandCompletedCallback(void* token, const JexIntArrayMap& response) = 0;
  virtual void billingCommandFailedCallback(void* token, const JexError& error) = 0;

  JexResult sendBillingDisplayAoc(unsigned char instance, void* token, short value);
  JexResult sendBillingPurchase(unsigned char instance, void* token, short value, JexString text);
  JexResult sendBillingPurchaseAoc(unsigned char instance, void* token);
  void handleProcessBillingResponse(void* token, const JexIntArrayMap& record);

  const JexTransportAddress& getBillingAddress() const { return m_billingAddress; }

 private:
  // A request that names the subscriber; refused when no number is known.
  JexResult sendWithNumber(unsigned char instance, void* token, uint16_t commandId, JexIntArrayMap& record,
                           const char* what);
  JexResult send(unsigned char instance, void* token, uint16_t commandId, const JexIntArrayMap& record);

  JexTransportMultiplexer* m_transport;
  JexTransportSettings* m_settings;
  JexTransportAddress m_billingAddress;
  unsigned long m_nocId;
};
