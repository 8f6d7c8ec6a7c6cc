#pragma once
// What the sync engine's benchmarks need of a client context: a timer queue
// whose clock stands still, and a context answering the platform hooks with
// nothing (no device, no files of its own beyond "/Home/data").

#include "JexClientContext.h"
#include "JexTimer.h"

namespace jexbench {

// A queue whose clock stands still: every entry added with delay 0 is due.
class StillTimer : public JexTimer {
 public:
  JexResult startTimer(uint32_t) override { return JEX_S_OK; }
  void cancelTimer() override {}

 protected:
  int64_t nowMillis() override { return 0; }
};

class BenchContextBase : public JexClientContext {
 public:
  BenchContextBase() : JexClientContext(nullptr) {}
  JexDeviceInformation* createDeviceInformation() override { return nullptr; }
  JexResult createDefaultDeviceProfile(bool) override { return JEX_S_OK; }
  void prepareForAccountCreation() override {}
  void createInfoFile(JexClientTask*) override {}
  JexString getResourcePath() override { return JexString(u"/Res"); }
  JexString getRootDataFilePath() override { return JexString(u"/Home/data"); }
  JexObjectList getLogDirectories() override { return JexObjectList(); }
  JexObjectList getLogFilePaths() override { return JexObjectList(); }
  int needToSetLogLevelBySettings() override { return 0; }
  JexResult establishNetworkLinkPlat() override { return JEX_S_OK; }
  void cancelEstablishNetworkLinkPlat() override {}
};

}  // namespace jexbench
