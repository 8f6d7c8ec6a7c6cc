#pragma once
// Events of a NetConnection, delivered on the thread that constructed it.

#include "Qel/Base/Result.h"

namespace Qel { namespace Net {

class NetConnection;

class INetConnectionEventListener {
public:
    virtual ~INetConnectionEventListener() = default;
    virtual void OnNetConnectionStarted(NetConnection& netConnection, result r) = 0;
    virtual void OnNetConnectionStopped(NetConnection& netConnection, result r) = 0;
    virtual void OnNetConnectionSuspended(NetConnection& netConnection) = 0;
    virtual void OnNetConnectionResumed(NetConnection& netConnection) = 0;
};

}}  // namespace Qel::Net
