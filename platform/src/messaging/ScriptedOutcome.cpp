// Scripted answers of the push service and the SMS centre.

#include "messaging/ScriptedOutcome.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Qel/Host/DeviceProfile.h"
#include "base/ResultNames.h"

namespace Qel { namespace Messaging {

namespace {

// Ten minutes, 600000 ms: "late 600000" still parses, "late 600001" does not.
constexpr long MAX_DELAY_MS = 10 * 60 * 1000;

// Accepts the text only if all of it is a number within the limit. Base 0 lets the prefix choose
// the radix: "16", "0x10" and "020" all give 16. The minus sign is refused because strtoull would
// wrap a negative number into a large positive one.
bool Number(const std::string& text, unsigned long long limit, unsigned long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    return *end == '\0' && value <= limit && text[0] != '-';
}

// A failure's result: its number or its name ("E_SYSTEM").
bool Failure(const std::string& text, result& failure) {
    unsigned long long value = 0;
    if (Number(text, 0xFFFFFFFFull, value)) {
        failure = static_cast<result>(value);
        return true;
    }
    return ResultOfName(text, failure);
}

}  // namespace

bool ParseScriptedOutcome(const std::string& text, ScriptedOutcome& outcome) {
    outcome = ScriptedOutcome();
    std::istringstream words(text);
    std::string kind;
    words >> kind;
    // The second extraction must fail: "ok" followed by another word is no valid outcome.
    if (kind == "ok") return !(words >> kind);
    if (kind == "silent" || kind == "never") {
        outcome.kind = ScriptedOutcome::Silent;
        return !(words >> kind);
    }
    unsigned long long value = 0;
    std::string first;
    words >> first;
    if (kind == "late" && Number(first, MAX_DELAY_MS, value) && !(words >> kind)) {
        outcome.kind = ScriptedOutcome::Late;
        outcome.delayMs = static_cast<long>(value);
        return true;
    }
    result failure = E_SUCCESS;
    // A "fail" whose result is E_SUCCESS is refused, so the Fail kind goes with a real failure in
    // a parsed outcome.
    if (kind == "fail" && Failure(first, failure) && failure != E_SUCCESS) {
        outcome.kind = ScriptedOutcome::Fail;
        outcome.failure = failure;
        // Both parts are optional and stay empty when absent. In "fail E_SYSTEM 42 no route",
        // errorCode becomes "42" and errorMessage the rest of the line, "no route".
        words >> outcome.errorCode;
        std::getline(words >> std::ws, outcome.errorMessage);
        return true;
    }
    outcome = ScriptedOutcome();
    return false;
}

ScriptedOutcome ReadScriptedOutcome(const std::string& profileKey) {
    ScriptedOutcome outcome;
    ParseScriptedOutcome(Host::DeviceProfile::Get(profileKey), outcome);
    if (outcome.kind == ScriptedOutcome::Fail) {
        if (outcome.errorCode.empty()) {
            // Sixteen bytes hold "0x", eight hex digits and the terminator; a result of 0x1A reads
            // "0x0000001A".
            char code[16];
            std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(outcome.failure));
            outcome.errorCode = code;
        }
        if (outcome.errorMessage.empty()) outcome.errorMessage = GetErrorMessage(outcome.failure);
    }
    return outcome;
}

// Parsing serves only as a check. The text itself is stored, and ReadScriptedOutcome parses it
// again and fills in default error texts at each read.
result StoreScriptedOutcome(const std::string& profileKey, const std::string& text) {
    ScriptedOutcome outcome;
    if (!ParseScriptedOutcome(text, outcome)) return E_INVALID_ARG;
    return Host::DeviceProfile::Set(profileKey, text);
}

}}  // namespace Qel::Messaging
