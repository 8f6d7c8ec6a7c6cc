#pragma once
// Values that change while the device runs: free storage of the mapped
// folders ("AvailableInternalStorage" = /Home, "AvailableExternalStorage" =
// /Storagecard, "AvailableMediaStorage" = /Media; real free space via
// statvfs unless the profile's [storage] section overrides it), memory
// ("AllocatedMemory" of this process, "AvailableMemory" of the host, from
// /proc), "IsCharging" and "LevelofDebugging4Qel" (profile). Unknown keys
// give E_OBJ_NOT_FOUND; E_INVALID_STATE when a folder value is asked
// without a host root. Static, any thread.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace System {

class RuntimeInfo {
public:
    static result GetValue(const Base::String& key, long long& value);
    // As the 64-bit read, cut to INT_MAX for byte counts.
    static result GetValue(const Base::String& key, int& value);
    static result GetValue(const Base::String& key, bool& value);
};

}}  // namespace Qel::System
