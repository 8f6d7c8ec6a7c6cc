#include "forms/MirelLoginConfirmForm.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int IDENTITY_ACCOUNT = 1;
constexpr int IDENTITY_PASSWORD = 3;
constexpr int ERROR_ACCOUNT_CHANGED = 3006;
constexpr int ERROR_WRONG_PASSWORD = 3007;

String IdentityValue(int property)
{
    String value;
    if (IsFailed(Qel::Security::Identity::IdentityInfo::GetValue(property, value))) return String();
    return value;
}

}  // namespace

MirelLoginConfirmForm::MirelLoginConfirmForm()
{
    SetName(MIString("MirelLoginConfirmForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CONFIRM_PASSWORD"));
}

MIResult MirelLoginConfirmForm::Load()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    if (util != nullptr && util->Config() != nullptr) util->Config()->SetLoginConfirmed(false);
    MIREL_VIEW_REQUIRE(password_);
    MIREL_VIEW_TRY(password_->ShowKeypad());
    return E_SUCCESS;
}

MIResult MirelLoginConfirmForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int width = ClientRect().width - 20;
    int y = 12;
    const String account = IdentityValue(IDENTITY_ACCOUNT);
    if (account.IsEmpty()) {
        MIREL_LOG("[MirelView] Failed: no platform account");
        return E_FAILURE;
    }
    // As tall as the text's line, in light text on the form's black.
    Qel::Graphics::Dimension line(width, 34);
    if (IsFailed(MirelViewUtil::GetStringSize(account, 34, line)) || line.height < 34) line.height = 34;
    auto* label = new Label();
    result r = label->Construct(Rectangle(10, y, width, line.height), account);
    if (!IsFailed(r)) r = label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
    if (!IsFailed(r)) r = scroll_->AddControl(*label);
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    account_ = label;
    y += line.height + 12;
    auto* field = new EditField();
    field->SetName(MIString("IDC_PASSWORD"));
    r = field->Construct(Rectangle(10, y, width, 110), EDIT_FIELD_STYLE_PASSWORD, INPUT_STYLE_OVERLAY, true, 255);
    if (!IsFailed(r)) {
        field->SetTitleText(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PASSWORD"));
        field->SetGuideText(String());
        field->SetLowerCaseModeEnabled(true);
        r = field->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);
    }
    if (!IsFailed(r)) {
        field->AddActionEventListener(*this);
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT,
                                                 MirelViewUtil::LocalizedString("IDS_DELMA_SK3_CONFIRM"), 4013);
    }
    if (!IsFailed(r))
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                                 MirelViewUtil::LocalizedString("IDS_DELMA_SK_BACK"), 4014);
    if (!IsFailed(r)) r = scroll_->AddControl(*field);
    if (IsFailed(r)) {
        delete field;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    password_ = field;
    return CreateDummyTail();
}

MIResult MirelLoginConfirmForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_CONFIRM));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_CONFIRM"));
    return footer->AddItem(item);
}

void MirelLoginConfirmForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    switch (actionId) {
    case ACTION_CONFIRM: ConfirmLogin(); return;
    case 4013:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        ConfirmLogin();
        return;
    case 4014:
        SetReturnValue(RETURN_LEFT_WITH_BACK);
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        if (manager != nullptr) manager->RemoveForm(false);
        return;
    default: return;
    }
}

void MirelLoginConfirmForm::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    bool reload = false;
    if (ViewParam().HasParam(100088) && IsFailed(ViewParam().GetParam(100088, reload))) {
        MIREL_LOG("[MirelView] Failed: unreadable reload flag");
        return;
    }
    manager->RemoveForm(reload);
}

void MirelLoginConfirmForm::ConfirmLogin()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util != nullptr ? util->Config() : nullptr;
    if (manager == nullptr || config == nullptr || account_ == nullptr || password_ == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    const String account = IdentityValue(IDENTITY_ACCOUNT);
    const String password = IdentityValue(IDENTITY_PASSWORD);
    int code = 0;
    if (!account_->GetText().Equals(account, true)) code = ERROR_ACCOUNT_CHANGED;
    else if (!password_->GetText().Equals(password, true)) code = ERROR_WRONG_PASSWORD;
    if (code != 0) {
        // A refused password is not kept: the field is empty after the box,
        // as on the sign-in forms, for the password to be typed again.
        password_->Clear();
        password_->RequestRedraw();
        MirelViewParam params;
        params.AddParam(100041, code);
        params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_INVALID_EMAIL_OR_PASSWORD"));
        if (IsFailed(manager->OpenPopup(MIREL_POPUP_ERROR, &params)))
            MIREL_LOG("[MirelView] [%s] Popup open fail", "MirelLoginConfirmForm");
        return;
    }
    SetReturnValue(RETURN_CONFIRMED);
    config->SetLoginConfirmed(true);
    manager->RemoveForm(false);
}
