#include "config/CMirelConfigReplacement.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "net/CMirelNetHttpParamDoc.h"
#include "protocol/CMirelReqXmlGetUxbConfiguration.h"
#include "response/CMirelRespXmlGetUxbConfiguration.h"
#include "util/MirelLog.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Io/File.h"
#include "Qel/Net/Http/HttpHeader.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"

using namespace Qel::Net::Http;

const char* const MIREL_CONFIGREPLACEMENT_HTTP_BODY_STORE_PATH = "/Home/Doc/DirectbillResponse.dat";

CMirelConfigReplacement::CMirelConfigReplacement() : downloadFile_(new Qel::Io::File()) {}

CMirelConfigReplacement::~CMirelConfigReplacement()
{
    downloadFile_.reset();
    session_.reset();
    answer_.reset();
    if (engine_) engine_->ReleaseInterfaceCb(this);
}

MIResult CMirelConfigReplacement::Construct(IMirelConfigReplacementObserver* observer, CMirelEngInterface* engine)
{
    if (!observer) {
        MIREL_LOG("[MirelConfigReplacement] Observer NULL");
        return E_FAILURE;
    }
    observer_ = observer;
    if (!engine) {
        MIREL_LOG("[MirelConfigReplacement]null parameter");
        return E_FAILURE;
    }
    result r = engine->AppendInterfaceCb(this);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelEng]Result failed!");
        return r;
    }
    engine_ = engine;
    r = OpenDownloadFile();
    if (IsFailed(r)) {
        MIREL_LOG("[MirelConfigReplacement]Fail to construct response file - %s", GetErrorMessage(r));
        downloadFile_.reset();
        return r;
    }
    return E_SUCCESS;
}

MIResult CMirelConfigReplacement::OpenDownloadFile()
{
    // "w+" creates or empties the file: each download starts it afresh, so
    // after redirects it holds the final body alone.
    downloadFile_.reset(new Qel::Io::File());
    result r = downloadFile_->Construct(MIString(MIREL_CONFIGREPLACEMENT_HTTP_BODY_STORE_PATH), MIString("w+"));
    if (IsFailed(r)) downloadFile_.reset();
    return r;
}

void CMirelConfigReplacement::CloseDownloadFile()
{
    if (!downloadFile_) return;
    downloadFile_->Flush();
    downloadFile_.reset();
}

MIString CMirelConfigReplacement::GetConfigurationUrl() const
{
    return answer_ ? answer_->GetUxbConfigurationUrl() : MIString();
}

void CMirelConfigReplacement::Notify(bool success)
{
    if (notified_ || !observer_) return;
    notified_ = true;
    // The observer may delete this object: nothing may follow.
    observer_->NotifyReplacementResult(success);
}

MIResult CMirelConfigReplacement::StartReplacement(MIString& id)
{
    if (id.IsEmpty()) {
        MIREL_LOG("[MirelConfigReplacement]URL Empty");
        return E_FAILURE;
    }
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (!util) {
        MIREL_LOG("[MirelConfigReplacement]Fail to get Util");
        return E_FAILURE;
    }
    if (!util->Config()) {
        MIREL_LOG("[MirelConfigReplacement]Fail to get Config");
        return E_FAILURE;
    }
    MIString wanted(id);
    wanted.Trim();
    MIString stored = util->Config()->GetMirelConfigId();
    stored.Trim();
    if (wanted.Equals(stored, true)) {
        MIREL_LOG("[MirelConfigReplacement]config ID matched, ignore it");
        return E_FAILURE;
    }
    configurationId_ = wanted;
    result r = SendGetConfiguration();
    if (IsFailed(r)) {
        MIREL_LOG("[MirelConfigReplacement]Fail to send request = %s", GetErrorMessage(r));
        return r;
    }
    return E_SUCCESS;
}

MIResult CMirelConfigReplacement::SendGetConfiguration()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (!util || !util->Config() || !engine_) return E_FAILURE;
    transactionId_ = util->GenerateUniqueTransactionId();

    CMirelReqXmlGetUxbConfiguration request;
    request.SetFunctionId(EMirelXmlFunction_getUxbConfiguration);
    request.SetTransactionId(transactionId_);
    MIString imei = util->Config()->GetImei();
    request.SetImei(imei);
    request.SetUxbConfigurationId(configurationId_);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r))
        MIREL_LOG("[MirelConfigReplacement]Fail to send xml request, reason = %s", GetErrorMessage(r));
    else
        MIREL_LOG("[MirelConfigReplacement]Success to send replacement request");
    return r;
}

void CMirelConfigReplacement::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (!response) return;
    if (response->GetTransactionId() != transactionId_ || transactionId_ == 0) {
        MIREL_LOG("[CMirelConfigReplacement]Not mine");
        return;
    }
    MIREL_LOG("[CMirelConfigReplacement]TID matched it's mine");
    auto* answer = dynamic_cast<CMirelRespXmlGetUxbConfiguration*>(response);
    if (type != EMirelInterface_Xml || !answer) {
        MIREL_LOG("[CMirelConfigReplacement]Not xml type. return Error");
        Notify(false);
        return;
    }
    answer_.reset(new CMirelRespXmlGetUxbConfiguration(*answer));
    if (answer_->GetUxbConfigurationUrl().IsEmpty()) {
        MIREL_LOG("[CMirelConfigReplacement]URL empty. return ERROR");
        Notify(false);
        return;
    }
    // The settings come over HTTPS when the store server speaks it.
    CMirelUtil* util = CMirelUtil::GetInstance();
    MIString url = answer_->GetUxbConfigurationUrl();
    if (util && util->Config() && IsHttps(CMirelNetHttpParamDoc::StoreServerUrl(*util->Config())) && IsHttp(url)) {
        MIString secure("https://");
        MIString rest;
        url.SubString(7, rest);
        secure.Append(rest);
        answer_->SetUxbConfigurationUrl(secure);
    }
    if (IsFailed(SendHttpRequest())) {
        MIREL_LOG("[CMirelConfigReplacement]Fail to get file from URL");
        Notify(false);
    }
}

MIResult CMirelConfigReplacement::SendHttpRequest()
{
    if (!answer_) return E_FAILURE;
    MIString url = answer_->GetUxbConfigurationUrl();
    result r = E_SUCCESS;
    if (session_) {
        r = session_->CloseAllTransactions();
        if (IsFailed(r)) {
            MIREL_LOG("[MirelConfigReplacement]Close Transaction failed r = %s", GetErrorMessage(r));
            return r;
        }
        session_.reset();
    }
    r = OpenDownloadFile();
    if (IsFailed(r)) {
        MIREL_LOG("[MirelConfigReplacement]Fail to construct response file - %s", GetErrorMessage(r));
        return r;
    }

    session_.reset(new HttpSession());
    r = session_->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, url, nullptr, NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelConfigReplacement]Fail to make session reason = %s", GetErrorMessage(r));
        session_.reset();
        return r;
    }
    HttpTransaction* transaction = session_->OpenTransactionN();
    if (!transaction) {
        MIREL_LOG("[MirelConfigReplacement]Fail to create transaction");
        return E_FAILURE;
    }
    HttpRequest* request = nullptr;
    r = transaction->AddHttpTransactionListener(*this);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelConfigReplacement]Fail to add listener reason = %s", GetErrorMessage(r));
    } else if (!(request = transaction->GetRequest())) {
        MIREL_LOG("[MirelConfigReplacement]Fail to get HTTP Request reason = %s", GetErrorMessage(E_FAILURE));
        r = E_FAILURE;
    } else if (IsFailed(r = request->SetUri(url))) {
        MIREL_LOG("[MirelConfigReplacement]Fail to Set URL reason = %s", GetErrorMessage(r));
    } else if (IsFailed(r = request->SetMethod(NET_HTTP_METHOD_GET))) {
        MIREL_LOG("[MirelConfigReplacement]Fail to Set Method reason = %s", GetErrorMessage(r));
    } else if (IsFailed(r = transaction->Submit())) {
        MIREL_LOG("[MirelConfigReplacement]Fail to Submit. reason = %s", GetErrorMessage(r));
    }
    if (IsFailed(r)) delete transaction;
    return r;
}

void CMirelConfigReplacement::OnTransactionReadyToRead(HttpSession& session, HttpTransaction& transaction,
                                                       int availableBodyLen)
{
    HttpResponse* response = transaction.GetResponse();
    if (!response) return;
    std::unique_ptr<Qel::Base::ByteBuffer> part(response->ReadBodyN());
    if (!part || !downloadFile_) return;
    downloadFile_->Seek(Qel::Io::FILESEEKPOSITION_END, 0);
    result r = downloadFile_->Write(*part);
    if (IsFailed(r)) MIREL_LOG("[MirelConfigReplacement]Fail to write response file - %s", GetErrorMessage(r));
}

void CMirelConfigReplacement::OnTransactionAborted(HttpSession& session, HttpTransaction& transaction, result r)
{
    MIREL_LOG("[MirelConfigReplacement]transaction aborted");
    CloseDownloadFile();
    Notify(false);
}

void CMirelConfigReplacement::OnTransactionCertVerificationRequiredN(HttpSession& session,
                                                                     HttpTransaction& transaction,
                                                                     Qel::Base::String* pCert)
{
    // An unverified server is not trusted: without Resume the transaction aborts.
    delete pCert;
}

void CMirelConfigReplacement::OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction)
{
    MIREL_LOG("[MirelConfigReplacement]transaction completed");
    CloseDownloadFile();
    HttpResponse* response = transaction.GetResponse();
    if (!response) {
        MIREL_LOG("[MirelConfigReplacement]No http Response");
        Notify(false);
        return;
    }
    int status = static_cast<int>(response->GetHttpStatusCode());
    if (status == 200) {
        MIREL_LOG("[MirelConfigReplacement]SUCCESS response status = %d", status);
        Install();
    } else if (status == 301 || status == 302 || status == 303) {
        FollowRedirect(transaction);
    } else {
        MIREL_LOG("[MirelConfigReplacement]HTTP response status = %d", status);
        Notify(false);
    }
}

void CMirelConfigReplacement::Install()
{
    MIString path(MIREL_CONFIGREPLACEMENT_HTTP_BODY_STORE_PATH);
    // Only a settings file may replace the settings file: an error page or
    // any other body leaves everything as it was.
    if (!CMirelConfiguration::IsSettingsFile(path)) {
        MIREL_LOG("[MirelConfigReplacement]Downloaded file is not a settings file");
        Notify(false);
        return;
    }
    result r = CMirelConfiguration::CompleteDownloadedFile(path);
    if (IsFailed(r)) {
        MIREL_LOG("[MirelConfigReplacement]Fail to complete the downloaded file reason = %s", GetErrorMessage(r));
        Notify(false);
        return;
    }
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    if (!config || IsFailed(config->ReplaceMirelConfig(path))) {
        AppLog("[MirelView]Fail to replace config file");
        Notify(false);
        return;
    }
    if (!config->SetMirelConfigId(configurationId_, true)) {
        AppLog("[MirelView]Fail to SET new ID");
        Notify(false);
        return;
    }
    Notify(true);
}

void CMirelConfigReplacement::FollowRedirect(HttpTransaction& transaction)
{
    if (redirects_ >= MAX_REDIRECTS) {
        MIREL_LOG("[CMirelConfigReplacement]Too many redirections (%d)", redirects_);
        Notify(false);
        return;
    }
    MIString name("Location"), location;
    if (IsFailed(GetSpecificParamFromHeader(&transaction, name, location))) {
        MIREL_LOG("[CMirelConfigReplacement]Fail to get location inform.");
        Notify(false);
        return;
    }
    MIREL_LOG("[CMirelConfigReplacement]redirection URl : [%S]", location.GetPointer());
    // A location given as a path stays on the current server.
    if (location.StartsWith(MIString("/")) && !location.StartsWith(MIString("//"))) {
        MIString current = answer_->GetUxbConfigurationUrl();
        int schemeEnd = -1, pathStart = -1;
        if (current.IndexOf(MIString("://"), 0, schemeEnd) == E_SUCCESS) {
            MIString origin;
            if (current.IndexOf(u'/', schemeEnd + 3, pathStart) == E_SUCCESS)
                current.SubString(0, pathStart, origin);
            else
                origin = current;
            origin.Append(location);
            location = origin;
        }
    }
    // Once over HTTPS, never back to plain HTTP.
    if (IsHttps(answer_->GetUxbConfigurationUrl()) && !IsHttps(location)) {
        MIREL_LOG("[CMirelConfigReplacement]Redirect from https to another scheme refused");
        Notify(false);
        return;
    }
    ++redirects_;
    answer_->SetUxbConfigurationUrl(location);
    if (IsFailed(SendHttpRequest())) {
        MIREL_LOG("[CMirelConfigReplacement]Fail to SendHttpRequest");
        Notify(false);
    }
}

bool CMirelConfigReplacement::IsHttps(const MIString& url)
{
    MIString lower = url;
    lower.ToLowerCase();
    return lower.StartsWith(MIString("https://"));
}

bool CMirelConfigReplacement::IsHttp(const MIString& url)
{
    MIString lower = url;
    lower.ToLowerCase();
    return lower.StartsWith(MIString("http://"));
}

MIResult CMirelConfigReplacement::GetSpecificParamFromHeader(HttpTransaction* transaction, MIString& name,
                                                             MIString& value)
{
    if (name.IsEmpty()) {
        MIREL_LOG("[CMirelConfigReplacement]No filter string");
        return E_FAILURE;
    }
    MIREL_LOG("[CMirelConfigReplacement]Filter text is [%S]", name.GetPointer());
    if (!transaction) {
        MIREL_LOG("[CMirelConfigReplacement]No http Transaction");
        return E_FAILURE;
    }
    HttpResponse* response = transaction->GetResponse();
    if (!response) {
        MIREL_LOG("[CMirelConfigReplacement]No http Response");
        return E_FAILURE;
    }
    HttpHeader* header = response->GetHeader();
    if (!header) {
        MIREL_LOG("[CMirelConfigReplacement]No http Header");
        return E_FAILURE;
    }
    std::unique_ptr<Qel::Base::Collection::IEnumerator> values(header->GetFieldValuesN(name));
    if (!values) {
        MIREL_LOG("[CMirelConfigReplacement]Header does not have param.");
        return E_FAILURE;
    }
    const MIString* last = nullptr;
    while (values->MoveNext() == E_SUCCESS) {
        const auto* text = dynamic_cast<const MIString*>(values->GetCurrent());
        if (text) last = text;
    }
    if (!last) {
        MIREL_LOG("[CMirelConfigReplacement]Fail to get content type");
        return E_FAILURE;
    }
    if (last->IsEmpty()) {
        MIREL_LOG("[CMirelConfigReplacement]No content type string");
        return E_FAILURE;
    }
    MIREL_LOG("[CMirelConfigReplacement]http header contains value = [%S]", last->GetPointer());
    value.Append(*last);
    return E_SUCCESS;
}
