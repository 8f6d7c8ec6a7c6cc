// Owner-only access rights on host files.

#include "JexDwmOwnerOnly.h"

#include <sys/stat.h>

#include <string>

#include "Qel/Host/HostEnvironment.h"

// Maps the virtual path to a host path, uses stat to tell folder from file, then sets the mode;
// any stat failure is reported as E_FILE_NOT_FOUND.
result dwm_setOwnerOnly(const Qel::Base::String& virtualPath) {
  std::string hostPath;
  result r = Qel::Host::MapPathForWrite(virtualPath, hostPath);
  if (r != E_SUCCESS) return r;
  struct stat info;
  if (::stat(hostPath.c_str(), &info) != 0) return E_FILE_NOT_FOUND;
  mode_t mode = S_ISDIR(info.st_mode) ? 0700 : 0600;
  return ::chmod(hostPath.c_str(), mode) == 0 ? E_SUCCESS : E_ILLEGAL_ACCESS;
}
