#pragma once
// Answers of SnsGateway's sign-in and status requests, on the loop of the
// thread that asked. errorCode and errorMsg are empty on success. Only the
// signed-in status must be handled; the other does nothing unless overridden.
// Published posts are answered on the post listener (ISnsPostListener).

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Social { namespace Services {

class ISnsGatewayListener {
public:
    virtual ~ISnsGatewayListener() = default;
    virtual void OnSnsLoggedInStatusReceived(Base::RequestId reqId, Base::String& providerText, bool isLoggedIn,
                                             result r, const Base::String& errorCode,
                                             const Base::String& errorMsg) = 0;
    virtual void OnMySnsStatusTextUpdated(Base::RequestId reqId, Base::String& statusText, result r,
                                          const Base::String& errorCode, const Base::String& errorMsg) {}
};

}}}  // namespace Qel::Social::Services
