#pragma once
// Signs the user in to a social network with the application's consumer
// key and secret. On this host the sign-in always succeeds with a generated
// access token (unless SnsGateway::FailNextRequest scripted a failure); the
// consumer secret is only checked for presence and never kept. Answers on
// the loop of the thread that asked, never after the authenticator is
// deleted. Created, used and deleted on one thread.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/Services/ISnsAuthenticatorListener.h"

namespace Qel { namespace Social { namespace Services {

class SnsAuthenticator : public Base::Object {
public:
    SnsAuthenticator() = default;
    ~SnsAuthenticator() override;
    SnsAuthenticator(const SnsAuthenticator&) = delete;
    SnsAuthenticator& operator=(const SnsAuthenticator&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct(ISnsAuthenticatorListener& listener);
    // Answered by OnSnsAuthenticated. An unknown provider or an empty key
    // or secret is E_INVALID_ARG; E_INVALID_STATE before Construct or
    // without a loop on this thread.
    result Authenticate(const Base::String& providerText, const Base::String& consumerKey,
                        const Base::String& consumerSecret);

private:
    ISnsAuthenticatorListener* listener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}}}  // namespace Qel::Social::Services
