#include "nimbo/ImageRequest.h"

#include <strings.h>

#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/System/SystemInfo.h"
#include "app/Pelago.h"
#include "service/Waits.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using namespace Qel::Net::Http;

namespace Nimbo { namespace Data { namespace Requests {

namespace {

constexpr result kTimeoutAbort = 0xA0000B61;

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 307; }

bool IsWebAddress(const std::string& url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// The "Location" value, names compared without regard to case, a closing
// carriage return dropped only when there is one.
std::string LocationOf(const HttpHeader& header)
{
    for (const auto& field : header.Fields()) {
        if (strcasecmp(field.first.c_str(), "Location") != 0) continue;
        std::string value = field.second;
        if (!value.empty() && value.back() == '\r') value.pop_back();
        return value;
    }
    return std::string();
}

// A "Location" path without scheme and host is taken on the current address.
std::string Resolve(const std::string& location, const std::string& current)
{
    if (location.empty() || location[0] != '/' || (location.size() > 1 && location[1] == '/')) return location;
    size_t scheme = current.find("://");
    if (scheme == std::string::npos) return location;
    size_t path = current.find('/', scheme + 3);
    return current.substr(0, path) + location;
}

}  // namespace

CBaseRequest::~CBaseRequest() { CloseRequest(); }

String CBaseRequest::UserAgent()
{
    String agent(L"Mozilla/5.0 (NORWEND; NORWEND-VK-T7700/");
    String version;
    if (!IsFailed(Qel::System::SystemInfo::GetValue(String(L"PlatformVersion"), version))) agent.Append(version);
    agent.Append(L"; U; Lumora/1.0; en-us) AppleWebKit/533.1 (KHTML, like Gecko) Brevo/2.0 Mobile WVGA Pelago/1.5.2");
    return agent;
}

void CBaseRequest::CloseRequest()
{
    transaction_ = nullptr;
    session_.reset();   // deletes its transactions; allowed inside their callbacks
}

void CBaseRequest::BeginUrl(const String& url)
{
    currentUrl_ = url;
    firstUrl_.Clear();
    retryCount_ = 0;
    redirectCount_ = 0;
    answered_ = false;
}

String CBaseRequest::TakeReportedUrl()
{
    String url = firstUrl_.IsEmpty() ? currentUrl_ : firstUrl_;
    firstUrl_.Clear();
    return url;
}

result CBaseRequest::Request(const String& url)
{
    currentUrl_ = url;
    return Request(NET_HTTP_METHOD_GET);
}

result CBaseRequest::Request(NetHttpMethod method)
{
    CloseRequest();
    HttpHeader header;
    header.AddField(String(L"User-Agent"), UserAgent());
    session_ = std::make_unique<HttpSession>();
    result r = session_->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, currentUrl_, &header,
                                   NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
    if (!IsFailed(r)) r = session_->SetIdleTimeout(Waits::Idle(Waits::kPictureMs));
    if (!IsFailed(r)) {
        transaction_ = session_->OpenTransactionN();
        r = transaction_ ? transaction_->AddHttpTransactionListener(*this) : E_OUT_OF_MEMORY;
    }
    HttpRequest* request = IsFailed(r) ? nullptr : transaction_->GetRequest();
    if (request) r = request->SetUri(currentUrl_);
    if (request && !IsFailed(r)) r = request->SetMethod(method);
    if (request && !IsFailed(r)) r = transaction_->Submit();
    if (request == nullptr && !IsFailed(r)) r = E_FAILURE;
    if (IsFailed(r)) {
        delete transaction_;
        CloseRequest();
    }
    return r;
}

void CBaseRequest::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool)
{
    HttpResponse* response = transaction.GetResponse();
    if (response == nullptr || !IsRedirect(response->GetHttpStatusCode())) return;
    std::string location = Resolve(LocationOf(*response->GetHeader()), currentUrl_.ToUtf8());
    if (firstUrl_.IsEmpty()) firstUrl_ = currentUrl_;
    // A redirect that leads nowhere usable ends this URL; the queue goes on.
    if (location.empty() || !IsWebAddress(location) || ++redirectCount_ > kMaxRedirects) {
        answered_ = true;
        CloseRequest();
        Aborted();
        return;
    }
    if (IsFailed(Request(String::FromUtf8(location)))) Aborted();
}

void CBaseRequest::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction)
{
    HttpResponse* response = transaction.GetResponse();
    int status = response ? response->GetHttpStatusCode() : 0;
    std::unique_ptr<ByteBuffer> body;
    if (response && response->GetAvailableBodyLength() <= kMaxBody) body.reset(response->ReadBodyN());
    bool tooLong = response && response->GetAvailableBodyLength() > kMaxBody;
    if (status != 200 && pApp && pApp->IsDebugMode()) {
        String text;
        text.Format(256, L"%d, %ls", status, response ? response->GetStatusText().GetPointer() : u"");
        pApp->DebugLog("CBaseRequest::OnTransactionCompleted", String(L"error"), text);
    }
    retryCount_ = 0;
    // A server error is a failure of the moment, no answer about the picture.
    answered_ = response != nullptr && (status < 500 || status > 599);
    CloseRequest();
    if (status == 200 && !tooLong)
        Completed(body.release());
    else
        Aborted();
}

void CBaseRequest::OnTransactionAborted(HttpSession&, HttpTransaction&, result r)
{
    if (r == kTimeoutAbort && ++retryCount_ <= kMaxRetries) {
        if (!IsFailed(Request(currentUrl_))) return;
    }
    CloseRequest();
    Aborted();
}

CImageRequest::~CImageRequest() { RemoveRequestList(); }

void CImageRequest::RequestImage(const String& url)
{
    if (url.IsEmpty()) return;
    queue_.push_back(url);
    ProcessRequest();
}

void CImageRequest::ProcessRequest()
{
    while (!busy_ && !queue_.empty()) {
        String url = queue_.front();
        queue_.pop_front();
        busy_ = true;
        BeginUrl(url);
        // A request that cannot even start is a failed one.
        if (IsFailed(CBaseRequest::Request(url))) Aborted();
    }
}

void CImageRequest::Forget(const String& url) { std::erase(queue_, url); }

void CImageRequest::RemoveRequestList()
{
    CloseRequest();
    busy_ = false;
    queue_.clear();
}

result CImageRequest::Request(NetHttpMethod method) { return CBaseRequest::Request(method); }

void CImageRequest::Report(bool succeeded, ByteBuffer* body)
{
    auto* outcome = new ImageRequestResult();
    outcome->url = std::make_unique<String>(TakeReportedUrl());
    outcome->body.reset(body);
    outcome->answered = Answered();
    if (Listener())
        Listener()->OnImgRequestCompleted(succeeded, outcome);
    else
        delete outcome;
}

void CImageRequest::Completed(ByteBuffer* body)
{
    Report(true, body);
    busy_ = false;
    ProcessRequest();
}

void CImageRequest::Aborted()
{
    busy_ = false;
    Report(false, nullptr);
    ProcessRequest();
}

}}}  // namespace Nimbo::Data::Requests
