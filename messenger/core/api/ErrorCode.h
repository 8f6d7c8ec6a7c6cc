#pragma once
// Failures of server calls as an English description and a kind (1 an HTTP
// status 201..599 from the server, 2 a transport or platform failure), with
// the standard network-error box and its Retry choice.

#include "Qel/Base/String.h"

class ErrorCode {
public:
    virtual ~ErrorCode() = default;
    // Fills kind and description (empty for an unknown code); with show,
    // shows the modal box (OK for kind 1, Retry/Cancel for kind 2) and
    // answers true when Retry was chosen. Without show, false.
    static bool commonException(unsigned long code, bool show, int& kind, Qel::Base::String& description);
    // A call the server never answered (no connection within the bound, or
    // no answer within it): said as the server not answering, not as the
    // network failing.
    static bool NoAnswer(unsigned long code);
    // The string id of the box for a failed call of that result.
    static const char* FailureTextId(unsigned long code);
    static bool ShowNetworkError(unsigned long code, bool show, int& kind, Qel::Base::String& description);
    static bool ShowNetworkError(unsigned long code, bool show, int& kind);
};
