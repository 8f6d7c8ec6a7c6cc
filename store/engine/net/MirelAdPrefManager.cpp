#include "net/MirelAdPrefManager.h"

#include <cctype>
#include <string>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Security/Identity/IdentityInfo.h"

using Qel::Base::String;
using Qel::Net::Http::HttpSession;
using Qel::Net::Http::HttpTransaction;

const char* const MirelAdPrefManager::DEFAULT_SERVER_URL = "https://optin.advelo.net";

namespace {

// A query value: everything but letters, digits and "-._~" percent-encoded.
std::string QueryValue(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace

MirelAdPrefManager::~MirelAdPrefManager() { DropSession(); }

MIResult MirelAdPrefManager::Construct(IMirelCheckAdPrefEnableObserver* observer) {
    observer_ = observer;
    return E_SUCCESS;
}

MIResult MirelAdPrefManager::GetDeviceId(MIString& out) {
    out = MIString();
    MIResult r = Qel::Security::Identity::IdentityInfo::GetValue(4, out);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][ADPREF]Device id not read: %s", GetErrorMessage(r));
        out = MIString();
    }
    return r;
}

MIString MirelAdPrefManager::Url(const char* pathAndQuery, const MIString& deviceId) const {
    MIString url = serverUrl_;
    url.Append(pathAndQuery);
    url.Append(String::FromUtf8(QueryValue(deviceId.ToUtf8())));
    return url;
}

MIResult MirelAdPrefManager::MakeSendReqeustForOPT(int choice) {
    step_ = ADPREF_STEP_OPT;
    MIString deviceId;
    GetDeviceId(deviceId);
    MIString url = Url(choice == CHOICE_OPT_IN ? "/api/optin?did=" : "/api/optout?did=", deviceId);
    return SendHttpRequest(url);
}

MIResult MirelAdPrefManager::MakeSendReqeustForCheckAdPref() {
    step_ = ADPREF_STEP_CHECK;
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util == nullptr || util->Config() == nullptr) {
        MIREL_LOG("[MIREL][ADPREF]No settings");
        return E_FAILURE;
    }
    MIString deviceId;
    GetDeviceId(deviceId);
    MIString url = Url("/api/checkoptin?did=", deviceId);
    url.Append("&mcc=");
    url.Append(String::FromUtf8(QueryValue(util->Config()->GetMcc().ToUtf8())));
    return SendHttpRequest(url);
}

MIResult MirelAdPrefManager::SendHttpRequest(MIString& url) {
    if (!session_) {
        std::unique_ptr<HttpSession> session(new HttpSession());
        MIResult r = session->Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, url, nullptr,
                                        Qel::Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
        if (r != E_SUCCESS) {
            MIREL_LOG("[MIREL][ADPREF]Session failed: %s", GetErrorMessage(r));
            return r;
        }
        session_ = std::move(session);
    }
    std::unique_ptr<HttpTransaction> t(session_->OpenTransactionN());
    if (!t) {
        MIREL_LOG("[MIREL][ADPREF]No transaction");
        return E_FAILURE;
    }
    MIResult r = t->AddHttpTransactionListener(*this);
    Qel::Net::Http::HttpRequest* request = r == E_SUCCESS ? t->GetRequest() : nullptr;
    if (r == E_SUCCESS && request == nullptr) r = E_FAILURE;
    if (r == E_SUCCESS) r = request->SetUri(url);
    if (r == E_SUCCESS) r = request->SetMethod(Qel::Net::Http::NET_HTTP_METHOD_GET);
    if (r == E_SUCCESS && step_ == ADPREF_STEP_OPT) r = request->MarkChanging();   // writes the choice
    if (r == E_SUCCESS) r = t->Submit();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][ADPREF]Request failed: %s", GetErrorMessage(r));
        return r;
    }
    delete transaction_;
    transaction_ = t.release();
    return E_SUCCESS;
}

MIResult MirelAdPrefManager::CheckResultCode(MIString& body) {
    std::string text = body.ToUtf8();
    std::size_t at = text.find("<optin>");
    if (at == std::string::npos) {
        MIREL_LOG("[MIREL][ADPREF]No opt-in element in the answer");
        serverOptIn_ = false;
        return E_OBJ_NOT_FOUND;
    }
    std::string rest = text.substr(at + 7);
    if (rest.rfind("true", 0) == 0) {
        serverOptIn_ = true;
    } else {
        serverOptIn_ = false;
        if (rest.rfind("false", 0) != 0) MIREL_LOG("[MIREL][ADPREF]Invalid opt-in answer");
    }
    return E_SUCCESS;
}

void MirelAdPrefManager::OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) {
    Qel::Net::Http::HttpResponse* response = t.GetResponse();
    if (response == nullptr) return;
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(response->ReadBodyN());
    if (step_ != ADPREF_STEP_CHECK || response->GetHttpStatusCode() != 200 || response->GetHeader() == nullptr ||
        !bytes) {
        return;
    }
    // Latin-1: each byte is one character.
    MIString body;
    for (int i = 0; i < bytes->GetLimit(); ++i) body.Append(static_cast<mchar>(bytes->GetPointer()[i]));
    CheckResultCode(body);
}

void MirelAdPrefManager::DropSession() {
    if (!session_) return;
    session_->CloseAllTransactions();
    delete transaction_;
    transaction_ = nullptr;
    session_.reset();
}

void MirelAdPrefManager::OnTransactionCompleted(HttpSession& session, HttpTransaction& t) {
    bool ok = t.GetResponse() != nullptr && t.GetResponse()->GetHttpStatusCode() == 200;
    if (session_ && &session == session_.get()) DropSession();
    if (observer_ == nullptr) return;
    if (step_ == ADPREF_STEP_CHECK) {
        observer_->NotifyCheckAdPrefEnableComplete(step_, ok && serverOptIn_);
    } else if (step_ == ADPREF_STEP_OPT) {
        observer_->NotifyCheckAdPrefEnableComplete(step_, ok);
    }
}

void MirelAdPrefManager::OnTransactionAborted(HttpSession& session, HttpTransaction&, result r) {
    MIREL_LOG("[MIREL][ADPREF]Request aborted: %s", GetErrorMessage(r));
    if (session_ && &session == session_.get()) DropSession();
    // A choice whose answer was lost may have been taken: the server is
    // asked what it holds, and that is the answer.
    if (step_ == ADPREF_STEP_OPT && MakeSendReqeustForCheckAdPref() == E_SUCCESS) return;
    if (observer_) observer_->NotifyCheckAdPrefEnableComplete(step_, false);
}
