#pragma once
// The answer of SnsAuthenticator::Authenticate, on the loop of the thread
// that asked. authResult is never null and belongs to the authenticator: it
// is valid during the call only (copy it, or hand it to
// SnsGateway::AddAuthResult). On failure its token key is empty, r is the
// failure and errorCode / errorMsg describe it; both are empty on success.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Social { namespace Services {

class SnsAuthResult;

class ISnsAuthenticatorListener {
public:
    virtual ~ISnsAuthenticatorListener() = default;
    virtual void OnSnsAuthenticated(SnsAuthResult* authResult, result r, const Base::String& errorCode,
                                    const Base::String& errorMsg) = 0;
};

}}}  // namespace Qel::Social::Services
