#pragma once
// Internal: how the push service answers (un)registration and how the SMS
// centre answers a send, as scripted in the device profile:
//   "ok"                                   answer success (the default)
//   "fail <result> [<error code> [<text>]]" answer that failure
//   "silent" / "never"                      no answer at all
//   "late <ms>"                             success, but only after ms
// A value that does not parse counts as "ok".

#include <string>

#include "Qel/Base/Result.h"

namespace Qel { namespace Messaging {

struct ScriptedOutcome {
    enum Kind { Succeed, Fail, Silent, Late };
    Kind kind = Succeed;
    result failure = E_SUCCESS;
    std::string errorCode;      // empty: the result in hex
    std::string errorMessage;   // empty: the platform's name of the result
    long delayMs = 0;
};

// Parses an outcome; false (and Succeed) for a text that is not one.
bool ParseScriptedOutcome(const std::string& text, ScriptedOutcome& outcome);
// The outcome kept under a device-profile key.
ScriptedOutcome ReadScriptedOutcome(const std::string& profileKey);
// Checks and stores an outcome under a profile key (E_INVALID_ARG when it does not parse).
result StoreScriptedOutcome(const std::string& profileKey, const std::string& text);

}}  // namespace Qel::Messaging
