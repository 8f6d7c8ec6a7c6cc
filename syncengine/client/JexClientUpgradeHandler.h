#pragma once
// The engine's upgrade handler: the upgrade check with the relay's upgrade
// service, whose outcome finishes the check task (the token is its id), and
// the whole life of an upgrade in one persisted map (the available upgrade,
// the download in progress, the downloaded package, the last check time):
// downloads through the resource transfer service, the package's validity
// against the running versions, and its hand-over to the platform's
// installer. The platform supplies the running versions and the installer;
// this client installs nothing. Made by the platform context's
// createPlatformUpgradeHandler; owned by the transport manager; main thread;
// logs to "qxapi".

#include "JexClientTask.h"
#include "JexClientUpgradeContentHandler.h"
#include "JexNumbers.h"

class JexAbstractFile;
class JexClientContext;
class JexClientTransportManager;

// Keys of the upgrade information map.
constexpr int32_t JEX_UPGRADE_INFO_VERSION = 0x103400;
constexpr int32_t JEX_UPGRADE_INFO_AVAILABLE = 0x103000;
constexpr int32_t JEX_UPGRADE_INFO_DOWNLOADED = 0x103001;
constexpr int32_t JEX_UPGRADE_INFO_DOWNLOADING = 0x103002;
constexpr int32_t JEX_UPGRADE_INFO_FULL_NAME = 0x103003;
constexpr int32_t JEX_UPGRADE_INFO_LAST_CHECK_TIME = 0x103004;
constexpr int32_t JEX_UPGRADE_INFO_DOWNLOADING_ID = 0x103005;
constexpr int32_t JEX_UPGRADE_BYTES_RECEIVED = 0x103006;

class JexClientUpgradeHandler : public JexClientUpgradeContentHandler {
 public:
  explicit JexClientUpgradeHandler(JexClientTransportManager* transportManager);
  JexClientUpgradeHandler(const JexClientUpgradeHandler&) = delete;
  JexClientUpgradeHandler& operator=(const JexClientUpgradeHandler&) = delete;

  void checkUpgradeAvailabilityCompletedCallback(void* token,
                                                 const JexCheckUpdateAvailabilityResponse& response) override;
  void checkUpgradeAvailabilityFailedCallback(void* token, const JexError& error) override;

  void receptionStarted(const JexObject& id, const JexObject& metadata, long total, bool* cancel) override;
  void receptionProgressed(const JexObject& id, const JexObject& metadata, long received, long total) override;
  void receptionCanceled(const JexObject& id, const JexObject& metadata) override;
  void receptionFinished(const JexObject& id, const JexObject& metadata) override;
  void receptionFailed(const JexObject& id, const JexObject& metadata, const JexError& error) override;
  void receptionStalled(const JexObject&, const JexObject&, JexResult) override {}

  // Platform hooks: the installer and what it learns of a download. Here a
  // finished package is only deleted: its file is left to no one.
  virtual void downloadUpgradeCompletedCallback(const JexCheckUpdateAvailabilityResponse& response,
                                                JexAbstractFile* package);
  virtual void downloadUpgradeFailedCallback(const JexCheckUpdateAvailabilityResponse&, const JexError&) {}
  virtual void downloadUpgradeProgressedCallback(const JexCheckUpdateAvailabilityResponse&, int, int) {}
  virtual JexResult downloadUpgrade();
  virtual JexResult cancelDownloadUpgrade();
  virtual void launchUpgrade(const JexString&) {}
  virtual bool isUpgradeDownloaded();
  virtual bool getDownloadingUpgradeProgress(bool* done, long* received, long* total);
  virtual bool isDownloadingUpgrade();
  virtual bool isDownloadingForcedUpgrade();
  virtual bool isExternalUpgrade() { return false; }

  // The information map: read (a fresh version-1 map when missing or
  // older) and stored (committed, client notification 8 when asked).
  JexIntArrayMap getCurUpgradeInfoMap();
  void setCurUpgradeInfoMap(const JexIntArrayMap& map, bool notify);
  void updateLastAvailableUpgradeCheckTime();
  JexObject getLastAvailableUpgradeCheckTime();
  void setAvailableUpgradeInfo(const JexCheckUpdateAvailabilityResponse& response);
  JexCheckUpdateAvailabilityResponse getAvailableUpgradeResponse();
  void clearAvailableUpgradeInfo();
  JexObject getAvailableUpgradeResourceId();
  void setDownloadingInfo(const JexLong& id, const JexCheckUpdateAvailabilityResponse& response);
  void clearDownloadingInfo();
  JexObject getDownloadingUpgradeResourceId();
  JexCheckUpdateAvailabilityResponse getDownloadingUpgradeResponse();
  void setDownloadedUpgradeInfo(const JexCheckUpdateAvailabilityResponse& response, const JexString& packageFile);
  JexObject getDownloadedUpgradeInfo();
  JexCheckUpdateAvailabilityResponse getDownloadedUpgradeResponse();
  // Deletes the package file too.
  void clearDownloadedUpgradeInfo();

  bool isUpgradeAvailable();
  bool isForcedUpgradeAvailable();
  bool isForcedUpgradeDownloaded();
  bool isDownloadedUpgradeValid();
  // Both the running binary and brand versions are below the response's.
  bool isClientVersionOlder(const JexCheckUpdateAvailabilityResponse& response);
  // The response's binary version is above the running one (major, then
  // build high, then build low); false without either.
  bool offersNewerBinary(const JexCheckUpdateAvailabilityResponse& response);
  void launchPendingUpgrade();
  void clearUpgradePauseState();
  void setInstallWhenDownloaded(bool install) { m_installWhenDownloaded = install; }
  bool isInstallWhenDownloaded() const { return m_installWhenDownloaded; }

 protected:
  JexClientContext* context() const;
  JexClientTransportManager* m_transportManager;

 private:
  void finish(void* token, JexClientTaskState state, const JexObject& response, const JexError& error);
  // The sub-map under the key, or null.
  JexIntArrayMap entry(int32_t key);
  void putEntry(int32_t key, const JexObject& value, bool notify);
  static JexString packageFileOf(const JexIntArrayMap& downloaded);
  // Deletes the package when it is a file.
  void deletePackageFile(const JexString& name);
  bool isDownloadingId(const JexObject& id);
  JexAutomatedDataTransferService* resources() const;
  void addConnectionRequirement();
  void removeConnectionRequirement();

  bool m_installWhenDownloaded = false;
};
