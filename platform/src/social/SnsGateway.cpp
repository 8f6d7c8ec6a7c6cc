// The gateway on this host: sign-in state from the accounts file, status
// texts to the posts log, answers posted on the caller's loop.

#include "Qel/Social/Services/SnsGateway.h"

#include "social/SnsHostService.h"

namespace Qel { namespace Social { namespace Services {

SnsGateway::~SnsGateway() = default;

result SnsGateway::Construct(ISnsGatewayListener& gatewayListener, ISnsContentListener* contentListener,
                             ISnsPeopleListener* peopleListener, ISnsActivityListener* activityListener,
                             ISnsPostListener* postListener) {
    if (gatewayListener_ != nullptr) return E_INVALID_STATE;
    gatewayListener_ = &gatewayListener;
    peopleListener_ = peopleListener;
    alive_ = std::make_shared<bool>(true);
    return E_SUCCESS;
}

result SnsGateway::IsLoggedIn(const Base::String& providerText, Base::RequestId& reqId) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText)) return E_INVALID_ARG;
    result failure = TakeScriptedFailure();
    std::string userId;
    bool signedIn = failure == E_SUCCESS && ReadAccount(providerText.ToUtf8(), userId);
    Base::RequestId request = NextRequestId();
    std::weak_ptr<bool> alive = alive_;
    ISnsGatewayListener* listener = gatewayListener_;
    Base::String provider = providerText;
    if (!PostToCurrentLoop([alive, listener, request, provider, signedIn, failure]() mutable {
            if (!alive.expired())
                listener->OnSnsLoggedInStatusReceived(request, provider, signedIn, failure, ErrorCodeText(failure),
                                                      ErrorMessageText(failure));
        })) {
        return E_INVALID_STATE;
    }
    reqId = request;
    return E_SUCCESS;
}

result SnsGateway::UpdateMyStatusText(const Base::String& providerText, const Base::String& text,
                                      Base::RequestId& reqId) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText) || text.IsEmpty()) return E_INVALID_ARG;
    result outcome = TakeScriptedFailure();
    std::string userId;
    if (outcome == E_SUCCESS && !ReadAccount(providerText.ToUtf8(), userId)) outcome = E_INVALID_STATE;
    if (outcome == E_SUCCESS) outcome = AppendPost(providerText.ToUtf8(), text.ToUtf8());
    Base::RequestId request = NextRequestId();
    std::weak_ptr<bool> alive = alive_;
    ISnsGatewayListener* listener = gatewayListener_;
    Base::String status = text;
    if (!PostToCurrentLoop([alive, listener, request, status, outcome]() mutable {
            if (!alive.expired())
                listener->OnMySnsStatusTextUpdated(request, status, outcome, ErrorCodeText(outcome),
                                                   ErrorMessageText(outcome));
        })) {
        return E_INVALID_STATE;
    }
    reqId = request;
    return E_SUCCESS;
}

result SnsGateway::AddAuthResult(const Base::String& providerText, const SnsAuthResult& authResult) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText) || authResult.GetTokenKey().IsEmpty()) return E_INVALID_ARG;
    result failure = TakeScriptedFailure();
    if (failure != E_SUCCESS) return failure;
    std::string userId = authResult.GetUserId().ToUtf8();
    if (userId.empty()) userId = "qelhost-" + providerText.ToUtf8() + "-user";
    return WriteAccount(providerText.ToUtf8(), userId);
}

result SnsGateway::RemoveAuthResult(const Base::String& providerText) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText)) return E_INVALID_ARG;
    result failure = TakeScriptedFailure();
    if (failure != E_SUCCESS) return failure;
    return WriteAccount(providerText.ToUtf8(), std::string());
}

result SnsGateway::LogOut(const Base::String& providerText) { return RemoveAuthResult(providerText); }

result SnsGateway::SetSignedIn(const Base::String& providerText, bool signedIn) {
    if (!IsKnownProvider(providerText)) return E_INVALID_ARG;
    return WriteAccount(providerText.ToUtf8(), signedIn ? "qelhost-" + providerText.ToUtf8() + "-user" : std::string());
}

bool SnsGateway::IsSignedIn(const Base::String& providerText) {
    std::string userId;
    return IsKnownProvider(providerText) && ReadAccount(providerText.ToUtf8(), userId);
}

void SnsGateway::FailNextRequest(result r) { ScriptFailure(r); }

}}}  // namespace Qel::Social::Services
