/*
 * Sorts the result codes of failed calls into message ids, a kind and an English description, and
 * can ask the user whether to retry. The small predicates build on each other: NoAnswer feeds
 * OutcomeUnknown, and both steer the choice of text id. General failures go through FailureTextId
 * and writes through WriteFailureTextId, and both paths end in Show, which runs the box. No state
 * is kept between calls.
 */
#include "ErrorCode.h"

#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {
// Codes are listed as 32-bit values, so Show cuts its argument to 32 bits before it searches here.
const struct {
    unsigned long code;
    const char* text;
} kDescriptions[] = {
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Moved Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Long"},
    {415, "Unsupported Media Type"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {0xA0000775, "A specified input parameter is invalid"},
    {0xA00009C9, "Insufficient memory"},
    {0xA0000788, "Failed to read data"},
    {0xA0000BB9, "Attempt to connect timed out"},
    {0xA0000961, "Network is unavailable"},
    {0xA0000709, "The network cannot be reached from this host at this time"},
    {0xA0000B61, "An internal error occurred"},
    {0xA0000C1D, "An unknown error occurred"},
    {0xA0000964, "There was no response"},
    {0xA0000778, "The content is invalid"},
    {0xA0000517, "The network connection has been reset"},
    {0xA000070A, "The HTTP user canceled"},
    {0xA0000C25, "The service is not allowed"},
    {0xA0000C27, "The UserAgent is not allowed"},
    {0xA0000AF4, "The network resource is unavailable"},
};
}  // namespace

bool ErrorCode::NoAnswer(unsigned long code) {
    // A negative int widened to a 64-bit unsigned long arrives as 0xFFFFFFFFA0000964; the mask
    // brings it back to 0xA0000964 so that the comparison holds.
    code &= 0xFFFFFFFFul;
    return code == E_TIMEOUT || code == E_SYSTEM || code == 0xA0000964ul;
}

const char* ErrorCode::FailureTextId(unsigned long code) {
    return NoAnswer(code) ? "IDS_COM_POP_SERVER_ERROR_TRY_AGAIN" : "IDS_COM_POP_NETWORK_ERROR_TRY_AGAIN";
}

bool ErrorCode::OutcomeUnknown(unsigned long code) {
    code &= 0xFFFFFFFFul;
    return NoAnswer(code) || code == E_CONNECTION_RESET || AnswerTooLarge(code);
}

bool ErrorCode::AnswerTooLarge(unsigned long code) { return (code & 0xFFFFFFFFul) == E_OUT_OF_RANGE; }

const char* ErrorCode::WriteFailureTextId(unsigned long code) {
    // Asked first, since OutcomeUnknown is true for this code as well and would pick the no-answer
    // text.
    if (AnswerTooLarge(code)) return "IDS_COM_POP_SERVER_ANSWER_TOO_LARGE_UNKNOWN";
    return OutcomeUnknown(code) ? "IDS_COM_POP_SERVER_NO_ANSWER_UNKNOWN" : FailureTextId(code);
}

bool ErrorCode::ShowWriteError(unsigned long code, bool show, int& kind) {
    String ignored;
    return Show(WriteFailureTextId(code), code, show, kind, ignored);
}

bool ErrorCode::commonException(unsigned long code, bool show, int& kind, String& description) {
    return Show(FailureTextId(code), code, show, kind, description);
}

bool ErrorCode::Show(const char* textId, unsigned long code, bool show, int& kind, String& description) {
    code &= 0xFFFFFFFFul;
    const char* text = "";
    // An unlisted code, such as 418, leaves the text empty.
    for (const auto& entry : kDescriptions) {
        if (entry.code == code) text = entry.text;
    }
    // 404 gives 1; 0xA0000964, 777 and also 200 give 2.
    kind = (code >= 201 && code <= 599) ? 1 : 2;
    bool retry = false;
    if (show) {
        MessageBox box;
        box.Construct(String(""), QMRSystemUtil::GetStringTableStr(textId),
                      kind == 1 ? MSGBOX_STYLE_OK : MSGBOX_STYLE_RETRYCANCEL, 0);
        int answer = 0;
        // Retry needs a box that was shown without error and closed with that button, so kind 1,
        // which offers only OK, comes back false.
        retry = box.ShowAndWait(answer) == E_SUCCESS && answer == MSGBOX_RESULT_RETRY;
    }
    description = String(text);
    return retry;
}

bool ErrorCode::ShowNetworkError(unsigned long code, bool show, int& kind, String& description) {
    return commonException(code, show, kind, description);
}

bool ErrorCode::ShowNetworkError(unsigned long code, bool show, int& kind) {
    String ignored;
    return commonException(code, show, kind, ignored);
}
