/*
 * Joins one request, its response and the transfer that carries them, and tracks the state from
 * Opened through Submitted to Finished or Closed. Submit creates the transfer and starts it at
 * once, or queues it with a pipelining session; from then on results reach the listeners from the
 * event loop.
 */
#include "Qel/Net/Http/HttpTransaction.h"

#include <algorithm>

#include "Qel/Net/Http/HttpSession.h"
#include "net/http/HttpDriver.h"
#include "net/http/HttpTransfer.h"

namespace Qel { namespace Net { namespace Http {

HttpTransaction::HttpTransaction(HttpSession& session)
    : session_(&session), request_(new HttpRequest(*this)), response_(new HttpResponse()) {}

HttpTransaction::~HttpTransaction() {
    // Callbacks hold a weak pointer to alive_, so it goes first to tell them the object is gone.
    // The session comes last, as Remove may start the next queued transaction.
    alive_.reset();
    transfer_.reset();
    if (session_) session_->Remove(*this);
}

result HttpTransaction::AddHttpTransactionListener(IHttpTransactionEventListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end()) return E_OBJ_ALREADY_EXIST;
    listeners_.push_back(&listener);
    return E_SUCCESS;
}

result HttpTransaction::RemoveHttpTransactionListener(IHttpTransactionEventListener& listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (it == listeners_.end()) return E_OBJ_NOT_FOUND;
    listeners_.erase(it);
    return E_SUCCESS;
}

result HttpTransaction::SetHttpProgressListener(IHttpProgressEventListener& listener) {
    if (IsSubmitted()) return E_INVALID_STATE;
    progress_ = &listener;
    return E_SUCCESS;
}

result HttpTransaction::EnableTransactionReadyToWrite() {
    if (IsSubmitted()) return E_INVALID_STATE;
    readyToWrite_ = true;
    return E_SUCCESS;
}

HttpResponse* HttpTransaction::GetResponse() {
    // The transfer sets this just before it reports the finished header, so a half-read answer is
    // not handed out.
    if (!responseVisible_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return response_.get();
}

result HttpTransaction::Submit() {
    if (!session_ || state_ != State::Opened) return E_INVALID_STATE;
    if (request_->uri_.empty()) return E_INVALID_ARG;
    state_ = State::Submitted;
    transfer_ = std::make_unique<HttpTransfer>(*this, session_->GetDriver());
    if (session_->GetMode() == NET_HTTP_SESSION_MODE_PIPELINING) {
        session_->Enqueue(*this);
        return E_SUCCESS;
    }
    result r = transfer_->Start();
    if (r != E_SUCCESS) {
        transfer_.reset();
        // Back to Opened, so the caller can correct the request and submit again.
        state_ = State::Opened;
    }
    return r;
}

result HttpTransaction::Resume() {
    if (!transfer_ || state_ == State::Closed) return E_INVALID_STATE;
    return transfer_->Resume();
}

void HttpTransaction::Close() {
    // Stopped but not destroyed: a listener may call Close from inside the transfer's own Pump,
    // which still uses its members afterwards.
    if (transfer_) transfer_->Stop();
    state_ = State::Closed;
}

void HttpTransaction::Detach() {
    Close();
    session_ = nullptr;
}

}}}  // namespace Qel::Net::Http
