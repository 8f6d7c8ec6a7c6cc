#pragma once
// The engine's upgrade handler as the platform sees it: it asks the
// platform for the installed versions when the upgrade check runs. The
// exchange with the relay's upgrade service attaches here with the relay
// transport. Made by the platform context's createPlatformUpgradeHandler;
// owned by the transport manager.

#include "JexCheckUpdateAvailabilityRequest.h"

class JexClientTransportManager;

class JexClientUpgradeHandler {
 public:
  explicit JexClientUpgradeHandler(JexClientTransportManager* transportManager) : m_transportManager(transportManager) {}
  virtual ~JexClientUpgradeHandler() {}
  JexClientUpgradeHandler(const JexClientUpgradeHandler&) = delete;
  JexClientUpgradeHandler& operator=(const JexClientUpgradeHandler&) = delete;

  // A new request owned by the caller, or null.
  virtual JexCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() = 0;
  bool isDownloadingUpgrade() const { return false; }

 protected:
  JexClientTransportManager* m_transportManager;
};
