// The authenticator on this host: a generated access token per sign-in.
// The consumer key and secret are only checked for presence; neither is
// kept, logged or written anywhere.

#include "Qel/Social/Services/SnsAuthenticator.h"

#include "Qel/Social/Services/SnsAuthResult.h"
#include "security/SecretBytes.h"
#include "social/SnsHostService.h"

namespace Qel { namespace Social { namespace Services {

// Answers a sign-in with a made-up token, delivered through the caller's event loop. Construct
// sets the one listener and a liveness flag; Authenticate builds the answer at once and posts it.
// The posted task holds only a weak_ptr to the flag, so destroying the authenticator drops answers
// still waiting. Bad arguments and a missing loop are returned directly, while later failures
// reach the listener as the outcome.
SnsAuthenticator::~SnsAuthenticator() = default;

result SnsAuthenticator::Construct(ISnsAuthenticatorListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    alive_ = std::make_shared<bool>(true);
    return E_SUCCESS;
}

result SnsAuthenticator::Authenticate(const Base::String& providerText, const Base::String& consumerKey,
                                      const Base::String& consumerSecret) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText) || consumerKey.IsEmpty() || consumerSecret.IsEmpty()) return E_INVALID_ARG;
    // Taken only after the argument checks, so a refused call leaves the scripted failure for the
    // next request.
    result outcome = TakeScriptedFailure();
    SnsAuthResult answer;
    answer.SetServiceProvider(providerText);
    if (outcome == E_SUCCESS) {
        // Sixteen random bytes give 32 hex digits; an empty text means the random source failed.
        std::string key = Security::RandomHex(16);
        std::string secret = Security::RandomHex(16);
        if (key.empty() || secret.empty()) {
            outcome = E_SYSTEM;
        } else {
            answer.SetTokenKey(Base::String(key.c_str()));
            answer.SetTokenSecret(Base::String(secret.c_str()));
            answer.SetUserId(Base::String(("qelhost-" + providerText.ToUtf8() + "-user").c_str()));
        }
    }
    std::weak_ptr<bool> alive = alive_;
    ISnsAuthenticatorListener* listener = listener_;
    if (!PostToCurrentLoop([alive, listener, answer, outcome]() mutable {
            if (!alive.expired())
                listener->OnSnsAuthenticated(&answer, outcome, ErrorCodeText(outcome), ErrorMessageText(outcome));
        })) {
        return E_INVALID_STATE;
    }
    return E_SUCCESS;
}

}}}  // namespace Qel::Social::Services
