#pragma once
// Internal: the state behind this host's social-network stand-in, shared by
// SnsGateway and SnsAuthenticator: the signed-in providers of
// "<host root>/sns-accounts.ini", the posts log and the scripted failure.
// Safe from any thread (one lock).

#include <functional>
#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Social { namespace Services {

// "facebook" and "twitter" only, case-sensitive.
bool IsKnownProvider(const Base::String& providerText);

// The scripted failure, taken once (E_SUCCESS when none).
result TakeScriptedFailure();
void ScriptFailure(result r);

// The stored user id of a signed-in provider; false when signed out.
bool ReadAccount(const std::string& provider, std::string& userId);
// Stores (or, with an empty user id, removes) a provider's sign-in.
// E_INVALID_STATE without a host root, E_IO when the file cannot be written.
result WriteAccount(const std::string& provider, const std::string& userId);
// Appends one post to "<host root>/sns-posts.log".
result AppendPost(const std::string& provider, const std::string& text);
// Appends one JSON line to "<host root>/sns-published.jsonl".
result AppendPublishedPost(const std::string& line);

// The error texts of an answer: empty on success, else the code in hex and
// the platform's message.
Base::String ErrorCodeText(result r);
Base::String ErrorMessageText(result r);

// A new request id and a task run shortly on the calling thread's loop
// (after the answer delay, on the host clock, when one is set); false
// without a loop.
Base::RequestId NextRequestId();
bool PostToCurrentLoop(std::function<void()> task);
void SetAnswerDelay(int milliseconds);

}}}  // namespace Qel::Social::Services
