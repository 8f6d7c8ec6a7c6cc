#include "form/MirelFormBase.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"

using Qel::Graphics::Rectangle;

MirelFormBase::MirelFormBase() = default;
MirelFormBase::~MirelFormBase() = default;

MIResult MirelFormBase::Create()
{
    MIREL_VIEW_TRY(Construct(formStyle_));
    if ((formStyle_ & Qel::Ui::Controls::FORM_STYLE_TITLE) && !ViewTitle().IsEmpty())
        MIREL_VIEW_TRY(SetTitleText(ViewTitle(), Qel::Ui::ALIGNMENT_CENTER));
    if (formStyle_ & Qel::Ui::Controls::FORM_STYLE_HEADER) MIREL_VIEW_TRY(CreateHeader());
    if (formStyle_ & Qel::Ui::Controls::FORM_STYLE_FOOTER) MIREL_VIEW_TRY(CreateFooter());
    MIREL_VIEW_TRY(CreateCustomBar());
    return E_SUCCESS;
}

MIResult MirelFormBase::Redraw()
{
    RequestRedraw(true);
    return E_SUCCESS;
}

MIResult MirelFormBase::Clean()
{
    MirelViewBase::Clean();
    retrievingCount_ = 0;
    processingCount_ = 0;
    return E_SUCCESS;
}

MIResult MirelFormBase::CleanControls()
{
    for (int i = GetControlCount() - 1; i >= 0; --i) {
        Qel::Ui::Control* control = GetControl(i);
        if (control != nullptr && control != retrieving_) RemoveControl(*control);
    }
    return E_SUCCESS;
}

Rectangle MirelFormBase::ClientRect() const
{
    Rectangle rect = GetClientAreaBounds();
    rect.y = 0;
    return rect;
}

MIResult MirelFormBase::SetHeaderTitle(const MIString& text)
{
    Qel::Ui::Controls::Header* header = GetHeader();
    MIREL_VIEW_REQUIRE(header);
    if (text.IsEmpty()) return E_SUCCESS;
    return header->SetTitleText(text);
}

MIResult MirelFormBase::CreateRetrievingLabel()
{
    Rectangle client = ClientRect();
    Rectangle bounds((client.width - 52) / 2, (client.height - 52) / 2, 52, 52);
    Qel::Ui::Controls::Animation* animation = nullptr;
    MIREL_VIEW_TRY(MirelViewUtil::GetWaitAnimationN(bounds, &animation));
    if (IsFailed(AddControl(*animation))) {
        delete animation;
        return E_FAILURE;
    }
    animation->SetShowState(false);
    retrieving_ = animation;
    return E_SUCCESS;
}

MIResult MirelFormBase::CreateHeader()
{
    Qel::Ui::Controls::Header* header = GetHeader();
    MIREL_VIEW_REQUIRE(header);
    header->SetStyle(headerStyle_);
    if (!ViewTitle().IsEmpty() && headerStyle_ == 0) header->SetTitleText(ViewTitle());
    MIREL_VIEW_TRY(CreateHeaderItem());
    header->AddActionEventListener(*this);
    return E_SUCCESS;
}

MIResult MirelFormBase::CreateFooter()
{
    Qel::Ui::Controls::Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    footer->SetStyle(footerStyle_);
    MIREL_VIEW_TRY(CreateFooterItem());
    if (backButtonWanted_ && footerStyle_ == 0) {
        footer->SetBackButton();
        SetFormBackEventListener(this);
    }
    footer->AddActionEventListener(*this);
    return E_SUCCESS;
}

MIResult MirelFormBase::SetShowRetrieving(bool show)
{
    // The wait animation's frames are decoded on first use, not when the form is made.
    if (retrieving_ == nullptr) {
        if (!show) return E_SUCCESS;
        MIREL_VIEW_TRY(CreateRetrievingLabel());
    }
    MIREL_VIEW_REQUIRE(retrieving_);
    if (show) {
        if (retrievingCount_ == 0) {
            MIREL_VIEW_TRY(retrieving_->SetShowState(true));
            RequestRedraw(true);
            retrieving_->Play();
        }
        ++retrievingCount_;
    } else {
        if (--retrievingCount_ <= 0) {
            retrievingCount_ = 0;
            retrieving_->Stop();
            retrieving_->SetShowState(false);
            RequestRedraw(true);
        }
    }
    return E_SUCCESS;
}

MIResult MirelFormBase::SetShowProcessing(bool show)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    if (show) {
        if (processingCount_ == 0) MIREL_VIEW_TRY(manager->OpenPopup(MIREL_POPUP_WAIT));
        ++processingCount_;
    } else {
        if (--processingCount_ <= 0) {
            bool wasShown = processingCount_ == 0;
            processingCount_ = 0;
            if (wasShown) MIREL_VIEW_TRY(manager->ClosePopup(MIREL_POPUP_WAIT));
        }
    }
    return E_SUCCESS;
}

void MirelFormBase::EndProcessing()
{
    if (processingCount_ <= 0) return;
    processingCount_ = 1;
    SetShowProcessing(false);
}

void MirelFormBase::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (actionId >= 100 && actionId <= 198) HandleTabAction(actionId);
    if (actionId >= 2000 && actionId <= 2001) HandleSoftkeyAction(actionId);
    if (actionId >= 4000 && actionId <= 4198) HandleButtonAction(actionId);
}

void MirelFormBase::HandleTabAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    MIString caption;
    int formId = -1;
    if (IsFailed(manager->GetTabItemAt(actionId - 100, caption, formId))) return;
    if (formId == -1 || formId < MIREL_FORM_FIRST || formId > MIREL_FORM_LAST || formId == FormId()) return;
    manager->SwitchForm(formId);
}

void MirelFormBase::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[Mirel] pViewManager is null");
        return;
    }
    switch (actionId) {
    case 4080: manager->RemoveForm(false); break;
    case 4106:
        if (IsFailed(MirelFormBase::Login())) MIREL_LOG("[Mirel] MirelFormBase::Login() return E_FAILURE");
        break;
    case 4107:
        if (IsFailed(MirelFormBase::Logout())) MIREL_LOG("[Mirel] MirelFormBase::Logout() return E_FAILURE");
        break;
    case 4108: manager->StackForm(MIREL_FORM_ABOUT); break;
    case 4109: manager->StackForm(MIREL_FORM_SEARCH); break;
    default: break;
    }
}

void MirelFormBase::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

void MirelFormBase::OnUpperFormClosed(int formId, int)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (formId == MIREL_FORM_LOGIN_CONFIRM) {
        CMirelUtil* util = CMirelUtil::GetInstance();
        CMirelConfiguration* config = util ? util->Config() : nullptr;
        if (config != nullptr && config->GetLoginConfirmed() && IsFailed(SendLoginRequest()))
            MIREL_LOG("[Mirel] The login request was not sent");
    }
    if (formId == MIREL_FORM_DISCLAIMER) manager->CheckNextNotification();
}

void MirelFormBase::OnPopupClosed(int popupId, int returnValue)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (popupId == MIREL_POPUP_ERROR) {
        switch (returnValue) {
        case MIREL_RETURN_DEFAULT:
            if (!manager->IsInitialRequestSucceeded()) manager->RemoveAllForms(0);
            break;
        case MIREL_RETURN_RESTART: manager->SelfUpdate(true); break;
        case MIREL_RETURN_UPGRADE: manager->SelfUpdate(false); break;
        case MIREL_RETURN_TO_BOTTOM: manager->RemoveAllForms(1); break;
        case MIREL_RETURN_NEW_TERMS:
            MIREL_LOG("[MIREL] Close Update Popup & Request Updated Disclaimer");
            manager->DisclaimerUpdate();
            break;
        default: break;
        }
    } else if (popupId == MIREL_POPUP_NOTIFICATION) {
        switch (returnValue) {
        case MIREL_RETURN_NOTI_EXIT:
        case MIREL_RETURN_NOTI_EXIT2: manager->RemoveAllForms(0); break;
        case MIREL_RETURN_NOTI_PROMOTION: manager->GoPromotionPage(); break;
        case MIREL_RETURN_NOTI_TERMS: manager->DisclaimerUpdate(); break;
        default: manager->CheckNextNotification(); break;
        }
    }
}
