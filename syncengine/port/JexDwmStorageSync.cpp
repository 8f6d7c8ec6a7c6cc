// Syncing host files and folders to the storage.

#include "JexDwmStorageSync.h"

#include <errno.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Qel/Host/HostEnvironment.h"

result dwm_syncToStorage(const Qel::Base::String& virtualPath) {
  std::string hostPath;
  result r = Qel::Host::MapPathForWrite(virtualPath, hostPath);
  if (r != E_SUCCESS) return r;
  // Any descriptor of the file reaches its written pages; a folder's
  // entries need a full sync of the folder.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? E_FILE_NOT_FOUND : E_IO;
  struct stat info {};
  const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  const int synced = folder ? ::fsync(fd) : ::fdatasync(fd);
  const int error = synced != 0 ? errno : 0;
  ::close(fd);
  if (error == 0) return E_SUCCESS;
  return error == ENOSPC || error == EDQUOT ? E_STORAGE_FULL : E_IO;
}

result dwm_renameOver(const Qel::Base::String& fromVirtualPath, const Qel::Base::String& toVirtualPath) {
  std::string from;
  std::string to;
  result r = Qel::Host::MapPathForWrite(fromVirtualPath, from);
  if (r == E_SUCCESS) r = Qel::Host::MapPathForWrite(toVirtualPath, to);
  if (r != E_SUCCESS) return r;
  if (::rename(from.c_str(), to.c_str()) == 0) return E_SUCCESS;
  if (errno == ENOENT) return E_FILE_NOT_FOUND;
  return errno == ENOSPC || errno == EDQUOT ? E_STORAGE_FULL : E_IO;
}
