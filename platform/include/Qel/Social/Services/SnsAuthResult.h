#pragma once
// What a successful sign-in to a social network leaves: the provider text,
// the access token's key and secret and the user's id on the network. An
// empty token key means the sign-in failed. A plain value, copied freely.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Social { namespace Services {

class SnsAuthResult : public Base::Object {
public:
    SnsAuthResult() = default;
    SnsAuthResult(const SnsAuthResult& other) = default;
    SnsAuthResult& operator=(const SnsAuthResult& other) = default;

    const Base::String& GetServiceProvider() const { return serviceProvider_; }
    const Base::String& GetTokenKey() const { return tokenKey_; }
    const Base::String& GetTokenSecret() const { return tokenSecret_; }
    const Base::String& GetUserId() const { return userId_; }

    void SetServiceProvider(const Base::String& provider) { serviceProvider_ = provider; }
    void SetTokenKey(const Base::String& key) { tokenKey_ = key; }
    void SetTokenSecret(const Base::String& secret) { tokenSecret_ = secret; }
    void SetUserId(const Base::String& userId) { userId_ = userId; }

private:
    Base::String serviceProvider_;
    Base::String tokenKey_;
    Base::String tokenSecret_;
    Base::String userId_;
};

}}}  // namespace Qel::Social::Services
