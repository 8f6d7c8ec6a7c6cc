#pragma once
// Base of every request to the service. A command is made by the request
// controller, posted to the request thread, run there (its HTTP exchanges
// are synchronous) and deleted after the run unless it handed itself back
// to the queue. It reports its own outcome through the response delegate.
//
// Attempts are recorded: each run counts one and keeps the first and last
// run times, and a re-queued copy takes them over (CarryAttemptsFrom), so
// shouldRetry bounds the retries and shouldDelay paces them. A command
// renews an expired session once and then goes again at once, unpaced (the
// renewal is not a retry); a second expiry is a plain failure.

#include <functional>
#include <memory>
#include <string>

#include "Qel/Base/Object.h"
#include "net/HttpConnection.h"
#include "runtime/IMString.h"

class LoginInfo;
class RequestController;
class ResponseDelegate;
class YahooRequestController;

class BaseCommand : public Qel::Base::Object {
public:
    static constexpr unsigned long kFailure = 0x80000000UL;
    static constexpr unsigned long kRenewed = 18;
    static constexpr unsigned long kNoCrumb = 19;
    static constexpr unsigned long kUnusable = 20;
    static constexpr unsigned long kConnectionFailure = 0xA0000516UL;
    // The token request refused the user name and password.
    static constexpr unsigned long kPasswordRefused = 31;

    BaseCommand() = default;
    ~BaseCommand() override = default;

    void setRequestController(RequestController* controller) { controller_ = controller; }
    RequestController* getRequestController() const { return controller_; }
    void setResponseDelegate(ResponseDelegate* delegate) { delegate_ = delegate; }
    ResponseDelegate* getResponseDelegate() const { return delegate_; }
    int getNumberOfSendAttempts() const { return sendAttempts_; }
    void setBailOutTime(long milliseconds) { bailOutTime_ = milliseconds; }
    long getBailoutTime() const { return bailOutTime_; }

    virtual void executeCommand(unsigned long* result) {}
    // The command is dropped unrun (the request thread stops while it waits
    // for its turn): a command whose outcome the user waits for reports it.
    virtual void Abandon() {}
    // Commands of one key run in the order they were posted: one set aside
    // for its turn holds the later ones of its key. Empty: no order kept.
    virtual std::string OrderKey() const { return std::string(); }

    // The answer's status (getResponseCode); a status read tells the
    // controller that the service answers (ServiceAnswered).
    int Status(HttpConnection* connection, unsigned long* result);
    // Classifies a completed answer: 0 for 200; 18 after renewing the
    // cookies and crumb for an expired session; the connection-failure
    // result when no answer arrived; otherwise a failure (see the source).
    void verifyHttpOk(HttpConnection* connection, unsigned long* result);
    // After the connection-failure result: whether the request can have
    // reached the server (false only when no connection ever stood).
    bool MayHaveReachedServer() const { return mayHaveReached_; }
    // The report code of a change (a block, an unblock, the own presence, a
    // buddy added or deleted) by verifyHttpOk's result: 0 done;
    // kMayHaveArrived when it was sent and no whole answer came (reset
    // after it went, none within the bound, cut), as the service may have
    // made it; kNeverReached when no connection stood; -1 for the service's
    // refusal. (An expired session renewed is the caller's: it runs again.)
    int ChangeOutcome(unsigned long result) const;
    bool isJsonContent(HttpConnection* connection, unsigned long* result);
    // Fresh cookies for the stored token (caller owns), or none. A token the
    // cookie request refuses (or none kept) is replaced once per command by
    // a new one asked for with the password; kPasswordRefused when that
    // request refuses the password.
    LoginInfo* fetchCookies(unsigned long* result);
    // "IM=...;" of the answer's Set-Cookie fields, or empty.
    IMString getImCookies(HttpConnection* connection, unsigned long* result);
    bool shouldRetry() const;
    bool shouldDelay() const;
    // Milliseconds until shouldDelay turns false (0: it is false now).
    long long DelayRemaining() const;
    // Not run before this tick (on top of a retry's pacing); 0: no such wait.
    void DelayUntil(long long ticks) { notBefore_ = ticks; }
    // The retry pace waits no longer than this between attempts (0: no cap).
    void SetPaceCap(long long milliseconds) { paceCap_ = milliseconds; }
    // Its waiting time is over: it runs at its next chance.
    void DueNow() { dueNow_ = true; }
    // What an answer of the service hurries it for (RequestProcessor::Hurry), or 0.
    int HurryTag() const { return hurryTag_; }
    void SetHurryTag(int tag) { hurryTag_ = tag; }
    // The lists this command reads back (YahooRequestController::ReadBack), or 0.
    int ReadBackOf() const { return readBackOf_; }
    // Makes the command a read-back of the list: paced at most 30 s apart
    // and never given up while it is wanted.
    void MakeReadBack(int list);
    // For a change of id on the list (the controller's kIgnoreListRead or
    // kContactListRead), at the start of its run. While an earlier change of
    // the id has an outcome not known, the change waits for the list's
    // read-back (hurried now) instead of going a second time: kHeld, it is
    // set aside and runs again once the list is read (kRead: it then goes
    // only where the service does not hold it already), or kUnread once a
    // read-back failed meanwhile, the session ended or twice the command
    // bound passed: it ends unsent (ChangeOutcome tells it never reached
    // the service). kGo: nothing in doubt.
    enum class Turn { kGo, kHeld, kRead, kUnread };
    Turn TurnAfterReadBack(int list, const IMString& id);
    // The turn as a change's run takes it: true when the change is not to be
    // sent now: it waits for the list's read, it ended unsent (`unsent`
    // tells it so), or the list is read and `holds` says the service holds
    // what was asked already (nothing to tell: the list shows it).
    bool WaitsForReadBack(int list, const IMString& id, const std::function<bool()>& holds,
                          const std::function<void()>& unsent);

    // The request thread's bracket around a run; EndRun tells whether the
    // command handed itself back to the queue during it.
    void BeginRun();
    bool EndRun();
    bool IsRunning() const { return running_; }
    void MarkRequeued() { requeued_ = true; }
    // The hand-back failed (the thread is stopping): the run ends it.
    void EndRequeue() { requeued_ = false; }
    void CarryAttemptsFrom(const BaseCommand& other);

protected:
    // When the next attempt is due, seen at now: 10 s after the last one in
    // the first minute, 20 s in the second..., at the bail-out at the latest.
    long long TurnAt(long long now) const;

    YahooRequestController* Yahoo() const;
    // One REST exchange, submitted: URL from the transport properties, the
    // host, path and query; the method; User-Agent, X-Wap-Proxy-Cookie,
    // Pragma, Cookie and Content-Type; then the body with its length, or
    // "Content-Length: 0" when zeroLength. None with r set when the
    // connection cannot be made or the request not submitted (then nothing
    // reached the server). The caller closes it.
    std::unique_ptr<HttpConnection> Exchange(const IMString& host, const IMString& path, const IMString& query,
                                             const IMString& method, const IMString* body, bool zeroLength,
                                             unsigned long* r, int bodyCap = 0);
    // The compact JSON text of an empty object.
    static IMString EmptyObject();
    // For a read-back, at the start of its run: whether its list is still
    // to be read (otherwise its end is told and it should end).
    bool ReadBackStillWanted();
    // For a read-back whose read failed: `again` (a fresh copy) is posted
    // at the pace while the list is still wanted; its end is told otherwise.
    void ReadBackAgain(BaseCommand* again);

private:
    RequestController* controller_ = nullptr;
    ResponseDelegate* delegate_ = nullptr;
    int sendAttempts_ = 0;
    long bailOutTime_ = 120000;
    long long firstAttemptTime_ = 0;
    long long lastAttemptTime_ = 0;
    long long notBefore_ = 0;
    long long paceCap_ = 0;
    bool dueNow_ = false;
    int readBackOf_ = 0;
    int hurryTag_ = 0;
    // Set while a change waits for a read-back: since when, and the
    // list's misses and the session then.
    long long heldAt_ = 0;
    unsigned heldMisses_ = 0;
    unsigned heldSession_ = 0;
    // Cookies for the token, complete with "Y" and "T", or none (result: the
    // status of a refusal, or the failure).
    static LoginInfo* cookiesFor(const IMString& token, unsigned long* result);

    bool renewed_ = false;
    bool tokenRenewed_ = false;
    // The session count of the cookies of the last exchange (0: none made).
    unsigned long sentSession_ = 0;
    bool running_ = false;
    bool requeued_ = false;
    bool mayHaveReached_ = true;
};
