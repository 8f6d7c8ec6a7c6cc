/*
 * Loads one address at a time for the control and turns the answer into the document shown.
 * Navigate asks the listener and sets up the load, Begin chooses between LoadLocal and StartHttp,
 * and the transaction callbacks move state_ from Waiting to Page or Download and back to Idle.
 * Redirects and credentials lead back into StartHttp; ShowPage, Fail, FailDownload and Stop end a
 * load. target_ is the address being loaded, url_ that of the page shown. A listener may delete
 * the control, and this page with it, so code going on after a listener call first tests the life
 * token.
 */
#include "web/WebPage.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Log.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"

namespace Qel { namespace Web { namespace Controls {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string HeaderValue(const Net::Http::HttpHeader& header, const char* name) {
    for (const auto& [field, value] : header.Fields())
        if (Lower(field) == name) return value;
    return std::string();
}

std::string FormEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, so a character of several UTF-8 bytes gives several escapes: "a b&é" becomes
    // "a+b%26%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Base64(const std::string& bytes) {
    // Every three bytes, or part of them, give four characters, and one more is for the NUL that
    // EVP_EncodeBlock writes. Five bytes need 4 * 2 + 1 = 9; the call returns 8 and resize cuts
    // the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// The realm of a "Basic realm=..." challenge.
std::string RealmOf(const std::string& challenge) {
    // Searched in lower case but cut from the original, so the realm keeps its spelling. 6 is the
    // length of "realm="; a quoted realm without its closing quote runs to the end.
    std::size_t at = Lower(challenge).find("realm=");
    if (at == std::string::npos) return std::string();
    std::string rest = challenge.substr(at + 6);
    if (!rest.empty() && rest[0] == '"') {
        std::size_t end = rest.find('"', 1);
        return rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    }
    return rest.substr(0, rest.find_first_of(", "));
}

std::string MimeOf(const std::string& contentType) {
    // "Text/HTML; charset=utf-8" becomes "text/html".
    std::string mime = Lower(contentType.substr(0, contentType.find(';')));
    while (!mime.empty() && mime.back() == ' ') mime.pop_back();
    while (!mime.empty() && mime.front() == ' ') mime.erase(0, 1);
    return mime;
}

bool IsPage(const std::string& mime) {
    // An answer without a type counts as a page, and ShowPage then parses it as HTML.
    return mime == "text/html" || mime == "application/xhtml+xml" || mime == "text/plain" || mime.empty();
}

std::string MimeOfFile(const std::string& path) {
    std::string lower = Lower(path);
    auto ends = [&](const char* ext) {
        std::size_t n = std::char_traits<char>::length(ext);
        return lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0;
    };
    if (ends(".html") || ends(".htm") || ends(".xhtml")) return "text/html";
    if (ends(".txt")) return "text/plain";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

LoadingErrorType ErrorOf(result r) {
    switch (r) {
        case E_TIMEOUT: return LOADING_ERROR_TYPE_TIMEOUT;
        case E_CONNECTION_FAILED:
        case E_CONNECTION_RESET:
        case E_NETWORK_UNAVAILABLE:
        case E_DNS:
        case E_HOST_UNREACHABLE:
        case E_NO_RESPONSE: return LOADING_ERROR_TYPE_NO_SERVICE;
        default: return LOADING_ERROR_TYPE_UNKNOWN;
    }
}

}  // namespace

WebPage::WebPage(Web& owner) : owner_(owner) { cookies_.Load(); }

// Posted turns and credential callbacks hold weak pointers to alive_ and test them before they
// touch the page.
WebPage::~WebPage() {
    *alive_ = false;
    CloseTransaction();
}

// The page owns the transaction but the session has to close it, so the delete comes after. It may
// be called with nothing open. The session stays for the next request. References a callback got
// from the transaction must not be used afterwards.
void WebPage::CloseTransaction() {
    if (transaction_ && session_) {
        session_->CloseTransaction(*transaction_);
        delete transaction_;
    }
    transaction_ = nullptr;
}

namespace {

// The one answer to a page from the network that would open a local file.
constexpr const char* kLocalFromNetwork = "a page from the network may not open local files";

std::string SchemeOf(const std::string& url) {
    // A colon counts only before the first "/", "?" or "#": "/a:b" and "page?x=a:b" have no
    // scheme, and "HTTP:" gives "http".
    std::size_t colon = url.find(':');
    std::size_t end = url.find_first_of("/?#");
    return colon == std::string::npos || (end != std::string::npos && end < colon) ? std::string()
                                                                                   : Lower(url.substr(0, colon));
}

// A file of the host root: a virtual path or a file URL (in any spelling).
bool IsLocalAddress(const std::string& url) { return (!url.empty() && url[0] == '/') || SchemeOf(url) == "file"; }

bool IsNetworkAddress(const std::string& url) {
    std::string scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https";
}

}  // namespace

// True means that the load goes on. False means that the listener took it or that the control was
// deleted in the call; a caller that goes on after false has to test its own token.
bool WebPage::Offer(const std::string& url, WebNavigationType type) {
    ILoadingListener* listener = owner_.loadingListener_;
    if (!listener) return true;
    auto token = owner_.GetLifeToken();
    bool taken = listener->OnLoadingRequested(Base::String::FromUtf8(url), type);
    if (!*token) return false;
    return !taken;
}

void WebPage::Navigate(const std::string& url, WebNavigationType type, const std::string& method,
                       const std::string& body) {
    auto token = owner_.GetLifeToken();
    // The old load is ended first, so its listeners hear of the cancel before the new one is
    // offered.
    if (IsLoading()) {
        Stop();
        if (!*token) return;
    }
    if (!Offer(url, type)) return;
    // Links and forms start from the page shown; the application's own
    // loads may go anywhere.
    from_ = type == WEB_NAVIGATION_LINK_CLICKED || type == WEB_NAVIGATION_FORM_SUBMITTED ? url_ : std::string();
    target_ = url;
    method_ = method;
    body_ = body;
    // Each navigation has its own count of redirects and may ask for credentials once. StartHttp
    // leaves these alone, as it runs again for every hop.
    hops_ = 0;
    authorization_.clear();
    authTried_ = false;
    Begin();
}

void WebPage::Begin() {
    auto token = owner_.GetLifeToken();
    UrlParts parts = SplitUrl(target_);
    bool local = (!target_.empty() && target_[0] == '/') || parts.scheme == "file";
    bool web = parts.scheme == "http" || parts.scheme == "https";
    state_ = State::Waiting;
    lastProgress_ = -1;
    if (ILoadingListener* l = owner_.loadingListener_) {
        l->OnLoadingStarted();
        if (!*token) return;
    }
    AppLog("web: %s %s", method_.c_str(), UrlForLog(target_).c_str());
    // Checked before anything is read. from_ is the page a link or form started from; it is empty
    // for the application's own loads, which pass.
    if (IsLocalAddress(target_) && IsNetworkAddress(from_)) {
        Fail(LOADING_ERROR_TYPE_BAD_URL, kLocalFromNetwork);
        return;
    }
    if (local) {
        // Read on a later turn, so that the events come after LoadUrl returns.
        std::weak_ptr<bool> alive = alive_;
        std::string url = target_;
        Host::EventLoop* loop = Host::EventLoop::Current();
        // If the load was stopped or another address set before the turn comes, state_ or target_
        // no longer match and the turn does nothing. Without a loop, or when it refuses the turn,
        // the file is read at once.
        if (!loop || !loop->Post([this, alive, url] {
                if (alive.expired() || state_ != State::Waiting || target_ != url) return;
                LoadLocal(url);
            })) {
            LoadLocal(url);
        }
        return;
    }
    if (!web || parts.host.empty()) {
        Fail(LOADING_ERROR_TYPE_BAD_URL, parts.scheme.empty() ? "malformed address" : "unsupported scheme " + parts.scheme);
        return;
    }
    Progress(5);
    if (!*token) return;
    StartHttp();
}

void WebPage::StartHttp() {
    // The old transaction must be closed while session_ still is the session that opened it; a new
    // origin replaces it below.
    CloseTransaction();
    UrlParts parts = SplitUrl(target_);
    std::string origin = parts.scheme + "://" + parts.host + (parts.port ? ":" + std::to_string(parts.port) : "");
    // One session for hops to the same origin: a hop goes over the
    // connection the one before left open (a new session would also let the
    // loop's HTTP driver go, and with it every open connection).
    if (session_ == nullptr || sessionOrigin_ != origin) {
        session_.reset();
        sessionOrigin_.clear();
        // Kept in a local until Construct succeeds, so that a failure leaves no session and no
        // origin behind.
        auto session = std::make_unique<Net::Http::HttpSession>();
        if (session->Construct(Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, Base::String::FromUtf8(origin),
                               nullptr, Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL) != E_SUCCESS) {
            Fail(LOADING_ERROR_TYPE_NO_SERVICE, "no connection");
            return;
        }
        session_ = std::move(session);
        sessionOrigin_ = origin;
    }
    transaction_ = session_->OpenTransactionN();
    if (!transaction_) {
        Fail(LOADING_ERROR_TYPE_NO_SERVICE, "no connection");
        return;
    }
    transaction_->AddHttpTransactionListener(*this);
    Net::Http::HttpRequest* request = transaction_->GetRequest();
    if (request->SetUri(Base::String::FromUtf8(target_)) != E_SUCCESS) {
        Fail(LOADING_ERROR_TYPE_BAD_URL, "malformed address");
        return;
    }
    request->SetMethod(method_ == "POST" ? Net::Http::NET_HTTP_METHOD_POST : Net::Http::NET_HTTP_METHOD_GET);
    Net::Http::HttpHeader* header = request->GetHeader();
    std::string agent = owner_.setting_.GetUserAgent().ToUtf8();
    if (agent.empty()) agent = Host::DeviceProfile::Get("device.default_user_agent");
    if (!agent.empty()) header->AddField("User-Agent", Base::String::FromUtf8(agent));
    header->AddField("Accept", "text/html,text/plain;q=0.9,*/*;q=0.5");
    // The session is set to leave cookies to the page, so they are added here, anew for each hop
    // and its address.
    std::string cookie = cookies_.HeaderFor(target_);
    if (!cookie.empty()) header->AddField("Cookie", Base::String::FromUtf8(cookie));
    if (!authorization_.empty()) header->AddField("Authorization", Base::String::FromUtf8(authorization_));
    if (method_ == "POST") {
        header->AddField("Content-Type", "application/x-www-form-urlencoded");
        Base::ByteBuffer buffer;
        buffer.Construct(static_cast<int>(body_.size()));
        if (!body_.empty()) buffer.SetArray(reinterpret_cast<const byte*>(body_.data()), 0, static_cast<int>(body_.size()));
        buffer.Flip();
        request->WriteBody(buffer);
    }
    received_.clear();
    mime_.clear();
    declared_ = -1;
    downloaded_ = 0;
    certificateRefused_ = false;
    state_ = State::Waiting;
    if (transaction_->Submit() != E_SUCCESS) Fail(LOADING_ERROR_TYPE_NO_SERVICE, "no connection");
}

void WebPage::LoadLocal(const std::string& url) {
    // The query and fragment are not part of a file's name: "/a/b.html?x#y" reads "/a/b.html". A
    // file URL with a host name leaves a path without a leading slash, which is refused.
    std::string path = url.compare(0, 7, "file://") == 0 ? url.substr(7) : url;
    path = path.substr(0, path.find_first_of("?#"));
    std::string host;
    if (path.empty() || path[0] != '/' || Host::MapPath(Base::String::FromUtf8(path), host) != E_SUCCESS) {
        Fail(LOADING_ERROR_TYPE_BAD_URL, "not a page of this application");
        return;
    }
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Fail(LOADING_ERROR_TYPE_BAD_URL, "file not found");
        return;
    }
    if (st.st_size > Web::MAX_PAGE_BYTES) {
        Fail(LOADING_ERROR_TYPE_HTTP, "page too large");
        return;
    }
    std::ifstream in(host, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    // From here the page has a file URL, also when it was given as a plain path, and its relative
    // links are resolved against that.
    target_ = "file://" + path;
    std::string mime = MimeOfFile(path);
    if (!IsPage(mime)) {
        Fail(LOADING_ERROR_TYPE_UNSUPPORTED_CONTENT, mime);
        return;
    }
    ShowPage(mime, data.str());
}

void WebPage::Progress(int percent) {
    if (percent <= lastProgress_) return;
    lastProgress_ = percent;
    if (ILoadingListener* l = owner_.loadingListener_) l->OnEstimatedProgress(percent);
}

void WebPage::Arrived(long long bytes) {
    // Of a length declared, the share that came; of an unknown length, an
    // estimate that grows with every part and stays below 90.
    long long estimate = declared_ > 0 ? 70 * bytes / declared_ : 70 * bytes / (bytes + kUnknownLengthScale);
    // Receiving takes the range from 20 to 90: 500 of 1000 declared bytes give 35, so 55. More
    // bytes than declared are held at 70, and a declared length of 0 uses the estimate.
    int percent = 20 + static_cast<int>(estimate < 70 ? estimate : 70);
    // Told with every part, also when the share stands: the page still moves.
    if (percent < lastProgress_) percent = lastProgress_;
    lastProgress_ = percent;
    if (ILoadingListener* l = owner_.loadingListener_) l->OnEstimatedProgress(percent);
}

void WebPage::OnTransactionHeaderCompleted(Net::Http::HttpSession&, Net::Http::HttpTransaction& transaction, int, bool) {
    auto token = owner_.GetLifeToken();
    Net::Http::HttpResponse* response = transaction.GetResponse();
    if (!response) return;
    const Net::Http::HttpHeader& header = *response->GetHeader();
    // Cookies are stored before the status is looked at, so the request after a redirect or a 401
    // can already carry them.
    for (const auto& [field, value] : header.Fields())
        if (Lower(field) == "set-cookie") cookies_.Store(target_, value);
    int status = static_cast<int>(response->GetHttpStatusCode());
    std::string location = HeaderValue(header, "location");
    // A redirect status without a Location goes on below like any other answer under 400.
    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.empty()) {
        FollowRedirect(location, status);
        return;
    }
    if (status == 401) {
        std::string challenge = HeaderValue(header, "www-authenticate");
        // Only Basic is answered, and only once per navigation; a second 401 or another scheme
        // ends in the error below.
        if (Lower(challenge).compare(0, 5, "basic") == 0 && !authTried_) {
            AskCredentials(challenge);
            return;
        }
    }
    if (status >= 400) {
        Fail(LOADING_ERROR_TYPE_HTTP, std::to_string(status) + " " + response->GetStatusText().ToUtf8());
        return;
    }
    mime_ = MimeOf(HeaderValue(header, "content-type"));
    std::string length = HeaderValue(header, "content-length");
    declared_ = length.empty() ? -1 : std::atoll(length.c_str());
    if (IsPage(mime_)) {
        // A length declared too large ends the load before the body is taken.
        // OnTransactionReadyToRead still counts, since the length may be missing or wrong.
        if (declared_ > Web::MAX_PAGE_BYTES) {
            Fail(LOADING_ERROR_TYPE_HTTP, "page too large");
            return;
        }
        state_ = State::Page;
        Progress(20);
        return;
    }
    // For a type that is no page the listener decides. A download also needs a download listener.
    // Without one, or on CONTINUE, other text types are shown as a page and the rest is reported
    // as unsupported.
    DecisionPolicy decision = WEB_DECISION_CONTINUE;
    if (ILoadingListener* l = owner_.loadingListener_) {
        decision = l->OnWebDataReceived(Base::String::FromUtf8(mime_), header);
        if (!*token) return;
    }
    if (decision == WEB_DECISION_DOWNLOAD && owner_.downloadListener_) {
        if (declared_ > Web::MAX_DOWNLOAD_BYTES) {
            FailDownload(LOADING_ERROR_TYPE_HTTP);
            return;
        }
        state_ = State::Download;
        Progress(20);
    } else if (decision == WEB_DECISION_IGNORE) {
        CloseTransaction();
        state_ = State::Idle;
        if (ILoadingListener* l = owner_.loadingListener_) l->OnLoadingCanceled();
    } else if (mime_.compare(0, 5, "text/") == 0) {
        state_ = State::Page;
    } else {
        Fail(LOADING_ERROR_TYPE_UNSUPPORTED_CONTENT, mime_);
    }
}

void WebPage::FollowRedirect(const std::string& location, int status) {
    auto token = owner_.GetLifeToken();
    CloseTransaction();
    std::string next = ResolveUrl(location, target_);
    // Exactly MAX_REDIRECTS hops are followed; the next one fails.
    if (++hops_ > Web::MAX_REDIRECTS) {
        Fail(LOADING_ERROR_TYPE_HTTP, "too many redirects");
        return;
    }
    if (next.empty()) {
        Fail(LOADING_ERROR_TYPE_BAD_URL, "malformed redirect");
        return;
    }
    AppLog("web: redirect %d to %s", status, UrlForLog(next).c_str());
    // After false the token tells the two cases apart: if the control lives, the listener took the
    // address and this load ends as canceled.
    if (!Offer(next, WEB_NAVIGATION_OTHER)) {
        if (!*token) return;
        state_ = State::Idle;
        if (ILoadingListener* l = owner_.loadingListener_) l->OnLoadingCanceled();
        return;
    }
    // 303, and 301/302 after a form, go on with GET.
    if (status == 303 || ((status == 301 || status == 302) && method_ == "POST")) {
        method_ = "GET";
        body_.clear();
    }
    // Credentials are for one origin.
    UrlParts was = SplitUrl(target_), now = SplitUrl(next);
    // Any difference in host, port or scheme drops the header, so it is not sent to another
    // server; within one origin it goes along.
    if (was.host != now.host || was.port != now.port || was.scheme != now.scheme) authorization_.clear();
    target_ = next;
    UrlParts parts = SplitUrl(target_);
    // Refused whoever began the load, unlike in Begin: the answer naming the file came from the
    // network.
    if (IsLocalAddress(target_)) {
        Fail(LOADING_ERROR_TYPE_BAD_URL, kLocalFromNetwork);
        return;
    }
    if (parts.scheme != "http" && parts.scheme != "https") {
        Fail(LOADING_ERROR_TYPE_BAD_URL, "unsupported scheme " + parts.scheme);
        return;
    }
    StartHttp();
}

void WebPage::AskCredentials(const std::string& challenge) {
    auto token = owner_.GetLifeToken();
    CloseTransaction();
    // Set before asking, so that a 401 to the credentials given ends in an error and not in a
    // second question.
    authTried_ = true;
    std::weak_ptr<bool> alive = alive_;
    std::string url = target_;
    auto* auth = new AuthenticationChallenge([this, alive, url](bool accepted, const Base::String& user,
                                                                const Base::String& password) {
        // The answer may come much later. alive is tested first, because the other members can
        // only be read while the page exists; a stopped load or another target makes the answer
        // void.
        if (alive.expired() || target_ != url || state_ == State::Idle) return;
        if (!accepted) {
            auto token = owner_.GetLifeToken();
            if (ILoadingListener* l = owner_.loadingListener_) l->OnHttpAuthenticationCanceled();
            if (!*token) return;
            Fail(LOADING_ERROR_TYPE_HTTP, "401 authentication refused");
            return;
        }
        // User "a" and password "b" give "a:b" and so "Basic YTpi". The header stays for later
        // hops within the origin.
        authorization_ = "Basic " + Base64(user.ToUtf8() + ":" + password.ToUtf8());
        StartHttp();
    });
    ILoadingListener* l = owner_.loadingListener_;
    bool taken = false;
    if (l) {
        // True passes ownership of auth to the listener; on false it is still ours and is deleted
        // below, also when the control is gone.
        taken = l->OnHttpAuthenticationRequestedN(Base::String::FromUtf8(SplitUrl(target_).host),
                                                  Base::String::FromUtf8(RealmOf(challenge)), auth);
        if (!*token) {
            if (!taken) delete auth;
            return;
        }
    }
    if (!taken) delete auth;   // refuses (nobody to ask)
}

void WebPage::OnTransactionReadyToRead(Net::Http::HttpSession&, Net::Http::HttpTransaction& transaction, int) {
    auto token = owner_.GetLifeToken();
    Net::Http::HttpResponse* response = transaction.GetResponse();
    if (!response) return;
    std::unique_ptr<Base::ByteBuffer> part(response->ReadBodyN());
    if (!part) return;
    std::string bytes(reinterpret_cast<const char*>(part->GetPointer()), static_cast<std::size_t>(part->GetRemaining()));
    if (state_ == State::Page) {
        // Tested before appending, so received_ never goes over the cap.
        if (static_cast<long long>(received_.size() + bytes.size()) > Web::MAX_PAGE_BYTES) {
            Fail(LOADING_ERROR_TYPE_HTTP, "page too large");
            return;
        }
        received_ += bytes;
        if (!bytes.empty()) Arrived(static_cast<long long>(received_.size()));
    } else if (state_ == State::Download) {
        downloaded_ += static_cast<long long>(bytes.size());
        if (downloaded_ > Web::MAX_DOWNLOAD_BYTES) {
            FailDownload(LOADING_ERROR_TYPE_HTTP);
            return;
        }
        if (IWebDownloadListener* d = owner_.downloadListener_) {
            d->OnWebChunkedDataReceived(*part);
            if (!*token) return;
        }
        if (!bytes.empty()) Arrived(downloaded_);
    }
}

void WebPage::OnTransactionCompleted(Net::Http::HttpSession&, Net::Http::HttpTransaction&) {
    auto token = owner_.GetLifeToken();
    State state = state_;
    CloseTransaction();
    if (state == State::Page) {
        ShowPage(mime_, received_);
    } else if (state == State::Download) {
        // With a declared length a short or long body is a failure: 800 of 1000 bytes is no
        // finished download. Without one the count cannot be checked.
        if (declared_ >= 0 && downloaded_ != declared_) {
            FailDownload(LOADING_ERROR_TYPE_NO_SERVICE);
            return;
        }
        // Idle comes before the events, so a listener may start the next load from them.
        state_ = State::Idle;
        Progress(100);
        if (!*token) return;
        if (IWebDownloadListener* d = owner_.downloadListener_) d->OnWebDataDownloadCompleted();
    } else {
        state_ = State::Idle;
    }
}

void WebPage::OnTransactionAborted(Net::Http::HttpSession&, Net::Http::HttpTransaction&, result r) {
    State state = state_;
    CloseTransaction();
    // Idle means that no load is waiting for an outcome, so there is nothing to report.
    if (state == State::Idle) return;
    if (state == State::Download) {
        FailDownload(ErrorOf(r));
        return;
    }
    if (certificateRefused_ || r == E_USER_CANCELED) {
        Fail(LOADING_ERROR_TYPE_UNKNOWN, "the server's certificate is not trusted");
        return;
    }
    Fail(ErrorOf(r), GetErrorMessage(r));
}

void WebPage::OnTransactionCertVerificationRequiredN(Net::Http::HttpSession&, Net::Http::HttpTransaction&,
                                                     Base::String* pCert) {
    // Never accepted: the transaction ends as aborted.
    delete pCert;
    // OnTransactionAborted reads this to name the certificate as the reason; StartHttp clears it
    // for the next request.
    certificateRefused_ = true;
    AppLog("web: certificate of %s refused", UrlForLog(target_).c_str());
}

void WebPage::ShowPage(const std::string& mime, const std::string& bytes) {
    auto token = owner_.GetLifeToken();
    // url_ is set first because ParseHtml resolves links and forms against it.
    url_ = target_;
    doc_ = mime == "text/plain" ? PlainTextDocument(bytes) : ParseHtml(bytes, url_);
    // bytes may be received_ itself, so it can be cleared only after parsing.
    received_.clear();
    state_ = State::Idle;
    owner_.scroll_ = 0;
    // Laid out before the listener is told, so heights asked for in its callbacks are those of the
    // new page.
    Relayout();
    owner_.RequestRedraw();
    ILoadingListener* l = owner_.loadingListener_;
    if (!l) return;
    if (!doc_.title.empty()) {
        l->OnPageTitleReceived(Base::String::FromUtf8(doc_.title));
        if (!*token) return;
        l = owner_.loadingListener_;
        if (!l) return;
    }
    Progress(100);
    if (!*token || !owner_.loadingListener_) return;
    owner_.loadingListener_->OnLoadingCompleted();
}

void WebPage::Relayout() { layout_.Build(doc_, owner_.GetWidth(), owner_.setting_.GetFontSize()); }

// The document and url_ stay, so the page shown before a failed load remains. Idle is set before
// the listener runs, which may start another load from there.
void WebPage::Fail(LoadingErrorType type, const std::string& reason) {
    CloseTransaction();
    state_ = State::Idle;
    AppLog("web: %s failed: %s", UrlForLog(target_).c_str(), reason.c_str());
    if (ILoadingListener* l = owner_.loadingListener_) l->OnLoadingErrorOccurred(type, Base::String::FromUtf8(reason));
}

void WebPage::FailDownload(LoadingErrorType type) {
    CloseTransaction();
    state_ = State::Idle;
    AppLog("web: download of %s failed", UrlForLog(target_).c_str());
    if (IWebDownloadListener* d = owner_.downloadListener_) d->OnWebDownloadFailed(type);
}

void WebPage::Stop() {
    if (!IsLoading()) return;
    State state = state_;
    CloseTransaction();
    state_ = State::Idle;
    auto token = owner_.GetLifeToken();
    // A stopped download is told to both listeners, the download one first; the token is tested in
    // between.
    if (state == State::Download) {
        if (IWebDownloadListener* d = owner_.downloadListener_) d->OnWebDownloadFailed(LOADING_ERROR_TYPE_UNKNOWN);
        if (!*token) return;
    }
    if (ILoadingListener* l = owner_.loadingListener_) l->OnLoadingCanceled();
}

void WebPage::Submit(int form) {
    if (form < 0 || form >= static_cast<int>(doc_.forms.size())) return;
    const HtmlForm& f = doc_.forms[form];
    std::string encoded;
    // Hidden fields are sent too; buttons and fields without a name are not. With q set to "a b"
    // and lang to "en" this gives "q=a+b&lang=en".
    for (const HtmlField& field : f.fields) {
        if (field.name.empty() || field.type == "submit") continue;
        if (!encoded.empty()) encoded += '&';
        encoded += FormEncode(field.name) + "=" + FormEncode(field.value);
    }
    if (f.method == "POST") {
        Navigate(f.action, WEB_NAVIGATION_FORM_SUBMITTED, "POST", encoded);
        return;
    }
    // The fields replace a query the action already had: "/s?x=1" is asked as "/s?q=a+b&lang=en".
    std::string url = f.action.substr(0, f.action.find('?'));
    Navigate(url + "?" + encoded, WEB_NAVIGATION_FORM_SUBMITTED);
}

}}}  // namespace Qel::Web::Controls
