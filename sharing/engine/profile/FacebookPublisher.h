#pragma once
// Posts one prepared post to the user's Facebook wall through the
// application's SNS gateway, one post at a time. Reports to the form shown:
// 9946 in progress (also for a post asked while one runs, which is not
// sent), 9947 failed, 9948 published. Main thread only.

#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/ISnsGatewayListener.h"
#include "Qel/Social/Services/ISnsPostListener.h"

namespace Qel { namespace Social { namespace Services { class SnsPostInfo; } } }

class FacebookPublisher : public Qel::Social::Services::ISnsGatewayListener,
                          public Qel::Social::Services::ISnsPostListener {
public:
    using String = Qel::Base::String;

    bool IsProgressingPublishContentToFacebook() const { return requestId_ != -1; }
    result RequestPublishContentToFacebook(const Qel::Social::Services::SnsPostInfo& post);

    void OnSnsLoggedInStatusReceived(Qel::Base::RequestId, String&, bool, result, const String&,
                                     const String&) override {}
    void OnSnsPostPublished(Qel::Base::RequestId reqId, const String& postId, result r, const String& errorCode,
                            const String& errorMsg) override;

private:
    Qel::Base::RequestId requestId_ = -1;
};
