#include "net/CMirelNetWifiMgr.h"

#include <strings.h>

#include <string>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"

using Qel::Net::Http::HttpSession;
using Qel::Net::Http::HttpTransaction;

const char* const CMirelNetWifiMgr::PROBE_BODY =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<NorwendProtocol deviceModel=\"VK-T7700\" networkType=\"111\" lang=\"EN\" version=\"1.0\">\n"
    "<request id=\"2200\" name=\"countrySearch\" numParam=\"1\" transactionId=\"1\">\n"
    "<param name=\"latestCountryCode\">234</param>\n"
    "</request>\n"
    "</NorwendProtocol>";

namespace {

CMirelConfiguration* Config() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

CMirelNetWifiMgr::CMirelNetWifiMgr(IMirelNetWifiMgrNotifier* notifier)
    : wifi_(new Qel::Net::Wifi::WifiManager()), timer_(new Qel::Base::Runtime::Timer()), notifier_(notifier) {}

CMirelNetWifiMgr::~CMirelNetWifiMgr() {
    wifi_.reset();
    if (timer_) timer_->Cancel();
    timer_.reset();
    DropSession();
}

MIString CMirelNetWifiMgr::HubServiceUrl() {
    CMirelConfiguration* config = Config();
    return config ? config->GetHubUrl() : MIString();
}

void CMirelNetWifiMgr::SetUsingWifi(bool on) {
    CMirelConfiguration* config = Config();
    if (config) config->SetUsingWifi(on);
}

MIResult CMirelNetWifiMgr::Construct() {
    state_ = STATE_IDLE;
    MIResult r = wifi_->Construct(*this);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][WIFI]Wifi manager construction failed: %s", GetErrorMessage(r));
        return r;
    }
    r = timer_->Construct(*this);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][WIFI]Timer construction failed: %s", GetErrorMessage(r));
        return r;
    }
    activated_ = wifi_->IsActivated();
    connected_ = wifi_->IsConnected();
    if (connected_) SetUsingWifi(true);
    return E_SUCCESS;
}

void CMirelNetWifiMgr::OnWifiActivated(result r) {
    if (r == E_SUCCESS) activated_ = true;
    else MIREL_LOG("[MIREL][WIFI]Activation failed: %s", GetErrorMessage(r));
}

void CMirelNetWifiMgr::OnWifiDeactivated(result r) {
    if (r == E_SUCCESS) activated_ = false;
    else MIREL_LOG("[MIREL][WIFI]Deactivation failed: %s", GetErrorMessage(r));
}

void CMirelNetWifiMgr::OnWifiConnected(const Qel::Base::String&, result r) {
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][WIFI]Connection failed: %s", GetErrorMessage(r));
        return;
    }
    SetUsingWifi(true);
    connected_ = true;
    state_ = STATE_IDLE;
    timer_->Cancel();
    if (timer_->Start(CONNECT_DELAY_MS) != E_SUCCESS) MIREL_LOG("[MIREL][WIFI]Timer start failed");
}

void CMirelNetWifiMgr::OnWifiDisconnected() {
    SetUsingWifi(false);
    timer_->Cancel();
    DropSession();
    state_ = STATE_IDLE;
    connected_ = false;
}

void CMirelNetWifiMgr::OnWifiScanCompletedN(const Qel::Base::Collection::IList* list, result) {
    scanCompleted_ = true;
    if (list != nullptr) {
        auto* owned = const_cast<Qel::Base::Collection::IList*>(list);
        owned->RemoveAll(true);
        delete owned;
    }
}

void CMirelNetWifiMgr::DropSession() {
    if (!session_) return;
    if (session_->CloseAllTransactions() != E_SUCCESS) MIREL_LOG("[MIREL][WIFI]Closing the probe failed");
    delete transaction_;
    transaction_ = nullptr;
    session_.reset();
}

void CMirelNetWifiMgr::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    MIREL_LOG("[MIREL][WIFI]Timer, state = %d", state_);
    timer_->Cancel();
    if (state_ == STATE_IDLE) {
        if (!connected_) {
            MIREL_LOG("[MIREL][WIFI]Not connected, check skipped");
            return;
        }
        if (StartCheckingIpRoutable() != E_SUCCESS) {
            MIREL_LOG("[MIREL][WIFI]Probe not sent");
            return;
        }
        state_ = STATE_CHECKING;
    } else if (state_ == STATE_ROUTABLE) {
        if (notifier_) notifier_->NotifyRoutableWifiConnected();
        else MIREL_LOG("[MIREL][WIFI]No notifier");
        MIREL_LOG("[MIREL][WIFI]Access point is routable");
    }
}

MIResult CMirelNetWifiMgr::CreateHttpSession() {
    DropSession();
    std::unique_ptr<HttpSession> session(new HttpSession());
    MIResult r = session->Construct(Qel::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, HubServiceUrl(), nullptr,
                                    Qel::Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
    if (r == E_MAX_EXCEEDED && !sessionRetryUsed_) {
        sessionRetryUsed_ = true;
        state_ = STATE_IDLE;
        if (timer_->Start(SESSION_RETRY_MS) != E_SUCCESS) MIREL_LOG("[MIREL][WIFI]Timer start failed");
        return r;
    }
    if (r != E_SUCCESS) {
        if (r == E_MAX_EXCEEDED) sessionRetryUsed_ = false;
        MIREL_LOG("[MIREL][WIFI]Session failed: %s", GetErrorMessage(r));
        return r;
    }
    session_ = std::move(session);
    return E_SUCCESS;
}

MIResult CMirelNetWifiMgr::StartCheckingIpRoutable() {
    MIResult r = CreateHttpSession();
    if (r != E_SUCCESS) return r;
    std::unique_ptr<HttpTransaction> t(session_->OpenTransactionN());
    if (!t) return E_FAILURE;
    std::string body = PROBE_BODY;
    Qel::Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(body.size()));
    buffer.SetArray(reinterpret_cast<const byte*>(body.data()), 0, static_cast<int>(body.size()));
    buffer.Flip();
    r = t->AddHttpTransactionListener(*this);
    Qel::Net::Http::HttpRequest* request = r == E_SUCCESS ? t->GetRequest() : nullptr;
    if (r == E_SUCCESS && request == nullptr) r = E_FAILURE;
    if (r == E_SUCCESS) r = request->SetUri(HubServiceUrl());
    if (r == E_SUCCESS) r = request->SetMethod(Qel::Net::Http::NET_HTTP_METHOD_POST);
    if (r == E_SUCCESS) r = request->WriteBody(buffer);
    if (r == E_SUCCESS) r = t->Submit();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][WIFI]Probe failed: %s", GetErrorMessage(r));
        return r;
    }
    transaction_ = t.release();
    return E_SUCCESS;
}

void CMirelNetWifiMgr::OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction) {
    bool ok = false;
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (response == nullptr || response->GetHeader() == nullptr) {
        MIREL_LOG("[MIREL][WIFI]Probe has no response");
    } else {
        std::string type;
        for (const auto& field : response->GetHeader()->Fields()) {
            if (strcasecmp(field.first.c_str(), "Content-Type") == 0) type = field.second;
        }
        std::string head = type.substr(0, 8);
        while (!head.empty() && head.front() == ' ') head.erase(0, 1);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        ok = !type.empty() && head == "text/xml" && response->GetHttpStatusCode() == 200;
        if (!ok) MIREL_LOG("[MIREL][WIFI]Probe answer is not the hub's");
    }
    if (session_ && &session == session_.get()) DropSession();
    if (ok) {
        state_ = STATE_ROUTABLE;
        timer_->Cancel();
        timer_->Start(CONNECT_DELAY_MS);
    } else {
        state_ = STATE_IDLE;
    }
}

void CMirelNetWifiMgr::OnTransactionAborted(HttpSession& session, HttpTransaction&, result r) {
    MIREL_LOG("[MIREL][WIFI]Probe aborted: %s", GetErrorMessage(r));
    if (session_ && &session == session_.get()) DropSession();
    state_ = STATE_IDLE;
}
