#pragma once
// The answer of Ad::RequestAd, on the main loop: the request id, the
// banner, the result and, on failure, an error code and message (both
// empty on success).

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Ads { namespace Controls {

class Ad;

class IAdListener {
public:
    virtual ~IAdListener() = default;
    virtual void OnAdReceived(Base::RequestId reqId, const Ad& source, result r, const Base::String& errorCode,
                              const Base::String& errorMsg) = 0;
};

}}}  // namespace Qel::Ads::Controls
