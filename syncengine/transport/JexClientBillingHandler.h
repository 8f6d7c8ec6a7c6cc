#pragma once
// The client's billing handler: the phone values a billing command carries
// come from the device profile (the device's own number, else the
// configured phone number; never a made-up one), and a command's outcome
// completes the client task that started it (the token is its id). Owned by
// the transport manager; main thread; logs to "qxapi".

#include "JexBillingContentHandler.h"

class JexClientTransportManager;

class JexClientBillingHandler : public JexBillingContentHandler {
 public:
  explicit JexClientBillingHandler(JexClientTransportManager* manager);

  JexString getPlatformMSISDN() override;
  JexString getPlatformMIN() override;
  JexString getBrandName() override;
  void billingCommandCompletedCallback(void* token, const JexIntArrayMap& response) override;
  void billingCommandFailedCallback(void* token, const JexError& error) override;

 private:
  // The device profile's text at the key, or null.
  JexString profileText(int32_t key) const;

  JexClientTransportManager* m_manager;
};
