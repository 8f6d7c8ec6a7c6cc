#include "buddy/HttpCommandManager.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Utility/StringUtil.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/QelServerUtil.h"
#include "app/Pelago.h"
#include "service/ServiceReply.h"
#include "service/Waits.h"

using Qel::Base::String;
using namespace Qel::Net::Http;

namespace {

const char* const kSendTag = "HttpCommandManager::SendHttpPost";

void Log(const char* tag, const String& title, const String& text = String())
{
    if (pApp) pApp->DebugLog(tag, title, text);
}

}  // namespace

HttpCommandManager::~HttpCommandManager()
{
    transaction_.reset();
    session_.reset();
}

result HttpCommandManager::SendHttpPost(const String& xmlText)
{
    if (transaction_ || pApp == nullptr) return E_INVALID_STATE;
    // The request names people's addresses and numbers: the log gets its length only.
    if (pApp && pApp->IsDebugMode()) {
        String length;
        length.Format(64, L"%d characters", xmlText.GetLength());
        Log(kSendTag, String(L"sending xml"), length);
    }
    String root = pApp->GetQelServerRootUrl();
    String url = pApp->GetBuddyRecommendationUrl();
    std::unique_ptr<Qel::Base::ByteBuffer> body(Qel::Base::Utility::StringUtil::StringToUtf8N(xmlText));
    bool ok = body != nullptr;
    if (ok) body->SetLimit(body->GetLimit() - 1);   // the conversion's closing zero
    if (ok && !session_) {
        session_ = std::make_unique<HttpSession>();
        ok = !IsFailed(session_->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, root, nullptr,
                                           NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL)) &&
             !IsFailed(session_->SetIdleTimeout(Waits::Idle(Waits::kServiceMs)));
    }
    if (ok) {
        transaction_.reset(session_->OpenTransactionN());
        ok = transaction_ && !IsFailed(transaction_->AddHttpTransactionListener(*this)) &&
             !IsFailed(transaction_->SetHttpProgressListener(*this));
    }
    HttpRequest* request = ok ? transaction_->GetRequest() : nullptr;
    ok = request && !IsFailed(request->SetUri(url)) && !IsFailed(request->SetMethod(NET_HTTP_METHOD_POST));
    String authorization;
    if (ok) ok = !IsFailed(QelServerUtil::GenerateAuthorizationHeader(NET_HTTP_METHOD_POST, url, body.get(), authorization));
    if (ok) {
        pApp->FillHttpHeader(*request->GetHeader(), authorization, body->GetLimit());
        ok = !IsFailed(request->WriteBody(*body)) && !IsFailed(transaction_->Submit());
    }
    if (!ok) {
        transaction_.reset();
        session_.reset();
        Log(kSendTag, String(L"SendBuddyRecommendationXML failed"));
        return E_FAILURE;
    }
    Log(kSendTag, String(L"SendBuddyRecommendationXML success"));
    return E_SUCCESS;
}

bool HttpCommandManager::ReadResponse(HttpTransaction& transaction, const char* tag)
{
    HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) return false;
    body_.Clear();
    rawHeader_.Clear();
    statusCode_ = response->GetHttpStatusCode();
    statusText_ = response->GetStatusText();
    if (std::unique_ptr<String> header{response->GetHeader()->GetRawHeaderN()}) rawHeader_ = *header;
    if (static_cast<size_t>(response->GetAvailableBodyLength()) <= ServiceReply::kMaxBody) {
        std::unique_ptr<Qel::Base::ByteBuffer> bytes(response->ReadBodyN());
        if (bytes)
            body_ = String::FromUtf8(std::string(reinterpret_cast<const char*>(bytes->GetPointer()), bytes->GetLimit()));
    }
    if (pApp && pApp->IsDebugMode()) {
        String title;
        title.Format(256, L"Http Status Code: %d, %ls", statusCode_, statusText_.GetPointer());
        Log(tag, title);
    }
    return true;
}

void HttpCommandManager::End(HttpSession& session, HttpTransaction& transaction, long event)
{
    if (&transaction == transaction_.get()) {
        Log("HttpCommandManager::OnTransactionCompleted", String(L"&httpTransaction == m_pTransaction"));
        transaction_.reset();
    }
    if (&session == session_.get()) {
        Log("HttpCommandManager::OnTransactionCompleted", String(L"&httpSession == m_pSession"));
        session_.reset();
    }
    if (pApp) pApp->SendUserEventToActiveForm(event, nullptr);
}

void HttpCommandManager::OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction)
{
    bool answered = ReadResponse(transaction, "HttpCommandManager::OnTransactionCompleted");
    const bool succeeded = answered && statusCode_ >= 200 && statusCode_ < 300;
    End(session, transaction, answered ? 9961 : 9960);
    // What the service's outage made miss goes again.
    if (succeeded && pApp) pApp->ServiceAnswered();
}

void HttpCommandManager::OnTransactionAborted(HttpSession& session, HttpTransaction& transaction, result)
{
    ReadResponse(transaction, "HttpCommandManager::OnTransactionAborted");
    End(session, transaction, 9960);
}

void HttpCommandManager::OnTransactionCertVerificationRequiredN(HttpSession& session, HttpTransaction& transaction,
                                                                String* cert)
{
    // A server whose certificate does not verify is never talked to.
    delete cert;
    End(session, transaction, 9960);
}
