#pragma once
// Restricts a file or folder of the host root to its owner (0600 for files,
// 0700 for folders): the watchdog, the info file, the logs and the data
// folder hold device identities and must not be readable by other users.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

result dwm_setOwnerOnly(const Qel::Base::String& virtualPath);
