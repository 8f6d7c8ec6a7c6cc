#pragma once
// The upgrade check with the relay's upgrade service (content 7): sends the
// running versions, reads the answer (update type, latest versions, the one
// resource to download) and reports it to the subclass; the subclass also
// hears the reception events of the resource download service. Registers
// with the multiplexer and unregisters when destroyed; main thread.

#include "JexAutomatedDataTransferService.h"
#include "JexCheckUpdateAvailabilityResponse.h"
#include "JexTransport.h"
#include "JexTransportAddress.h"

class JexTransportMultiplexer;
class JexTransportSettings;

constexpr uint16_t JEX_CONTENT_UPGRADE = 7;

class JexClientUpgradeContentHandler : public JexTransportContentHandler, public JexDataTransferReceptionObserver {
 public:
  JexClientUpgradeContentHandler(JexTransportMultiplexer* transport, JexTransportSettings* settings,
                                 unsigned long nocId, JexAutomatedDataTransferService* resources);
  ~JexClientUpgradeContentHandler() override;
  JexClientUpgradeContentHandler(const JexClientUpgradeContentHandler&) = delete;
  JexClientUpgradeContentHandler& operator=(const JexClientUpgradeContentHandler&) = delete;

  JexResult dataReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                         JexInputStream* body) override;
  JexResult requestReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                            uint16_t commandId, JexInputStream* body) override;
  JexResult responseReceived(void* token, const JexTransportPacketHeader* header, uint16_t contentId,
                             uint16_t commandId, JexInputStream* body) override;
  virtual void doCallBack(void* token, const JexTransportAddress* address, const JexError& error,
                          unsigned short callbackId);
  virtual const JexTransportAddress* getUpgradeServiceAddress() const { return &m_upgradeAddress; }

  // A new request with the running versions, owned by the caller, or null.
  virtual JexCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() = 0;
  virtual void checkUpgradeAvailabilityCompletedCallback(void* token,
                                                         const JexCheckUpdateAvailabilityResponse& response) = 0;
  virtual void checkUpgradeAvailabilityFailedCallback(void* token, const JexError& error) = 0;

  JexResult sendCheckUpdateAvailability(unsigned char instance, bool silent, void* token);
  void handleCheckUpdateAvailabilityResponse(void* token, const JexCheckUpdateAvailabilityResponse& response);

 private:
  JexTransportMultiplexer* m_transport;
  JexTransportSettings* m_settings;
  unsigned long m_nocId;
  JexTransportAddress m_upgradeAddress;
  JexAutomatedDataTransferService* m_resources;
};
