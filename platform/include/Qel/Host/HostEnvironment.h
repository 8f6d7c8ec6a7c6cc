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

// The application's host root; created when missing, together with the
// folders of the virtual roots (Home, Home/Share, Media/..., User, ...).
result SetHostRoot(const std::string& hostDirectory);
std::string GetHostRoot();   // copies: the root may be set again while others read

// The package resource folder that "/Res" maps to (defaults to <root>/Res;
// an empty text returns to that default).
void SetResourceRoot(const std::string& hostDirectory);
std::string GetResourceRoot();

// The running application's id and name (launcher or test sets them).
void SetAppId(const Base::String& appId);
Base::String GetAppId();

// Maps a virtual path to a host path inside the root. Root names match
// without regard to case ("/home/x" is "/Home/x"); "/Share/<own app id>" is
// the application's own "/Home/Share". Results: E_INVALID_STATE before
// SetHostRoot, E_INVALID_ARG for an empty path or one with a NUL character,
// E_ILLEGAL_ACCESS for anything that would leave the roots (logged).
result MapPath(const Base::String& virtualPath, std::string& hostPath);

// As MapPath, for an operation that writes: "/Res" is read-only, as the
// package resources are on a handset, and gives E_ILLEGAL_ACCESS.
result MapPathForWrite(const Base::String& virtualPath, std::string& hostPath);

}}  // namespace Qel::Host
