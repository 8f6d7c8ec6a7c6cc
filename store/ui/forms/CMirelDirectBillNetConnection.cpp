#include "forms/CMirelDirectBillNetConnection.h"

#include <regex>
#include <string>
#include <vector>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Io/File.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/NetAccountManager.h"
#include "Qel/Net/NetConnection.h"

using Qel::Base::String;
using namespace Qel::Net;
using namespace Qel::Net::Http;

const char* const MIREL_DIRECTBILL_NET_CONNECTION_HTTP_BODY_STORE_PATH = "/Home/Doc/DirectbillResponse.dat";

namespace {

// An address for the log: scheme, host and path, never the query, which
// may carry the operator's tokens.
std::string WithoutQuery(const String& url)
{
    std::string text = url.ToUtf8();
    std::size_t cut = text.find_first_of("?#");
    return cut == std::string::npos ? text : text.substr(0, cut);
}

// The raw header with the values of the fields that carry credentials blanked.
std::string Redacted(const std::string& header)
{
    static const std::regex secret("^((?:Set-Cookie|Cookie|Authorization|Proxy-Authorization)[ \\t]*:)[^\\r\\n]*",
                                   std::regex::icase | std::regex::multiline);
    return std::regex_replace(header, secret, "$1 [removed]");
}

}  // namespace

CMirelDirectBillNetConnection::CMirelDirectBillNetConnection() : netConnection_(new NetConnection())
{
    if (DebugMode()) responseFile_.reset(new Qel::Io::File());
}

CMirelDirectBillNetConnection::~CMirelDirectBillNetConnection()
{
    if (httpSession_) httpSession_->CloseAllTransactions();
    transaction_.reset();
    httpSession_.reset();
    netConnection_.reset();
    if (responseFile_) responseFile_->Flush();
}

bool CMirelDirectBillNetConnection::DebugMode() const
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    return config != nullptr && config->GetMirelDebugMode() >= 1;
}

MIResult CMirelDirectBillNetConnection::Construct(IMirelDirectBillNetConnectionObserver* observer)
{
    if (observer == nullptr) {
        MIREL_LOG("[MirelDirectBillNet] Observer NULL");
        return E_FAILURE;
    }
    observer_ = observer;
    if (responseFile_) {
        // Created owner-only before anything is written into it.
        String path(MIREL_DIRECTBILL_NET_CONNECTION_HTTP_BODY_STORE_PATH);
        result r = CMirelUtil::CreateOwnerOnlyFile(path);
        if (!IsFailed(r)) r = responseFile_->Construct(path, String("w+"), false);
        if (IsFailed(r)) {
            MIREL_LOG("[MirelDirectBillNetConnection]Fail to construct response file - %s", GetErrorMessage(r));
            responseFile_.reset();
        }
    }
    return E_SUCCESS;
}

MIResult CMirelDirectBillNetConnection::StartPurchase(MIString& url, MIString& apnName)
{
    apnName_ = apnName;
    return StartPurchase(url);
}

MIResult CMirelDirectBillNetConnection::StartPurchase(MIString& url)
{
    if (url.IsEmpty()) {
        MIREL_LOG("[MirelDirectBillNet]URL Empty");
        return E_FAILURE;
    }
    url_ = url;
    NetAccountId account = INVALID_HANDLE;
    result r = GetNetAccountId(account);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillNet]No Account Id");
        return r;
    }
    r = netConnection_->Construct(account);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillNet]Can't connect NetConnection reason = %s", GetErrorMessage(r));
        return r;
    }
    r = netConnection_->AddNetConnectionListener(*this);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillNet]Can't add listener reason = %s", GetErrorMessage(r));
        return r;
    }
    r = netConnection_->Start();
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillNet]Can't start net connection reason = %s", GetErrorMessage(r));
        return r;
    }
    NetConnectionState state = netConnection_->GetConnectionState();
    if (state == 2 || state == 6 || state == 7) {
        MIREL_LOG("[MirelDirectBillNet]Net connection aleady available status = %d", static_cast<int>(state));
        r = SendHttpRequest();
        if (IsFailed(r)) MIREL_LOG("[MirelDirectBillNet]Fail to send Http Request reason = %s", GetErrorMessage(r));
        return r;
    }
    return E_SUCCESS;
}

MIResult CMirelDirectBillNetConnection::GetNetAccountId(NetAccountId& accountId)
{
    NetAccountManager manager;
    result r = manager.Construct();
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillNet] Net Account ID fauiled reason = %s", GetErrorMessage(r));
        return r;
    }
    accountId = INVALID_HANDLE;
    bool matched = false;
    if (!apnName_.IsEmpty()) {
        std::vector<String> names;
        if (Qel::Base::Collection::IList* list = manager.GetNetAccountNamesN()) {
            for (int i = 0; i < list->GetCount(); ++i)
                if (auto* name = dynamic_cast<const String*>(list->GetAt(i))) names.push_back(*name);
            list->RemoveAll(true);
            delete list;
        }
        Qel::Base::Utility::StringTokenizer candidates(apnName_, String(";"));
        String candidate;
        while (!matched && candidates.HasMoreTokens() && !IsFailed(candidates.GetNextToken(candidate))) {
            for (const String& name : names)
                if (candidate.Equals(name, false)) matched = true;
        }
        if (matched) {
            MIREL_LOG("[MirelDirectBillNet] Found matched APN = [%s]", candidate.ToUtf8().c_str());
            accountId = manager.GetNetAccountId(candidate);
            if (accountId == INVALID_HANDLE) {
                MIREL_LOG("[MirelDirectBillNet]Fail to get Net account account = %d", static_cast<int>(accountId));
                return E_FAILURE;
            }
        } else {
            MIREL_LOG("[MirelDirectBillNet]Fail to get Net mached account name");
        }
    }
    if (!matched) accountId = manager.GetNetAccountId(NET_BEARER_PS);
    MIREL_LOG("[MirelDirectBillNet]Net Account Id = %d", static_cast<int>(accountId));
    return accountId != INVALID_HANDLE ? E_SUCCESS : E_FAILURE;
}

MIResult CMirelDirectBillNetConnection::SendHttpRequest()
{
    if (httpSession_) {
        result r = httpSession_->CloseAllTransactions();
        if (IsFailed(r)) {
            MIREL_LOG("[MirelDirectBillNet]Close Transaction failed r = %s", GetErrorMessage(r));
            return r;
        }
        transaction_.reset();
        httpSession_.reset();
    }
    httpSession_.reset(new HttpSession());
    result r = httpSession_->Construct(*netConnection_, NET_HTTP_SESSION_MODE_NORMAL, nullptr, url_, nullptr,
                                       NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillNet]Fail to make session reason = %s", GetErrorMessage(r));
        return r;
    }
    transaction_.reset(httpSession_->OpenTransactionN());
    if (!transaction_) {
        MIREL_LOG("[MirelDirectBillNet]Fail to create transaction");
        return E_FAILURE;
    }
    r = transaction_->AddHttpTransactionListener(*this);
    HttpRequest* request = IsFailed(r) ? nullptr : transaction_->GetRequest();
    if (!IsFailed(r) && request == nullptr) r = E_FAILURE;
    if (!IsFailed(r)) r = request->SetUri(url_);
    if (!IsFailed(r)) r = request->SetMethod(NET_HTTP_METHOD_GET);
    if (!IsFailed(r)) r = request->MarkChanging();   // the operator bills it: never sent twice
    if (!IsFailed(r)) r = transaction_->Submit();
    if (IsFailed(r)) {
        MIREL_LOG("[MirelDirectBillNet]Fail to submit the request reason = %s", GetErrorMessage(r));
        transaction_.reset();
        return r;
    }
    MIREL_LOG("[MirelDirectBillNet]GET %s", WithoutQuery(url_).c_str());
    return E_SUCCESS;
}

void CMirelDirectBillNetConnection::Report(bool succeeded)
{
    if (reported_) return;
    reported_ = true;
    observer_->NotifyDirectBillConnectionResult(succeeded);
}

void CMirelDirectBillNetConnection::OnNetConnectionStarted(NetConnection&, result r)
{
    MIREL_LOG("[MirelDirectBillNet]Connection started");
    if (IsFailed(r) || IsFailed(SendHttpRequest())) {
        MIREL_LOG("[MirelDirectBillNet]Fail to send http request");
        Report(false);
    }
}

void CMirelDirectBillNetConnection::OnNetConnectionStopped(NetConnection&, result)
{
    MIREL_LOG("[MirelDirectBillNet]Connection stopped");
}

void CMirelDirectBillNetConnection::OnNetConnectionSuspended(NetConnection&)
{
    MIREL_LOG("[MirelDirectBillNet]Connection suspended");
}

void CMirelDirectBillNetConnection::OnNetConnectionResumed(NetConnection&)
{
    MIREL_LOG("[MirelDirectBillNet]Connection resumed");
}

void CMirelDirectBillNetConnection::Capture(const std::string& bytes)
{
    if (!responseFile_ || bytes.empty()) return;
    result r = responseFile_->Seek(Qel::Io::FILESEEKPOSITION_END, 0);
    if (!IsFailed(r)) r = responseFile_->Write(bytes.data(), static_cast<int>(bytes.size()));
    if (IsFailed(r)) MIREL_LOG("[MirelDirectBillNetConnection]Fail to write response file - %s", GetErrorMessage(r));
}

void CMirelDirectBillNetConnection::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int,
                                                                 bool)
{
    if (!responseFile_) return;
    HttpResponse* response = transaction.GetResponse();
    const HttpHeader* header = response ? response->GetHeader() : nullptr;
    std::unique_ptr<String> raw(header ? header->GetRawHeaderN() : nullptr);
    if (raw) Capture(Redacted(raw->ToUtf8()));
}

void CMirelDirectBillNetConnection::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int)
{
    if (!responseFile_) return;
    HttpResponse* response = transaction.GetResponse();
    std::unique_ptr<Qel::Base::ByteBuffer> body(response ? response->ReadBodyN() : nullptr);
    if (body)
        Capture(std::string(reinterpret_cast<const char*>(body->GetPointer()) + body->GetPosition(),
                            static_cast<std::size_t>(body->GetRemaining())));
}

void CMirelDirectBillNetConnection::OnTransactionAborted(HttpSession&, HttpTransaction&, result r)
{
    MIREL_LOG("[MirelDirectBillNet]transaction aborted %s", GetErrorMessage(r));
    Report(false);
}

void CMirelDirectBillNetConnection::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&,
                                                                           String* cert)
{
    // No certificate is accepted on the user's behalf.
    delete cert;
}

void CMirelDirectBillNetConnection::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction)
{
    MIREL_LOG("[MirelDirectBillNet]transaction completed");
    if (responseFile_) responseFile_->Flush();
    HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) {
        MIREL_LOG("[MirelDirectBillNet]No http Response");
        Report(false);
        return;
    }
    const int status = static_cast<int>(response->GetHttpStatusCode());
    if (status == 200) {
        MIREL_LOG("[MirelDirectBillNet]SUCCESS response status = %d", status);
        Report(true);
        return;
    }
    if (status != 301 && status != 302 && status != 303) {
        MIREL_LOG("[MirelDirectBillNet]HTTP response status = %d", status);
        Report(false);
        return;
    }
    String field("Location"), location;
    if (IsFailed(GetSpecificParamFromHeader(&transaction, field, location))) {
        MIREL_LOG("[CMirelDirectBillNetConnection]Fail to get location inform.");
        Report(false);
        return;
    }
    if (redirects_ >= MAX_REDIRECTS) {
        MIREL_LOG("[CMirelDirectBillNetConnection]More than %d redirects; giving up", MAX_REDIRECTS);
        Report(false);
        return;
    }
    ++redirects_;
    url_ = location;
    MIREL_LOG("[CMirelDirectBillNetConnection]redirection URl : [%s]", WithoutQuery(url_).c_str());
    // The session goes with the transaction that is still reporting: the
    // next request starts from the loop once this callback has returned.
    if (IsFailed(SendHttpRequest())) {
        MIREL_LOG("[CMirelDirectBillNetConnection]Fail to SendHttpRequest");
        Report(false);
    }
}

MIResult CMirelDirectBillNetConnection::GetSpecificParamFromHeader(HttpTransaction* transaction, MIString& fieldName,
                                                                   MIString& value)
{
    if (fieldName.IsEmpty()) {
        MIREL_LOG("[CMirelDirectBillNetConnection]No filter string");
        return E_FAILURE;
    }
    HttpResponse* response = transaction ? transaction->GetResponse() : nullptr;
    const HttpHeader* header = response ? response->GetHeader() : nullptr;
    if (header == nullptr) {
        MIREL_LOG("[CMirelDirectBillNetConnection]No http Header");
        return E_FAILURE;
    }
    std::unique_ptr<Qel::Base::Collection::IEnumerator> values(header->GetFieldValuesN(fieldName));
    if (!values) {
        MIREL_LOG("[CMirelDirectBillNetConnection]Header does not have param.");
        return E_FAILURE;
    }
    String last;
    bool any = false;
    while (values->MoveNext() == E_SUCCESS) {
        if (auto* text = dynamic_cast<const String*>(values->GetCurrent())) {
            last = *text;
            any = true;
        }
    }
    if (!any || last.IsEmpty()) {
        MIREL_LOG("[CMirelDirectBillNetConnection]No content type string");
        return E_FAILURE;
    }
    value.Append(last);
    return E_SUCCESS;
}
