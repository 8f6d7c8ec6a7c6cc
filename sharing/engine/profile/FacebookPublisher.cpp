/*
 * Hands a post to the gateway and turns the outcome into events for the active form. requestId_
 * links the two methods: the gateway's id while a post runs, -1 when idle. A refusal at the call
 * and the later answer both set it back to -1, which lets the next post go out.
 */
#include "profile/FacebookPublisher.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SnsPostInfo.h"
#include "app/Pelago.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

namespace {

void Send(long id)
{
    if (pApp) pApp->SendUserEventToActiveForm(id, nullptr);
}

}  // namespace

result FacebookPublisher::RequestPublishContentToFacebook(const SnsPostInfo& post)
{
    if (IsProgressingPublishContentToFacebook()) {
        Send(9946);
        return E_SUCCESS;
    }
    SnsGateway* gateway = pApp ? pApp->GetSnsGateway() : nullptr;
    if (gateway == nullptr) {
        requestId_ = -1;
        Send(9947);
        return E_FAILURE;
    }
    result r = gateway->PublishPost(String(FACEBOOK_NAME), post, requestId_);
    if (IsFailed(r)) {
        requestId_ = -1;
        Send(9947);
    } else {
        Send(9946);
    }
    return r;
}

void FacebookPublisher::OnSnsPostPublished(Qel::Base::RequestId, const String&, result r, const String&,
                                           const String&)
{
    // Idle before the event is sent, so a form that reacts to 9947 or 9948 with a new post is not
    // turned away as still in progress.
    requestId_ = -1;
    if (IsFailed(r)) {
        if (pApp) {
            String text;
            text.Format(256, L"error: %s", GetErrorMessage(r));
            pApp->DebugLog("FacebookPublisher::OnSnsPostPublished", String(L"OnSnsPostPublished failed(IsFailed(r)"),
                           text);
        }
        Send(9947);
        return;
    }
    Send(9948);
}
