#pragma once
// Receives the outcome of a Dns lookup on the thread that owns the Dns
// object. The listener owns the entry (null when the lookup failed).

#include "Qel/Base/Result.h"

namespace Qel { namespace Net {

class IpHostEntry;

class IDnsEventListener {
public:
    virtual ~IDnsEventListener() = default;
    virtual void OnDnsResolutionCompletedN(IpHostEntry* ipHostEntry, result r) = 0;
};

}}  // namespace Qel::Net
