/*
 * Ends the session on the server when a session id and a crumb are held, and ends it locally
 * whatever the server answers. signOut makes the request and goes on to doSignOutSuccess, which
 * clears the session and reports it. When the request comes back as kRenewed, executeCommand puts
 * a marked copy at the front of the queue.
 */
#include "commands/SignOutCommands.h"

#include "YahooRequestController.h"
#include "seam/ResponseDelegates.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/YahooTransportProperties.h"

void SignOutCommand::executeCommand(unsigned long* result)
{
    *result = kFailure;
    signOut(result);
    YahooRequestController* yahoo = Yahoo();
    if (*result != kRenewed || yahoo == nullptr) return;
    auto* again = new SignOutCommand();
    again->setRequestController(yahoo);
    // signOut has cleared the session by now, so the copy stops at the session check; without the
    // mark it would call OnSignOutSuccess a second time.
    again->rerun_ = true;
    again->CarryAttemptsFrom(*this);
    yahoo->addToFrontOfCommandQueue(again);
}

void SignOutCommand::signOut(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return;
    YahooTransportProperties* props = yahoo->getTransportProperties();
    if (props == nullptr) return;
    if (yahoo->GetResponseDelegate() == nullptr) {
        *result = kFailure;
        return;
    }
    LoginInfo info;
    bool haveInfo = props->CopyLoginInfo(info);
    if (!haveInfo || props->getsessionId().IsEmpty() || info.getCrumb().IsEmpty()) {
        if (!rerun_) doSignOutSuccess(result);
        return;
    }
    IMString body = EmptyObject();
    std::unique_ptr<HttpConnection> connection =
        Exchange(props->getYahooServer(), IMString("/v1/session"), IMString("&_method=delete"),
                 HttpConnectionHelper::POST_STRING, &body, false, result);
    if (connection) {
        verifyHttpOk(connection.get(), result);
        connection->close();
    }
    // Reached after a failed exchange too: a null connection does not keep the user signed in
    // here.
    doSignOutSuccess(result);
}

void SignOutCommand::doSignOutSuccess(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo->getTransportProperties();
    props->setsessionId(IMString());
    props->setcrumb(IMString());
    ResponseDelegate* delegate = yahoo->GetResponseDelegate();
    if (delegate == nullptr) {
        *result = kFailure;
        return;
    }
    yahoo->stopAsyncNotificationProcessor(true);
    delegate->OnSignOutSuccess();
}
