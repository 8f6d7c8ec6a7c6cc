#include "webota/CMirelWebOTAHelper.h"

#include "CMirelEngInterface.h"
#include "agent/CMirelNetBdConnection.h"
#include "app/Mirel.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "net/CMirelPushManager.h"
#include "protocol/CMirelReqAppBase.h"
#include "protocol/CMirelReqXmlDownloadUri.h"
#include "protocol/CMirelReqXmlDownloadUriEx.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "response/CMirelRespXmlDownloadUri.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Security/Identity/IdentityInfo.h"

using Qel::Base::String;

namespace {

CMirelWebOTAHelper* instance = nullptr;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

int NextTransactionId()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->GenerateUniqueTransactionId() : 0;
}

String Value(Qel::Base::Collection::HashMap& map, const char* key, bool& found)
{
    String name(key);
    const auto* value = dynamic_cast<const String*>(map.GetValue(name));
    found = value != nullptr;
    return value ? *value : String();
}

void ShowError(int code)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (manager->CurrentPopup() != nullptr) manager->ClosePopup(MIREL_POPUP_ANY);
    manager->OpenErrorMessageBox(code, String());
}

bool Succeeded(const CMirelRespXmlBase& response)
{
    return response.GetReturnCode() == 0 && response.GetErrorCode() == 0;
}

}  // namespace

CMirelWebOTAHelper* CMirelWebOTAHelper::GetInstance()
{
    if (instance == nullptr) {
        auto* created = new CMirelWebOTAHelper();
        if (IsFailed(created->Construct())) {
            delete created;
            return nullptr;
        }
        instance = created;
    }
    return instance;
}

void CMirelWebOTAHelper::RemoveInstance()
{
    delete instance;
    instance = nullptr;
}

CMirelWebOTAHelper::~CMirelWebOTAHelper()
{
    if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->RemovePushEventObserver(*this);
    if (engine_ != nullptr && registered_ && MirelViewManager::Existing() != nullptr &&
        MirelViewManager::Existing()->EngInterface() == engine_)
        engine_->ReleaseInterfaceCb(this);
    transactions_.clear();
    details_.clear();
    queue_.clear();
    StopTimer();
}

MIResult CMirelWebOTAHelper::SetMirelEngInterface(CMirelEngInterface* engine)
{
    if (engine == nullptr) return E_FAILURE;
    if (engine_ == engine && registered_) return E_SUCCESS;
    engine_ = engine;
    result r = engine_->AppendInterfaceCb(this);
    registered_ = !IsFailed(r);
    return r;
}

bool CMirelWebOTAHelper::DequeueProductId(MIString& productId)
{
    if (queue_.empty()) return false;
    productId = queue_.front();
    queue_.pop_front();
    return true;
}

void CMirelWebOTAHelper::OnPushMessageReceived(const Qel::Messaging::PushMessage& message)
{
    String text = message.GetText();
    if (text.IsEmpty()) return;
    ProcessPushMessage(CMirelUtil::GetParsedPushAppData(text));
}

void CMirelWebOTAHelper::ProcessPushMessage(Qel::Base::Collection::HashMap* map)
{
    if (map == nullptr) return;
    std::unique_ptr<Qel::Base::Collection::HashMap> owned(map);
    bool found = false;
    String type = Value(*map, "requestType", found);
    // Recognised as at start-up (any letter case), so a push that started
    // the web-purchase mode always gets the timer that ends it.
    if (found && type.Equals(String("WebOTADL"), false)) {
        StartTimer();
        String productId = Value(*map, "productID", found);
        if (!found) {
            MIREL_LOG("[MIREL][WEBOTA] No Product ID");
        } else {
            Mirel* app = Mirel::Running();
            if (app != nullptr && !app->IsForeground()) {
                if (Qel::App::AppManager* apps = Qel::App::AppManager::GetInstance())
                    apps->LaunchApplication(String(MirelViewManager::MIREL_APP_ID), nullptr);
            }
            String account = Value(*map, "accountName", found);
            String deviceAccount;
            Qel::Security::Identity::IdentityInfo::GetValue(1, deviceAccount);
            if (!found || deviceAccount.IsEmpty() || !(account == deviceAccount)) {
                accountMismatch_ = true;
            } else {
                EnqueueProductId(productId);
                result r = SendNextProductDetailsRequest();
                if (IsFailed(r)) MIREL_LOG("[MIREL][WEBOTA] Product request not sent: %s", GetErrorMessage(r));
            }
        }
    }
    map->RemoveAll(true);
}

MIResult CMirelWebOTAHelper::SendNextProductDetailsRequest()
{
    if (engine_ == nullptr) return E_FAILURE;
    if (busy_) return E_IN_PROGRESS;
    if (queue_.empty()) return E_OBJ_NOT_FOUND;
    if (!ready_) return E_FAILURE;
    String agentId(MirelViewManager::DRAVIK_APP_ID);
    CMirelNetBdConnection* link = engine_->GetBDConnection();
    if (!CMirelUtil::IsApplicationRunning(agentId) || link == nullptr || !link->IsDravikAlive()) {
        MIREL_LOG("[MIREL][WEBOTA] Download agent is not running");
        return E_FAILURE;
    }
    CMirelConfiguration* config = Config();
    if (config == nullptr) return E_FAILURE;
    String productId;
    DequeueProductId(productId);
    CMirelReqXmlProductDetails request;
    request.SetFunctionId(EMirelXmlFunction_productDetail);
    request.SetProductId(productId);
    String imei = config->GetImei();
    request.SetImei(imei);
    request.productImgWidth = 256;
    request.productImgHeight = 256;
    request.screenImgWidth = 480;
    request.screenImgHeight = 800;
    int id = NextTransactionId();
    request.SetTransactionId(id);
    result r = engine_->SendRequest(EMirelInterface_Xml, &request);
    if (!IsFailed(r)) {
        transactions_[id] = productId;
        busy_ = true;
    }
    return r;
}

MIString CMirelWebOTAHelper::AppNameFor(const MIString& guid, int contentType)
{
    String name = guid;
    MirelViewUtil::EscapeForFileName(name);
    switch (contentType) {
    case 0: case 2: case 3: case 4: case 8: case 9: case 10: case 11: name.Append(String(".oap")); break;
    case 1: case 6: name.Append(String(".wgt")); break;
    default: break;
    }
    return name;
}

MIResult CMirelWebOTAHelper::SendDownloadUriRequest(CMirelRespXmlProductDetails* details)
{
    CMirelConfiguration* config = Config();
    if (engine_ == nullptr || details == nullptr || config == nullptr) return E_FAILURE;
    String imei = config->GetImei();
    String productId = details->GetProductId();
    int id = NextTransactionId();
    result r;
    if (details->GetLoadType() == 2) {
        CMirelReqXmlDownloadUri request;
        request.SetFunctionId(EMirelXmlFunction_download);
        String orderId = details->GetOrderId();
        String seq("1");
        request.SetOrderId(orderId);
        request.SetOrderItemSeq(seq);
        request.SetProductId(productId);
        request.SetImei(imei);
        request.SetTransactionId(id);
        r = engine_->SendRequest(EMirelInterface_Xml, &request);
    } else {
        CMirelReqXmlDownloadUriEx request;
        request.SetFunctionId(EMirelXmlFunction_downloadEx);
        request.SetProductId(productId);
        request.SetImei(imei);
        request.SetTransactionId(id);
        r = engine_->SendRequest(EMirelInterface_Xml, &request);
    }
    if (IsFailed(r)) {
        busy_ = false;
        return r;
    }
    details_[id].reset(new CMirelRespXmlProductDetails(*details));
    transactions_[id] = productId;
    return E_SUCCESS;
}

MIResult CMirelWebOTAHelper::SendAppDownloadRequest(int transactionId, const MIString& downloadUri)
{
    auto it = details_.find(transactionId);
    if (it == details_.end()) {
        MIREL_LOG("[MIREL][WEBOTA] No product details for the download address");
        return E_OBJ_NOT_FOUND;
    }
    if (engine_ == nullptr) return E_FAILURE;
    const CMirelRespXmlProductDetails& d = *it->second;
    CMirelReqAppBase request;
    String uri = downloadUri, productId = d.GetProductId(), guid = d.GetGuid();
    String name = AppNameFor(guid, d.GetContentType());
    String orderId = d.GetOrderId(), icon = d.GetProductImgUrl(), empty, version = d.GetVersion();
    request.SetAppUri(uri);
    request.SetProductId(productId);
    request.SetAppName(name);
    request.SetContentSize(d.GetRealContentSize());
    request.SetAppId(guid);
    request.SetOrderId(orderId);
    request.SetIconUrl(icon);
    request.SetIconPath(empty);
    request.SetLoadType(d.GetLoadType());
    request.SetContentType(d.GetContentType());
    request.SetInstallSize(static_cast<long>(static_cast<int>(d.GetInstallSize())));
    request.SetAppVersion(version);
    request.SetTransactionId(NextTransactionId());
    return engine_->SendRequest(EMirelInterface_App, &request);
}

void CMirelWebOTAHelper::FinishProduct(int transactionId)
{
    details_.erase(transactionId);
    busy_ = false;
    SendNextProductDetailsRequest();
}

void CMirelWebOTAHelper::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr) return;
    int id = response->GetTransactionId();
    if (transactions_.find(id) == transactions_.end()) return;
    if (type == EMirelInterface_Xml) {
        auto* reply = static_cast<CMirelRespXmlBase*>(response);
        EMirelXmlFunctionId function = reply->GetFunctionId();
        if (function == EMirelXmlFunction_productDetail) {
            if (!Succeeded(*reply)) {
                ShowError(reply->GetErrorCode());
                busy_ = false;
                SendNextProductDetailsRequest();
            } else if (auto* details = dynamic_cast<CMirelRespXmlProductDetails*>(reply)) {
                bool installed = false;
                String installedVersion;
                MirelViewUtil::CheckAppInstalled(details->GetContentType(), details->GetGuid(), installed,
                                                 installedVersion);
                int comparison = 1;
                if (installed) MirelViewUtil::CompareVersionString(details->GetVersion(), installedVersion, comparison);
                if (!installed || comparison > 0) {
                    SendDownloadUriRequest(details);
                } else {
                    MIREL_LOG("[MIREL][WEBOTA] Already installed");
                    busy_ = false;
                }
            } else {
                busy_ = false;
            }
        } else if (function == EMirelXmlFunction_download || function == EMirelXmlFunction_downloadEx) {
            if (Succeeded(*reply)) {
                if (auto* uri = dynamic_cast<CMirelRespXmlDownloadUri*>(reply)) SendAppDownloadRequest(id, uri->GetDownloadUri());
            } else {
                MIREL_LOG("[MIREL][WEBOTA] Failed to get download uri.");
                ShowError(reply->GetErrorCode());
            }
            FinishProduct(id);
        }
    } else if (type == EMirelInterface_Error) {
        details_.erase(id);
        ShowError(static_cast<int>(static_cast<CMirelRespErrorBase*>(response)->GetErrCode()));
        busy_ = false;
        SendNextProductDetailsRequest();
    }
    transactions_.erase(id);
}

void CMirelWebOTAHelper::StartTimer()
{
    if (!timer_) {
        timer_.reset(new Qel::Base::Runtime::Timer());
        if (IsFailed(timer_->Construct(*this))) {
            timer_.reset();
            return;
        }
    }
    timer_->Start(1000);
}

void CMirelWebOTAHelper::StopTimer()
{
    if (timer_) timer_->Cancel();
    timer_.reset();
}

bool CMirelWebOTAHelper::IsNoPopupOrProcessingPopup() const
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelPopupBase* popup = manager ? manager->CurrentPopup() : nullptr;
    return popup == nullptr || popup->PopupId() == MIREL_POPUP_WEB_OTA_PROCESSING;
}

void CMirelWebOTAHelper::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (accountMismatch_ && IsNoPopupOrProcessingPopup() && manager != nullptr) {
        accountMismatch_ = false;
        if (manager->CurrentPopup() != nullptr) manager->ClosePopup(MIREL_POPUP_ANY);
        MirelViewParam empty;
        manager->OpenPopup(MIREL_POPUP_WEB_OTA_DOWNLOAD_INFO, &empty);
    }
    if (!IsFailed(CheckUnreadPushAndTerminate())) return;
    if (!queue_.empty()) {
        result r = SendNextProductDetailsRequest();
        if (IsFailed(r)) MIREL_LOG("[MIREL][WEBOTA] Product request not sent: %s", GetErrorMessage(r));
    }
    StartTimer();
}

MIResult CMirelWebOTAHelper::CheckUnreadPushAndTerminate()
{
    if (engine_ == nullptr || engine_->GetBDConnection() == nullptr) return E_FAILURE;
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelPushManager* push = CMirelPushManager::GetInstance();
    bool idle = IsNoPopupOrProcessingPopup() && engine_->GetBDConnection()->GetRequestCountInQueue(0, false) == 0 &&
                queue_.empty() && !busy_ && (push == nullptr || push->GetUnreadPushMessageCount() == 0);
    if (!idle) {
        if (manager != nullptr && manager->CurrentPopup() == nullptr) {
            MirelViewParam empty;
            manager->OpenPopup(MIREL_POPUP_WEB_OTA_PROCESSING, &empty);
        }
        return E_FAILURE;
    }
    CMirelConfiguration* config = Config();
    if (config == nullptr || config->GetStartupMode() != MIREL_START_MODE_WEB_OTA_DOWNLOAD) {
        if (timer_) timer_->Cancel();
        if (manager != nullptr && manager->CurrentPopup() != nullptr &&
            manager->CurrentPopup()->PopupId() == MIREL_POPUP_WEB_OTA_PROCESSING)
            manager->ClosePopup(MIREL_POPUP_WEB_OTA_PROCESSING);
        return E_SUCCESS;
    }
    MIREL_LOG("[MIREL][WEBOTA] Request Terminate on Web OTA mode");
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (app == nullptr) return E_FAILURE;
    if (terminatePending_) {
        if (timer_) timer_->Cancel();
        app->Terminate();
    } else {
        terminatePending_ = true;
        if (timer_) timer_->Start(1000);
    }
    return E_SUCCESS;
}

MIResult CMirelWebOTAHelper::CancelRequest(int transactionId)
{
    if (engine_ == nullptr) return E_FAILURE;
    transactions_.erase(transactionId);
    details_.erase(transactionId);
    return engine_->CancelRequest(transactionId);
}
