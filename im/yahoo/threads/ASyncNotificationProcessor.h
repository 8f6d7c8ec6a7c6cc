#pragma once
// The long-poll channel: one GET at a time to the notification server
// (held open by the server until it has entries or its idle time passes),
// each entry of the answer posted to the response thread as a notification,
// the sequence stored as the last posted one + 1 so that nothing is posted
// twice. An entry that brings messages is taken only once they are stored
// (with those of the entries with messages right after it, in one
// transaction): the channel waits for the response thread's word, and when
// the store refused them the next poll asks from the first of them. The
// pictures an answer's notices ask for are marked wanted, in one write,
// before the channel stores the sequence past it. Failed exchanges count
// toward a back-off (up to 60 s); the session keep-alive is sent at most
// once an hour; an expired session is renewed
// (messenger server, login information, then the crumb). Started by the
// controller when the lists are complete, stopped on sign-out, flight mode
// and uninit; a stop asked for before Run began is kept. A stop waits a
// moment for the word on a message handed over already and then tells the
// service, with one short poll, what was taken (ChannelRepeats knows what a
// kill left untold).
//
// Stop requests come from other threads: the flags are atomic and the
// connection in flight is reached under its own lock.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/IMString.h"
#include "runtime/IMThread.h"

class HttpConnection;
class LoginInfo;
class RequestController;
class YahooNotification;
class YahooRequestController;

class ASyncNotificationProcessor : public IMThread {
public:
    static const int MAX_COMET_REQUEST_DELAY_IN_MILLIS = 60000;

    ASyncNotificationProcessor() = default;
    ~ASyncNotificationProcessor() override;

    void setRequestController(RequestController* controller) { controller_ = controller; }
    RequestController* getRequestController() const { return controller_; }
    // Starts the thread. It counts as running from here on, not only once
    // its loop has begun: a channel just started is never taken for one that
    // ended and waited for (it runs until it is asked to stop).
    unsigned long Launch();
    // True before Launch and once the loop has ended.
    bool IsThreadStopped() const { return threadStopped_; }
    void StopASyncNotificationProcessor();

    bool OnStart() override;
    Qel::Base::Object* Run() override;

    void process();
    void doCommetNotification(unsigned long* r);
    void pollForNextNotification(unsigned long* r);
    void processResponse(HttpConnection* connection, unsigned long* r);
    void verifyHttpOk(HttpConnection* connection, unsigned long* r);
    bool isJsonContent(HttpConnection* connection);
    LoginInfo* fetchCookies(unsigned long* r);
    void verifyNotificationCookie();
    long long consecutiveErrorsDelayMillis() const { return DelayFor(consecutiveErrors_); }
    // The back-off after that many failed cycles in a row.
    static long long DelayFor(int consecutiveErrors);
    void refreshCookies() {}

    int ConsecutiveErrors() const { return consecutiveErrors_; }

    // The entries of a channel answer, in order, as notifications (the
    // caller owns them), up to the first that has no name, no payload or no
    // sequence; next is the last taken sequence + 1 (empty when none was
    // taken). True when every entry was taken; disconnect when one of them
    // was a disconnect.
    static bool ParseEntries(const IMString& body, std::vector<YahooNotification*>& out, IMString& next,
                             bool& disconnect);

private:
    // How long a stop waits for the word on a message handed over already,
    // and the bound of the acknowledging poll a stop sends.
    static constexpr long long kStopGraceMs = 2000;
    static constexpr long kAcknowledgeBoundMs = 2000;

    YahooRequestController* Yahoo() const;
    static bool BringsMessages(YahooNotification& notification);
    // The channel's poll from the sequence, waiting at most idleSeconds for
    // an entry; empty without a login id or sequence.
    IMString ChannelUrl(const IMString& sequence, int idleSeconds);
    // A poll made ready (headers set), not submitted; none with r set.
    std::unique_ptr<HttpConnection> NewPoll(const IMString& url, bool channel, long idleMs, unsigned long* r);
    // After the loop: when a message was taken that the service may not
    // know was taken, one short poll from the next entry tells it (so that
    // a clean stop leaves nothing to be handed again).
    void AcknowledgeBeforeStop();
    // Makes the connection of the next request the current one.
    void Replace(std::unique_ptr<HttpConnection> connection);
    void DropConnection();
    // Sleeps up to ms, ending early when a stop is asked for.
    void Pause(long long ms);
    bool Exchange(const IMString& url, bool channel, unsigned long* r);
    // Posts the entries in order; the entries with messages one after
    // another go as one run (MessageRun), the entries after it once it was
    // stored. False (next: the refused run's first sequence, the later
    // entries deleted) when the store refused one.
    bool Hand(std::vector<YahooNotification*>& notifications, IMString& next);
    // After an answer's entries: the pictures its notices asked for marked
    // wanted in one write (YahooRequestController::WantPicture); false
    // without the response thread's word.
    bool HandAnswerEnd();

    long long keepAliveInterval_ = 3600000;
    std::atomic<int> consecutiveErrors_{0};
    long long lastKeepAlive_ = 0;
    std::mutex connectionLock_;
    std::unique_ptr<HttpConnection> connection_;
    long long lastRequest_ = 0;
    // The session count of the cookies the last request carried.
    unsigned long sentSession_ = 0;
    std::atomic<bool> disconnected_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<long long> stopAt_{0};
    // The sequence the poll under way asked from.
    int polledFrom_ = 0;
    std::atomic<bool> threadStopped_{true};
    std::atomic<bool> requestCancelled_{false};
    RequestController* controller_ = nullptr;
};
