#pragma once
// An HTTP client session: a host address, an optional proxy, a common
// header added to every request, a cookie policy, and the transactions
// opened in it. It belongs to the thread that constructs it (which must run
// an event loop); every transaction callback runs there, from the loop,
// never from inside a call the application made. The exchange itself runs
// in libcurl, driven by that loop's descriptor watches and timers.
//
// Normal mode runs the submitted transactions side by side; pipelining mode
// runs them one at a time in submission order over the kept-alive
// connection. Redirects are reported to the caller as they are (301, 302,
// 303 ...) unless SetAutoRedirectionEnabled(true), which follows them as
// HTTP says: a 303 as a GET (a HEAD as a HEAD); a 301 or 302 of a POST as
// a GET, of a GET or HEAD as it was, of a PUT or DELETE not at all (the
// answer ends it); a 307 or 308 with method and body; a request marked
// HttpRequest::ForbidRepeat not at all (docs/net.md). HTTPS
// verifies the server against the trusted certificates
// (NetConnectionHost::SetCaFile, QEL_CA_FILE, or the host's store).
//
// Deleting the session closes and deletes the transactions still attached;
// it may be deleted from inside one of its own callbacks. At most
// NetConnectionHost::GetHttpSessionLimit() sessions are constructed at a
// time in the process; Construct fails with E_MAX_EXCEEDED beyond that.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/HttpTypes.h"

namespace Qel { namespace Host { class EventLoop; } }

namespace Qel { namespace Net {
class NetConnection;
namespace Http {

class HttpDriver;
class PlatformFetch;

class HttpSession : public Base::Object {
public:
    static constexpr int kMaxTransactions = 8;

    HttpSession();
    ~HttpSession() override;
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // hostAddress: "http[s]://host[:port]" (a full URL is accepted; its
    // scheme and authority count). E_INVALID_ARG for a host address that is
    // no http(s) URL, E_INVALID_STATE when already constructed or when the
    // thread has no event loop, E_MAX_EXCEEDED at the session limit.
    result Construct(NetHttpSessionMode sessionMode, const Base::String* pProxyAddr, const Base::String& hostAddr,
                     const HttpHeader* pCommonHeader,
                     NetHttpCookieFlag flag = NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC);
    // The same on a data connection (which must be constructed).
    result Construct(const NetConnection& netConnection, NetHttpSessionMode sessionMode,
                     const Base::String* pProxyAddr, const Base::String& hostAddr,
                     const HttpHeader* pCommonHeader,
                     NetHttpCookieFlag flag = NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC);

    // A new transaction the caller owns; null with E_INVALID_STATE before
    // Construct, E_MAX_EXCEEDED when kMaxTransactions are already opened
    // and not yet finished or closed.
    HttpTransaction* OpenTransactionN();
    // Stops the transaction without any further callback; it stays the
    // caller's to delete. E_OBJ_NOT_FOUND for a transaction of another session.
    result CloseTransaction(HttpTransaction& httpTransaction);
    result CloseAllTransactions();
    result SetAutoRedirectionEnabled(bool enable);
    bool IsAutoRedirectionEnabled() const { return autoRedirect_; }
    // How long a transfer of this session may move nothing once it is
    // connected (no byte of the answer received, none of the request sent)
    // before it is aborted with E_SYSTEM: a request nobody answers, an
    // answer that stops part-way. A chunked body waiting for the
    // application's next part is not idle. Connecting, the TLS handshake
    // included, waits no longer than this either when it is shorter than
    // the connect time-out (then E_TIMEOUT: the request never left). Longer
    // for long polls; 0 returns to the host's idle time-out
    // (NetConnectionHost::SetHttpTimeouts). Applies to transactions
    // submitted afterwards. E_INVALID_ARG for a negative value.
    result SetIdleTimeout(long milliseconds);
    long GetIdleTimeout() const { return idleTimeoutMs_; }
    // How long an answer under way (its status line came) may move nothing
    // before the transfer is aborted with E_SYSTEM, when that is shorter
    // than the idle time: a long poll may wait long for its answer to
    // begin, not for the rest of it. 0 (the default): the idle time. Applies
    // to transactions submitted afterwards; E_INVALID_ARG for a negative value.
    result SetAnswerStallTimeout(long milliseconds);
    long GetAnswerStallTimeout() const { return stallTimeoutMs_; }
    int GetActiveTransactionCount() const;
    int GetMaxTransactionCount() const { return kMaxTransactions; }

    // Host side.
    NetHttpSessionMode GetMode() const { return mode_; }
    NetHttpCookieFlag GetCookieFlag() const { return cookieFlag_; }
    const std::string& GetHostAddress() const { return host_; }
    const std::string& GetProxy() const { return proxy_; }
    const HttpHeader& GetCommonHeader() const { return commonHeader_; }
    HttpDriver& GetDriver() const { return *driver_; }
    void* GetCookieShare() const { return cookieShare_; }

private:
    friend class HttpTransaction;
    friend class HttpTransfer;
    friend class PlatformFetch;   // the platform's own fetches, outside the session limit
    result Setup(NetHttpSessionMode sessionMode, const Base::String* pProxyAddr, const Base::String& hostAddr,
                 const HttpHeader* pCommonHeader, NetHttpCookieFlag flag, bool counted);
    void Remove(HttpTransaction& transaction);
    void Enqueue(HttpTransaction& transaction);   // pipelining: start in order
    void StartNext();

    bool constructed_ = false;
    bool counted_ = false;        // against the session limit
    NetHttpSessionMode mode_ = NET_HTTP_SESSION_MODE_NORMAL;
    std::string proxy_;
    std::string host_;
    HttpHeader commonHeader_;
    NetHttpCookieFlag cookieFlag_ = NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC;
    bool autoRedirect_ = false;
    long idleTimeoutMs_ = 0;
    long stallTimeoutMs_ = 0;
    std::shared_ptr<HttpDriver> driver_;
    void* cookieShare_ = nullptr;
    std::vector<HttpTransaction*> transactions_;
    std::deque<HttpTransaction*> pipeline_;
    HttpTransaction* pipelineActive_ = nullptr;
};

}}}  // namespace Qel::Net::Http
