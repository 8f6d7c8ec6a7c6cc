/*
 * Manages the transactions opened towards one host, together with the proxy, common header,
 * cookies and timeouts they share. Setup must succeed before a transaction can be opened, and it
 * ties the session to the current loop's driver. In pipelining mode submitted transactions wait in
 * pipeline_, and pipelineActive_ is the one now running; StartNext moves the queue on when that
 * one ends, is closed or is deleted. Transactions still listed when the session is destroyed are
 * deleted with it.
 */
#include "Qel/Net/Http/HttpSession.h"

#include <curl/curl.h>

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "Qel/Net/NetConnection.h"
#include "net/NetHostState.h"
#include "net/http/HttpDriver.h"
#include "net/http/HttpTransfer.h"

namespace Qel { namespace Net { namespace Http {

namespace {

bool IsHttpUrl(const std::string& text) {
    auto startsWith = [&](const char* prefix) { return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0; };
    return (startsWith("http://") && text.size() > 7) || (startsWith("https://") && text.size() > 8);
}

}  // namespace

HttpSession::HttpSession() = default;

HttpSession::~HttpSession() {
    // Transactions the caller did not delete go with the session.
    std::vector<HttpTransaction*> transactions;
    // The loop below walks a local list, and the queue is emptied first, so nothing can be started
    // while the session goes down.
    transactions.swap(transactions_);
    pipeline_.clear();
    pipelineActive_ = nullptr;
    for (HttpTransaction* tx : transactions) {
        // Clears the transaction's session pointer, so its destructor does not call Remove on this
        // half-destroyed session.
        tx->Detach();
        delete tx;
    }
    // Comes after the transactions, whose curl handles use the share: curl does not free a share
    // that is still in use.
    if (cookieShare_) curl_share_cleanup(static_cast<CURLSH*>(cookieShare_));
    if (counted_) NetHostState::Get().liveSessions.fetch_sub(1);
}

result HttpSession::Construct(NetHttpSessionMode sessionMode, const Base::String* pProxyAddr,
                              const Base::String& hostAddr, const HttpHeader* pCommonHeader, NetHttpCookieFlag flag) {
    return Setup(sessionMode, pProxyAddr, hostAddr, pCommonHeader, flag, true);
}

result HttpSession::Setup(NetHttpSessionMode sessionMode, const Base::String* pProxyAddr, const Base::String& hostAddr,
                          const HttpHeader* pCommonHeader, NetHttpCookieFlag flag, bool counted) {
    if (constructed_) return E_INVALID_STATE;
    if (sessionMode != NET_HTTP_SESSION_MODE_NORMAL && sessionMode != NET_HTTP_SESSION_MODE_PIPELINING) return E_INVALID_ARG;
    std::string host = hostAddr.ToUtf8();
    if (!IsHttpUrl(host)) return E_INVALID_ARG;
    auto driver = HttpDriver::ForCurrentLoop();
    if (!driver) return E_INVALID_STATE;

    if (counted) {
        NetHostState& state = NetHostState::Get();
        int limit;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            limit = state.sessionLimit;
        }
        // Adds first and looks at the old count, so two sessions constructed at once cannot both
        // take the last place. With a limit of 4 and 4 live, the fifth reads 4, takes its addition
        // back and fails.
        int live = state.liveSessions.fetch_add(1);
        if (live >= limit) {
            state.liveSessions.fetch_sub(1);
            return E_MAX_EXCEEDED;
        }
    }
    // Set only after every check has passed, so a refused Setup can be tried again.
    constructed_ = true;
    counted_ = counted;
    driver_ = std::move(driver);
    mode_ = sessionMode;
    proxy_ = pProxyAddr ? pProxyAddr->ToUtf8() : "";
    host_ = host;
    if (pCommonHeader) commonHeader_ = *pCommonHeader;
    cookieFlag_ = flag;
    // One share lets the session's transactions see each other's cookies. With the manual flag it
    // stays null, and the transfer leaves curl's cookie handling off.
    if (flag != NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL) {
        CURLSH* share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        cookieShare_ = share;
    }
    return E_SUCCESS;
}

result HttpSession::Construct(const NetConnection& netConnection, NetHttpSessionMode sessionMode,
                              const Base::String* pProxyAddr, const Base::String& hostAddr,
                              const HttpHeader* pCommonHeader, NetHttpCookieFlag flag) {
    if (netConnection.GetNetAccountId() == INVALID_HANDLE) return E_INVALID_ARG;
    return Construct(sessionMode, pProxyAddr, hostAddr, pCommonHeader, flag);
}

HttpTransaction* HttpSession::OpenTransactionN() {
    if (!constructed_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    // Finished and closed transactions do not count, even while the caller keeps them.
    int open = static_cast<int>(std::count_if(transactions_.begin(), transactions_.end(), [](HttpTransaction* tx) {
        return tx->state_ == HttpTransaction::State::Opened || tx->state_ == HttpTransaction::State::Submitted;
    }));
    if (open >= kMaxTransactions) {
        SetLastResult(E_MAX_EXCEEDED);
        return nullptr;
    }
    auto* tx = new HttpTransaction(*this);
    transactions_.push_back(tx);
    SetLastResult(E_SUCCESS);
    return tx;
}

result HttpSession::CloseTransaction(HttpTransaction& httpTransaction) {
    if (std::find(transactions_.begin(), transactions_.end(), &httpTransaction) == transactions_.end())
        return E_OBJ_NOT_FOUND;
    // Closing does not delete: the transaction stays in transactions_ until the caller or the
    // session's destructor deletes it.
    httpTransaction.Close();
    std::erase(pipeline_, &httpTransaction);
    if (pipelineActive_ == &httpTransaction) {
        pipelineActive_ = nullptr;
        StartNext();
    }
    return E_SUCCESS;
}

result HttpSession::CloseAllTransactions() {
    pipeline_.clear();
    pipelineActive_ = nullptr;
    for (HttpTransaction* tx : transactions_) tx->Close();
    return E_SUCCESS;
}

result HttpSession::SetAutoRedirectionEnabled(bool enable) {
    autoRedirect_ = enable;
    return E_SUCCESS;
}

result HttpSession::SetIdleTimeout(long milliseconds) {
    // Zero is accepted and means no bound of the session's own: the transfer then uses the
    // host-wide idle timeout.
    if (milliseconds < 0) return E_INVALID_ARG;
    idleTimeoutMs_ = milliseconds;
    return E_SUCCESS;
}

result HttpSession::SetAnswerStallTimeout(long milliseconds) {
    if (milliseconds < 0) return E_INVALID_ARG;
    stallTimeoutMs_ = milliseconds;
    return E_SUCCESS;
}

int HttpSession::GetActiveTransactionCount() const {
    return static_cast<int>(std::count_if(transactions_.begin(), transactions_.end(), [](HttpTransaction* tx) {
        return tx->IsSubmitted() && tx->state_ == HttpTransaction::State::Submitted;
    }));
}

// Called from the transaction's destructor. Both lists must drop the pointer before StartNext
// runs, or it could pick up the dying object.
void HttpSession::Remove(HttpTransaction& transaction) {
    std::erase(transactions_, &transaction);
    std::erase(pipeline_, &transaction);
    if (pipelineActive_ == &transaction) {
        pipelineActive_ = nullptr;
        StartNext();
    }
}

void HttpSession::Enqueue(HttpTransaction& transaction) {
    pipeline_.push_back(&transaction);
    if (!pipelineActive_) StartNext();
}

// Pipelining: the next queued transaction starts when the one before ends.
void HttpSession::StartNext() {
    if (mode_ != NET_HTTP_SESSION_MODE_PIPELINING) return;
    // The running transaction keeps its turn until its state leaves Submitted; the transfer sets
    // Finished before it calls here.
    if (pipelineActive_ && pipelineActive_->state_ == HttpTransaction::State::Submitted) return;
    pipelineActive_ = nullptr;
    while (!pipeline_.empty()) {
        HttpTransaction* next = pipeline_.front();
        pipeline_.pop_front();
        // Skips entries closed while they waited.
        if (next->IsClosed() || !next->transfer_) continue;
        pipelineActive_ = next;
        result r = next->transfer_->Start();
        if (r == E_SUCCESS) return;
        pipelineActive_ = nullptr;
        // Submit has already returned success for a queued transaction, so a failed start is
        // reported through its listeners, and the loop tries the next one.
        next->transfer_->Fail(r);
    }
}

}}}  // namespace Qel::Net::Http
