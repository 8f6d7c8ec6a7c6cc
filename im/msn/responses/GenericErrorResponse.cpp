/*
 * Turns one gateway error report into calls on the client's delegate. Respond lets action 1002
 * through to HandleGenericError, which reads the fields, then works in stages: first the failed
 * request type, then a server sign-out, then dropped credentials, and last a general fatal or
 * non-fatal ending. The local flag handled links the stages: once a stage has claimed the error,
 * neither general ending runs. Report strings are locals passed by address, so they are valid only
 * during the delegate call.
 */
#include "responses/GenericErrorResponse.h"

#include "Qel/Base/Log.h"
#include "runtime/Sentences.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "store/DataAccess.h"
#include "threads/CmdProcessor.h"

using Qel::Base::String;

namespace {

// These codes go to the delegate as the error argument. The sign-in code belongs to the fatal
// ending, the others to one request type each.
constexpr int kSignInFailed = 0xA01E;
constexpr int kBlockFailed = 0xA021;
constexpr int kDeleteContactFailed = 0xA025;
constexpr int kUnblockFailed = 0xA028;
constexpr int kAddContactFailed = 0xA02A;

}  // namespace

result GenericErrorResponse::Respond()
{
    if (action_ != 1002) return E_FAILURE;
    return HandleGenericError();
}

result GenericErrorResponse::HandleGenericError()
{
    ResponseDelegate* delegate = client_->GetDelegate();
    if (delegate == nullptr) return E_FAILURE;
    String t = Value(text_, "t=");
    const int k = IntValue(text_, "k=", 0);
    const int rt = IntValue(text_, "rt=", 0);
    const bool fatal = BoolValue(text_, "f=", false);
    const bool dropCredentials = BoolValue(text_, "cc=", false);
    const int mi = IntValue(text_, "mi=", 0);
    IMString tText(t);

    // Set once a specific report has gone out. For example, rt 4015 with f set reports the failed
    // add and skips the fatal block, including its CloseAllSession.
    bool handled = false;
    String built;
    switch (rt) {
    case 4011: {
        // The gateway's word on it: its post waits for its reply no longer.
        if (client_->GetCmdProcessor() != nullptr) client_->GetCmdProcessor()->EchoArrived(mi);
        MessageDAO* messages = client_->GetMsgDAO();
        Message* message = messages != nullptr ? messages->FindMessageById(mi) : nullptr;
        // The message is used only if it carries the id asked for. A matching one is passed to the
        // delegate and not deleted here; otherwise it is freed.
        if (message != nullptr && message->GetMessageId() == mi) {
            built = Sentences({Resource("IDS_MESSAGE_SEND_FAILED"), t});
            IMString report(built);
            delegate->OnMessageSentToChatFailed(message, &report, 1000);
        } else {
            delete message;
        }
        break;
    }
    case 4015:
        delegate->onCreateContactInExistingGroupFailed(nullptr, nullptr, kAddContactFailed, &tText);
        handled = true;
        break;
    case 4033: {
        // The report does not name the user, so the id remembered on the client supplies it. It is
        // cleared after use, so a second 4033 with no new id stays unhandled and gets a general
        // ending.
        String last = client_->GetLastBlockId();
        if (!last.IsEmpty()) {
            IMString id(last);
            delegate->OnAddToIgnoreListFailed(&id, &tText, kBlockFailed);
            client_->SetLastBlockId(String());
            handled = true;
        }
        break;
    }
    case 4035:
        delegate->OnRemoveFromIgnoreListFailed(nullptr, &tText, kUnblockFailed);
        handled = true;
        break;
    case 4044:
        delegate->OnDeleteContactFailed(nullptr, &tText, kDeleteContactFailed);
        handled = true;
        break;
    default:
        break;
    }

    // Sessions are closed before the delegate is told. Marking the error handled keeps a fatal
    // flag on the same report from announcing the sign-out twice.
    if (k == 100014) {
        client_->CloseAllSession();
        IMString report(Sentences({Resource("IDS_SERVER_INITIATED_SIGNOUT"), t}));
        delegate->OnServerInitiatedSignOut(&report);
        handled = true;
    }
    // Independent of handled, so the stored information is reset even when the error was already
    // reported above.
    if (dropCredentials) {
        AppLog("the gateway asked for its credentials to be dropped (error %d)", k);
        client_->ResetQuarnInfo();
    }
    if (fatal && !handled) {
        // A non-zero state means a session was up and has ended; zero means the sign-in itself
        // failed. The state must be read before CloseAllSession below.
        if (client_->GetConnectState() != 0) {
            IMString report(Sentences({Resource("IDS_SESSION_EXPIRED"), t}));
            delegate->OnServerInitiatedSignOut(&report);
        } else {
            AppLog("sign-in failed: the gateway reported error %d for request %d", k, rt);
            String text;
            // The order decides the text: k 121005 gives the username and password text even if t
            // mentions a connection error.
            if (k == 121005) {
                text = Resource("IDS_CHECK_USERNAME_PASSWORD");
            } else if (t.IsEmpty()) {
                text = built;
            } else if (t.Contains(String("connection error"))) {
                text = Sentences({Resource("IDS_SIGNIN_ERROR"), Resource("IDS_NETWORK_NOT_AVAILABLE")});
            } else {
                text = Sentences({Resource("IDS_SIGNIN_ERROR")});
            }
            IMString report(text);
            delegate->OnSignInError(kSignInFailed, &report);
        }
        client_->CloseAllSession();
    }
    // Non-fatal errors that no stage claimed end here, and the sessions stay open.
    if (!fatal && !handled) {
        IMString report(Sentences({Resource("IDS_UNKNOWN_ERROR"), t}));
        delegate->OnError(&report);
    }
    return E_SUCCESS;
}
