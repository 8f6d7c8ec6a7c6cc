#pragma once
// A server's request for credentials (basic authentication), handed to the
// loading listener by OnHttpAuthenticationRequestedN. Process sends the
// request again with the credentials; Cancel (or deleting the challenge
// without answering) refuses, and the loading ends with an HTTP error.
// Answer once; later calls give E_INVALID_STATE. Main thread.

#include <functional>
#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Web { namespace Controls {

class AuthenticationChallenge : public Base::Object {
public:
    using Answer = std::function<void(bool accepted, const Base::String& user, const Base::String& password)>;
    ~AuthenticationChallenge() override;

    result Process(const Base::String& userName, const Base::String& password);
    result Cancel();

    // ---- Host side ------------------------------------------------------
    explicit AuthenticationChallenge(Answer answer);

private:
    Answer answer_;
};

}}}  // namespace Qel::Web::Controls
