// Run-time values: free space of the mapped folders, memory, charging.

#include "Qel/System/RuntimeInfo.h"

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

// Free bytes of the folder a virtual root maps to, or the profile's override.
result FreeSpace(const char* virtualRoot, const char* overrideKey, long long& value) {
    long long forced = 0;
    if (ParseInteger(Host::DeviceProfile::Get(overrideKey), forced)) {
        value = forced;
        return E_SUCCESS;
    }
    std::string hostPath;
    result r = Host::MapPath(Base::String(virtualRoot), hostPath);
    if (r != E_SUCCESS) return r;
    struct statvfs fs;
    if (statvfs(hostPath.c_str(), &fs) != 0) return E_IO;
    value = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
    return E_SUCCESS;
}

// A "Name: value kB" line of a /proc file, in bytes.
bool ProcValue(const char* file, const char* name, long long& bytes) {
    std::ifstream in(file);
    std::string line;
    std::string prefix = std::string(name) + ":";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            bytes = std::stoll(line.substr(prefix.size())) * 1024;
            return true;
        }
    }
    return false;
}

// The largest block one allocation could get: the memory available,
// bounded by the process's address-space and data limits.
result MaxAllocatable(long long& value) {
    long long available = 0;
    if (!ProcValue("/proc/meminfo", "MemAvailable", available)) return E_SYSTEM;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            available = std::min(available, static_cast<long long>(limit.rlim_cur));
        }
    }
    value = available;
    return E_SUCCESS;
}

}  // namespace

result RuntimeInfo::GetValue(const Base::String& key, long long& value) {
    std::string name = key.ToUtf8();
    if (name == "AvailableInternalStorage") return FreeSpace("/Home", "storage.internal_free", value);
    if (name == "AvailableExternalStorage") return FreeSpace("/Storagecard", "storage.external_free", value);
    if (name == "AvailableMediaStorage") return FreeSpace("/Media", "storage.media_free", value);
    if (name == "AllocatedMemory") return ProcValue("/proc/self/status", "VmRSS", value) ? E_SUCCESS : E_SYSTEM;
    if (name == "AvailableMemory") return ProcValue("/proc/meminfo", "MemAvailable", value) ? E_SUCCESS : E_SYSTEM;
    if (name == "MaxAllocatableMemory") return MaxAllocatable(value);
    if (name == "IsCharging") {
        value = Host::DeviceProfile::GetBool("battery.charging") ? 1 : 0;
        return E_SUCCESS;
    }
    if (name == "LevelofDebugging4Qel") {
        value = Host::DeviceProfile::GetInteger("runtime.debug_level", 0);
        return E_SUCCESS;
    }
    return E_OBJ_NOT_FOUND;
}

result RuntimeInfo::GetValue(const Base::String& key, int& value) {
    long long wide = 0;
    result r = GetValue(key, wide);
    if (r == E_SUCCESS) value = wide > INT_MAX ? INT_MAX : static_cast<int>(wide);
    return r;
}

result RuntimeInfo::GetValue(const Base::String& key, bool& value) {
    long long wide = 0;
    result r = GetValue(key, wide);
    if (r == E_SUCCESS) value = wide != 0;
    return r;
}

}}  // namespace Qel::System
