#include "threads/ASyncNotificationProcessor.h"

#include <utility>

#include "Qel/Base/Integer.h"
#include "YahooRequestController.h"
#include "commands/KeepAliveCommand.h"
#include "handlers/MessageRun.h"
#include "json/JSONArray.h"
#include "json/JSONObject.h"
#include "login/YahooAuthenticator.h"
#include "login/YahooCrumbHelper.h"
#include "net/HttpConnection.h"
#include "runtime/IMSystemTime.h"
#include "runtime/StoreOutcome.h"
#include "seam/ResponseDelegates.h"
#include "threads/ChannelRepeats.h"
#include "threads/YahooNotification.h"
#include "transport/HttpConnectionHelper.h"
#include "transport/LoginInfo.h"
#include "transport/YahooSettings.h"
#include "transport/YahooTransportProperties.h"

namespace {
constexpr unsigned long kFailure = 0x80000000UL;
constexpr unsigned long kRenewed = 18;

int SequenceNumber(const IMString& sequence)
{
    int number = 0;
    return IsFailed(Qel::Base::Integer::Parse(sequence, number)) ? 0 : number;
}
}  // namespace

ASyncNotificationProcessor::~ASyncNotificationProcessor() { DropConnection(); }

YahooRequestController* ASyncNotificationProcessor::Yahoo() const
{
    return dynamic_cast<YahooRequestController*>(controller_);
}

void ASyncNotificationProcessor::StopASyncNotificationProcessor()
{
    if (!stopRequested_.exchange(true)) stopAt_ = IMSystemTime::Ticks();
    std::lock_guard<std::mutex> hold(connectionLock_);
    if (connection_ && !threadStopped_) {
        connection_->CancelRequest();
        requestCancelled_ = true;
    }
}

unsigned long ASyncNotificationProcessor::Launch()
{
    threadStopped_ = false;
    if (!IsFailed(Start())) return 0;
    threadStopped_ = true;
    return kFailure;
}

bool ASyncNotificationProcessor::OnStart()
{
    disconnected_ = false;
    return true;
}

Qel::Base::Object* ASyncNotificationProcessor::Run()
{
    // A stop asked for before the loop began is kept.
    while (!stopRequested_) process();
    DropConnection();
    AcknowledgeBeforeStop();
    threadStopped_ = true;
    requestCancelled_ = false;
    return nullptr;
}

void ASyncNotificationProcessor::Replace(std::unique_ptr<HttpConnection> connection)
{
    std::unique_ptr<HttpConnection> old;
    {
        std::lock_guard<std::mutex> hold(connectionLock_);
        old = std::move(connection_);
        connection_ = std::move(connection);
        if (stopRequested_ && connection_) {
            // A stop that came while the request was being built.
            connection_->CancelRequest();
            requestCancelled_ = true;
        }
    }
    if (old) old->close();
}

void ASyncNotificationProcessor::DropConnection()
{
    std::unique_ptr<HttpConnection> old;
    {
        std::lock_guard<std::mutex> hold(connectionLock_);
        old = std::move(connection_);
    }
    if (old) {
        if (!requestCancelled_) old->CancelRequest();
        old->close();
    }
}

void ASyncNotificationProcessor::Pause(long long ms)
{
    long long end = IMSystemTime::Ticks() + ms;
    while (!stopRequested_) {
        long long left = end - IMSystemTime::Ticks();
        if (left <= 0) return;
        Sleep(static_cast<long>(left < 100 ? left : 100));
    }
}

long long ASyncNotificationProcessor::DelayFor(int count)
{
    if (count <= 1) return 0;
    long long delay = 500LL * count + 5500;
    return delay < MAX_COMET_REQUEST_DELAY_IN_MILLIS ? delay : MAX_COMET_REQUEST_DELAY_IN_MILLIS;
}

void ASyncNotificationProcessor::process()
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr) {
        stopRequested_ = true;   // nothing to poll for
        return;
    }
    long long delay = consecutiveErrorsDelayMillis();
    if (delay != 0 && IMSystemTime::Ticks() - lastRequest_ < delay) Pause(delay);
    if (stopRequested_) return;
    unsigned long r = 0;
    if (yahoo->getTransportProperties()->getYahooNotificationServer().IsEmpty()) {
        Pause(5500);
        if (stopRequested_) return;
        pollForNextNotification(&r);
    } else if (disconnected_) {
        Pause(100);
        return;
    } else {
        doCommetNotification(&r);
    }
    // Every failed cycle, whether the request could not be made or its
    // exchange failed, lengthens the back-off.
    if (r != 0 && r != kRenewed) ++consecutiveErrors_;
    else consecutiveErrors_ = 0;
}

std::unique_ptr<HttpConnection> ASyncNotificationProcessor::NewPoll(const IMString& url, bool channel, long idleMs,
                                                                    unsigned long* r)
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    IMString cookies = props->getCookies(&sentSession_);
    HttpConnectionHelper::Headers headers;
    if (channel) {
        IMString notification = props->getNotificationCookie();
        if (!notification.IsEmpty()) {
            cookies.Append(static_cast<mchar>(';'));
            cookies.Append(notification);
        }
        headers = {{HttpConnectionHelper::USERAGENT_STRING, HttpConnectionHelper::userAgent},
                   {HttpConnectionHelper::COOKIE_STRING, cookies},
                   {HttpConnectionHelper::CONTENT_TYPE_STRING, HttpConnectionHelper::CONTENT_TYPE_JSON},
                   {HttpConnectionHelper::X_WAP_PROXY_COOKIE, HttpConnectionHelper::NONE_STRING},
                   {HttpConnectionHelper::PRAGMA, HttpConnectionHelper::NO_CACHE},
                   {HttpConnectionHelper::CONTENT_LENGTH_STRING, IMString("0")}};
    } else {
        headers = {{HttpConnectionHelper::USERAGENT_STRING, HttpConnectionHelper::userAgent},
                   {HttpConnectionHelper::X_WAP_PROXY_COOKIE, HttpConnectionHelper::NONE_STRING},
                   {HttpConnectionHelper::PRAGMA, HttpConnectionHelper::NO_CACHE},
                   {HttpConnectionHelper::COOKIE_STRING, cookies},
                   {HttpConnectionHelper::CONTENT_TYPE_STRING, HttpConnectionHelper::CONTENT_TYPE_JSON},
                   {HttpConnectionHelper::CONTENT_LENGTH_STRING, IMString("0")}};
    }
    auto connection = std::make_unique<HttpConnection>(url);
    connection->SetBodyCap(YahooSettings::Get().bodyCap);
    connection->SetIdleTimeout(idleMs);
    // Long to begin, but once begun the answer comes at once or the poll is
    // asked again from the same sequence.
    connection->SetStallTimeout(YahooSettings::Get().answerStallTimeoutMs);
    connection->construct(r);
    if (*r != 0) return nullptr;
    unsigned long ignored = 0;
    connection->setRequestMethod(HttpConnectionHelper::GET_STRING, &ignored);
    for (const auto& [name, value] : headers) connection->setRequestProperty(name, value, &ignored);
    return connection;
}

bool ASyncNotificationProcessor::Exchange(const IMString& url, bool channel, unsigned long* r)
{
    Replace(nullptr);
    std::unique_ptr<HttpConnection> connection = NewPoll(url, channel, YahooSettings::Get().longPollIdleTimeoutMs, r);
    if (!connection) return false;
    HttpConnection* current = connection.get();
    Replace(std::move(connection));
    if (stopRequested_) {
        *r = kFailure;
        return false;
    }
    current->submitRequest(r);
    unsigned long own = *r;
    processResponse(current, &own);
    *r = own;
    return true;
}

IMString ASyncNotificationProcessor::ChannelUrl(const IMString& sequence, int idleSeconds)
{
    YahooTransportProperties* props = Yahoo()->getTransportProperties();
    IMString login = props->getprimaryLoginId(), encodedLogin;
    if (login.IsEmpty() || sequence.IsEmpty() || !HttpConnectionHelper::Encode(login, encodedLogin)) return IMString();
    IMString path("/v1/pushchannel/");
    path.Append(encodedLogin);
    IMString query("&seq=");
    query.Append(sequence);
    query.Append("&count=2&format=json&idle=");
    query.Append(static_cast<long long>(idleSeconds));
    return HttpConnectionHelper::buildUrl(*props, props->getYahooNotificationServer(), path, query);
}

void ASyncNotificationProcessor::doCommetNotification(unsigned long* r)
{
    lastRequest_ = IMSystemTime::Ticks();
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr) {
        *r = kFailure;
        return;
    }
    verifyNotificationCookie();
    IMString sequence = yahoo->getTransportProperties()->getCommetSequence();
    IMString url = ChannelUrl(sequence, 300);
    if (url.IsEmpty()) {
        *r = kFailure;
        return;
    }
    polledFrom_ = SequenceNumber(sequence);
    yahoo->Repeats().Acknowledging(yahoo->GetMessageDAO(), yahoo->getTransportProperties()->getsessionId(), polledFrom_);
    Exchange(url, true, r);
}

void ASyncNotificationProcessor::pollForNextNotification(unsigned long* r)
{
    lastRequest_ = IMSystemTime::Ticks();
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    if (props == nullptr || yahoo->getYahooIMClientProperties() == nullptr) {
        *r = kFailure;
        return;
    }
    IMString server = props->getYahooServer(), crumb = props->getcrumb(), sid = props->getsessionId(),
             sequence = props->getCommetSequence();
    IMString encodedCrumb, encodedSid;
    if (server.IsEmpty() || crumb.IsEmpty() || sid.IsEmpty() || sequence.IsEmpty() ||
        !HttpConnectionHelper::Encode(crumb, encodedCrumb) || !HttpConnectionHelper::Encode(sid, encodedSid)) {
        *r = kFailure;
        return;
    }
    IMString url((YahooSettings::Get().messengerScheme + "://").c_str());
    url.Append(server);
    url.Append("/v1/notifications?c=");
    url.Append(encodedCrumb);
    url.Append("&sid=");
    url.Append(encodedSid);
    url.Append("&seq=");
    url.Append(sequence);
    url.Append("&count=100&.rand=");
    url.Append(HttpConnectionHelper::Ticks());
    polledFrom_ = SequenceNumber(sequence);
    yahoo->Repeats().Acknowledging(yahoo->GetMessageDAO(), sid, polledFrom_);
    Exchange(url, false, r);
}

void ASyncNotificationProcessor::processResponse(HttpConnection* connection, unsigned long* r)
{
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) {
        *r = kFailure;
        return;
    }
    if (*r != 0) {
        // Not submitted: the network refused it or a stop cancelled it.
        if (!stopRequested_) {
            stopRequested_ = true;
            if (ResponseDelegate* delegate = yahoo->GetResponseDelegate()) delegate->OnConnectionLost();
        }
        return;
    }
    YahooTransportProperties* props = yahoo->getTransportProperties();
    if (props == nullptr) {
        *r = kFailure;
        return;
    }
    int status = connection->getResponseCode(r);
    if (*r != 0) return;   // the exchange failed or was cancelled
    yahoo->ServiceAnswered();
    if (status == 403) {
        Replace(nullptr);
        *r = kFailure;
        return;
    }
    verifyHttpOk(connection, r);
    if (*r != 0) return;
    // The body's own length: a chunked answer carries no Content-Length.
    unsigned long lr = 0;
    IMString body = connection->getResponseMessage(&lr);
    if (lr != 0) {
        *r = kFailure;
        return;
    }
    if (body.IsEmpty()) return;
    if (!isJsonContent(connection)) {
        *r = kFailure;
        return;
    }
    std::vector<YahooNotification*> notifications;
    IMString next;
    bool disconnect = false;
    bool complete = ParseEntries(body, notifications, next, disconnect);
    // Answered: the service knows every entry before the poll's was taken.
    bool messages = false;
    for (YahooNotification* notification : notifications) {
        notification->setPolledFrom(polledFrom_);
        messages = messages || BringsMessages(*notification);
    }
    yahoo->Repeats().Answered(yahoo->GetMessageDAO(), props->getsessionId(), polledFrom_, messages);
    if (disconnect) {
        disconnected_ = true;
        stopRequested_ = true;
    }
    bool refused = !Hand(notifications, next);
    // What the answer's notices asked for is marked before the channel
    // moves past them; without the word, it asks for the answer again.
    if (!notifications.empty() && !HandAnswerEnd()) {
        *r = kFailure;
        return;
    }
    if (!next.IsEmpty()) props->setCommetSequence(next);
    *r = complete && !refused ? 0 : kFailure;
}

bool ASyncNotificationProcessor::HandAnswerEnd()
{
    auto outcome = std::make_shared<StoreOutcome>();
    auto* end = new YahooNotification();
    end->setNotificationName(new IMString(YahooRequestController::kWantedPictures));
    end->setStoreOutcome(outcome);
    Yahoo()->addToResponseQueue(end);
    return outcome->Wait([this] { return stopRequested_ && IMSystemTime::Ticks() - stopAt_ > kStopGraceMs; });
}

bool ASyncNotificationProcessor::Hand(std::vector<YahooNotification*>& notifications, IMString& next)
{
    YahooRequestController* yahoo = Yahoo();
    for (size_t i = 0; i < notifications.size();) {
        if (!BringsMessages(*notifications[i])) {
            yahoo->addToResponseQueue(notifications[i++]);
            continue;
        }
        // The entries that bring messages one after another are stored
        // together: handed at once, the last with the run's outcome.
        size_t end = i;
        while (end < notifications.size() && BringsMessages(*notifications[end])) ++end;
        auto run = std::make_shared<MessageRun>();
        auto outcome = std::make_shared<StoreOutcome>();
        int first = notifications[i]->getSequence();
        for (size_t k = i; k < end; ++k) {
            notifications[k]->setMessageRun(run, k + 1 == end);
            if (k + 1 == end) notifications[k]->setStoreOutcome(outcome);
            yahoo->addToResponseQueue(notifications[k]);
        }
        // A message is taken from the service only once stored: refused,
        // the run and the entries after it are asked for again by the next
        // poll. A stop waits a moment for the word on a run handed over.
        if (!outcome->Wait([this] { return stopRequested_ && IMSystemTime::Ticks() - stopAt_ > kStopGraceMs; })) {
            for (size_t j = end; j < notifications.size(); ++j) delete notifications[j];
            next = IMString();
            next.Append(static_cast<long long>(first));
            return false;
        }
        i = end;
    }
    return true;
}

bool ASyncNotificationProcessor::BringsMessages(YahooNotification& notification)
{
    IMString* name = notification.getNotificationName();
    return name != nullptr &&
           (name->Equals(IMString("message"), false) || name->Equals(IMString("offlineMessage"), false));
}

void ASyncNotificationProcessor::AcknowledgeBeforeStop()
{
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo != nullptr ? yahoo->getTransportProperties() : nullptr;
    if (props == nullptr || disconnected_ || props->getYahooNotificationServer().IsEmpty()) return;
    IMString session = props->getsessionId(), sequence = props->getCommetSequence();
    if (!yahoo->Repeats().Outstanding(yahoo->GetMessageDAO(), session)) return;
    // One short poll from the next entry tells the service what was taken;
    // what it answers is not taken (it comes again).
    IMString url = ChannelUrl(sequence, 0);
    unsigned long r = 0;
    std::unique_ptr<HttpConnection> poll = url.IsEmpty() ? nullptr : NewPoll(url, true, kAcknowledgeBoundMs, &r);
    if (!poll) return;
    yahoo->Repeats().Acknowledging(yahoo->GetMessageDAO(), session, SequenceNumber(sequence));
    poll->submitRequest(&r);
    int status = r == 0 ? poll->getResponseCode(&r) : 0;
    if (r == 0 && status == HttpConnection::HTTP_OK)
        yahoo->Repeats().Answered(yahoo->GetMessageDAO(), session, SequenceNumber(sequence), false);
    poll->close();
}

bool ASyncNotificationProcessor::ParseEntries(const IMString& body, std::vector<YahooNotification*>& out, IMString& next,
                                              bool& disconnect)
{
    JSONObject answer(body);
    answer.optInt("@syncStatus");
    JSONArray* responses = answer.optJSONArray("responses");
    if (responses == nullptr) return false;
    for (int i = 0; i < responses->length(); ++i) {
        JSONObject* entry = responses->optJSONObject(i);
        IMHashMapEnumerator* keys = entry != nullptr ? entry->keys() : nullptr;
        IMString* key = keys != nullptr && keys->moveToNextElement() ? keys->getCurrentKey() : nullptr;
        IMString name = key != nullptr ? *key : IMString();
        delete keys;
        JSONObject* payload = entry != nullptr ? entry->optJSONObject(&name) : nullptr;
        if (name.IsEmpty() || payload == nullptr) return false;
        IMString sequenceKey("sequence");
        unsigned long sr = 0;
        int sequence = payload->getInt(&sequenceKey, &sr);
        // Without its sequence the entry cannot be acknowledged: it and the
        // rest come again with the next request.
        if (sr != 0 || sequence < 0) return false;
        if (name.Equals(IMString("disconnect"), false)) disconnect = true;
        auto* notification = new YahooNotification();
        notification->setNotificationName(new IMString(name));
        notification->setJSONObject(static_cast<JSONObject*>(entry->remove(&name)));
        notification->setSequence(sequence);
        IMString text;
        text.Append(static_cast<long long>(sequence) + 1);
        next = text;
        out.push_back(notification);
    }
    return true;
}

void ASyncNotificationProcessor::verifyHttpOk(HttpConnection* connection, unsigned long* r)
{
    unsigned long sr = 0;
    int status = connection->getResponseCode(&sr);
    if (sr == 0 && status == HttpConnection::HTTP_OK) {
        *r = 0;
        return;
    }
    *r = kFailure;
    if (!isJsonContent(connection)) return;
    unsigned long br = 0;
    JSONObject answer(connection->getResponseMessage(&br));
    JSONObject* error = answer.optJSONObject("error");
    if ((error != nullptr ? error : &answer)->optInt("code", -1) != 4) return;
    // The session's cookies expired: renew them as the commands do, unless
    // a command renewed them after this request went out.
    YahooRequestController* yahoo = Yahoo();
    YahooTransportProperties* props = yahoo->getTransportProperties();
    std::lock_guard<std::mutex> renewing(props->RenewalLock());
    if (props->getSessionCount() != sentSession_) {
        *r = kRenewed;
        return;
    }
    std::unique_ptr<LoginInfo> fresh(fetchCookies(&br));
    if (!fresh) return;
    // The next request goes out with the new session values.
    if (YahooCrumbHelper::installRenewal(props, std::move(fresh))) *r = kRenewed;
}

bool ASyncNotificationProcessor::isJsonContent(HttpConnection* connection)
{
    return HttpConnectionHelper::ContentTypeIs(connection, "application/json");
}

LoginInfo* ASyncNotificationProcessor::fetchCookies(unsigned long* r)
{
    *r = kFailure;
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr || yahoo->getTransportProperties() == nullptr) return nullptr;
    std::unique_ptr<LoginInfo> info(YahooAuthenticator().getCookies(yahoo->getTransportProperties()->getToken(), r));
    if (!info || info->getYCookie().IsEmpty() || info->getTCookie().IsEmpty()) return nullptr;
    *r = 0;
    return info.release();
}

void ASyncNotificationProcessor::verifyNotificationCookie()
{
    long long now = IMSystemTime::Ticks();
    if (lastKeepAlive_ != 0 && now - lastKeepAlive_ < keepAliveInterval_) return;
    YahooRequestController* yahoo = Yahoo();
    if (yahoo == nullptr) return;
    KeepAliveCommand command;
    command.setRequestController(yahoo);
    unsigned long r = 0;
    command.executeCommand(&r);
    lastKeepAlive_ = now;
}
