#pragma once
// The platform-independent part of the handset's client context: its
// initialisation order, resume and shutdown, with the hooks each platform
// fills (network manager, relay address, log level, device profile). Also
// receives the HTTP client's completions. Main thread only.

#include "JexClientContext.h"
#include "JexCommonClientHTTPClient.h"
#include "JexMutex.h"

class JexCommonClientPlatformContext : public JexClientContext, public JexCommonClientHTTPClientListener {
 public:
  explicit JexCommonClientPlatformContext(void* appData);
  ~JexCommonClientPlatformContext() override;

  // In order: timer queue (with task diagnostics), resource manager, task
  // processor and observer, the network manager hook, the client context,
  // the stored log level when the platform asks for it, the device profile
  // (forced when the SIM or the locale changed), the relay address hook.
  // The first failure is returned.
  JexResult initialize() override;
  JexResult resume() override;
  void uninitialize() override;

  virtual JexResult initNetManager() = 0;
  // The platform's resource manager, initialised; null when none can be made.
  virtual JexResourceManager* createResourceManager() = 0;
  virtual JexResult initRelayInfo() = 0;
  bool platformSuportsOptimizedTaskCancel() const override { return true; }
  // A cancelled task runs at once, so that its processor ends it.
  JexResult taskCancelledPlat(JexClientTask* task) override;
  virtual void onMsisdnValidationOverSmsComplete(const JexObject& error, const JexString& msisdn) {}
  void onHttpClientRequestComplete(const JexHTTPTransaction& transaction, JexResult result) override;

  JexMutex& getGlobalLock() { return m_globalLock; }
  JexMutex* getGlobalLockPtr() override { return &m_globalLock; }
  // The processor of device-wide jobs, outside the task tree.
  JexClientTaskProcessor* getPlatformTaskProcessor() const { return m_platformTaskProcessor; }

 protected:
  bool deviceChangedSinceProfile();

 protected:
  JexClientTaskProcessor* m_platformTaskProcessor = nullptr;

 private:
  JexMutex m_globalLock;
};
