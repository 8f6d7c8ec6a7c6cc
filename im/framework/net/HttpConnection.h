#pragma once
// One blocking HTTP exchange over the platform's asynchronous client: the
// calling thread posts numbered events to the connection's own event
// thread and waits on a monitor while that thread runs the session, the
// transaction and its callbacks. A connection serves exactly one request.
//
// Every chunk of the body is kept up to a cap (default 8 MiB); a larger body
// fails the exchange, it is never cut short. A server certificate that does
// not verify aborts the exchange. An answer that has begun (its status line
// came) and then stands still longer than the stall bound (when one is set)
// fails the exchange: a long wait for an answer to begin does not stretch
// to the rest of it.

#include <atomic>
#include <deque>
#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Runtime/Monitor.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "runtime/IMByteBuffer.h"
#include "runtime/IMString.h"

class HttpConnection;

// The values of one response header field, one after another.
class HttpHeaderFieldValues {
public:
    HttpHeaderFieldValues() = default;
    ~HttpHeaderFieldValues();
    void Take(Qel::Base::Collection::IEnumerator* values);
    unsigned long MoveNext();
    void ReSet();
    IMString GetCurrentString(unsigned long* result);

private:
    Qel::Base::Collection::IEnumerator* values_ = nullptr;
};

class HttpEventListenerThread : public Qel::Base::Runtime::Thread,
                                public Qel::Net::Http::IHttpTransactionEventListener {
public:
    enum Code { CONSTRUCT = 0, SUBMIT = 1, CLOSE = 2, CANCEL = 3 };

    explicit HttpEventListenerThread(HttpConnection& connection) : connection_(connection) {}
    bool OnStart() override;
    void OnStop() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, result) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int, bool) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&,
                                                Qel::Base::String* certificate) override;

private:
    HttpConnection& connection_;
};

class HttpConnection {
public:
    static const int HTTP_OK;
    static constexpr int kDefaultMaxBodySize = 8 * 1024 * 1024;
    // The body cap of connections constructed from now on.
    static void SetMaxBodySize(int bytes);
    static int GetMaxBodySize();

    explicit HttpConnection(IMString url);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Before construct: this connection's own body cap, and how long its
    // session waits for an answer before it gives up (a long poll waits
    // longer than the host's usual time).
    void SetBodyCap(int bytes) { maxBodySize_ = bytes; }
    void SetIdleTimeout(long milliseconds) { idleTimeoutMs_ = milliseconds; }
    // How long an answer under way (from its status line on) may stand
    // still (0: as long as the idle time).
    void SetStallTimeout(long milliseconds) { stallTimeoutMs_ = milliseconds; }

    void construct(unsigned long* result);
    void setRequestMethod(IMString method, unsigned long* result);
    void setRequestProperty(IMString name, IMString value, unsigned long* result);
    void setRequestBody(IMString body, unsigned long* result);
    void submitRequest(unsigned long* result);
    int getResponseCode(unsigned long* result);
    IMString getResponseMessage(unsigned long* result);
    IMByteBuffer* getResponseBuffer(unsigned long* result);
    int read(unsigned long* result);
    IMString getHeaderFieldKey(int index, unsigned long* result);
    IMString getHeaderField(int index, unsigned long* result);
    IMString getHeaderField(IMString name, unsigned long* result);
    void getHeaderFields(IMString name, int& count, HttpHeaderFieldValues& values, unsigned long* result);
    // From any thread: cancels the request in flight.
    void CancelRequest();
    void close();
    void closeHttpEventThread() { close(); }
    static IMByteBuffer* combineByteBuffer(Qel::Base::ByteBuffer* first, Qel::Base::ByteBuffer* second);

    int GetState() const { return state_.load(); }
    // The platform's result of an aborted exchange (0 while none aborted).
    unsigned long GetAbortResult() const { return abortResult_.load(); }
    // The exchange was aborted before a connection to the server stood (no
    // name, no route, refused, or no connection within the connect time):
    // nothing of the request can have reached the server.
    bool NeverReachedServer() const;
    // The same for a platform result of an aborted transaction.
    static bool NeverReached(result abort);

private:
    friend class HttpEventListenerThread;

    // On the event thread.
    void doConstruct();
    void doSubmitRequest();
    void doCancelRequest();
    void doClose();
    void Received(Qel::Base::ByteBuffer* chunk);
    void Finished(signed char state);
    void Signal();
    // On the caller: posts the code and waits until the event thread handled it.
    bool Post(int code);
    Qel::Net::Http::HttpResponse* Response();
    Qel::Base::ByteBuffer* TakeChunk();

    Qel::Net::Http::HttpTransaction* transaction_ = nullptr;
    Qel::Net::Http::HttpRequest* request_ = nullptr;
    Qel::Net::Http::HttpResponse* response_ = nullptr;
    std::unique_ptr<Qel::Base::Runtime::Monitor> monitor_;
    std::atomic<signed char> state_{-1};
    std::atomic<unsigned long> abortResult_{0};
    std::deque<Qel::Base::ByteBuffer*> chunks_;   // under the monitor
    long long receivedBytes_ = 0;
    int maxBodySize_;
    long idleTimeoutMs_ = 0;
    long stallTimeoutMs_ = 0;
    IMString url_;
    std::unique_ptr<HttpEventListenerThread> eventThread_;
    bool threadStarted_ = false;
    bool constructResult_ = false;
    bool submitResult_ = false;
    Qel::Base::ByteBuffer* currentChunk_ = nullptr;
    std::unique_ptr<Qel::Net::Http::HttpSession> session_;
    int bodyLengthAdjustment_ = 0;
    unsigned long handled_ = 0;   // events the event thread has finished, under the monitor
};
