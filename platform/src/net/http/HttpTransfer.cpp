#include "net/http/HttpTransfer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpProgressEventListener.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "net/NetEndpointMap.h"
#include "net/NetHostState.h"
#include "net/http/HttpDriver.h"
#include "net/http/HttpMethodName.h"
#include "security/FetchedAlgorithms.h"

namespace Qel { namespace Net { namespace Http {

namespace {

constexpr int kChunkSize = 16384;
constexpr long kMaxRedirects = 10;
// The most header bytes a reply may carry (all its fields together); curl
// itself takes at most 100 KB a field.
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

bool SameName(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// "scheme://authority" of a URL, for completing a path-only request URI.
std::string Origin(const std::string& url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    std::size_t path = url.find_first_of("/?#", scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

// The server certificate's PEM goes to a slot the SSL context shares; the
// context frees its reference when curl frees the context.
int CertSlotIndex() {
    static const int index = SSL_CTX_get_ex_new_index(
        0, nullptr, nullptr, nullptr, [](void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
            delete static_cast<std::shared_ptr<std::string>*>(ptr);
        });
    return index;
}

// "sha256//<base64>" of the certificate's public key; "" when it does not parse.
std::string PublicKeyPin(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!cert) return std::string();
    unsigned char* der = nullptr;
    int length = i2d_PUBKEY(X509_get0_pubkey(cert), &der);
    X509_free(cert);
    if (length <= 0) return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    const bool digested = EVP_Digest(der, static_cast<std::size_t>(length), digest, &digestLength,
                                     Security::FetchedDigest("SHA256"), nullptr) == 1;
    OPENSSL_free(der);
    if (!digested) return std::string();
    unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    int written = EVP_EncodeBlock(text, digest, static_cast<int>(digestLength));
    return "sha256//" + std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(written));
}

int VerifyCallback(int preverifyOk, X509_STORE_CTX* store) {
    if (X509_STORE_CTX_get_error_depth(store) != 0) return preverifyOk;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    if (!ssl) return preverifyOk;
    auto* slot = static_cast<std::shared_ptr<std::string>*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), CertSlotIndex()));
    X509* cert = X509_STORE_CTX_get_current_cert(store);
    if (slot && cert) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        long size = BIO_get_mem_data(bio, &data);
        (*slot)->assign(data, static_cast<std::size_t>(size));
        BIO_free(bio);
    }
    return preverifyOk;
}

// What automatic redirection does with a request answered with a redirect:
// a 303 makes a GET without body of anything but a HEAD; a 301 or 302 makes
// a GET of a POST, keeps a GET or HEAD and is not followed for any other
// method (a PUT or DELETE ends with the answer, its caller decides); a 307
// or 308 keeps the method and the whole body.
enum class Hop { NotFollowed, Kept, AsGet };

Hop RedirectHop(NetHttpMethod method, int status) {
    switch (status) {
        case 303: return method == NET_HTTP_METHOD_HEAD ? Hop::Kept : Hop::AsGet;
        case 307:
        case 308: return Hop::Kept;
        case 301:
        case 302:
            if (method == NET_HTTP_METHOD_POST) return Hop::AsGet;
            return method == NET_HTTP_METHOD_GET || method == NET_HTTP_METHOD_HEAD ? Hop::Kept : Hop::NotFollowed;
        default: return Hop::NotFollowed;
    }
}

bool IsChunked(const HttpHeader& header) {
    const auto& fields = header.Fields();
    return std::any_of(fields.begin(), fields.end(), [](const auto& field) {
        return SameName(field.first, "Transfer-Encoding") && field.second.find("chunked") != std::string::npos;
    });
}

// Fields that describe a body, which a request turned into a GET loses.
bool DescribesBody(const std::string& name) {
    return SameName(name, "Content-Type") || SameName(name, "Content-Encoding") ||
           SameName(name, "Content-Language") || SameName(name, "Content-Location") ||
           SameName(name, "Transfer-Encoding");
}

bool SameOrigin(const std::string& a, const std::string& b) {
    std::string x = Origin(a), y = Origin(b);
    return x.size() == y.size() && strncasecmp(x.data(), y.data(), x.size()) == 0;
}

}  // namespace

HttpTransfer::HttpTransfer(HttpTransaction& transaction, HttpDriver& driver) : transaction_(transaction), driver_(driver) {}

HttpTransfer::~HttpTransfer() { Stop(); }

void HttpTransfer::Stop() {
    CancelIdle();
    if (easy_) {
        driver_.Remove(*this, easy_);
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
    if (connectTo_) {
        curl_slist_free_all(connectTo_);
        connectTo_ = nullptr;
    }
    if (headers_) {
        curl_slist_free_all(headers_);
        headers_ = nullptr;
    }
}

result HttpTransfer::Start() {
    if (!NetHostState::Get().available.load()) {
        Finish(E_NETWORK_UNAVAILABLE);
        return E_SUCCESS;
    }
    result r = Build();
    if (r != E_SUCCESS) {
        Stop();
        return r;
    }
    if (!driver_.Add(*this, easy_)) {
        Stop();
        return E_SYSTEM;
    }
    return E_SUCCESS;
}

result HttpTransfer::Build() {
    HttpSession& session = *transaction_.session_;
    HttpRequest& request = *transaction_.request_;
    std::string first = request.uri_;
    if (!first.empty() && first[0] == '/') first = Origin(session.GetHostAddress()) + first;
    url_ = againUrl_.empty() ? first : againUrl_;
    // A start at a hop to another origin (one the platform follows, or a
    // repeat after one of curl's): the request's credentials go no further
    // than on curl's own hops, Authorization and Cookie stay with their origin.
    const bool otherOrigin = !SameOrigin(url_, first);
    const NetHttpMethod method = asGet_ ? NET_HTTP_METHOD_GET : request.method_;

    easy_ = curl_easy_init();
    if (!easy_) return E_OUT_OF_MEMORY;
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // A transfer stopped, or timed out, while its name is still looked up
    // leaves the lookup's thread to end by itself: curl would otherwise
    // wait for it, holding the loop as long as the resolver takes.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy_, CURLOPT_PROXY, session.GetProxy().c_str());
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnWrite);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    const bool chunked = !asGet_ && (IsChunked(session.GetCommonHeader()) || IsChunked(request.header_));
    // A request with a one-time signature or nonce is not sent on to a new
    // place either: its caller reads the redirect and signs a new one.
    // The platform follows every method's redirects itself, a hop at a time
    // (never curl): one reading of Location for all, and a redirect that goes
    // nowhere is the answer with its body. curl keeps a method's name on
    // every hop (a DELETE answered 303 went on as a DELETE), a POST it turns
    // into a GET keeps the fields that described its body, and a GET or HEAD
    // it was about to send on lost the body of a redirect it then refused.
    follow_ = session.IsAutoRedirectionEnabled() && !request.once_;
    hopUrl_.clear();

    NetHostState& state = NetHostState::Get();
    std::string caFile = TrustedCaFile();
    long connectMs, idleMs;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        connectMs = state.connectTimeoutMs;
        idleMs = state.idleTimeoutMs;
    }
    if (session.GetIdleTimeout() > 0) idleMs = session.GetIdleTimeout();
    idleMs_ = idleMs;
    stallMs_ = session.GetAnswerStallTimeout();
    connected_ = false;
    malformed_ = false;
    headerBytes_ = 0;
    // A changing request never takes a kept-alive link another request
    // left, so curl has no dead reused link to send it again for.
    changing_ = request.IsChanging();
    noRepeat_ = request.IsRepeatForbidden();
    asked_ = answered_ = repeatRefused_ = newLink_ = false;
    // A hop the platform follows may go on the link its redirect came on.
    if (fresh_ || (changing_ && !onHop_)) curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, &HttpTransfer::OnNewSocket);
    curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, this);
    // Mapped endpoints: the connection goes to loopback while the URL, the
    // Host header, the TLS name and the certificate check stay the original's.
    for (const std::string& line : EndpointConnectToLines()) connectTo_ = curl_slist_append(connectTo_, line.c_str());
    if (connectTo_) curl_easy_setopt(easy_, CURLOPT_CONNECT_TO, connectTo_);
    if (!caFile.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, caFile.c_str());
    // The connection and the TLS handshake wait no longer than either
    // bound; once the request may go, the idle timer takes over.
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, std::min(connectMs, idleMs));
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpTransfer::OnConnected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    if (insecure_) {
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 0L);
        // Only the certificate the listener approved, and no other.
        curl_easy_setopt(easy_, CURLOPT_PINNEDPUBLICKEY, approvedKey_.c_str());
    } else {
        curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &HttpTransfer::OnSslContext);
        curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, this);
    }
    if (session.GetCookieShare()) {
        curl_easy_setopt(easy_, CURLOPT_SHARE, static_cast<CURLSH*>(session.GetCookieShare()));
        curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "");
    }
    if (transaction_.progress_) {
        curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
        curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    }

    // Header fields: the session's common ones, then the request's. The
    // platform frames the body itself, so a caller's Content-Length goes.
    auto addFields = [&](const HttpHeader& header) {
        for (const auto& [name, value] : header.Fields()) {
            if (SameName(name, "Content-Length")) continue;
            if (asGet_ && DescribesBody(name)) continue;
            if (otherOrigin && (SameName(name, "Authorization") || SameName(name, "Cookie"))) continue;
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            headers_ = curl_slist_append(headers_, line.c_str());
        }
    };
    addFields(session.GetCommonHeader());
    addFields(request.header_);
    headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);

    bool hasBody = !asGet_ && (!request.body_.empty() || chunked || method == NET_HTTP_METHOD_POST ||
                               method == NET_HTTP_METHOD_PUT);
    streaming_ = chunked && transaction_.readyToWrite_;
    if (method == NET_HTTP_METHOD_HEAD) {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else if (hasBody) {
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &HttpTransfer::OnRead);
        curl_easy_setopt(easy_, CURLOPT_READDATA, this);
        // A 307 or 308 hop sends the whole body again.
        curl_easy_setopt(easy_, CURLOPT_SEEKFUNCTION, &HttpTransfer::OnSeek);
        curl_easy_setopt(easy_, CURLOPT_SEEKDATA, this);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                         chunked ? static_cast<curl_off_t>(-1) : static_cast<curl_off_t>(request.body_.size()));
        if (method != NET_HTTP_METHOD_POST) curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, MethodName(method));
    } else if (method != NET_HTTP_METHOD_GET) {
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, MethodName(method));
    } else {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    }
    return E_SUCCESS;
}

CURLcode HttpTransfer::OnSslContext(CURL*, void* sslContext, void* selfPtr) {
    auto* self = static_cast<HttpTransfer*>(selfPtr);
    auto* ctx = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_ex_data(ctx, CertSlotIndex(), new std::shared_ptr<std::string>(self->certSlot_));
    SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), &VerifyCallback);
    return CURLE_OK;
}

// Called before each request curl sends: the first, a redirect hop (after
// an answer began), or the same one again after its reused link died before
// any answer byte (a hop may go on a reused link).
int HttpTransfer::OnConnected(void* selfPtr, char*, char*, int, int) {
    auto* self = static_cast<HttpTransfer*>(selfPtr);
    bool newLink = self->newLink_;
    self->newLink_ = false;
    if (self->asked_ && !self->answered_ && !self->AllowRepeat(newLink)) return CURL_PREREQFUNC_ABORT;
    self->asked_ = self->wentOut_ = true;
    self->answered_ = false;
    self->connected_ = true;
    self->Moved();
    if (!self->idleArmed_) self->ArmIdle(std::chrono::milliseconds(self->idleMs_));
    return CURL_PREREQFUNC_OK;
}

int HttpTransfer::OnNewSocket(void* selfPtr, curl_socket_t, curlsocktype) {
    static_cast<HttpTransfer*>(selfPtr)->newLink_ = true;
    return CURL_SOCKOPT_OK;
}

// A request whose link died before any answer byte: a read goes once more,
// on a fresh link, and no more (curl's own retry takes the next pooled link,
// as dead as the first when the server drops them as they are reused). When
// curl picked a pooled link, nothing goes on it: the transfer starts again
// from this request on a new link. A request that may not be repeated ends.
bool HttpTransfer::AllowRepeat(bool newLink) {
    if (noRepeat_ || repeated_) {
        repeatRefused_ = true;
        return false;
    }
    repeated_ = true;
    if (newLink) return true;
    char* url = nullptr;
    long hops = 0;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &hops);
    if (url) againUrl_ = url;
    hopsBefore_ += hops;
    startAgain_ = true;
    return false;
}

// Where the answer's Location sends the request, taken against the address
// just asked: "" when it sends it nowhere a redirect goes (no Location, an
// empty or unreadable one, a scheme other than http and https, two that
// name different places); such a redirect is the answer.
std::string HttpTransfer::NextPlace() const {
    std::string location;
    int named = 0;
    for (const auto& [name, value] : transaction_.response_->GetHeader()->Fields()) {
        if (!SameName(name, "Location")) continue;
        if (named++ > 0 && value != location) return std::string();
        location = value;
    }
    if (location.empty()) return std::string();
    CURLU* address = curl_url();
    char* next = nullptr;
    char* scheme = nullptr;
    bool resolved = address && curl_url_set(address, CURLUPART_URL, url_.c_str(), 0) == CURLUE_OK &&
                    curl_url_set(address, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
                    curl_url_get(address, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                    (SameName(scheme, "http") || SameName(scheme, "https")) &&
                    curl_url_get(address, CURLUPART_URL, &next, 0) == CURLUE_OK;
    std::string place = resolved ? next : "";
    curl_free(scheme);
    curl_free(next);
    curl_url_cleanup(address);
    return place;
}

// A redirect with a place to go: true when the platform follows it (from
// OnDone, once this answer has been read), false when the answer ends the
// request (RedirectHop).
bool HttpTransfer::TakeHop(int status, const std::string& next) {
    const HttpRequest& request = *transaction_.request_;
    Hop hop = RedirectHop(asGet_ ? NET_HTTP_METHOD_GET : request.method_, status);
    if (hop == Hop::NotFollowed) return false;
    hopUrl_ = next;
    hopAsGet_ = hop == Hop::AsGet;
    return true;
}

void HttpTransfer::FollowHop() {
    Stop();
    if (++hopsBefore_ > kMaxRedirects) return Finish(MapResult(CURLE_TOO_MANY_REDIRECTS));
    againUrl_ = hopUrl_;
    asGet_ = asGet_ || hopAsGet_;
    onHop_ = true;
    sent_ = 0;
    result r = Start();
    if (r != E_SUCCESS) Finish(r);
}

void HttpTransfer::StartAgainFresh() {
    startAgain_ = false;
    Stop();
    fresh_ = true;
    result r = Start();
    if (r != E_SUCCESS) Finish(r);
}

void HttpTransfer::ArmIdle(std::chrono::milliseconds delay) {
    Host::EventLoop* loop = driver_.GetLoop();
    if (loop == nullptr) return;
    std::weak_ptr<int> alive = alive_;
    idleArmed_ = true;
    idleTimer_ = loop->AddRealTimer(delay, [this, alive] {
        if (alive.expired()) return;
        idleArmed_ = false;
        OnIdleTimer();
    });
}

// Due when the last byte moved idleMs_ ago, unless something moved since or
// the body waits for the application to write its next part.
void HttpTransfer::OnIdleTimer() {
    if (!easy_) return;
    auto idle = std::chrono::milliseconds(BoundMs());
    auto quiet = std::chrono::steady_clock::now() - lastMoved_;
    if (paused_) {
        Moved();
        quiet = quiet.zero();
    }
    if (quiet < idle) {
        ArmIdle(std::chrono::duration_cast<std::chrono::milliseconds>(idle - quiet) + std::chrono::milliseconds(1));
        return;
    }
    Stop();
    Finish(E_SYSTEM);
}

void HttpTransfer::CancelIdle() {
    if (!idleArmed_) return;
    idleArmed_ = false;
    if (Host::EventLoop* loop = driver_.GetLoop()) loop->CancelTimer(idleTimer_);
}

std::size_t HttpTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* selfPtr) {
    auto* self = static_cast<HttpTransfer*>(selfPtr);
    std::size_t length = size * count;
    self->Moved();
    bool began = !self->answered_;
    self->answered_ = true;
    self->repeated_ = false;   // the next hop may be sent once more in its turn
    if (began && self->BoundMs() != self->idleMs_) {
        // The answer began: from now on it may stand still only as long as
        // the stall bound.
        self->CancelIdle();
        self->ArmIdle(std::chrono::milliseconds(self->BoundMs()));
    }
    std::string line(data, length);
    // Each response block (an interim 1xx, a redirect hop, the answer) has the limit.
    if (line.compare(0, 5, "HTTP/") == 0) self->headerBytes_ = 0;
    self->headerBytes_ += length;
    if (self->headerBytes_ > kMaxHeaderBytes) {
        self->malformed_ = true;
        return 0;   // ends the transfer
    }
    HttpResponse& response = *self->transaction_.response_;
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new response block: an interim 1xx or the next redirect hop.
        std::size_t sp = line.find(' ');
        int status = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
        std::size_t text = sp == std::string::npos ? std::string::npos : line.find(' ', sp + 1);
        std::string statusText = text == std::string::npos ? "" : line.substr(text + 1);
        while (!statusText.empty() && (statusText.back() == '\r' || statusText.back() == '\n')) statusText.pop_back();
        response.Reset(status, statusText);
        self->rawHeader_ = line;
        self->headerReady_ = false;
        return length;
    }
    if (line == "\r\n" || line == "\n") {
        int status = response.GetHttpStatusCode();
        bool hop = self->follow_ && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
        std::string next = hop ? self->NextPlace() : std::string();
        // Nowhere to go: this redirect is the answer.
        if (hop) hop = !next.empty() && self->TakeHop(status, next);
        if (status >= 200 && !hop) {
            response.GetHeader()->SetRawText(self->rawHeader_ + line);
            self->headerReady_ = true;
            self->SchedulePump();
        }
        return length;
    }
    self->rawHeader_ += line;
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::size_t begin = line.find_first_not_of(" \t", colon + 1);
        std::size_t end = line.find_last_not_of(" \t\r\n");
        std::string value = begin == std::string::npos || end < begin ? "" : line.substr(begin, end - begin + 1);
        response.GetHeader()->AddRawField(name, value);
    }
    return length;
}

std::size_t HttpTransfer::OnWrite(char* data, std::size_t size, std::size_t count, void* selfPtr) {
    auto* self = static_cast<HttpTransfer*>(selfPtr);
    std::size_t length = size * count;
    self->Moved();
    if (!self->headerReady_) return length;  // body of an interim or redirect answer
    self->transaction_.response_->AppendBody(data, length);
    self->unannounced_ += length;
    self->SchedulePump();
    return length;
}

std::size_t HttpTransfer::OnRead(char* data, std::size_t size, std::size_t count, void* selfPtr) {
    auto* self = static_cast<HttpTransfer*>(selfPtr);
    const std::string& body = self->transaction_.request_->body_;
    std::size_t left = body.size() - self->sent_;
    if (left == 0) {
        if (!self->streaming_ || self->bodyEnded_) return 0;
        self->paused_ = true;
        self->writeAsked_ = true;
        self->SchedulePump();
        return CURL_READFUNC_PAUSE;
    }
    std::size_t n = std::min(left, size * count);
    std::memcpy(data, body.data() + self->sent_, n);
    self->sent_ += n;
    self->Moved();
    return n;
}

// curl rewinds the body for a 307 or 308 hop; the whole body is kept, also
// one streamed part by part, so the hop sends it all again.
int HttpTransfer::OnSeek(void* selfPtr, curl_off_t offset, int origin) {
    auto* self = static_cast<HttpTransfer*>(selfPtr);
    const std::string& body = self->transaction_.request_->body_;
    if (origin != SEEK_SET || offset < 0 || static_cast<std::size_t>(offset) > body.size())
        return CURL_SEEKFUNC_CANTSEEK;
    self->sent_ = static_cast<std::size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

int HttpTransfer::OnProgress(void* selfPtr, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* self = static_cast<HttpTransfer*>(selfPtr);
    curl_off_t now[4] = {dlTotal, dlNow, ulTotal, ulNow};
    if (std::equal(now, now + 4, self->progress_)) return 0;
    std::copy(now, now + 4, self->progress_);
    self->progressChanged_ = true;
    self->SchedulePump();
    return 0;
}

void HttpTransfer::OnBodyWritten() {
    if (paused_ && easy_) {
        paused_ = false;
        curl_easy_pause(easy_, CURLPAUSE_CONT);
    }
}

void HttpTransfer::OnDone(CURLcode code) {
    if (startAgain_) return StartAgainFresh();
    if (!hopUrl_.empty() && code == CURLE_OK) return FollowHop();
    bool certFailure = code == CURLE_PEER_FAILED_VERIFICATION && !insecure_ && !certSlot_->empty();
    result r = MapResult(code);
    Stop();
    if (certFailure) {
        certPending_ = true;
        SchedulePump();
        return;
    }
    if (code == CURLE_OK && !headerReady_) r = E_CONNECTION_RESET;  // no answer at all
    Finish(r);
}

void HttpTransfer::OnNetworkDown() { Fail(wentOut_ ? E_CONNECTION_RESET : E_NETWORK_UNAVAILABLE); }

void HttpTransfer::Fail(result r) {
    Stop();
    Finish(r);
}

void HttpTransfer::Finish(result r) {
    finished_ = true;
    endResult_ = r;
    SchedulePump();
}

result HttpTransfer::Resume() {
    if (!inCertCallback_) return E_INVALID_STATE;
    resumed_ = true;
    return E_SUCCESS;
}

result HttpTransfer::MapResult(CURLcode code) const {
    // Not connected (and, for HTTPS, through the handshake) in time: the
    // request never left.
    if (code == CURLE_OPERATION_TIMEDOUT && !connected_) return E_TIMEOUT;
    // The link died after the request went out, and it was not sent again
    // (a body curl cannot send twice: its retry fails to rewind it).
    if (repeatRefused_ || (code == CURLE_SEND_FAIL_REWIND && !answered_)) return E_CONNECTION_RESET;
    // A reply that is not HTTP (no status line), whose framing cannot be
    // read, or whose header breaks the limits.
    if (malformed_ || (connected_ && (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_WEIRD_SERVER_REPLY ||
                                      (code == CURLE_OUT_OF_MEMORY && !headerReady_))))
        return E_INVALID_FORMAT;
    switch (code) {
        case CURLE_OK: return E_SUCCESS;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return E_DNS;
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return E_CONNECTION_FAILED;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING: return E_CONNECTION_RESET;
        case CURLE_OPERATION_TIMEDOUT: return E_SYSTEM;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return E_INVALID_ARG;
        case CURLE_OUT_OF_MEMORY: return E_OUT_OF_MEMORY;
        default: return E_SYSTEM;
    }
}

void HttpTransfer::SchedulePump() {
    Host::EventLoop* loop = driver_.GetLoop();
    if (pumpScheduled_ || loop == nullptr) return;
    pumpScheduled_ = true;
    std::weak_ptr<int> alive = alive_;
    loop->Post([this, alive] {
        if (alive.expired()) return;
        pumpScheduled_ = false;
        Pump();
    });
}

// Reports what has happened since the last run, in order: certificate
// question, header, progress, request for more body, body parts, end. A
// listener may close or delete the transaction or the session at any call;
// every step checks before touching anything again.
void HttpTransfer::Pump() {
    HttpTransaction& tx = transaction_;
    HttpSession* session = tx.session_;
    if (!session) return;
    std::weak_ptr<int> alive = tx.alive_;
    bool certAbort = false;
    auto gone = [&] { return alive.expired() || (tx.state_ == HttpTransaction::State::Closed && !certAbort); };
    auto each = [&](auto&& call) {
        std::vector<IHttpTransactionEventListener*> listeners = tx.listeners_;
        for (IHttpTransactionEventListener* listener : listeners) {
            if (gone()) return false;
            if (std::find(tx.listeners_.begin(), tx.listeners_.end(), listener) == tx.listeners_.end()) continue;
            call(*listener);
        }
        return !gone();
    };

    if (certPending_) {
        certPending_ = false;
        inCertCallback_ = true;
        std::string pem = *certSlot_;
        bool stillHere = each([&](IHttpTransactionEventListener& l) {
            l.OnTransactionCertVerificationRequiredN(*session, tx, new Base::String(pem.c_str()));
        });
        if (alive.expired()) return;
        inCertCallback_ = false;
        approvedKey_ = PublicKeyPin(pem);
        if (stillHere && resumed_ && approvedKey_.empty()) {
            resumed_ = false;   // nothing to pin: refuse rather than accept any server
        }
        if (stillHere && resumed_) {
            insecure_ = true;
            resumed_ = false;
            result r = Start();
            if (r != E_SUCCESS) Finish(r);
            return;
        }
        // Not resumed (or closed from the callback): the transaction ends as aborted.
        certAbort = true;
        finished_ = true;
        endResult_ = E_USER_CANCELED;
    }
    if (gone()) return;

    if (headerReady_ && !headerDelivered_) {
        headerDelivered_ = true;
        tx.responseVisible_ = true;
        HttpResponse& response = *tx.response_;
        int status = response.GetHttpStatusCode();
        if (status != NET_HTTP_STATUS_NO_CONTENT) {
            int headerLen = static_cast<int>(rawHeader_.size());
            bool auth = status == NET_HTTP_STATUS_UNAUTHORIZED || status == NET_HTTP_STATUS_PROXY_AUTHENTICATION_REQUIRED;
            if (!each([&](IHttpTransactionEventListener& l) { l.OnTransactionHeaderCompleted(*session, tx, headerLen, auth); }))
                return;
        }
    }

    if (progressChanged_ && tx.progress_) {
        progressChanged_ = false;
        IHttpProgressEventListener* progress = tx.progress_;
        if (progress_[2] > 0 || progress_[3] > 0) progress->OnHttpUploadInProgress(*session, tx, progress_[3], progress_[2]);
        if (gone()) return;
        if (progress_[1] > 0) progress->OnHttpDownloadInProgress(*session, tx, progress_[1], progress_[0]);
        if (gone()) return;
    }

    if (writeAsked_) {
        writeAsked_ = false;
        std::size_t before = tx.request_->body_.size();
        if (!each([&](IHttpTransactionEventListener& l) { l.OnTransactionReadyToWrite(*session, tx, kChunkSize); }))
            return;
        if (tx.request_->body_.size() == before) bodyEnded_ = true;  // nothing more: end of the body
        OnBodyWritten();
    }

    if (headerDelivered_ && unannounced_ > 0) {
        int available = static_cast<int>(unannounced_);
        unannounced_ = 0;
        if (!each([&](IHttpTransactionEventListener& l) { l.OnTransactionReadyToRead(*session, tx, available); }))
            return;
    }

    if (finished_ && !endDelivered_) {
        endDelivered_ = true;
        if (endResult_ == E_SUCCESS && tx.state_ != HttpTransaction::State::Closed)
            tx.state_ = HttpTransaction::State::Finished;
        result r = endResult_;
        bool ok = r == E_SUCCESS;
        bool stillHere = each([&](IHttpTransactionEventListener& l) {
            if (ok)
                l.OnTransactionCompleted(*session, tx);
            else
                l.OnTransactionAborted(*session, tx, r);
        });
        if (alive.expired()) return;
        if (tx.state_ != HttpTransaction::State::Closed) tx.state_ = HttpTransaction::State::Finished;
        (void)stillHere;
        if (tx.session_) tx.session_->StartNext();
    }
}

}}}  // namespace Qel::Net::Http
