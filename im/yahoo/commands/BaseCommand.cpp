/*
 * Gives commands their common machinery: sending an HTTP exchange, judging its answer, renewing
 * the session, pacing repeats and waiting for a list to be read back. BeginRun and EndRun bracket
 * a run; within it Exchange submits the request and verifyHttpOk sorts the answer, after which
 * ChangeOutcome can tell whether a change may have arrived. The attempt times kept in the command
 * drive shouldRetry and DelayRemaining, and CarryAttemptsFrom hands them to a successor. Session
 * values are shared through the controller's transport properties, so a renewal is made under
 * their lock.
 */
#include "commands/BaseCommand.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "YahooRequestController.h"
#include "json/JSONObject.h"
#include "json/JSONWriter.h"
#include "transport/YahooSettings.h"
#include "login/YahooAuthenticator.h"
#include "login/YahooCrumbHelper.h"
#include "net/HttpConnection.h"
#include "runtime/IMSystemTime.h"
#include "seam/ResponseDelegates.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/YahooTransportProperties.h"

namespace {
// The pace in TurnAt grows by 10 s for each minute since the first attempt, so this cap begins to
// bite after three minutes, where the wait would be 40 s.
constexpr long long kReadBackPaceCapMs = 30000;
// Longer than any session: a read-back is not given up.
constexpr long kReadBackBailOutMs = 30L * 24 * 3600 * 1000;
}  // namespace

// Returns once the request is submitted, before its answer is known; the caller owns the
// connection and reads the status from it, usually through verifyHttpOk.
std::unique_ptr<HttpConnection> BaseCommand::Exchange(const IMString& host, const IMString& path, const IMString& query,
                                                      const IMString& method, const IMString* body, bool zeroLength,
                                                      unsigned long* r, int bodyCap)
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    if (props == nullptr) {
        *r = kFailure;
        return nullptr;
    }
    IMString url = HttpConnectionHelper::buildUrl(*props, host, path, query);
    // Notes in sentSession_ which session the cookies belong to; verifyHttpOk compares it later to
    // see whether another command has renewed the session meanwhile.
    HttpConnectionHelper::Headers headers = HttpConnectionHelper::StandardHeaders(props->getCookies(&sentSession_), true);
    if (zeroLength && body == nullptr) headers.push_back({HttpConnectionHelper::CONTENT_LENGTH_STRING, IMString("0")});
    std::unique_ptr<HttpConnection> connection = HttpConnectionHelper::Request(
        url, method, headers, body, bodyCap > 0 ? bodyCap : YahooSettings::Get().bodyCap, r);
    if (!connection) return nullptr;
    connection->submitRequest(r);
    if (*r != 0) {
        // Never handed to the platform: no answer would ever come.
        connection->close();
        // Makes ChangeOutcome answer kNeverReached for the connection failure set next.
        mayHaveReached_ = false;
        *r = kConnectionFailure;
        return nullptr;
    }
    return connection;
}

// Only a connection failure leaves a change in doubt, and mayHaveReached_ settles which way. Every
// other non-zero result, kRenewed included, gives -1.
int BaseCommand::ChangeOutcome(unsigned long result) const
{
    if (result == 0) return 0;
    if (result == kConnectionFailure) return mayHaveReached_ ? kMayHaveArrived : kNeverReached;
    return -1;
}

IMString BaseCommand::EmptyObject()
{
    StringWriter out;
    JSONWriter writer(out);
    writer.Object();
    writer.endObject();
    return out.toString();
}

// The tag is the bare list bit, while changes waiting for that list carry it shifted by four: for
// list 2 the read-back has tag 2 and the waiting changes 32, so each group can be hurried apart.
void BaseCommand::MakeReadBack(int list)
{
    readBackOf_ = list;
    hurryTag_ = list;
    bailOutTime_ = kReadBackBailOutMs;
    paceCap_ = kReadBackPaceCapMs;
}

// On false the controller has already been told that the read-back ended; the caller only has to
// stop.
bool BaseCommand::ReadBackStillWanted()
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return false;
    if (yahoo->ReadBackWanted(readBackOf_)) return true;
    yahoo->ReadBackEnded(readBackOf_);
    return false;
}

// Takes over the new command: it is queued, or deleted when the list is no longer wanted. It keeps
// the attempt times of this one, so it waits its turn instead of going at once.
void BaseCommand::ReadBackAgain(BaseCommand* again)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || !yahoo->ReadBackWanted(readBackOf_)) {
        if (yahoo != nullptr) yahoo->ReadBackEnded(readBackOf_);
        delete again;
        return;
    }
    again->setRequestController(yahoo);
    again->CarryAttemptsFrom(*this);
    // CarryAttemptsFrom does not copy these two; without them the successor would neither count as
    // a read-back nor be found by its tag.
    again->readBackOf_ = readBackOf_;
    again->hurryTag_ = hurryTag_;
    yahoo->addToFrontOfCommandQueue(again);
    yahoo->ReadBackMissed(readBackOf_);
}

// Called at each run of a change. The first call goes ahead or puts the command back in the queue;
// later ones end as kRead when the doubt is gone, or as kUnread when the session changed, a read
// failed or the time ran out. With an idle timeout of 20000 ms, a change held at 100000 is given
// up from 140000 on.
BaseCommand::Turn BaseCommand::TurnAfterReadBack(int list, const IMString& id)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return Turn::kGo;
    bool held = heldAt_ != 0;
    // Taken before InDoubt is asked: a read that fails in between then shows as a changed count at
    // the next turn.
    unsigned misses = yahoo->ReadBackMisses(list), session = yahoo->ReadBackSession();
    long long now = IMSystemTime::Ticks();
    long long bound = 2LL * YahooSettings::Get().commandIdleTimeoutMs;
    // Tested before InDoubt, because the end of a session drops the doubts as well, and the change
    // would then pass as kRead without any read.
    if (held && session != heldSession_) {
        mayHaveReached_ = false;
        return Turn::kUnread;
    }
    if (!yahoo->InDoubt(list, id)) return held ? Turn::kRead : Turn::kGo;
    if (!held) {
        // Zero means not held, so a clock value of 0 is stored as 1.
        heldAt_ = now != 0 ? now : 1;
        heldMisses_ = misses;
        heldSession_ = session;
    } else if (misses != heldMisses_ || now - heldAt_ >= bound) {
        mayHaveReached_ = false;
        return Turn::kUnread;
    }
    hurryTag_ = YahooRequestController::WaitingForRead(list);
    // This is the latest moment, not the expected one: the tag lets the controller run the change
    // sooner, when the read is over.
    notBefore_ = heldAt_ + bound;
    // From here the queue has the command, and kHeld tells the caller to leave it alone. It is
    // queued before the read is hurried, so it is already there when that read ends.
    yahoo->addToFrontOfCommandQueue(this);
    yahoo->HurryReadBack(list);
    return Turn::kHeld;
}

// True means that this run must not send: the change is queued again, unsent() has reported it, or
// holds() found after the read that nothing is left to send.
bool BaseCommand::WaitsForReadBack(int list, const IMString& id, const std::function<bool()>& holds,
                                   const std::function<void()>& unsent)
{
    switch (TurnAfterReadBack(list, id)) {
    case Turn::kGo: return false;
    case Turn::kHeld: return true;
    case Turn::kUnread: unsent(); return true;
    case Turn::kRead: return holds();
    }
    return false;
}

// Null without a controller or with one of another binding, hence the tests at the callers.
YahooRequestController* BaseCommand::Yahoo() const { return dynamic_cast<YahooRequestController*>(controller_); }

// The first attempt's time survives later runs, as the pace and the bail-out count from it. A
// hurry is used up by the run it brought on.
void BaseCommand::BeginRun()
{
    long long now = IMSystemTime::Ticks();
    ++sendAttempts_;
    if (firstAttemptTime_ == 0) firstAttemptTime_ = now;
    lastAttemptTime_ = now;
    dueNow_ = false;
    running_ = true;
    requeued_ = false;
}

bool BaseCommand::EndRun()
{
    running_ = false;
    bool requeued = requeued_;
    requeued_ = false;
    return requeued;
}

// renewed_ goes along too, so a successor does not get a second cookie renewal.
void BaseCommand::CarryAttemptsFrom(const BaseCommand& other)
{
    sendAttempts_ = other.sendAttempts_;
    firstAttemptTime_ = other.firstAttemptTime_;
    lastAttemptTime_ = other.lastAttemptTime_;
    renewed_ = other.renewed_;
    bailOutTime_ = other.bailOutTime_;
    paceCap_ = other.paceCap_;
}

bool BaseCommand::shouldRetry() const
{
    return IMSystemTime::Ticks() - firstAttemptTime_ < static_cast<long long>(bailOutTime_);
}

// Example: first attempt at 1000000, last one and now at 1130000. Two full minutes give a wait of
// 30000 and a turn at 1160001; with a bail-out of 150000 the turn comes at 1150000 instead. The
// wait depends on now, so it can lengthen while a command is queued.
long long BaseCommand::TurnAt(long long now) const
{
    long long wait = ((now - firstAttemptTime_) / 60000 + 1) * 10000;
    if (paceCap_ > 0) wait = std::min(wait, paceCap_);
    long long turn = lastAttemptTime_ + wait + 1;
    // A turn past the bail-out comes at the bail-out: the last attempt is
    // made then, and its failure is the command's end.
    long long bailOut = std::max(firstAttemptTime_ + bailOutTime_, lastAttemptTime_ + 1);
    return std::min(turn, bailOut);
}

bool BaseCommand::shouldDelay() const { return DelayRemaining() > 0; }

// The later of notBefore_ and the retry turn counts, and dueNow_ overrides both. A last attempt
// time of 0, as after a renewal, takes the retry pace out.
long long BaseCommand::DelayRemaining() const
{
    if (dueNow_ || (lastAttemptTime_ == 0 && notBefore_ == 0)) return 0;
    long long now = IMSystemTime::Ticks();
    long long due = notBefore_;
    if (lastAttemptTime_ != 0) due = std::max(due, TurnAt(now));
    return due > now ? due - now : 0;
}

// Compares only the start of the lower-cased type, so "Application/JSON; charset=utf-8" passes.
bool BaseCommand::isJsonContent(HttpConnection* connection, unsigned long* result)
{
    unsigned long r = 0;
    IMString type = connection->getHeaderField(HttpConnectionHelper::CONTENT_TYPE_STRING, &r);
    if (result != nullptr) *result = r;
    if (r != 0 || type.IsEmpty()) return false;
    type.ToLowerCase();
    return type.StartsWith(IMString("application/json"), 0);
}

// Any status that could be read counts as the service's answer, a 500 as well, and sends the
// pending read-backs off.
int BaseCommand::Status(HttpConnection* connection, unsigned long* result)
{
    int status = connection->getResponseCode(result);
    if (*result == 0) {
        if (YahooRequestController* yahoo = Yahoo()) yahoo->ServiceAnswered();
    }
    return status;
}

void BaseCommand::verifyHttpOk(HttpConnection* connection, unsigned long* result)
{
    *result = kFailure;
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || connection == nullptr) return;
    unsigned long r = 0;
    int status = Status(connection, &r);
    if (r != 0) {
        // No answer arrived: the transfer itself failed.
        *result = kConnectionFailure;
        // Kept for ChangeOutcome: a change whose request may have got through must not be reported
        // as never sent.
        mayHaveReached_ = !connection->NeverReachedServer();
        return;
    }
    if (status == HttpConnection::HTTP_OK) {
        *result = 0;
        return;
    }
    // Without a JSON body there is no error code to read, so the result stays kFailure.
    if (status == 999 || !isJsonContent(connection, &r)) return;
    IMString body = connection->getResponseMessage(result);
    if (*result != 0 || body.IsEmpty()) {
        *result = kFailure;
        return;
    }
    JSONObject answer(body);
    JSONObject* error = answer.optJSONObject("error");
    IMString code("code");
    // The code is taken from the "error" object or, without one, from the top level:
    // {"error":{"code":4}} and {"code":4} both lead to a renewal.
    int value = (error != nullptr ? error : &answer)->getInt(&code, result);
    if (value != 4) return;
    // The session's cookies are no longer valid: renew them and the crumb,
    // once per command.
    if (renewed_) {
        *result = kFailure;
        return;
    }
    // Set before the renewal is tried, so a failed try uses up the command's one renewal too.
    renewed_ = true;
    *result = kRenewed;
    // The renewed command goes again at once, not at the retry pace.
    lastAttemptTime_ = 0;
    YahooTransportProperties* props = yahoo->getTransportProperties();
    // Held across the check and the sign-in. If two commands sent with session count 5 are both
    // refused, the second waits here, then finds another count and returns kRenewed without
    // signing in.
    std::lock_guard<std::mutex> renewing(props->RenewalLock());
    // Renewed by another request since this one went out: it goes again
    // with those values (signing in once more would void them).
    if (sentSession_ != 0 && props->getSessionCount() != sentSession_) return;
    std::unique_ptr<LoginInfo> fresh(fetchCookies(&r));
    if (!fresh) {
        *result = kFailure;
        return;
    }
    if (!YahooCrumbHelper::installRenewal(props, std::move(fresh))) *result = kFailure;
}

// Tries the kept token first, then the password. The caller owns the returned object; on null the
// result is kPasswordRefused or kFailure.
LoginInfo* BaseCommand::fetchCookies(unsigned long* result)
{
    *result = kFailure;
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    if (props == nullptr) return nullptr;
    IMString token = props->getToken();
    unsigned long r = 0;
    if (!token.IsEmpty()) {
        // On null, r decides what follows: 403 leads on to the password, while 500, or 0 for an
        // answer lacking a cookie, ends the attempt.
        LoginInfo* info = cookiesFor(token, &r);
        if (info != nullptr) {
            *result = 0;
            return info;
        }
        // A failed transfer or a server fault says nothing about the token.
        if (r < 400 || r > 499) return nullptr;
    }
    // The token was refused (or none is kept): once per command a new one is
    // asked for with the password.
    if (tokenRenewed_) return nullptr;
    tokenRenewed_ = true;
    YahooAuthenticator authenticator;
    IMString fresh = authenticator.getToken(props->getUsername(), props->getpassword(), &r);
    if (fresh.IsEmpty() || r != 0) {
        if (r == 31) *result = kPasswordRefused;
        return nullptr;
    }
    // Stored before its cookies are fetched, so the next renewal can start from it even if that
    // fetch fails.
    props->setToken(fresh);
    LoginInfo* info = cookiesFor(fresh, &r);
    if (info != nullptr) *result = 0;
    return info;
}

// Both cookies are required; with one missing the object is freed and null returned, though the
// result may be 0.
LoginInfo* BaseCommand::cookiesFor(const IMString& token, unsigned long* result)
{
    YahooAuthenticator authenticator;
    std::unique_ptr<LoginInfo> info(authenticator.getCookies(token, result));
    if (*result != 0 || !info || info->getYCookie().IsEmpty() || info->getTCookie().IsEmpty()) return nullptr;
    return info.release();
}

// Walks the header names up to the first Set-Cookie, then looks through all values of that name,
// so no later header needs a visit.
IMString BaseCommand::getImCookies(HttpConnection* connection, unsigned long* result)
{
    for (int index = 0;; ++index) {
        unsigned long r = 0;
        IMString name = connection->getHeaderFieldKey(index, &r);
        if (r != 0 || name.IsEmpty()) {
            *result = r != 0 ? r : kFailure;
            return IMString();
        }
        if (!name.Equals(IMString("Set-Cookie"), false)) continue;
        int count = 0;
        HttpHeaderFieldValues values;
        connection->getHeaderFields(name, count, values, &r);
        if (r != 0) continue;
        while (values.MoveNext() == 0) {
            unsigned long vr = 0;
            IMString value = values.GetCurrentString(&vr);
            if (vr != 0 || !value.StartsWith(IMString("IM="), 0)) continue;
            int semicolon = -1;
            IMString cookie = value;
            // Keeps the semicolon and drops the attributes: "IM=abc; path=/" has it at 6, and the
            // first 7 characters give "IM=abc;". A value without one is returned whole.
            if (!IsFailed(value.IndexOf(static_cast<mchar>(';'), 0, semicolon)) && semicolon >= 0)
                value.SubString(0, semicolon + 1, cookie);
            *result = 0;
            return cookie;
        }
        *result = kFailure;
        return IMString();
    }
}
