/*
 * Passes the user's decision on a login request to a stored callback, at most once. Process
 * accepts with credentials, Cancel declines, and destruction declines if neither came before.
 */
#include "Qel/Web/Controls/AuthenticationChallenge.h"

namespace Qel { namespace Web { namespace Controls {

AuthenticationChallenge::AuthenticationChallenge(Answer answer) : answer_(std::move(answer)) {}

AuthenticationChallenge::~AuthenticationChallenge() { Cancel(); }

result AuthenticationChallenge::Process(const Base::String& userName, const Base::String& password) {
    if (!answer_) return E_INVALID_STATE;
    // Emptied before the call, so a nested Process or Cancel finds E_INVALID_STATE.
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(true, userName, password);
    return E_SUCCESS;
}

result AuthenticationChallenge::Cancel() {
    if (!answer_) return E_INVALID_STATE;
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(false, Base::String(), Base::String());
    return E_SUCCESS;
}

}}}  // namespace Qel::Web::Controls
