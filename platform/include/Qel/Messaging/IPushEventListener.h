#pragma once
// A push message arriving while the application runs; main loop.

#include "Qel/Messaging/PushMessage.h"

namespace Qel { namespace Messaging {

class IPushEventListener {
public:
    virtual ~IPushEventListener() = default;
    virtual void OnPushMessageReceived(const PushMessage& message) = 0;
};

}}  // namespace Qel::Messaging
