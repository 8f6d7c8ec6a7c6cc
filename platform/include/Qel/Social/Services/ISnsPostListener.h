#pragma once
// The answer of SnsGateway::PublishPost, on the loop of the thread that
// asked: the id the network gave the post (empty on failure), the result
// and, on failure, an error code and message (both empty on success).

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Social { namespace Services {

class ISnsPostListener {
public:
    virtual ~ISnsPostListener() = default;
    virtual void OnSnsPostPublished(Base::RequestId reqId, const Base::String& postId, result r,
                                    const Base::String& errorCode, const Base::String& errorMsg) = 0;
};

}}}  // namespace Qel::Social::Services
