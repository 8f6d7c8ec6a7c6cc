/*
 * Runs one HTTP exchange for a request and steers it to a single end. Request() tries the disk
 * cache, then the memory answer, then Submit, which opens a fresh session and starts a timer; from
 * there the platform's transaction callbacks and the timer drive the rest. Redirects and repeat
 * attempts go back through Request(), so they share the first send's deadline but each get a new
 * session. The finished_ flag is set before the completion or error hook runs, and callbacks that
 * arrive later test it and return. NotifyRequestRemove may delete the object, so no path touches a
 * member after it. The flags reached_, headed_ and answered_ record how far the exchange got, and
 * OutcomeUnknown and ServerAnswered are worked out from them.
 */
#include "request/BaseRequest.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Host/HostClock.h"
#include "Qel/Io/DirEnumerator.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "data/DataManager.h"
#include "util/Log.h"
#include "util/UtilFile.h"
#include "util/UtilXml.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using namespace Qel::Net::Http;

#define LOG(type, ...) SONARA_LOG(type, "BaseRequest", __VA_ARGS__)

namespace {

// The logged form of a URL: without its query, which may carry signatures,
// tokens or passwords.
std::string Loggable(const String& url) {
    std::string text = url.ToUtf8();
    // Without a '?' find returns npos, and substr then keeps the whole text.
    return text.substr(0, text.find('?'));
}

// Compares the start of the URL without regard to case. Only the URL is lowered, so the scheme
// passed in must be lower case already; a URL shorter than the scheme gives false.
bool HasScheme(const std::string& url, const char* scheme) {
    std::string head = url.substr(0, std::strlen(scheme));
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == scheme;
}

// The first value of a response header field, or empty.
std::string FieldValue(const HttpHeader* header, const char* name) {
    // The enumerator belongs to this function and is freed on each return. A null header, a field
    // that is absent and a value that is not a String all come back as "".
    std::unique_ptr<Qel::Base::Collection::IEnumerator> values(header ? header->GetFieldValuesN(String(name)) : nullptr);
    if (!values || values->MoveNext() != E_SUCCESS) return "";
    const auto* value = dynamic_cast<const String*>(values->GetCurrent());
    return value ? value->ToUtf8() : "";
}

// Shared by all requests. The constructor copies both values, so a change through SetTimeouts
// leaves requests that already exist with their old bounds.
long g_attemptMs = BaseRequest::kAttemptTimeoutMs;
long g_totalMs = BaseRequest::kTotalTimeoutMs;

}  // namespace

void BaseRequest::SetTimeouts(long attemptMs, long totalMs) {
    g_attemptMs = attemptMs;
    g_totalMs = totalMs;
}

BaseRequest::BaseRequest(const RequestData& data, BaseRequestManager* manager, bool xmlCheck, bool progress)
    : data_(data), xmlCheck_(xmlCheck), progress_(progress), manager_(manager), attemptMs_(g_attemptMs),
      totalMs_(g_totalMs) {}

BaseRequest::~BaseRequest() {
    // The listeners go before the session, so nothing raised while it closes can reach them.
    listeners_.RemoveAll();
    CloseRequest();
}

void BaseRequest::SetRequestEventListener(const RequestEventListener& listeners) { listeners_ = listeners; }

bool BaseRequest::AddRequestEventListener(const IRequestEventListener& listener) { return listeners_.Add(listener); }

void BaseRequest::RemoveRequestEventListener(const IRequestEventListener& listener) { listeners_.Remove(listener); }

void BaseRequest::RemoveAllRequestEventListener() { listeners_.RemoveAll(); }

bool BaseRequest::ContainsRequestEventListener(const IRequestEventListener& listener) const {
    return listeners_.Contains(listener);
}

bool BaseRequest::Abandon() {
    // The test needs finished_ to be still false, so this has to be called before the request is
    // ended.
    if (!MayHaveActed()) return false;
    LOG(LOG_TYPE_INFO, "A change given up before its answer: %s", Loggable(url_).c_str());
    MarkOutcomeInDoubt();
    return true;
}

void BaseRequest::NotifyRequestRemove() {
    // The slot is found by the queueIndex in data_. Without a manager nothing is removed, and
    // whoever created the request still owns it.
    if (manager_) manager_->RemoveRequestFromQueue(data_.queueIndex);
}

// --- sending ---------------------------------------------------------------------

bool BaseRequest::Request(const String& url) {
    url_ = url;
    // Set only at the first send: a redirect or a repeat comes through here again and must not
    // gain more time.
    if (!sent_) {
        sent_ = true;
        deadline_ = Qel::Host::HostClock::Now() + std::chrono::milliseconds(totalMs_);
    }
    if (cacheOn_) {
        LOG(LOG_TYPE_INFO, "Use cache mode");
        if (ByteBuffer* cached = LoadFromCacheN(GetCacheKey())) {
            LOG(LOG_TYPE_INFO, "Use cached data");
            // Both flags are set before the hook, so a listener that asks during it sees a
            // finished request whose outcome is known.
            finished_ = answered_ = true;
            bool used = RequestCompleted(cached);
            // The hook only borrows the buffer; it is freed here whether or not the hook accepted
            // it.
            delete cached;
            if (!used) RequestErrorOccurred();
            NotifyRequestRemove();
            // True even if the hook refused the cached data: false is kept for a request that
            // could not be sent. The object may be gone by now, so only a constant is returned.
            return true;
        }
    }
    // On true the request has already been removed, so this must return without touching a member.
    if (AnswerFromMemory()) return true;
    bool sent;
    if (!postData_.IsEmpty()) {
        LOG(LOG_TYPE_INFO, "Request Post Call");
        sent = RequestPost();
    } else {
        LOG(LOG_TYPE_INFO, "Request Get Call");
        sent = RequestGet();
    }
    if (sent) return true;
    finished_ = true;
    // requestError_ is not set here, so the hook sees the value it held before,
    // REQUEST_ERROR_GENERAL unless something changed it.
    RequestErrorOccurred();
    NotifyRequestRemove();
    return false;
}

bool BaseRequest::RequestGet() {
    HttpHeader header;
    result r = header.AddField(String(u"Accept-Charset"), String(u"utf-8"));
    if (r != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Request failed. (%s)", GetErrorMessage(r));
        return false;
    }
    return Submit(false, header);
}

bool BaseRequest::RequestPost() {
    HttpHeader header;
    // Content-Length counts UTF-8 bytes, not characters: an accented letter such as é counts as 2.
    // Submit converts the same postData_ again, so the announced length matches the body it
    // writes.
    std::string body = postData_.ToUtf8();
    result r = header.AddField(String(u"Content-Type"), String(u"application/x-www-form-urlencoded"));
    if (r == E_SUCCESS) r = header.AddField(String(u"Content-Length"), String(std::to_string(body.size()).c_str()));
    if (r == E_SUCCESS) r = header.AddField(String(u"Accept-Charset"), String(u"utf-8"));
    if (r != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "Request failed. (%s)", GetErrorMessage(r));
        return false;
    }
    return Submit(true, header);
}

// Each step runs only while r is still E_SUCCESS, so the first failure skips the rest and ends in
// the one clean-up branch below. Reporting the error is left to Request().
bool BaseRequest::Submit(bool post, HttpHeader& header) {
    std::string body = postData_.ToUtf8();
    result r = E_SUCCESS;
    // A redirect or repeat arrives with the earlier session and timer still in place; both must go
    // before session_ is overwritten.
    CloseRequest();
    session_ = new (std::nothrow) HttpSession();
    if (!session_) {
        LOG(LOG_TYPE_ERROR, "Request failed. Return False");
        return false;
    }
    // The size cap applies to each exchange, so bytes of an earlier attempt or of a redirect's
    // body do not count against this one.
    arrived_ = 0;
    r = session_->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, url_, &header, NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
    HttpTransaction* transaction = r == E_SUCCESS ? session_->OpenTransactionN() : nullptr;
    // A missing object is a failure even when no result was left for it.
    if (r == E_SUCCESS && !transaction) r = IsFailed(GetLastResult()) ? GetLastResult() : E_FAILURE;
    if (r == E_SUCCESS) r = transaction->AddHttpTransactionListener(*this);
    HttpRequest* request = r == E_SUCCESS ? transaction->GetRequest() : nullptr;
    if (r == E_SUCCESS && !request) r = IsFailed(GetLastResult()) ? GetLastResult() : E_FAILURE;
    if (r == E_SUCCESS) r = request->SetUri(url_);
    if (r == E_SUCCESS && post) {
        ByteBuffer bytes;
        r = bytes.Construct(static_cast<int>(body.size()));
        if (r == E_SUCCESS && !body.empty())
            r = bytes.SetArray(reinterpret_cast<const byte*>(body.data()), 0, static_cast<int>(body.size()));
        // Flip makes the bytes just written the readable range that WriteBody takes.
        bytes.Flip();
        if (r == E_SUCCESS) r = request->WriteBody(bytes);
    }
    if (r == E_SUCCESS) r = request->SetMethod(post ? NET_HTTP_METHOD_POST : NET_HTTP_METHOD_GET);
    // MarkChanging takes precedence: a one-time request that is also changing or not resendable
    // gets only that mark, and ForbidRepeat is left for one-time reads.
    if (r == E_SUCCESS && (changing_ || !resendable_)) r = request->MarkChanging();
    else if (r == E_SUCCESS && oneTime_) r = request->ForbidRepeat();
    if (r == E_SUCCESS) r = transaction->Submit();
    if (r != E_SUCCESS) {
        delete transaction;
        CloseRequest();
        LOG(LOG_TYPE_ERROR, "Request failed. (%s)", GetErrorMessage(r == E_SUCCESS ? E_FAILURE : r));
        return false;
    }
    // Assumed reached from here on; OnTransactionAborted takes it back for errors that show the
    // request never left.
    reached_ = true;
    headed_ = false;
    StartWait();
    return true;
}

// Without progress the wait is the smaller of the attempt bound and the time left in total. With
// 30000 and 60000 ms, an attempt begun 45 s after the first send waits 15000 ms; one begun after
// 70 s has -10000 left, which is raised to 0 and expires at once.
void BaseRequest::StartWait() {
    long wait = attemptMs_;
    if (!progress_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Qel::Host::HostClock::Now());
        wait = std::max(0L, std::min(wait, static_cast<long>(left.count())));
    }
    // The timer is made once and reused: CloseRequest only cancels it, and Start arms it again for
    // the next attempt.
    if (!wait_) {
        wait_ = std::make_unique<Qel::Base::Runtime::Timer>();
        if (wait_->Construct(*this) != E_SUCCESS) {
            LOG(LOG_TYPE_ERROR, "No timer for the time-out");
            // Back to null, so that CloseRequest and NoteArrival skip it and the next attempt
            // tries to build it again.
            wait_.reset();
            return;
        }
    }
    wait_->Start(wait);
}

void BaseRequest::NoteArrival() {
    // Restarting from zero turns the attempt bound into a limit on silence, so a long download may
    // run past the total bound as long as bytes keep coming.
    if (progress_ && wait_ && wait_->IsRunning()) wait_->Start(attemptMs_);
}

void BaseRequest::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (finished_) return;
    // With the default bounds and a silent server, the first attempt expires at 30 s and is
    // repeated; the second expires at about 60 s, when the deadline is reached, and the request
    // fails. A request with progress is never late and is bounded by the retry count alone.
    bool late = !progress_ && Qel::Host::HostClock::Now() >= deadline_;
    LOG(LOG_TYPE_ERROR, "Request timed out: %s", Loggable(url_).c_str());
    CloseRequest();
    // The counter is shared with system aborts. Its values 1 and 2 allow a repeat and 3 does not,
    // so there are at most two repeats in a row. A late or non-resendable request does not advance
    // it.
    if (!late && resendable_ && ++abortRetries_ < 3) return Resend();
    abortRetries_ = 0;
    Fail(REQUEST_ERROR_ABORTED);
}

void BaseRequest::Resend() {
    // Signing comes before url_ is copied below, because it may rewrite url_ and postData_.
    if (!SignAttempt()) {
        LOG(LOG_TYPE_ERROR, "The attempt could not be signed: %s", Loggable(url_).c_str());
        abortRetries_ = 0;
        return Fail(REQUEST_ERROR_GENERAL);
    }
    // Request() takes a reference, assigns it to url_ and may end with this object deleted; a
    // local copy neither aliases the member nor dies with it.
    String url = url_;
    Request(url);
}

void BaseRequest::CloseRequest() {
    // Cancelled even when there is no session, so an old wait cannot expire into the next attempt.
    // Calling this twice does no harm, as session_ is null the second time.
    if (wait_) wait_->Cancel();
    if (!session_) return;
    session_->CloseAllTransactions();
    delete session_;   // deletes its transactions too
    session_ = nullptr;
}

// --- outcomes --------------------------------------------------------------------

void BaseRequest::Fail(RequestError error) {
    requestError_ = error;
    FailKeepingError();
}

void BaseRequest::FailKeepingError() {
    // Set before the hook, so that callbacks still to come for this exchange are ignored and
    // MayHaveActed turns false.
    finished_ = true;
    RequestErrorOccurred();
    NotifyRequestRemove();
}

bool BaseRequest::ReportHeader() {
    listeners_.OnRequestHeaderCompleted(requestType_, &data_);
    // The constant true lets a hook end with a call to this helper and so report that it accepted
    // the event.
    return true;
}

bool BaseRequest::ReportProgress() {
    listeners_.OnRequestProgress(requestType_, static_cast<long>(received_), static_cast<long>(total_), &data_);
    return true;
}

bool BaseRequest::ReportCompleted() {
    listeners_.OnRequestCompleted(requestType_, &data_);
    return true;
}

void BaseRequest::ReportError() {
    failed_ = true;
    // Copied into data_ before the listeners run, since data_ is what they are handed.
    data_.answered = answered_;
    listeners_.OnRequestErrorOccurred(requestType_, requestError_, &data_);
}

bool BaseRequest::IsOkReply(const ByteBuffer* body) {
    TiXmlDocument document;
    // root points into document, so document has to outlive each use of it; the same holds for
    // every caller of ParseWhole.
    const TiXmlElement* root = ParseWhole(body, document);
    const char* status = root ? root->Attribute("status") : nullptr;
    return status && std::strcmp(status, "ok") == 0;
}

const TiXmlElement* BaseRequest::ParseWhole(const ByteBuffer* body, TiXmlDocument& document) {
    if (!body || !body->GetPointer()) return nullptr;
    // Built with an explicit length: the buffer need not end in a zero, and a zero byte inside it
    // must survive to be refused by ParseXml.
    std::string text(reinterpret_cast<const char*>(body->GetPointer()), body->GetLimit());
    if (!Util::ParseXml(document, text)) {
        LOG(LOG_TYPE_ERROR, "Reply holds a zero byte or bytes that are not UTF-8");
        return nullptr;
    }
    if (document.Error()) {
        LOG(LOG_TYPE_ERROR, "Reply is not whole XML: %s (line %d)", document.ErrorDesc(), document.ErrorRow());
        return nullptr;
    }
    return document.RootElement();
}

// --- transaction callbacks ----------------------------------------------------------

void BaseRequest::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionHeaderCompleted()");
    if (finished_) return;
    // Set before the status is looked at, so a 4xx that fails the request inside HandleHeader
    // already counts as answered by the server.
    headed_ = true;
    HandleHeader(transaction);
}

void BaseRequest::HandleHeader(HttpTransaction& transaction) {
    HttpResponse* response = transaction.GetResponse();
    if (!response) {
        LOG(LOG_TYPE_ERROR, "GetResponse is failed");
        return;
    }
    // Statuses outside the branches below, such as 204, change nothing here and are settled when
    // the transaction completes.
    int status = response->GetHttpStatusCode();
    if (status == 200) {
        received_ = total_ = 0;
        std::string length = FieldValue(response->GetHeader(), "Content-Length");
        // Only digits, and at most 18 of them, so stoll can neither throw nor overflow a 64-bit
        // value. Anything else leaves total_ at 0, which means the length is unknown.
        if (!length.empty() && length.find_first_not_of("0123456789") == std::string::npos && length.size() < 19) {
            total_ = std::stoll(length);
            LOG(LOG_TYPE_INFO, "Total content length is %lld", total_);
        }
        // Refuses an oversized reply before its body is fetched. A reply that announces no length
        // is caught later by the count of arrived bytes.
        if (xmlCheck_ && total_ > kMaxXmlReplyBytes) return Fail(REQUEST_ERROR_BAD_REPLY);
        AcceptHeader();
    } else if (status == 301 || status == 302 || status == 307) {
        FollowRedirect(*transaction.GetSession(), transaction);
    } else if (status >= 400) {
        LOG(LOG_TYPE_INFO, "HTTP Status code : %d", status);
        // A 4xx refuses the request; a 5xx (a gateway's time-out, a server
        // failing as it answered) does not say whether it was acted on.
        answered_ = status < 500;
        transaction.GetSession()->CloseTransaction(transaction);
        Fail(status == 401 ? REQUEST_ERROR_UNAUTHORIZED : REQUEST_ERROR_GENERAL);
    }
}

void BaseRequest::AcceptHeader() {
    bool accepted = true;
    // The lambda writes to a local, not to a member, because the request may be deleted by the
    // time RunUnfinishedCallback returns false.
    if (!RunUnfinishedCallback([&] { accepted = RequestHeaderCompleted(); })) return;
    if (!accepted) FailKeepingError();
}

void BaseRequest::FollowRedirect(HttpSession& session, HttpTransaction& transaction) {
    std::unique_ptr<String> raw(transaction.GetResponse()->GetHeader()->GetRawHeaderN());
    std::string header = raw ? raw->ToUtf8() : "";
    std::string location;
    // redirects_ counts those already followed: with 3 behind it, a fourth fails the request.
    if (header.find("Location: ") == std::string::npos || redirects_ >= 3) {
        LOG(LOG_TYPE_ERROR, "Redirection error...");
        redirects_ = 0;
        return Fail(REQUEST_ERROR_BAD_REPLY);
    }
    if (!ParseLocation(header, location)) {
        redirects_ = 0;
        return Fail(REQUEST_ERROR_BAD_REPLY);
    }
    // A secure exchange never continues in the clear.
    if (HasScheme(url_.ToUtf8(), "https://") && HasScheme(location, "http://")) {
        LOG(LOG_TYPE_ERROR, "Redirection error...");
        redirects_ = 0;
        return Fail(REQUEST_ERROR_BAD_REPLY);
    }
    // Closed before Request() is called, which deletes the whole session; neither reference may be
    // used after that.
    session.CloseTransaction(transaction);
    ++redirects_;
    LOG(LOG_TYPE_INFO, "url is redirected...");
    // postData_ is unchanged, so a redirected POST goes out as a POST again, and url_ now names
    // the target for later repeats and for the cache key.
    Request(String::FromUtf8(location));   // a new session; this one goes
}

bool BaseRequest::ParseLocation(const std::string& rawHeader, std::string& location) {
    size_t at = rawHeader.find("Location: ");
    if (at == std::string::npos) return false;
    // Skips the 10 characters of "Location: ". From "Location: /x\r\n" the cut at the line feed
    // gives "/x\r", and dropping the carriage return leaves "/x".
    at += 10;
    size_t end = rawHeader.find('\n', at);
    if (end == std::string::npos) return false;
    location = rawHeader.substr(at, end - at);
    if (!location.empty() && location.back() == '\r') location.pop_back();
    return true;
}

void BaseRequest::OnTransactionReadyToRead(HttpSession& session, HttpTransaction& transaction, int available) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionReadyToRead()");
    LOG(LOG_TYPE_DEBUG, "availableBodyLen: %d", available);
    LOG(LOG_TYPE_DEBUG, "GetMaxTransactionCount: %d", session.GetMaxTransactionCount());
    if (finished_) {
        LOG(LOG_TYPE_DETAIL, "Request already finished !!");
        return;
    }
    HttpResponse* response = transaction.GetResponse();
    if (!response) {
        LOG(LOG_TYPE_ERROR, "GetResponse is failed");
        return;
    }
    // Counted whatever the status, so the size cap also covers the bodies of replies other than
    // 200.
    arrived_ += available;
    NoteArrival();
    if (xmlCheck_ && arrived_ > kMaxXmlReplyBytes) return Fail(REQUEST_ERROR_BAD_REPLY);
    // Without progress the body is left unread here, so that the completion callback can read it
    // in one piece.
    if (response->GetHttpStatusCode() != 200 || !progress_) return;
    received_ += available;
    // With a total of 1000 and parts of 400, 400 and 200, the first two go to the progress hook
    // and the third stays for completion. With an unknown length total_ is 0, so every part stops
    // here and stays unread until then.
    if (received_ >= total_) return;   // the last part is the completion's body
    std::unique_ptr<ByteBuffer> part(response->ReadBodyN());
    bool more = true;
    // The hook borrows the part, which is freed on return, and must cope with null if no body
    // could be read.
    if (!RunUnfinishedCallback([&] { more = RequestProgress(part.get()); })) return;
    if (!more) FailKeepingError();
}

void BaseRequest::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionCompleted()");
    if (finished_) {
        LOG(LOG_TYPE_DETAIL, "Request already finished !!");
        return;
    }
    HttpResponse* response = transaction.GetResponse();
    std::unique_ptr<ByteBuffer> body(response ? response->ReadBodyN() : nullptr);
    // The wait may still be running at this point; OnTimerExpired sees this flag and does nothing.
    finished_ = true;
    // answered_ stays as it was, so a change that ended without a body still counts as an unknown
    // outcome.
    if (!body) {
        RequestErrorOccurred();
    } else {
        HandleBody(body.get());
        abortRetries_ = redirects_ = 0;
    }
    NotifyRequestRemove();
}

void BaseRequest::HandleBody(ByteBuffer* body) {
    if (xmlCheck_) {
        // Checked on the body itself, whatever length was announced or counted before.
        if (body->GetLimit() > kMaxXmlReplyBytes) {
            requestError_ = REQUEST_ERROR_BAD_REPLY;
            return RequestErrorOccurred();
        }
        TiXmlDocument document;
        const TiXmlElement* root = ParseWhole(body, document);
        if (!root) return RequestErrorOccurred();   // never cached nor handed on
        // Set before the status is read: an API error is still a definite answer, so it does not
        // leave the outcome unknown.
        answered_ = true;
        const char* status = root->Attribute("status");
        // Only the exact status "error" fails the reply here; any other value, or none, goes on to
        // the completion hook. Error replies return before the cache is written.
        if (status && std::strcmp(status, "error") == 0) {
            if (const TiXmlElement* error = root->FirstChildElement("error")) {
                // A missing attribute would give a null pointer, so it is turned into an empty
                // code; the message text below is treated alike.
                String code = String::FromUtf8(error->Attribute("code") ? error->Attribute("code") : "");
                if (DataManager::ms_this) DataManager::ms_this->SetErrorCode(code);
                LOG(LOG_TYPE_INFO, "Request error code : %ls", code.GetPointer());
                if (const TiXmlElement* message = error->FirstChildElement("errorMessage")) {
                    String text = String::FromUtf8(message->GetText() ? message->GetText() : "");
                    if (DataManager::ms_this) DataManager::ms_this->SetErrorMessage(text);
                    LOG(LOG_TYPE_INFO, "Request error message : %ls", text.GetPointer());
                }
            }
            return RequestErrorOccurred();
        }
    }
    answered_ = true;   // a whole reply: what the class makes of it is an answer
    // Saved before the hook, which gets a buffer it may modify, so the file holds the reply as it
    // arrived. A failed write is only logged and does not fail the request.
    if (cacheOn_) SaveToCache(GetCacheKey(), body);
    if (!RequestCompleted(body)) RequestErrorOccurred();
}

void BaseRequest::OnTransactionAborted(HttpSession&, HttpTransaction&, result r) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionAborted() : %s ", GetErrorMessage(r));
    if (finished_) return;
    // These end a request that never left: the server cannot have acted on it.
    if (r == E_CONNECTION_FAILED || r == E_TIMEOUT || r == E_DNS || r == E_NETWORK_UNAVAILABLE) reached_ = false;
    // The order of the tests matters: the counter moves only for a system error on a resendable
    // request.
    if (r == E_SYSTEM && resendable_ && ++abortRetries_ < 3) return Resend();
    // A one-time read whose link died before its answer began: once more,
    // signed afresh, as the platform sends other reads again.
    if (r == E_CONNECTION_RESET && oneTime_ && resendable_ && !headed_ && !deadLinkResent_) {
        // Never cleared, so this extra attempt happens once in the life of the request. It does
        // not use up abortRetries_.
        deadLinkResent_ = true;
        LOG(LOG_TYPE_INFO, "The link died before the answer: signed afresh and sent again");
        return Resend();
    }
    abortRetries_ = 0;
    Fail(REQUEST_ERROR_ABORTED);
}

// Only logs, as Submit has already written the whole body before the transaction started.
void BaseRequest::OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int recommendedChunkSize) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionReadyToWrite()");
    LOG(LOG_TYPE_INFO, "  recommendedChunkSize: %d\n", recommendedChunkSize);
    if (finished_) LOG(LOG_TYPE_DETAIL, "Request already finished !!");
}

void BaseRequest::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* pCert) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionCertVerificationRequiredN()");
    // The platform asks only for a certificate that did not verify against
    // its trusted certificates: the exchange is refused.
    delete pCert;
    if (finished_) return;
    LOG(LOG_TYPE_ERROR, "Server certificate refused: %s", Loggable(url_).c_str());
    // Ends the exchange before the error is reported, so nothing more is sent or received over it.
    CloseRequest();
    Fail(REQUEST_ERROR_ABORTED);
}

// --- disk cache ---------------------------------------------------------------------

bool BaseRequest::GetCacheFilePath(const String& key, String& path) const {
    if (key.IsEmpty()) return false;
    std::string bytes = key.ToUtf8();
    unsigned char folded[32] = {};
    // Adds the key's bytes modulo 256 into 32 slots. In a 33-byte key the first and last bytes
    // share slot 0: 97 and 98 give 195. Swapping those two gives the same name, which is why the
    // file also holds the key.
    for (size_t i = 0; i < bytes.size(); ++i) folded[i % 32] = static_cast<unsigned char>(folded[i % 32] + bytes[i]);
    char name[64];
    // 32 bytes become 44 Base64 characters, which fit in name with the closing zero.
    Util::base64_encode(name, sizeof(name), folded, 32);
    path = cacheDir_ + String(u"/") + String(name);
    LOG(LOG_TYPE_DETAIL, "GetCacheFilePath - Key : %s", Loggable(key).c_str());
    LOG(LOG_TYPE_DETAIL, "GetCacheFilePath - Filepath : %ls", path.GetPointer());
    return true;
}

// A cache file is the key, a line feed, then the reply.
bool BaseRequest::SaveToCache(const String& key, const ByteBuffer* body) const {
    String path;
    if (!body || !GetCacheFilePath(key, path)) return false;
    LOG(LOG_TYPE_DETAIL, "SaveToCache - Filepath : %ls", path.GetPointer());
    std::string content = key.ToUtf8() + "\n";
    // Appended by length, so a binary reply with zero bytes or line feeds is kept whole.
    content.append(reinterpret_cast<const char*>(body->GetPointer()), body->GetLimit());
    if (Util::ReplaceFile(path, content) != E_SUCCESS) {
        LOG(LOG_TYPE_ERROR, "File Write error...");
        return false;
    }
    LOG(LOG_TYPE_DEBUG, "SaveToCache is succeeded.");
    return true;
}

ByteBuffer* BaseRequest::LoadFromCacheN(const String& key) const {
    String path;
    if (!GetCacheFilePath(key, path)) return nullptr;
    LOG(LOG_TYPE_DETAIL, "LoadFromCacheN - Filepath : %ls", path.GetPointer());
    if (!Qel::Io::File::IsFileExist(path)) {
        LOG(LOG_TYPE_ERROR, "Cache Filed doesn't exist.");
        return nullptr;
    }
    std::string content;
    if (!Util::ReadWholeFile(path, content)) {
        LOG(LOG_TYPE_ERROR, "iRead is zero ");
        return nullptr;
    }
    std::string head = key.ToUtf8() + "\n";
    // The line feed is part of the comparison, so the key "a" does not match a file written for
    // "ab". A file with the key but no reply after it counts as a miss too.
    if (content.compare(0, head.size(), head) != 0 || content.size() == head.size()) {
        LOG(LOG_TYPE_DEBUG, "Cache file holds another key");
        return nullptr;
    }
    int size = static_cast<int>(content.size() - head.size());
    auto* buffer = new ByteBuffer();
    // Flip sets the limit to the bytes written, so the two spare ones are not part of the reply.
    // The caller must delete the buffer.
    buffer->Construct(size + 2);
    buffer->SetArray(reinterpret_cast<const byte*>(content.data() + head.size()), 0, size);
    buffer->Flip();
    LOG(LOG_TYPE_DEBUG, "LoadFromCacheN is succeeded. ");
    return buffer;
}

// False also when there was no file to remove. The stored key is not read, so this removes the
// file of another key that folds to the same name.
bool BaseRequest::RemoveCacheFile(const String& key) const {
    String path;
    return GetCacheFilePath(key, path) && Qel::Io::File::IsFileExist(path) && Qel::Io::File::Remove(path) == E_SUCCESS;
}

result BaseRequest::RemoveAllCacheFile() const {
    // Works on the whole of cacheDir_, so it also drops replies stored there by other requests
    // that use the same folder.
    result r = Util::DeleteAllFiles(cacheDir_);
    if (r != E_SUCCESS) LOG(LOG_TYPE_ERROR, "Open Directory Failed");
    return r;
}
