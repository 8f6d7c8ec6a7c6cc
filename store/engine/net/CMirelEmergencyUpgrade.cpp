#include "net/CMirelEmergencyUpgrade.h"

#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Io/Directory.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"

using Qel::Base::String;
using Qel::Net::Http::HttpSession;
using Qel::Net::Http::HttpTransaction;

const char* const CMirelEmergencyUpgrade::UPGRADE_FOLDER = "/Home/Share/Upgrade";
const char* const CMirelEmergencyUpgrade::PACKAGE_PATH = "/Home/Share/Upgrade/Dravik.oap";

CMirelEmergencyUpgrade::CMirelEmergencyUpgrade(IMirelEngInterfaceProgressObserver* observer) : observer_(observer) {}

CMirelEmergencyUpgrade::~CMirelEmergencyUpgrade() {
    if (session_) {
        session_->CloseAllTransactions();
        delete transaction_;
        session_.reset();
    }
    if (file_ && !finished_) {
        file_.reset();
        Qel::Io::File::Remove(MIString(PACKAGE_PATH));
    }
}

MIResult CMirelEmergencyUpgrade::ReportUpgradeResult(int value) {
    if (observer_ == nullptr) return E_FAILURE;
    MIString appId(CMirelUtil::DRAVIK_APP_ID);
    observer_->ReportAppDownloadProgress(EMirelProgress_AgentNotice, appId, value);
    return E_SUCCESS;
}

MIResult CMirelEmergencyUpgrade::SendUpgradeRequest(const MIString& url, double size) {
    url_ = url;
    expected_ = static_cast<int>(size);
    std::string text = url.ToUtf8();
    std::string host;
    int slashes = 0;
    for (char c : text) {
        if (c == '/') {
            if (++slashes == 3) break;
            continue;
        }
        if (slashes == 2) host.push_back(c);
    }
    host_ = String::FromUtf8(host);
    if (host_.IsEmpty() || InitHttpHeader() != E_SUCCESS || SendHttpRequest() != E_SUCCESS) {
        ReportUpgradeResult(RESULT_FAILED);
        return E_FAILURE;
    }
    return E_SUCCESS;
}

MIResult CMirelEmergencyUpgrade::InitHttpHeader() {
    header_.reset(new Qel::Net::Http::HttpHeader());
    MIResult r = header_->AddField(String("Host"), host_);
    if (r != E_SUCCESS) MIREL_LOG("[MIREL][UPGRADE]Header failed: %s", GetErrorMessage(r));
    return r;
}

MIResult CMirelEmergencyUpgrade::SendHttpRequest() {
    if (session_) {
        session_->CloseAllTransactions();
        delete transaction_;
        transaction_ = nullptr;
        session_.reset();
    }
    std::unique_ptr<HttpSession> session(new HttpSession());
    MIResult r = session->Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_PIPELINING, nullptr, url_, header_.get(),
                                    Qel::Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][UPGRADE]Session failed: %s", GetErrorMessage(r));
        return r;
    }
    std::unique_ptr<HttpTransaction> t(session->OpenTransactionN());
    if (!t) return E_FAILURE;
    r = t->AddHttpTransactionListener(*this);
    Qel::Net::Http::HttpRequest* request = r == E_SUCCESS ? t->GetRequest() : nullptr;
    if (r == E_SUCCESS && request == nullptr) r = E_FAILURE;
    if (r == E_SUCCESS) r = request->SetUri(url_);
    if (r == E_SUCCESS) r = request->SetMethod(Qel::Net::Http::NET_HTTP_METHOD_GET);
    if (r == E_SUCCESS) r = t->Submit();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][UPGRADE]Request failed: %s", GetErrorMessage(r));
        return r;
    }
    transaction_ = t.release();
    session_ = std::move(session);
    return E_SUCCESS;
}

void CMirelEmergencyUpgrade::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& t, int, bool) {
    received_ = 0;
    int status = t.GetResponse() ? static_cast<int>(t.GetResponse()->GetHttpStatusCode()) : 0;
    if (status != 200 && status != 206) {
        // Only a success answer is a package, whatever its content type.
        MIREL_LOG(status == 403 || status == 404 ? "[MIREL][UPGRADE]One-time URL expired, status %d"
                                                 : "[MIREL][UPGRADE]Server error, status %d",
                  status);
        Finish(RESULT_FAILED);
        return;
    }
    MIString folder(UPGRADE_FOLDER);
    for (int attempt = 0; attempt < 4 && !Qel::Io::File::IsFileExist(folder); ++attempt) {
        if (Qel::Io::Directory::Create(folder, true) != E_SUCCESS) MIREL_LOG("[MIREL][UPGRADE]Folder not created");
    }
    file_.reset(new Qel::Io::File());
    if (file_->Construct(MIString(PACKAGE_PATH), String("w+")) != E_SUCCESS) {
        file_.reset();
        Finish(RESULT_FAILED);
    }
}

void CMirelEmergencyUpgrade::OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) {
    if (finished_ || t.GetResponse() == nullptr) return;
    std::unique_ptr<Qel::Base::ByteBuffer> body(t.GetResponse()->ReadBodyN());
    if (!body || !file_) return;
    int length = body->GetLimit();
    if (file_->Write(body->GetPointer(), length) != E_SUCCESS || received_ + length > expected_) {
        MIREL_LOG("[MIREL][UPGRADE]Package not written whole");
        Finish(RESULT_FAILED);
        return;
    }
    received_ += length;
    ReportUpgradeResult(expected_ > 0 ? static_cast<int>(static_cast<long long>(received_) * 100 / expected_) : 0);
}

void CMirelEmergencyUpgrade::OnTransactionCompleted(HttpSession&, HttpTransaction&) {
    if (finished_) return;
    bool whole = file_ && file_->Flush() == E_SUCCESS && received_ == expected_;
    if (!whole) MIREL_LOG("[MIREL][UPGRADE]Package of %d bytes, %d announced", received_, expected_);
    Finish(whole ? RESULT_COMPLETED : RESULT_FAILED);
}

void CMirelEmergencyUpgrade::OnTransactionAborted(HttpSession&, HttpTransaction&, result r) {
    if (finished_) return;
    MIREL_LOG("[MIREL][UPGRADE]Download aborted: %s", GetErrorMessage(r));
    Finish(RESULT_FAILED);
}

void CMirelEmergencyUpgrade::Finish(int value) {
    finished_ = true;
    if (session_) {
        session_->CloseAllTransactions();
        delete transaction_;
        transaction_ = nullptr;
        session_.reset();
    }
    file_.reset();
    if (value != RESULT_COMPLETED) {
        // Nothing half-fetched may be installed.
        Qel::Io::File::Remove(MIString(PACKAGE_PATH));
    }
    ReportUpgradeResult(value);
}
