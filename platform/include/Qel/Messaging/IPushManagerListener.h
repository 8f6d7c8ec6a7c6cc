#pragma once
// Answers of PushManager's registration requests, on the manager's loop.
// errorCode and errorMessage are empty on success.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Messaging {

class IPushManagerListener {
public:
    virtual ~IPushManagerListener() = default;
    virtual void OnPushServiceRegistered(Base::RequestId reqId, const Base::String& registrationId, result r,
                                         const Base::String& errorCode, const Base::String& errorMsg) = 0;
    virtual void OnPushServiceUnregistered(Base::RequestId reqId, result r, const Base::String& errorCode,
                                           const Base::String& errorMsg) = 0;
};

}}  // namespace Qel::Messaging
