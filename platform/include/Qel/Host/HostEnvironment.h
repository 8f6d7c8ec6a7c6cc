#pragma once
// Where an application lives on this host. The handset's virtual paths
// ("/Home/...", "/Res/...", "/Media/...", "/Storagecard/...", "/Share/...",
// "/Home/Share/...", "/Share/<app id>/...") map to folders under one host
// root per application, set by the launcher or by a test before use.
// A path that would leave the root ("..", an absolute host path, a link
// that points outside) is refused with E_ILLEGAL_ACCESS.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Host {

// The application's host root; created when missing.
result SetHostRoot(const std::string& hostDirectory);
const std::string& GetHostRoot();

// The package resource folder that "/Res" maps to (defaults to <root>/Res).
void SetResourceRoot(const std::string& hostDirectory);
const std::string& GetResourceRoot();

// The running application's id and name (launcher or test sets them).
void SetAppId(const Base::String& appId);
const Base::String& GetAppId();

// Maps a virtual path to a host path inside the root.
result MapPath(const Base::String& virtualPath, std::string& hostPath);

}}  // namespace Qel::Host
