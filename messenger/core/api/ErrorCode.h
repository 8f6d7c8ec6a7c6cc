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

    // A write the server may have carried out though no answer came: none
    // in time, the link reset or closed after the request went out, or an
    // answer larger than any the call takes in (never read).
    static bool OutcomeUnknown(unsigned long code);
    // An answer larger than any the call takes in: the server answered,
    // but nothing of it was read.
    static bool AnswerTooLarge(unsigned long code);
    // The string id of the box for a failed write: that it is not known
    // whether it was done, when so (saying why: no answer, or one too
    // large to read); else FailureTextId's.
    static const char* WriteFailureTextId(unsigned long code);
    // ShowNetworkError for a write (adding, blocking, a profile or privacy
    // change, a picture, leaving the service): the box says so when its
    // outcome is unknown, so that the user checks before trying again.
    static bool ShowWriteError(unsigned long code, bool show, int& kind);

private:
    static bool Show(const char* textId, unsigned long code, bool show, int& kind, Qel::Base::String& description);
};
