#pragma once
// One request and its response within an HttpSession. Opened by
// HttpSession::OpenTransactionN; the caller may delete it at any time (it
// leaves its session first), and the session deletes the transactions still
// attached to it when it is deleted itself. Closing (HttpSession::
// CloseTransaction) stops it without a callback but does not delete it.
// All calls on the session's thread.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"

namespace Qel { namespace Net { namespace Http {

class HttpSession;
class HttpTransfer;
class IHttpProgressEventListener;
class IHttpTransactionEventListener;

class HttpTransaction : public Base::Object {
public:
    ~HttpTransaction() override;
    HttpTransaction(const HttpTransaction&) = delete;
    HttpTransaction& operator=(const HttpTransaction&) = delete;

    // Listeners are called in the order they were added.
    result AddHttpTransactionListener(IHttpTransactionEventListener& listener);
    result RemoveHttpTransactionListener(IHttpTransactionEventListener& listener);
    result SetHttpProgressListener(IHttpProgressEventListener& listener);
    // Chunked requests only: ask for each body part (see HttpRequest).
    result EnableTransactionReadyToWrite();

    // The request; it stays readable until the transaction is deleted.
    HttpRequest* GetRequest() { return request_.get(); }
    // The response once its header has been reported, else null with
    // E_INVALID_STATE as last result.
    HttpResponse* GetResponse();
    HttpSession* GetSession() const { return session_; }

    // Starts the request: E_INVALID_STATE when already submitted, closed or
    // without a session; E_INVALID_ARG without a URI. Failures of the
    // exchange itself arrive as OnTransactionAborted.
    result Submit();
    // Goes on after OnTransactionCertVerificationRequiredN without verifying
    // the server certificate again (the caller has checked it).
    result Resume();
    bool IsSubmitted() const { return state_ != State::Opened; }
    bool IsClosed() const { return state_ == State::Closed; }

private:
    friend class HttpSession;
    friend class HttpRequest;
    friend class HttpTransfer;
    enum class State { Opened, Submitted, Finished, Closed };

    explicit HttpTransaction(HttpSession& session);
    void Close();        // stops the exchange; no callback afterwards
    void Detach();       // the session is going away

    HttpSession* session_;
    std::unique_ptr<HttpRequest> request_;
    std::unique_ptr<HttpResponse> response_;
    bool responseVisible_ = false;
    std::vector<IHttpTransactionEventListener*> listeners_;
    IHttpProgressEventListener* progress_ = nullptr;
    bool readyToWrite_ = false;
    State state_ = State::Opened;
    std::unique_ptr<HttpTransfer> transfer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}}}  // namespace Qel::Net::Http
