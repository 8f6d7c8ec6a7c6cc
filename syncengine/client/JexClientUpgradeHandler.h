#pragma once
// The engine's upgrade handler: the upgrade check with the relay's upgrade
// service, whose outcome finishes the check task (the token is its id); the
// platform supplies the installed versions. What to do with an available
// upgrade, and the download's reception events, are not taken up here: an
// announced package is never run by this client. Made by the platform
// context's createPlatformUpgradeHandler; owned by the transport manager.

#include "JexClientUpgradeContentHandler.h"

class JexClientTransportManager;

class JexClientUpgradeHandler : public JexClientUpgradeContentHandler {
 public:
  explicit JexClientUpgradeHandler(JexClientTransportManager* transportManager);
  JexClientUpgradeHandler(const JexClientUpgradeHandler&) = delete;
  JexClientUpgradeHandler& operator=(const JexClientUpgradeHandler&) = delete;

  bool isDownloadingUpgrade() const { return false; }

  void checkUpgradeAvailabilityCompletedCallback(void* token,
                                                 const JexCheckUpdateAvailabilityResponse& response) override;
  void checkUpgradeAvailabilityFailedCallback(void* token, const JexError& error) override;

  void receptionStarted(const JexObject&, const JexObject&, long, bool*) override {}
  void receptionProgressed(const JexObject&, const JexObject&, long, long) override {}
  void receptionCanceled(const JexObject&, const JexObject&) override {}
  void receptionFinished(const JexObject&, const JexObject&) override {}
  void receptionFailed(const JexObject&, const JexObject&, const JexError&) override {}
  void receptionStalled(const JexObject&, const JexObject&, JexResult) override {}

 protected:
  JexClientTransportManager* m_transportManager;

 private:
  void finish(void* token, bool failed, const JexObject& response, const JexError& error);
};
