/*
 * Signs the user in by steps: a token, cookies, an attempt to rejoin the stored session and,
 * failing that, a crumb and a new session. Run drives the steps and turns their codes into an
 * error report, while a success is queued as a notification for the response thread. The steps
 * share the transport properties, where each leaves what it obtained for the next, so their order
 * is fixed. unstored_ marks values held there but not yet written, and executeCommand writes them
 * if a step ended early.
 */
#include "commands/SignInCommand.h"

#include "YahooRequestController.h"
#include "app/IMManager.h"
#include "json/JSONWriter.h"
#include "login/YahooAuthenticator.h"
#include "login/YahooCrumbHelper.h"
#include "runtime/Sentences.h"
#include "seam/ResponseDelegates.h"
#include "threads/YahooNotification.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/YahooTransportProperties.h"

IMString SignInCommand::Text(const char* id) { return IMString(IMManager::GetStringFromResource(Qel::Base::String(id))); }

void SignInCommand::ReportPasswordRefused()
{
    Report(31, IMString(Sentences({Text("IDS_CHECK_USERNAME_PASSWORD")})));
}

// The delegate gets a pointer to the caller's string, often a temporary, so it is good only during
// the call. reported_ is what keeps Run's closing report silent.
void SignInCommand::Report(int code, const IMString& message)
{
    if (ResponseDelegate* delegate = Yahoo()->GetResponseDelegate()) delegate->OnSignInError(code, &message);
    reported_ = true;
}

// The flag is read and the cancel reported, with code 1 and an empty text, under the controller's
// mutex when there is one. Run asks between its steps, so a cancel made during a request is
// noticed after that request at the earliest.
bool SignInCommand::Cancelled()
{
    YahooRequestController* yahoo = Yahoo();
    Qel::Base::Runtime::Mutex* mutex = yahoo->GetMutex();
    if (mutex != nullptr) mutex->Acquire();
    bool cancelled = yahoo->GetSignInCancel();
    if (cancelled) Report(1, IMString());
    if (mutex != nullptr) mutex->Release();
    return cancelled;
}

void SignInCommand::executeCommand(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) {
        *result = 0;
        return;
    }
    YahooTransportProperties* props = yahoo->getTransportProperties();
    if (yahoo->GetResponseDelegate() == nullptr || props == nullptr) return;
    Run(props, result);
    // What a sign-in that ended early got is kept all the same.
    if (unstored_) props->StoreLogin(nullptr);
}

void SignInCommand::Run(YahooTransportProperties* props, unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    props->setUsername(yahoo->GetUsername() != nullptr ? *yahoo->GetUsername() : IMString());
    props->setpassword(yahoo->GetPassword() != nullptr ? *yahoo->GetPassword() : IMString());
    if (Cancelled()) return;
    unsigned long step = kFailure;
    getTokenIfNecessary(&step);
    // Code 1 from the token step gets the text about the network; a refused password and the
    // remaining failures have their own reports below.
    if (step == 1) {
        return Report(1, IMString(Sentences({Text("IDS_SIGNIN_ERROR"), Text("IDS_NETWORK_NOT_AVAILABLE")})));
    }
    if (step == kPasswordRefused) return ReportPasswordRefused();
    if (step != 0) return Report(-1, Text("IDS_SIGNIN_ERROR"));
    if (Cancelled()) return;
    getCookiesIfNecessary(&step);
    if (step == kPasswordRefused) return ReportPasswordRefused();
    if (step != 0) return Report(-1, Text("IDS_SIGNIN_ERROR"));
    // True means the outcome is settled, as a queued success or a reported network failure; false
    // means a new session is needed.
    if (rejoinSession(result)) return;
    if (Cancelled()) return;
    // Only now may the old session go: rejoinSession needed its id and crumb.
    clearSessionInformation();
    unsigned long local = kFailure;
    signIn(&local);
    *result = local;
    // Catches the exits of signIn that report nothing, such as a missing presence or a session
    // post without a connection.
    if (!reported_ && !queuedOutcome_) Report(-1, Text("IDS_SIGNIN_ERROR"));
}

// A token already held is taken as it is; whether it still works shows when the cookies are
// requested.
void SignInCommand::getTokenIfNecessary(unsigned long* result)
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    if (!props->getToken().IsEmpty()) {
        *result = 0;
        return;
    }
    IMString token = getToken(result);
    if (*result != 0) return;
    props->holdToken(token);
    unstored_ = true;
}

IMString SignInCommand::getToken(unsigned long* result)
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    YahooAuthenticator authenticator;
    IMString token = authenticator.getToken(props->getUsername(), props->getpassword(), result);
    // A token that came back counts as success whatever code was left; without one the code stands
    // and tells Run the reason.
    if (!token.IsEmpty()) *result = 0;
    return token;
}

void SignInCommand::getCookiesIfNecessary(unsigned long* result)
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    // Both cookies are needed: with just one of them present, the pair is fetched again.
    if (!props->getyCookie().IsEmpty() && !props->gettCookie().IsEmpty()) {
        *result = 0;
        return;
    }
    unsigned long r = 0;
    LoginInfo* info = fetchCookies(&r);
    if (info != nullptr && r == 0) {
        props->holdLoginInfo(info);
        unstored_ = true;
        *result = 0;
    } else {
        // Reached with a null or an unusable info; deleting null does nothing. Only a password
        // refusal keeps its own code, the rest become kFailure and get the general error text.
        delete info;
        *result = r == kPasswordRefused ? kPasswordRefused : kFailure;
    }
}

bool SignInCommand::rejoinSession(unsigned long* result)
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo->getTransportProperties();
    if (props->getsessionId().IsEmpty() || props->getcrumb().IsEmpty() || props->getmessengerServer().IsEmpty())
        return false;
    unsigned long r = 0;
    std::unique_ptr<HttpConnection> connection = Exchange(props->getmessengerServer(), IMString("/v1/session"),
                                                          IMString(), HttpConnectionHelper::GET_STRING, nullptr,
                                                          false, &r);
    // Returns true although the rejoin failed: with no network, Run should stop here and not try a
    // new session.
    if (!connection && r == kConnectionFailure) {
        Report(0, Text("IDS_NETWORK_NOT_AVAILABLE"));
        return true;
    }
    if (!connection) {
        *result = r;
        return false;
    }
    int status = connection->getResponseCode(&r);
    connection->close();
    // Any status but 200 means that the stored session cannot be used, so Run goes on to open a
    // new one.
    if (r != 0 || status != HttpConnection::HTTP_OK) return false;
    auto* notification = new YahooNotification();
    notification->setNotificationName(new IMString("SignInHandler"));
    notification->setReJoinSuccess(true);
    // A copy, because the notification goes to another thread while the command keeps its own
    // presence.
    if (presence_) notification->setPresenceStatus(new PresenceStatus(*presence_));
    // Written before the notification is queued; clearing unstored_ then saves executeCommand a
    // second write.
    if (presence_ || unstored_) props->StoreLogin(presence_.get());
    unstored_ = false;
    yahoo->addToResponseQueue(notification);
    queuedOutcome_ = true;
    return true;
}

void SignInCommand::clearSessionInformation()
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    // Written with the new crumb, in the sign-in's one write.
    props->holdCommetSequence(IMString("0"));
    props->setsessionId(IMString());
    props->holdcrumb(IMString());
    unstored_ = true;
}

// Needs a presence, which signIn checks first. An empty status message is sent as one space, so
// the field is never empty: "presenceMessage" becomes " ".
IMString SignInCommand::SessionBody() const
{
    StringWriter out;
    JSONWriter writer(out);
    writer.Object()->Key(IMString("presenceState"))->Value(presence_->GetPresenceStatus());
    IMString message(presence_->GetCustomStatusMessage());
    writer.Key(IMString("presenceMessage"))->Value(message.IsEmpty() ? IMString(" ") : message);
    writer.Key(IMString("clientCapabilities"))->array();
    writer.Object()->Key(IMString("clientCapability"))->Value(IMString("smiley"))->endObject();
    writer.Object()->Key(IMString("clientCapability"))->Value(IMString("buzz"))->endObject();
    writer.endArray();
    writer.endObject();
    return out.toString();
}

// Gets a crumb for the cookies, stores the login, then posts the new session. Without a presence
// it returns at once and leaves the report to Run.
void SignInCommand::signIn(unsigned long* result)
{
    if (!presence_) return;
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo->getTransportProperties();
    unsigned long crumbResult = 0;
    LoginInfo cookies;
    props->CopyLoginInfo(cookies);
    IMString crumb = YahooCrumbHelper().getCrumb(&cookies, props->getmessengerServer(), &crumbResult);
    // kRenewed here leads to new cookies and one more request for the crumb. The local copy must
    // be refreshed after holdLoginInfo, or the second request would send the old cookies. A second
    // kRenewed is not retried: it ends in the check below.
    if (crumbResult == kRenewed) {
        LoginInfo* fresh = fetchCookies(result);
        if (fresh == nullptr) {
            if (*result == kPasswordRefused) ReportPasswordRefused();
            *result = kFailure;
            return;
        }
        props->holdLoginInfo(fresh);
        props->CopyLoginInfo(cookies);
        crumb = YahooCrumbHelper().getCrumb(&cookies, props->getmessengerServer(), &crumbResult);
    }
    if (crumb.IsEmpty() || crumbResult != 0) {
        *result = crumbResult;
        return Report(0, Text("IDS_SIGNIN_ERROR"));
    }
    // The token, the cookies, the crumb and the sequence reset in one write.
    props->holdcrumb(crumb);
    // Stored before the session post, so the login just obtained is kept even if that post fails.
    props->StoreLogin(nullptr);
    unstored_ = false;
    IMString body = SessionBody();
    std::unique_ptr<HttpConnection> connection =
        Exchange(props->getmessengerServer(), IMString("/v1/session"), IMString("&notifyServerToken=1"),
                 HttpConnectionHelper::POST_STRING, &body, false, result);
    if (!connection) return;
    unsigned long verified = 0;
    verifyHttpOk(connection.get(), &verified);
    if (verified != 0) {
        connection->close();
        return Report(0, Text("IDS_NETWORK_NOT_AVAILABLE"));
    }
    unsigned long r = 0;
    // The cookies and the answer both have to be read before the connection is closed.
    IMString cookie = getImCookies(connection.get(), &r);
    props->setNotificationCookie(cookie);
    IMString answer = connection->getResponseMessage(&r);
    connection->close();
    auto* notification = new YahooNotification();
    notification->setNotificationName(new IMString("SignInHandler"));
    // The answer is not examined here: it travels with the notification to the response thread.
    // queuedOutcome_ then tells Run that an outcome is on its way.
    notification->setJSONObject(new JSONObject(answer));
    notification->setSignInStatus(true);
    notification->setPresenceStatus(new PresenceStatus(*presence_));
    yahoo->addToResponseQueue(notification);
    queuedOutcome_ = true;
    *result = 0;
}
