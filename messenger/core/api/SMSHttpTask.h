#pragma once
// A server call's worker: on its own event-driven thread it builds one HTTP
// transaction (query percent-encoded, XML or raw body, large contact-server
// bodies deflated), collects the reply, parses it into the bean and posts
// the result to the form manager as user event 300 (progress as 299).

#include <string>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpProgressEventListener.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "SMSBuilder.h"

class SMSHttpTask : public SMSBuilder,
                    public Qel::Net::Http::IHttpTransactionEventListener,
                    public Qel::Net::Http::IHttpProgressEventListener,
                    public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int RECEIVE_CAPACITY = 0x100000;        // 1 MiB
    static constexpr int RECEIVE_CAPACITY_VIDEO = 0xA00000;  // 10 MiB
    static constexpr int WRITE_ANSWER_CAPACITY = 0x10000;    // 64 KiB
    static constexpr int COMPRESS_ABOVE = 1024;
    // A call waits at most this long for the server to answer (and for each
    // part of an answer or a transfer that stops): the person waiting
    // learns within it that the server did not answer.
    static constexpr long REPLY_MS = 20000;
    // The call is over within the reply time from its submit, and a second
    // more for every MIN_BYTES_PER_S of what it carries either way (its body,
    // and the answer's length as its header gives it or as much as came, at
    // most its answer capacity): an answer that trickles in ends there, as
    // one the server never gave.
    static constexpr long long MIN_BYTES_PER_S = 16 * 1024;
    // The bound for what the call carried so far.
    long WholeAnswerMs() const;
    // The largest answer the call takes in: a write's (a POST, a GET the
    // server acts on) is a short record; a file download answered as video
    // takes up to 10 MiB; any other call 1 MiB. An answer announced or come
    // larger ends the call at once, failed (E_OUT_OF_RANGE): nothing of it
    // is parsed, and no answer stretches the bound past this much.
    long long AnswerCapacity() const;

    SMSHttpTask() = default;
    // kind: "SYNC" for a start-up call, or the MIME type of an upload body.
    explicit SMSHttpTask(const Qel::Base::String& kind);
    ~SMSHttpTask() override;

    result StartNet() override;
    result BlockQueueStartNet() override;
    bool IsStartUpCall() const;

    // The query text of the arguments, each name and value percent-encoded.
    Qel::Base::String GetQuery() const;
    // Swaps primary and secondary address of the server family.
    static void SwitchAddress(const Qel::Base::String& serverName);

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t, int) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t, int,
                                      bool) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction& t) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* cert) override;
    void OnHttpUploadInProgress(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, long long,
                                long long) override {}
    void OnHttpDownloadInProgress(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, long long current,
                                  long long total) override;
    // The call's bound ran out (for what it carried by then): it ends as
    // unanswered (E_SYSTEM).
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

protected:
    bool OnStart() override;
    void OnStop() override;

private:
    // Sets up and submits the request; false when it was never submitted.
    bool getNetRes();
    bool SetUpGet(Qel::Net::Http::HttpTransaction& t, const Qel::Base::String& query);
    bool SetUpPost(Qel::Net::Http::HttpTransaction& t, const Qel::Base::String& query, Qel::Base::ByteBuffer* content);
    // Ends the call: the result list is built and the thread stopped.
    void Finish(int status);
    void Parse(Qel::Net::Http::HttpTransaction& t);
    // The answer is larger than the call takes in: it ends now, failed.
    void Overflow(long long size);

    Qel::Base::String kind;
    Qel::Net::Http::HttpSession* session = nullptr;
    Qel::Base::Runtime::Timer* deadline_ = nullptr;   // on the task's thread
    long long submitTicks_ = 0;
    long long sentBytes_ = 0, receivedBytes_ = 0, answerLength_ = 0;
    Qel::Base::Collection::IList* eventArgs = nullptr;
    int parserKind = 0;
    std::string received_;
    std::string contentType_, contentEncoding_;
    bool finished_ = false;
};
