#pragma once
// The client context a test makes in its host root. Its IPC servers listen
// on free ports, never on the engine's defaults (4005, 4006, 4050), which
// another test's engine may hold at the same moment: the root's debug
// settings get an [ipc] section asking for port 0 unless they have one (the
// ports taken are in Home/jexports.ini).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "JexDwmDebugConfig.h"
#include "JexEngineApi.h"
#include "Qel/Host/HostEnvironment.h"

namespace jextest {

inline void IPCOnFreePorts() {
  const std::string home = Qel::Host::GetHostRoot() + "/Home";
  std::filesystem::create_directories(home);
  std::stringstream text;
  text << std::ifstream(home + "/jexdebug.ini").rdbuf();
  const std::string settings = text.str();
  if (settings.find("[ipc]") != std::string::npos) return;
  std::ofstream(home + "/jexdebug.ini", std::ios::app)
      << (settings.empty() || settings.back() == '\n' ? "" : "\n") << "[ipc]\nbinary_port=0\nxml_port=0\nobserver_port=0\n";
  JexDwmDebugConfig::destroyDebugConfig();
}

inline JexClientContext* NewContext() {
  IPCOnFreePorts();
  return JexContextCreate(nullptr);
}

}  // namespace jextest
