#pragma once
// The handset's upgrade handler: the installed binary and brand versions
// from the resources, the platform name, the brand id and the locale.

#include "JexClientUpgradeHandler.h"

class JexResourceManager;

class JexDwmClientUpgradeHandler : public JexClientUpgradeHandler {
 public:
  JexDwmClientUpgradeHandler(JexClientTransportManager* transportManager, JexResourceManager* resources)
      : JexClientUpgradeHandler(transportManager), m_resources(resources) {}
  JexCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() override;

 private:
  JexResourceManager* m_resources;
};
