#pragma once
// The "Device" adapter: phone services for local applications (browser,
// voice call, SMS, file viewer, fast dormancy, network activity, feature
// queries) and the description, paged listing and deletion of files. Files
// are reached only below the configured roots (the shared media folders by
// default), never in the engine's own data folder, and only by clients of
// the engine's own user. Each connection pages through its own listing.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JexAbstractFile.h"
#include "JexDeviceIPCServerAdapter.h"
#include "JexIntArrayMap.h"

constexpr int32_t JEX_IPC_KEY_FILE_PATH = 0x107046;
constexpr int32_t JEX_IPC_KEY_FILE_IS_FOLDER = 0x107047;
constexpr int32_t JEX_IPC_KEY_FILE_SIZE = 0x107048;
constexpr int32_t JEX_IPC_KEY_FILE_MOD_DATE = 0x107049;

class JexDeviceIPCDeviceAdapter : public JexDeviceIPCServerAdapter {
 public:
  explicit JexDeviceIPCDeviceAdapter(JexClientContext* context);

  // The folders whose files clients may reach (virtual paths).
  void setAllowedRoots(const std::vector<std::u16string>& roots) { m_roots = roots; }
  static JexIntArrayMap createIPCFileDescriptor(JexAbstractFile* file);
  // The path without empty and "." parts; empty for a path that is not
  // absolute or holds "..".
  static std::u16string canonicalPath(const std::u16string& path);
  static bool isSpecialPath(const std::u16string& path);

 protected:
  JexError prvHandleRequest(const JexString& function, const JexObjectList& params, JexObject& out) override;

 private:
  // The refusal for a path clients may not reach, or ok with the
  // canonical path.
  JexError checkPath(const JexObject& argument, std::u16string& path) const;
  JexError getFile(const std::u16string& path, JexObject& out);
  JexError getFileList(const std::u16string& path, const JexObject& first, const JexObject& count, JexObject& out);
  JexError deleteFile(const std::u16string& path);

  std::vector<std::u16string> m_roots;
  // The directory each connection is paging through.
  std::map<uint32_t, std::unique_ptr<JexAbstractFile>> m_listings;
};
