#include "view/MirelViewBase.h"

#include <algorithm>
#include <memory>

#include "config/CMirelConfiguration.h"
#include "net/CMirelPushManager.h"
#include "protocol/CMirelReqImgBase.h"
#include "protocol/CMirelReqXmlRegisterWebOTAService.h"
#include "protocol/CMirelReqXmlDeRegisterWebOTAService.h"
#include "response/CMirelRespXmlBase.h"
#include "response/CMirelRespXmlLogin.h"
#include "util/CMirelUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "webota/MirelSignInFollowUp.h"
#include "util/MirelViewUtil.h"


namespace {

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

bool Succeeded(const CMirelRespXmlBase& response)
{
    return response.GetReturnCode() == 0 && response.GetErrorCode() == 0;
}

}  // namespace

MirelViewBase::MirelViewBase() = default;

MirelViewBase::~MirelViewBase()
{
    GiveWayImageRequests();
    RemoveAllImageRequests();
    CancelAllExpectedTransactions();
    expected_.clear();
    delete kept_;
    kept_ = nullptr;
    if (pushObserver_) {
        if (CMirelPushManager* push = CMirelPushManager::GetInstance()) push->RemovePushManagerObserver(*this);
    }
}

void MirelViewBase::KeepResponse(CMirelRespBase* response)
{
    if (kept_ != response) delete kept_;
    kept_ = response;
}

MIResult MirelViewBase::Load()
{
    SetShowRetrieving(true);
    result r = SendInitialRequest();
    if (IsFailed(r)) {
        SetShowRetrieving(false);
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

bool MirelViewBase::ContainsExpectedTransactionId(int id) const
{
    return std::find(expected_.begin(), expected_.end(), id) != expected_.end();
}

void MirelViewBase::RemoveExpectedTransactionId(int id)
{
    auto it = std::find(expected_.begin(), expected_.end(), id);
    if (it != expected_.end()) expected_.erase(it);
    waitedFor_.erase(std::remove(waitedFor_.begin(), waitedFor_.end(), id), waitedFor_.end());
}

void MirelViewBase::StopWaiting()
{
    std::vector<int> ids;
    ids.swap(waitedFor_);
    EndProcessing();
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    for (int id : ids) {
        // Its completion follows and is handled as every error is.
        if (ContainsExpectedTransactionId(id) && IsFailed(manager->AbandonRequest(id)))
            MIREL_LOG("[MirelView] The request waited for (%d) was not running", id);
    }
}

void MirelViewBase::PrintExpectedTransactionList() const
{
    for (int id : expected_) MIREL_LOG("[MirelView] Expected transaction: %d", id);
}

void MirelViewBase::CancelAllExpectedTransactions()
{
    std::vector<int> ids;
    ids.swap(expected_);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    for (int id : ids) manager->CancelRequest(id);
}

MIResult MirelViewBase::Clean()
{
    CleanControls();
    Redraw();
    errorShown_ = false;
    KeepResponse(nullptr);
    ResetExpectedTransactionId();
    RemoveAllImageRequests();
    return E_SUCCESS;
}

MIResult MirelViewBase::Refresh()
{
    Redraw();
    return SendImageRequest();
}

MIResult MirelViewBase::FillFormError(CMirelRespXmlBase* response)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    if (response == nullptr) return E_FAILURE;
    return manager->OpenErrorMessageBox(response->GetErrorCode(), MIString());
}

MIResult MirelViewBase::SendRequest(EMirelInterfaceType type, CMirelReqBase* request)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (manager == nullptr || util == nullptr || request == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    int id = util->GenerateUniqueTransactionId();
    request->SetTransactionId(id);
    MIREL_VIEW_TRY(manager->SendRequest(type, request));
    lastSent_ = id;
    if (type == EMirelInterface_Xml) {
        AddExpectedTransactionId(id);
        if (ShowsProcessing()) waitedFor_.push_back(id);
        errorShown_ = false;
    }
    return E_SUCCESS;
}

void MirelViewBase::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr) return;
    int id = response->GetTransactionId();
    imagesUnderWay_.erase(id);
    switch (type) {
    case EMirelInterface_Xml:
        if (!ContainsExpectedTransactionId(id)) return;
        HandleXmlCompletion(static_cast<CMirelRespXmlBase*>(response));
        break;
    case EMirelInterface_Img: {
        auto* image = static_cast<CMirelRespImgBase*>(response);
        if (!image->GetImgPath().IsEmpty()) FillImage(image);
        break;
    }
    case EMirelInterface_App: {
        auto* app = static_cast<CMirelRespAppBase*>(response);
        if (!app->GetAppPath().IsEmpty()) FillDownload(app);
        break;
    }
    case EMirelInterface_Error:
        if (!ContainsExpectedTransactionId(id)) return;
        SetShowProcessing(false);
        SetShowRetrieving(false);
        RemoveExpectedTransactionId(id);
        FillError(static_cast<CMirelRespErrorBase*>(response));
        break;
    default:
        break;
    }
}

void MirelViewBase::HandleXmlCompletion(CMirelRespXmlBase* response)
{
    SetShowProcessing(false);
    SetShowRetrieving(false);
    RemoveExpectedTransactionId(response->GetTransactionId());
    CMirelConfiguration* config = Config();
    EMirelXmlFunctionId function = response->GetFunctionId();
    if (Succeeded(*response)) {
        if (config && function == EMirelXmlFunction_registerWebOTAService) config->SetWebOTADownloadEnabled(true);
        if (config && function == EMirelXmlFunction_deregisterWebOTAService) config->SetWebOTADownloadEnabled(false);
        FillForm(response);
    } else {
        FillFormError(response);
    }

    // What follows a sign-in runs in the background, whatever this view does next.
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelSignInFollowUp* followUp = manager ? manager->SignInFollowUp() : nullptr;
    if (followUp == nullptr) return;
    if (function == EMirelXmlFunction_login && (response->GetErrorCode() == 0 || response->GetErrorCode() == 3010))
        followUp->Start(static_cast<CMirelRespXmlLogin*>(response)->GetPushSvcYn());
    else if (function == EMirelXmlFunction_joinRegister)
        followUp->Start(2);
}

// ---- image queue ----

MIString MirelViewBase::ImagePathAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(imagePaths_.size())) return MIString();
    return imagePaths_[static_cast<std::size_t>(index)];
}

void MirelViewBase::AddImageRequest(const MIString& url)
{
    imageUrls_.push_back(url);
    imagePaths_.push_back(MIString());
}

MIResult MirelViewBase::InsertImageRequestAt(const MIString& url, int index)
{
    if (index < 0 || index > static_cast<int>(imageUrls_.size())) return E_OUT_OF_RANGE;
    imageUrls_.insert(imageUrls_.begin() + index, url);
    imagePaths_.insert(imagePaths_.begin() + index, MIString());
    return E_SUCCESS;
}

MIResult MirelViewBase::SetImageRequestAt(const MIString& url, int index)
{
    if (index < 0 || index >= static_cast<int>(imageUrls_.size())) return E_OUT_OF_RANGE;
    imageUrls_[static_cast<std::size_t>(index)] = url;
    imagePaths_[static_cast<std::size_t>(index)] = MIString();
    return E_SUCCESS;
}

MIResult MirelViewBase::RegisterImagePath(const MIString& path, int index)
{
    if (index < 0 || index >= static_cast<int>(imagePaths_.size())) return E_OUT_OF_RANGE;
    imagePaths_[static_cast<std::size_t>(index)] = path;
    return E_SUCCESS;
}

void MirelViewBase::RemoveAllImageRequests()
{
    imageUrls_.clear();
    imagePaths_.clear();
}

int MirelViewBase::FindImageUrlIndex(const MIString& path) const
{
    std::vector<int> indexes = ImageUrlIndexes(path);
    return indexes.empty() ? -1 : indexes.front();
}

std::vector<int> MirelViewBase::ImageUrlIndexes(const MIString& path) const
{
    std::vector<int> indexes;
    MIString name;
    if (IsFailed(MirelViewUtil::GetFileNameFromPath(path, name))) return indexes;
    for (std::size_t i = 0; i < imageUrls_.size(); ++i) {
        if (imageUrls_[i].IsEmpty()) continue;
        MIString urlName;
        if (IsFailed(MirelViewUtil::GetFileNameFromPath(imageUrls_[i], urlName))) continue;
        if (urlName.Equals(name, false)) indexes.push_back(static_cast<int>(i));
    }
    return indexes;
}

MIResult MirelViewBase::SendImageRequest()
{
    if (imageUrls_.empty()) return E_SUCCESS;
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    for (int i = static_cast<int>(imageUrls_.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(imageUrls_.size())) continue;
        MIString url = imageUrls_[static_cast<std::size_t>(i)];
        if (url.IsEmpty() || !imagePaths_[static_cast<std::size_t>(i)].IsEmpty()) continue;
        // Rows that show the same picture share one request.
        bool asked = false;
        for (const auto& underWay : imagesUnderWay_) asked = asked || underWay.second == url;
        if (asked) continue;
        CMirelReqImgBase request(url, 0);
        MIREL_VIEW_TRY(SendRequest(EMirelInterface_Img, &request));
        imagesUnderWay_[request.GetTransactionId()] = url;
    }
    return E_SUCCESS;
}

void MirelViewBase::GiveWayImageRequests()
{
    std::map<int, MIString> underWay;
    underWay.swap(imagesUnderWay_);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    for (const auto& request : underWay) manager->CancelRequest(request.first);
}

MIResult MirelViewBase::FillImage(CMirelRespImgBase* response)
{
    MIString path = response->GetImgPath();
    std::vector<int> indexes = ImageUrlIndexes(path);
    for (int index : indexes) RegisterImagePath(path, index);
    if (!indexes.empty()) Redraw();
    return E_SUCCESS;
}

Qel::Graphics::Bitmap* MirelViewBase::LoadBitmapByUrl(const MIString& url, MirelBitmapId defaultId, bool& loaded)
{
    CMirelConfiguration* config = Config();
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    if (config == nullptr || repository == nullptr) return nullptr;
    loaded = false;
    MIString name;
    // A product without a picture of its own shows the default one.
    if (url.IsEmpty() || IsFailed(MirelViewUtil::GetFileNameFromPath(url, name)) || name.IsEmpty())
        return repository->BitmapById(defaultId);
    MIString path = config->GetImgFolder() + name;
    Qel::Graphics::Bitmap* bitmap = repository->CreateBitmapN(path);
    if (bitmap != nullptr) {
        int index = FindImageUrlIndex(path);
        if (index >= 0) RegisterImagePath(path, index);
        loaded = true;
        return bitmap;
    }
    loaded = false;
    return repository->BitmapById(defaultId);
}

// ---- web-purchase push registration ----

MIResult MirelViewBase::SendRegisterWebOTAServiceRequest()
{
    CMirelReqXmlRegisterWebOTAService request;
    if (!MirelSignInFollowUp::MakeRegisterRequest(request)) return E_FAILURE;
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelViewBase::SendDeregisterWebOTAServiceRequest()
{
    CMirelPushManager* push = CMirelPushManager::GetInstance();
    MIString regId = push ? push->GetPushRegisterId() : MIString();
    if (regId.IsEmpty()) return E_FAILURE;
    CMirelReqXmlDeRegisterWebOTAService request;
    request.SetFunctionId(EMirelXmlFunction_deregisterWebOTAService);
    request.SetRegId(regId);
    return SendRequest(EMirelInterface_Xml, &request);
}

void MirelViewBase::WatchPushRegistration()
{
    CMirelPushManager* push = CMirelPushManager::GetInstance();
    if (push && push->AddPushManagerObserver(*this) == E_SUCCESS) pushObserver_ = true;
}
