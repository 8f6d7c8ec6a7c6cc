// The view manager between the engine and the views: the engine interface,
// completion routing to the open popup and every attached form, the one
// popup, the error message box and the download bookkeeping.

#include "view/MirelViewManager.h"

#include <algorithm>
#include <cmath>

#include "CMirelEngInterface.h"
#include "agent/CMirelNetBdConnection.h"
#include "agent/MirelAgentWire.h"
#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "protocol/CMirelReqAppBase.h"
#include "response/CMirelRespXmlBase.h"
#include "response/CMirelRespXmlGetNotification.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewFactory.h"
#include "webota/MirelSignInFollowUp.h"
#include "view/MirelViewLog.h"
#include "widget/MirelNotificationPopupManager.h"

#include "Qel/App/PackageManager.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/Frame.h"

namespace {
int agentClientPort = MirelAgentWire::CLIENT_PORT;
int agentPort = MirelAgentWire::AGENT_PORT;
}  // namespace

void MirelViewManager::SetAgentLinkPorts(int clientPort, int agentPortNumber)
{
    agentClientPort = clientPort;
    agentPort = agentPortNumber;
}

MIResult MirelViewManager::CreateEngInterface()
{
    if (engine_) return E_SUCCESS;
    engine_.reset(new CMirelEngInterface());
    engine_->GetBDConnection()->SetPorts(agentClientPort, agentPort);
    result r = engine_->Construct();
    if (!IsFailed(r)) r = engine_->AppendInterfaceCb(this);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        engine_.reset();
        return r;
    }
    engine_->SubscribeTransactionProgress(this);
    signInFollowUp_.reset(new MirelSignInFollowUp());
    if (IsFailed(signInFollowUp_->Construct(engine_.get()))) signInFollowUp_.reset();
    engine_->RequestBdPendingJobs();
    return E_SUCCESS;
}

bool MirelViewManager::AgentLinkAvailable()
{
    CMirelNetBdConnection* link = engine_ ? engine_->GetBDConnection() : nullptr;
    if (link == nullptr || link->OpenLink()) return true;
    OpenErrorMessageBox(ERROR_AGENT_LINK_BUSY, MIString());
    return false;
}

MIResult MirelViewManager::SendRequest(EMirelInterfaceType type, CMirelReqBase* request)
{
    if (request == nullptr || !engine_) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    result r = engine_->SendRequest(type, request);
    if (IsFailed(r)) {
        // Sent through a port another program holds, the agent's answers
        // would go to that program: the user learns why nothing starts.
        CMirelNetBdConnection* link = engine_->GetBDConnection();
        if (type == EMirelInterface_App && link != nullptr && !link->IsLinkOpen())
            OpenErrorMessageBox(ERROR_AGENT_LINK_BUSY, MIString());
        MIREL_VIEW_FAILED(r);
        return r;
    }
    if (type == EMirelInterface_App) {
        auto* app = static_cast<CMirelReqAppBase*>(request);
        int id = app->GetTransactionId();
        AddProductIdByTransactionId(id, app->GetProductId());
        iconPaths_[id] = app->GetIconPath();
        contentSizes_[id] = app->contentSize;
        installSizes_[id] = 0.0;
    }
    return E_SUCCESS;
}

MIResult MirelViewManager::CancelRequest(int transactionId)
{
    RemoveShareIconFile(transactionId);
    RemoveProductIdByTransactionId(transactionId);
    MIREL_VIEW_REQUIRE(engine_);
    MIREL_VIEW_TRY(engine_->CancelRequest(transactionId));
    return E_SUCCESS;
}

MIResult MirelViewManager::AbandonRequest(int transactionId)
{
    MIREL_VIEW_REQUIRE(engine_);
    return engine_->AbandonRequest(transactionId);
}

void MirelViewManager::StopWaiting()
{
    std::vector<MirelFormBase*> forms = FormsOnFrame();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if ((*it)->ProcessingCount() > 0) {
            (*it)->StopWaiting();
            return;
        }
    }
    // No form counts a wait: the popup goes all the same.
    ClosePopup(MIREL_POPUP_WAIT);
}

void MirelViewManager::RequestBdPendingJobs()
{
    if (engine_) engine_->RequestBdPendingJobs();
}

void MirelViewManager::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr || type == EMirelInterface_Upgrade) return;
    if (type == EMirelInterface_Xml) {
        initialRequestSucceeded_ = true;
        auto* reply = static_cast<CMirelRespXmlBase*>(response);
        if (reply->GetReturnCode() == 0 && reply->GetErrorCode() == 0) {
            if (reply->GetFunctionId() == EMirelXmlFunction_checkAppUpgrade) {
                FillCheckAppUpgradeForm(reply);
            } else if (reply->GetFunctionId() == EMirelXmlFunction_getNotification) {
                MIREL_LOG("[MirelView] getNotification received");
                notificationManager_.reset(new MirelNotificationPopupManager());
                notificationManager_->SetNotificationType(notificationFlags_);
                notificationManager_->FillGetNotificationForm(reply);
            }
        }
    }
    if (type == EMirelInterface_App) {
        int id = response->GetTransactionId();
        RemoveShareIconFile(id);
        RemoveProductIdByTransactionId(id);
        RequestBdPendingJobs();
    }
    if (type == EMirelInterface_Error) NoteUnconfirmedChange(*response);
    if (popup_ != nullptr) popup_->RequestComplete(type, response);
    // Every attached form once, in attachment order; forms attached or
    // detached by a callback are taken into account, and one detaching
    // itself does not make the next one miss the completion.
    std::vector<MirelFormBase*> called;
    for (;;) {
        auto next = std::find_if(formCbList_.begin(), formCbList_.end(), [&](MirelFormBase* form) {
            return std::find(called.begin(), called.end(), form) == called.end();
        });
        if (next == formCbList_.end()) break;
        MirelFormBase* form = *next;
        called.push_back(form);
        form->RequestComplete(type, response);
    }
    if (type == EMirelInterface_Error) EndFailedDownload(*response);
}

void MirelViewManager::NoteUnconfirmedChange(CMirelRespBase& response)
{
    auto* error = dynamic_cast<CMirelRespErrorBase*>(&response);
    if (error == nullptr || !IsOutcomeUnknown(error->GetErrCode())) return;
    // Only a change the screen (or its popup) asked for: one sent in the
    // background leaves the lists alone.
    const int id = response.GetTransactionId();
    MirelFormBase* top = CurrentForm();
    if ((top != nullptr && top->ContainsExpectedTransactionId(id)) ||
        (popup_ != nullptr && popup_->ContainsExpectedTransactionId(id)))
        unconfirmedChangeForm_ = top;
}

void MirelViewManager::EndFailedDownload(CMirelRespBase& response)
{
    const int id = response.GetTransactionId();
    if (productIds_.count(id) == 0) return;
    MIREL_LOG("[MirelView] Download of %s ended failed", productIds_[id].ToUtf8().c_str());
    RemoveShareIconFile(id);
    RemoveProductIdByTransactionId(id);
    // The screens show the product as before the download; a stop (a
    // cancel or pause the agent carried out) is no failure to announce.
    RefreshAllViews();
    auto* error = dynamic_cast<CMirelRespErrorBase*>(&response);
    if (error == nullptr || error->GetErrCode() != EMirelLocalError_Aborted)
        OpenErrorMessageBox(ERROR_DOWNLOAD_FAILED, MIString());
}

void MirelViewManager::ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int value)
{
    if (type == EMirelProgress_AgentNotice) {
        if (value == 256) {
            OpenErrorMessageBox(0xFF02, MIString());
            return;
        }
        if (value == 257) {
            EmergencyInstallDravik();
            return;
        }
        if (value == 255) {
            InstallDravik();
            return;
        }
    } else {
        int id = TransactionIdByProductId(productId);
        if (id != -1) {
            scaledProgress_[id] = type <= EMirelProgress_Installing ? value : 0;
            requestStatus_[id] = type == EMirelProgress_Downloading ? 1 : type == EMirelProgress_Installing ? 6 : 0;
        }
    }
    if (value < 0 || value > 100) return;
    if (popup_ != nullptr) popup_->ReportAppDownloadProgress(type, productId, value);
    if (MirelFormBase* form = CurrentForm()) form->ReportAppDownloadProgress(type, productId, value);
}

void MirelViewManager::ReportPendingJobs(Qel::Base::Collection::ArrayList* jobs)
{
    if (jobs == nullptr) return;
    std::map<int, MIString> oldProducts = productIds_;
    std::map<int, int> oldProgress = scaledProgress_;
    RemoveAllProductIdByTransactionId();
    for (int i = 0; i < jobs->GetCount(); ++i) {
        auto* job = dynamic_cast<CMirelReqAppBase*>(jobs->GetAt(i));
        if (job == nullptr) continue;
        int status = static_cast<int>(job->reqStatus);
        int progress = 0;
        if (status == 4 || status == 9 || status == 11) {
            progress = job->downloadPercentage / 2;
        } else {
            for (const auto& entry : oldProducts) {
                if (entry.second == job->GetProductId()) {
                    progress = oldProgress.count(entry.first) ? oldProgress[entry.first] : 0;
                    break;
                }
            }
        }
        int id = job->GetTransactionId();
        AddProductIdByTransactionId(id, job->GetProductId());
        requestStatus_[id] = static_cast<signed char>(status);
        contentSizes_[id] = job->contentSize;
        installSizes_[id] = static_cast<double>(job->installSize);
        scaledProgress_[id] = progress;
        iconPaths_[id] = job->GetIconPath();
    }
    RefreshCurrentView();
}

// ---- popups ----

MIResult MirelViewManager::OpenPopup(int popupId, const MirelViewParam* params)
{
    MirelPopupBase* created = MirelViewFactory::CreatePopupN(popupId);
    MIREL_VIEW_REQUIRE(created);
    if (params != nullptr) created->SetViewParam(*params);
    result r = created->Create();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete created;
        if (popupId != MIREL_POPUP_ERROR) OpenErrorMessageBox(0xFF0B, MIString());
        return r;
    }
    if (popup_ != nullptr) ClosePopup(MIREL_POPUP_ANY);
    r = created->Load();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete created;
        return r;
    }
    r = created->SetShowState(true);
    if (!IsFailed(r)) r = created->Show();
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        delete created;
        return r;
    }
    popup_ = created;
    return E_SUCCESS;
}

MIResult MirelViewManager::ClosePopup(int popupId)
{
    if (popup_ == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    int id = popup_->PopupId();
    int value = popup_->ReturnValue();
    if (popupId != MIREL_POPUP_ANY && popupId != id) return E_FAILURE;
    // The popup may be closing itself from one of its own callbacks: hide
    // it now and delete it in a later turn of the main loop.
    MirelPopupBase* closed = popup_;
    popup_ = nullptr;
    lastClosedId_ = id;
    lastClosedValue_ = value;
    closed->SetShowState(false);
    closedPopups_.push_back(closed);
    PostRelease();
    MirelFormBase* form = CurrentForm();
    if (form == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    form->Refresh();
    form->OnPopupClosed(id, value);
    return E_SUCCESS;
}

void MirelViewManager::PostRelease()
{
    if (releasePosted_) return;
    CMirelUtil* util = CMirelUtil::GetInstance();
    releasePosted_ = util != nullptr && util->SendUserEvent(MIREL_EVENT_RELEASE_POPUPS, nullptr) == E_SUCCESS;
}

void MirelViewManager::ReleaseClosedPopups()
{
    retiredReplacement_.reset();
    retiredPackageManager_.reset();
    std::vector<MirelPopupBase*> doomed;
    doomed.swap(closedPopups_);
    for (MirelPopupBase* popup : doomed) delete popup;
}

MIResult MirelViewManager::OpenErrorMessageBox(int code, const MIString& text)
{
    MIREL_LOG("[MirelView] Error: %d", code);
    MirelViewParam params;
    params.AddParam(MIREL_PARAM_ERROR_CODE, code);
    if (!text.IsEmpty()) params.AddParam(MIREL_PARAM_ERROR_TEXT, text);
    result r = OpenPopup(MIREL_POPUP_ERROR, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

// ---- download bookkeeping ----

void MirelViewManager::AddProductIdByTransactionId(int id, const MIString& productId)
{
    productIds_[id] = productId;
    requestStatus_[id] = 0;
    contentSizes_[id] = 0.0;
    installSizes_[id] = 0.0;
    scaledProgress_[id] = 0;
    iconPaths_[id] = MIString("dummy");
}

void MirelViewManager::RemoveProductIdByTransactionId(int id)
{
    productIds_.erase(id);
    requestStatus_.erase(id);
    contentSizes_.erase(id);
    installSizes_.erase(id);
    scaledProgress_.erase(id);
    iconPaths_.erase(id);
}

void MirelViewManager::RemoveAllProductIdByTransactionId()
{
    productIds_.clear();
    requestStatus_.clear();
    contentSizes_.clear();
    installSizes_.clear();
    scaledProgress_.clear();
    iconPaths_.clear();
}

MIString MirelViewManager::ProductIdByTransactionId(int id) const
{
    auto it = productIds_.find(id);
    return it == productIds_.end() ? MIString() : it->second;
}

int MirelViewManager::TransactionIdByProductId(const MIString& productId) const
{
    for (const auto& entry : productIds_)
        if (entry.second == productId) return entry.first;
    return -1;
}

bool MirelViewManager::ContainsProductIdByTransactionId(const MIString& productId) const
{
    return TransactionIdByProductId(productId) != -1;
}

int MirelViewManager::ScaledProgress(const MIString& productId) const
{
    auto it = scaledProgress_.find(TransactionIdByProductId(productId));
    return it == scaledProgress_.end() ? 0 : it->second;
}

int MirelViewManager::RequestStatus(const MIString& productId) const
{
    auto it = requestStatus_.find(TransactionIdByProductId(productId));
    return it == requestStatus_.end() ? -1 : it->second;
}

void MirelViewManager::RemoveShareIconFile(int id)
{
    auto it = iconPaths_.find(id);
    if (it == iconPaths_.end() || it->second.IsEmpty()) return;
    MIString name;
    if (IsFailed(MirelViewUtil::GetFileNameFromPath(it->second, name)) || name.IsEmpty()) return;
    MIString path = MIString("/Home/Share/Icons/") + name;
    if (IsFailed(Qel::Io::File::Remove(path))) MIREL_LOG("[MIREL] Error remove icon [%s]", path.ToUtf8().c_str());
}

MIResult MirelViewManager::GetTotalAndMaxContentSize(long long& total, long long& max) const
{
    long long sum = 0;
    long long biggest = 0;
    for (const auto& entry : contentSizes_) {
        auto install = installSizes_.find(entry.first);
        if (install == installSizes_.end()) continue;
        double content = entry.second;
        double installSize = install->second;
        if (installSize > 0) {
            sum = static_cast<long long>(static_cast<double>(sum) + installSize +
                                         std::trunc(installSize / 100 * 5) + 1048576);
        } else {
            sum += MirelFormBase::InstallSpaceWithoutInstallSize(content);
        }
        if (content > static_cast<double>(biggest)) biggest = static_cast<long long>(content);
    }
    total = sum;
    max = biggest;
    return E_SUCCESS;
}
