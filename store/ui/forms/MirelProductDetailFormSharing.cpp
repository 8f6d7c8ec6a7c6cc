// The product page's sharing row and its flow: a Facebook and a Twitter
// button by the store's capability; the store sign-in where the store asks
// for it, the provider's sign-in check or sign-in, the status-update form
// 1042 with the product's link, the post and its result popup. One SNS
// manager per flow.

#include "forms/MirelProductDetailForm.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "net/MirelSnsManager.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Rectangle;
using Qel::Ui::Controls::Button;

namespace {

constexpr int FORM_SNS_UPDATE = 1042;
constexpr result SNS_NOT_SIGNED_IN = 0xA0000786;
constexpr int ROW_HEIGHT = 96;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

}  // namespace

MIResult MirelProductDetailForm::CreateSNSDetail()
{
    CMirelConfiguration* config = Config();
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(repository);
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    MIREL_VIEW_REQUIRE(scroll_);
    const int w = (ClientRect().width - 60) / 2;
    struct Row {
        bool on;
        const char* textId;
        int normal, pressed, actionId;
        Button** stored;
    };
    const Row rows[] = {
        {config->GetFacebookEnabled(), "IDS_DELMA_BUTTON_FACEBOOK", 13008, 13009, ACTION_SHARE_FACEBOOK, &facebookButton_},
        {config->GetTwitterEnabled(), "IDS_DELMA_BUTTON_TWITTER", 13006, 13007, ACTION_SHARE_TWITTER, &twitterButton_},
    };
    int made = 0;
    for (const Row& row : rows) {
        if (!row.on) continue;
        auto* button = new Button();
        result r = button->Construct(Rectangle(24 + (w + 12) * made, contentBottom_, w, 80),
                                     MirelViewUtil::LocalizedString(row.textId));
        if (!IsFailed(r)) {
            Bitmap* normal = repository->BitmapById(row.normal);
            Bitmap* pressed = repository->BitmapById(row.pressed);
            if (normal != nullptr && pressed != nullptr) {
                button->SetNormalBackgroundBitmap(*normal);
                button->SetPressedBackgroundBitmap(*pressed);
            }
            button->SetTextSize(32);
            button->SetActionId(row.actionId);
            button->AddActionEventListener(*this);
            r = scroll_->AddControl(*button);
        }
        if (IsFailed(r)) {
            delete button;
            *row.stored = nullptr;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        *row.stored = button;
        ++made;
    }
    if (made > 0) contentBottom_ += ROW_HEIGHT;
    return E_SUCCESS;
}

void MirelProductDetailForm::EndSnsFlow(const char* why)
{
    facebookPending_ = false;
    twitterPending_ = false;
    snsManager_.reset();
    if (why != nullptr) MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, why);
}

void MirelProductDetailForm::StopWaiting()
{
    if (snsManager_) EndSnsFlow("the user stopped waiting");
    MirelProductDetailFormBase::StopWaiting();
}

bool MirelProductDetailForm::NewSnsManager()
{
    snsManager_.reset(new (std::nothrow) MirelSnsManager(this));
    if (!snsManager_) return false;
    if (IsFailed(snsManager_->Construct())) {
        snsManager_.reset();
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "SnsManager construct failed");
        return false;
    }
    return true;
}

void MirelProductDetailForm::SnsButtonAction()
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) {
        facebookPending_ = false;
        twitterPending_ = false;
        return;
    }
    const SnsProviderID provider = MirelSnsManager::GetSnsServiceProviderIDFromString(snsProviderName_);
    if (config->GetFreeStore()) {
        if (!NewSnsManager()) {
            EndSnsFlow("SnsManager is not allocated");
            return;
        }
        result r = snsManager_->Authenticate(provider);
        if (IsFailed(r)) EndSnsFlow(GetErrorMessage(r));
        return;
    }
    if (!config->GetLoggedIn()) {
        // The flow goes on after the store's sign-in.
        if (IsFailed(Login())) EndSnsFlow("store sign-in failed");
        return;
    }
    SnsSignInCheck(true);
}

void MirelProductDetailForm::SnsSignInCheck(bool fromButton)
{
    if (!fromButton) {
        facebookPending_ = false;
        twitterPending_ = false;
    }
    const SnsProviderID provider = MirelSnsManager::GetSnsServiceProviderIDFromString(snsProviderName_);
    if (!NewSnsManager()) {
        if (fromButton) EndSnsFlow("SnsManager is not allocated");
        else MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "snsmanager is not allocated");
        return;
    }
    result r = snsManager_->IsLoggedIn(provider);
    if (!IsFailed(r)) {
        SetShowProcessing(true);
        return;
    }
    if (r == SNS_NOT_SIGNED_IN) {
        if (fromButton) MIREL_LOG("[MirelView] authentication info doesn't exist");
        r = snsManager_->Authenticate(provider);
    }
    if (IsFailed(r)) EndSnsFlow(GetErrorMessage(r));
}

MIResult MirelProductDetailForm::StackSNSUpdateForm()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelRespXmlProductDetails* detail = ProductDetail();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(detail);
    MirelViewParam params;
    MIREL_VIEW_TRY(params.AddParam(100059, ProductWebLink(detail->GetProductId())));
    MIREL_VIEW_TRY(params.AddParam(100060, snsProviderName_));
    MIREL_VIEW_TRY(params.AddParam(100004, detail->GetProductName()));
    MIREL_VIEW_TRY(params.AddParam(100088, false));
    MIREL_VIEW_TRY(manager->StackForm(FORM_SNS_UPDATE, &params));
    return E_SUCCESS;
}

void MirelProductDetailForm::OnSnsUpdateFormClosed(int value)
{
    if (value != 7034) {
        EndSnsFlow(nullptr);
        return;
    }
    String provider, text;
    if (IsFailed(ViewParam().GetParam(100060, provider))) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "no provider");
        return;
    }
    if (IsFailed(ViewParam().GetParam(100061, text)) || !snsManager_) return;
    result r = snsManager_->UpdateStatusText(MirelSnsManager::GetSnsServiceProviderIDFromString(provider), text);
    if (IsFailed(r)) {
        EndSnsFlow(GetErrorMessage(r));
        return;
    }
    SetShowProcessing(true);
}

void MirelProductDetailForm::NotifySnsManagerLoggedInStatus(MIResult r, bool loggedIn, SnsProviderID provider)
{
    MIREL_LOG("[MirelView][%s][%s] isLoggedIn:%d, serviceProviderID:%d", __func__, GetErrorMessage(r), loggedIn,
              provider);
    SetShowProcessing(false);
    if (IsFailed(r)) {
        snsManager_.reset();
        OpenSNSErrorPopup(r);
        EndSnsFlow(nullptr);
        return;
    }
    if (loggedIn) {
        result s = StackSNSUpdateForm();
        if (IsFailed(s)) EndSnsFlow(GetErrorMessage(s));
        return;
    }
    result a = snsManager_ ? snsManager_->Authenticate(provider) : E_FAILURE;
    if (IsFailed(a)) EndSnsFlow(GetErrorMessage(a));
}

void MirelProductDetailForm::NotifySnsManagerAuthenticated(MIResult r, bool authenticated, SnsProviderID provider)
{
    MIREL_LOG("[MirelView][%s][%s] isAuthenticated:%d, serviceProviderID:%d", __func__, GetErrorMessage(r),
              authenticated, provider);
    if (IsFailed(r)) {
        snsManager_.reset();
        OpenSNSErrorPopup(r);
        EndSnsFlow(nullptr);
        return;
    }
    if (!authenticated) {
        EndSnsFlow(nullptr);  // the user gave up the provider's sign-in
        return;
    }
    result s = StackSNSUpdateForm();
    if (IsFailed(s)) EndSnsFlow(GetErrorMessage(s));
}

void MirelProductDetailForm::NotifySnsManagerUpdateStatusText(MIResult r)
{
    MIREL_LOG("[MirelView][%s][%s]", __func__, GetErrorMessage(r));
    SetShowProcessing(false);
    EndSnsFlow(nullptr);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (IsFailed(r)) {
        if (IsFailed(OpenSNSErrorPopup(r))) MIREL_LOG("[MirelView] Failed to open the error popup");
        return;
    }
    if (manager == nullptr ||
        IsFailed(manager->OpenErrorMessageBox(0, MirelViewUtil::LocalizedString("IDS_DELMA_POP_SENT_SUCCESSFULLY"))))
        MIREL_LOG("[MirelView] Failed to open the sent popup");
}

MIResult MirelProductDetailForm::OpenSNSErrorPopup(MIResult r)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return E_FAILURE;
    if (r == 0xA0000516) return manager->OpenErrorMessageBox(0xFF1E, String());
    if (r == 0xA0000B56 || r == 0xA0000A29) return manager->OpenErrorMessageBox(0xFF1F, String());
    return E_SUCCESS;
}
