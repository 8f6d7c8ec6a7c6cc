#pragma once
// The base of every music web-service request. Created by the request
// manager's factory, which owns it while it sits in a running slot; it
// reports its one outcome to its listeners and then asks the manager to
// delete it (NotifyRequestRemove, always its last act). Main thread only.
//
// It owns one HTTP exchange: a GET, or a form-encoded POST when post data is
// set, in a session of its own; it follows up to three redirects (never from
// https to http), sends again after up to two system-error aborts, checks an
// XML reply's root status (an API error goes to the data manager), and keeps
// replies of cached types in a disk cache whose files are named by the
// Base64 of the folded key and hold the full key, so a colliding name is a
// miss. A concrete class builds its URL in Request() and supplies the four
// hooks. The session is released by deleting it, which the platform allows
// from inside its own callbacks.
//
// Listener callbacks that run while the request is not yet finished (header
// and progress) go through RunUnfinishedCallback: a manager that cancels the
// request from inside such a callback only marks it, and the request is
// deleted once the callback has returned.
//
// Every wait has a bound: an attempt that has not finished within the
// attempt time-out (for a request that reports progress: that has received
// nothing for that long) is closed and counts as a system-error abort, so it
// is sent again while the retries and, for a request without progress, the
// total time-out since its first send allow (a signed call is signed afresh
// for it); then it fails with error 6. A request that must not reach the
// server twice (a purchase, a basket or card change, a sign-up) is never
// sent again: its first abort or time-out fails it, and OutcomeUnknown tells
// its listeners to ask the server what it holds (after a 5xx as well). Such a change that the
// manager cancels once it went out (nobody waits for it any more: Back on
// its wait, its screen gone) may have been made as well: Abandon marks what
// it may have changed in doubt, as a lost answer does, for the screens to
// read again.

#include <string>

#include <chrono>
#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "request/RequestData.h"
#include "request/RequestEventListener.h"

class BaseRequestManager;
class TiXmlDocument;
class TiXmlElement;

class BaseRequest : public Qel::Net::Http::IHttpTransactionEventListener,
                    public Qel::Base::Runtime::ITimerEventListener {
public:
    // Replies that are read whole (XML) are refused above this size.
    static constexpr int kMaxXmlReplyBytes = 4 * 1024 * 1024;
    // The bounds of a request's waits, in milliseconds.
    static constexpr long kAttemptTimeoutMs = 30000;
    static constexpr long kTotalTimeoutMs = 60000;
    // Other bounds for the requests created afterwards (tests); Reset brings
    // back the ones above.
    static void SetTimeouts(long attemptMs, long totalMs);
    static void ResetTimeouts() { SetTimeouts(kAttemptTimeoutMs, kTotalTimeoutMs); }

    BaseRequest(const RequestData& data, BaseRequestManager* manager, bool xmlCheck, bool progress);
    virtual ~BaseRequest();
    BaseRequest(const BaseRequest&) = delete;
    BaseRequest& operator=(const BaseRequest&) = delete;

    // Builds the URL and sends it; false when it could not be sent (the error
    // has then been reported and the request removed).
    virtual bool Request() = 0;

    virtual void SetRequestEventListener(const RequestEventListener& listeners);
    virtual bool AddRequestEventListener(const IRequestEventListener& listener);
    virtual void RemoveRequestEventListener(const IRequestEventListener& listener);
    virtual void RemoveAllRequestEventListener();
    virtual bool ContainsRequestEventListener(const IRequestEventListener& listener) const;
    bool IsEmptyRequestEventListener() const { return listeners_.GetCount() == 0; }

    void SetCacheOn(bool on) { cacheOn_ = on; }
    bool GetCacheOn() const { return cacheOn_; }
    void SetCacheDir(const Qel::Base::String& folder) { cacheDir_ = folder; }
    virtual Qel::Base::String GetCacheDir() const { return cacheDir_; }
    virtual int GetMaxCacheToManage() const { return 0; }
    // The cache file of a key; false for an empty key.
    virtual bool GetCacheFilePath(const Qel::Base::String& key, Qel::Base::String& path) const;
    bool SaveToCache(const Qel::Base::String& key, const Qel::Base::ByteBuffer* body) const;
    // A new buffer with the cached reply of the key, or null.
    Qel::Base::ByteBuffer* LoadFromCacheN(const Qel::Base::String& key) const;
    bool RemoveCacheFile(const Qel::Base::String& key) const;
    result RemoveAllCacheFile() const;
    // The cache key of this request: URL and post data.
    Qel::Base::String GetCacheKey() const { return url_ + postData_; }

    // The transaction callbacks of the platform.
    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession& session,
                                   Qel::Net::Http::HttpTransaction& transaction, int recommendedChunkSize) override;
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                      Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession& session,
                                                Qel::Net::Http::HttpTransaction& transaction,
                                                Qel::Base::String* pCert) override;
    // The end of a wait (see the class comment).
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    const Qel::Base::String& GetUrl() const { return url_; }
    // Hands a reply body to the class as a completed exchange would (the
    // parsers are fuzzed through it); false when the class refused it.
    bool HandleReply(Qel::Base::ByteBuffer* body) { return RequestCompleted(body); }
    // The target of a redirect: the text after "Location: " up to the line
    // feed, without a carriage return before it. False without either.
    static bool ParseLocation(const std::string& rawHeader, std::string& location);
    const Qel::Base::String& GetPostData() const { return postData_; }

    RequestType GetRequestType() const { return requestType_; }
    RequestError GetRequestError() const { return requestError_; }
    const RequestData& GetRequestData() const { return data_; }
    bool IsFinished() const { return finished_; }
    // Whether a failed request may still have been acted on: it was sent and
    // no whole answer came (a time-out, a reset, a reply cut short) or a 5xx
    // status (which says nothing of what the server did), as against a 4xx
    // status, a whole reply with an error of its own, or a link that never
    // carried the request (refused, not connected, no network, an unknown
    // host).
    bool OutcomeUnknown() const { return reached_ && !answered_; }
    // Whether the request ended reporting an error (rather than completed).
    bool Failed() const { return failed_; }
    // Whether the server itself answered it (a 4xx, or a whole reply), as
    // against a cache, an outage or a 5xx.
    bool ServerAnswered() const { return answered_ && headed_; }
    const RequestEventListener& GetRequestEventListener() const { return listeners_; }
    // Whether the request is a change never sent again (see the class
    // comment) that went out and has no answer yet: given up now, it may
    // have been made.
    bool MayHaveActed() const { return !resendable_ && !finished_ && reached_ && !answered_; }
    // Called by the manager as it cancels the unfinished request: a change
    // that may have acted marks what it may have changed in doubt; true then.
    bool Abandon();
    bool ChecksXml() const { return xmlCheck_; }
    bool ReportsProgress() const { return progress_; }

    // Whether a listener callback of the unfinished request is running now.
    bool IsInCallback() const { return callbackDepth_ > 0; }
    // Called by the manager instead of deleting the request during such a callback.
    void MarkCancelled() { cancelled_ = true; }

protected:
    // Sends the request for the URL (or answers it from a cache); false when
    // it could not be sent, after the error was reported and the request removed.
    bool Request(const Qel::Base::String& url);
    virtual bool RequestGet();
    virtual bool RequestPost();
    void CloseRequest();
    // Asks the manager to delete this request; nothing may touch it afterwards.
    virtual void NotifyRequestRemove();

    // The hooks of a concrete class (see the class comment).
    virtual bool RequestHeaderCompleted() = 0;
    virtual bool RequestProgress(Qel::Base::ByteBuffer* part) = 0;
    virtual bool RequestCompleted(Qel::Base::ByteBuffer* body) = 0;
    virtual void RequestErrorOccurred() = 0;
    // An answer without network access besides the disk cache (the image
    // memory cache); true when the request was answered and removed.
    virtual bool AnswerFromMemory() { return false; }
    // Makes the URL (and post data) of an attempt sent again; a signed call
    // signs it afresh. False when it cannot be made.
    virtual bool SignAttempt() { return true; }
    // Marks what the change may have changed in doubt (the basket, the
    // cards, the account, the purchases), for the screens to read again:
    // after an outcome left unknown by a lost answer or by Abandon.
    virtual void MarkOutcomeInDoubt() {}

    // Ends the request as failed with the error: error hook, then removal.
    void Fail(RequestError error);
    // Ends the request with its current error: error hook, then removal.
    void FailKeepingError();
    // The status handling of a received header (200, redirects, errors).
    void HandleHeader(Qel::Net::Http::HttpTransaction& transaction);
    // The 200 case after received and total were set: the class's header hook.
    void AcceptHeader();
    // Listener helpers for the common hooks.
    bool ReportHeader();
    bool ReportProgress();
    bool ReportCompleted();
    void ReportError();
    // Whether the body parses whole as XML with a root whose status is "ok".
    static bool IsOkReply(const Qel::Base::ByteBuffer* body);
    // Parses the body into the document: its root element when the whole
    // body is one well-formed document, null for anything less (a reply cut
    // short, a stray zero byte, no element at all).
    static const TiXmlElement* ParseWhole(const Qel::Base::ByteBuffer* body, TiXmlDocument& document);
    // Runs a callback of the unfinished request; false when the request was
    // cancelled meanwhile (it is gone then and the caller must return at once).
    template <typename Call> bool RunUnfinishedCallback(Call call);

    RequestType requestType_ = REQUEST_TYPE_NONE;
    RequestError requestError_ = REQUEST_ERROR_GENERAL;
    RequestData data_;
    bool xmlCheck_;
    bool progress_;
    bool finished_ = false;
    BaseRequestManager* manager_;
    RequestEventListener listeners_;
    bool cacheOn_ = false;
    Qel::Base::String cacheDir_{u"/Home/Share/cache/data"};
    Qel::Net::Http::HttpSession* session_ = nullptr;
    Qel::Base::String url_;
    Qel::Base::String postData_;
    long long received_ = 0;
    long long total_ = 0;
    int abortRetries_ = 0;
    int redirects_ = 0;
    bool resendable_ = true;   // false: an abort or time-out is never sent again
    bool changing_ = false;    // a GET the server acts on; the platform never sends it twice (nor one not resendable)
    // Carries a one-time signature: the platform never sends the same bytes
    // again. A resendable one whose link died before any answer byte (what
    // the platform sends other reads again for) is signed afresh and sent
    // once more by the request itself.
    bool oneTime_ = false;

    // Opens a session with the header as its common header and submits the
    // GET, or the POST of the post data.
    bool Submit(bool post, Qel::Net::Http::HttpHeader& header);
    // Body bytes have arrived: a request with progress waits its time-out anew.
    void NoteArrival();

private:
    void FollowRedirect(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction);
    // Sends the request again after a time-out or an abort.
    void Resend();
    void HandleBody(Qel::Base::ByteBuffer* body);
    // Starts the wait of the attempt just submitted.
    void StartWait();
    long long arrived_ = 0;   // body bytes of the current exchange, for the size cap
    std::unique_ptr<Qel::Base::Runtime::Timer> wait_;
    std::chrono::steady_clock::time_point deadline_{};   // of all attempts, set at the first send
    bool sent_ = false;
    bool reached_ = false;    // the last attempt may have reached the server
    bool answered_ = false;   // a 4xx status or a whole reply came
    bool failed_ = false;     // an error was reported
    bool headed_ = false;     // the current attempt's answer began (its head came)
    bool deadLinkResent_ = false;
    long attemptMs_;
    long totalMs_;
    int callbackDepth_ = 0;
    bool cancelled_ = false;
};

#include "request/BaseRequestManager.h"

template <typename Call> bool BaseRequest::RunUnfinishedCallback(Call call) {
    ++callbackDepth_;
    call();
    --callbackDepth_;
    if (callbackDepth_ == 0 && cancelled_) {
        if (manager_) manager_->DeleteCancelledRequest(this);
        return false;
    }
    return true;
}
