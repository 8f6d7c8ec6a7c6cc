#include "forms/MirelPsmsForms.h"

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int RETURN_TERMS_ACCEPTED = 7072;
constexpr int RETURN_INFORMATION_ACCEPTED = 7071;
constexpr int RETURN_CODE_CONFIRMED = 7017;
constexpr int ERROR_INVALID_PASSWORD = 3007;

String Text(const MirelViewParam& params, int key)
{
    String value;
    params.GetParam(key, value);
    return value;
}

// Adds `control` to `parent` or deletes it; the result either way.
template <typename Parent>
result Add(Parent& parent, Qel::Ui::Control* control, result r)
{
    if (!IsFailed(r)) r = parent.AddControl(*control);
    if (IsFailed(r)) {
        delete control;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

result AddLine(MirelFormBase& form, const String& text, int& y, int width)
{
    auto* label = new Label();
    result r = label->Construct(Rectangle(12, y, width - 24, 30), text);
    if (!IsFailed(r)) r = label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
    y += 30 + 12;
    return Add(form, label, r);
}

// Product name, price and a bordered box with `body` below them, as tall
// as the client area less `reserve`.
result AddHeaderAndBox(MirelFormBase& form, const String& body, int reserve, int& y)
{
    const Rectangle client = form.ClientRect();
    y = 12;
    MIREL_VIEW_TRY(AddLine(form, Text(form.ViewParam(), 100004), y, client.width));
    MIREL_VIEW_TRY(AddLine(form, Text(form.ViewParam(), 100010), y, client.width));
    auto* box = new TextBox();
    int height = client.height - reserve - 60;
    result r = box->Construct(Rectangle(12, y, client.width - 24, height), TEXT_BOX_BORDER_ROUNDED);
    if (!IsFailed(r)) {
        box->SetText(body);
        box->SetTextSize(30);
        box->SetTextColor(TEXT_BOX_TEXT_COLOR_NORMAL, Qel::Graphics::Color::COLOR_WHITE);
        box->SetAutoLinkMask(0);
    }
    y += height + 12;
    return Add(form, box, r);
}

result AddFooterItem(Footer& footer, int actionId, const char* textId)
{
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(actionId));
    item.SetText(MirelViewUtil::LocalizedString(textId));
    return footer.AddItem(item);
}

void CloseWith(MirelFormBase& form, int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    form.SetReturnValue(value);
    manager->RemoveForm(false);
}

}  // namespace

// ---- 1057: the provider's terms ----

MirelPsmsTermsForm::MirelPsmsTermsForm()
{
    SetName(MIString("MirelPsmsTermsForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_SK1_TERMS_AND_CONDITIONS"));
}

MIResult MirelPsmsTermsForm::CreateDetail()
{
    int y = 0;
    MIREL_VIEW_TRY(AddHeaderAndBox(*this, Text(ViewParam(), 100105), 128, y));
    auto* agree = new CheckButton();
    agree->SetName(MIString("IDC_PSMS_AGREE"));
    result r = agree->Construct(Rectangle(12, y, ClientRect().width - 24, 80), CHECK_BUTTON_STYLE_MARK,
                                BACKGROUND_STYLE_NONE, false, MirelViewUtil::LocalizedString("IDS_DELMA_SK3_AGREE"));
    if (!IsFailed(r)) {
        agree->SetActionId(ACTION_AGREED, ACTION_NOT_AGREED);
        agree->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
        agree->AddActionEventListener(*this);
    }
    MIREL_VIEW_TRY(Add(*this, agree, r));
    agree_ = agree;
    // Nobody goes on before ticking the box.
    if (Footer* footer = GetFooter()) {
        if (footer->GetItemCount() > 0) footer->SetItemEnabled(0, false);
        footer->RequestRedraw();
    }
    return E_SUCCESS;
}

MIResult MirelPsmsTermsForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    MIREL_VIEW_TRY(AddFooterItem(*footer, ACTION_NEXT, "IDS_DELMA_SK_NEXT_ABB"));
    // Off until the agree box is ticked, whichever part is built first.
    return footer->SetItemEnabled(0, false);
}

void MirelPsmsTermsForm::HandleButtonAction(int actionId)
{
    Footer* footer = GetFooter();
    if (footer == nullptr || MirelViewManager::Existing() == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    switch (actionId) {
    case ACTION_AGREED:
    case ACTION_NOT_AGREED:
        footer->SetItemEnabled(0, actionId == ACTION_AGREED);
        footer->RequestRedraw();
        return;
    case ACTION_NEXT:
        if (footer->IsItemEnabled(0)) CloseWith(*this, RETURN_TERMS_ACCEPTED);
        return;
    default: return;
    }
}

void MirelPsmsTermsForm::OnFormBackRequested(Qel::Ui::Controls::Form&)
{
    CloseWith(*this, MIREL_RETURN_DEFAULT);
}

// ---- 1058: the payment information ----

MirelPsmsPaymentInformationForm::MirelPsmsPaymentInformationForm()
{
    SetName(MIString("MirelPsmsPaymentInformationForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT_INFORMATION"));
}

MIResult MirelPsmsPaymentInformationForm::CreateDetail()
{
    int y = 0;
    return AddHeaderAndBox(*this, Text(ViewParam(), 100101), 36, y);
}

MIResult MirelPsmsPaymentInformationForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    MIREL_VIEW_TRY(AddFooterItem(*footer, ACTION_PURCHASE, "IDS_DELMA_SK3_PURCHASE"));
    return AddFooterItem(*footer, ACTION_CANCEL, "IDS_DELMA_SK_CANCEL");
}

void MirelPsmsPaymentInformationForm::HandleButtonAction(int actionId)
{
    if (actionId == ACTION_PURCHASE) CloseWith(*this, RETURN_INFORMATION_ACCEPTED);
    if (actionId == ACTION_CANCEL) CloseWith(*this, MIREL_RETURN_DEFAULT);
}

// ---- 1038: the code to type ----

MirelPsmsPasswordForm::MirelPsmsPasswordForm()
{
    SetName(MIString("MirelPsmsPasswordForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CONFIRM_PASSWORD"));
}

MIResult MirelPsmsPasswordForm::Load()
{
    MIREL_VIEW_REQUIRE(field_);
    field_->ShowKeypad();
    return E_SUCCESS;
}

MIResult MirelPsmsPasswordForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int width = ClientRect().width;
    String code;
    MIREL_VIEW_TRY(ViewParam().GetParam(100050, code));
    int y = 12;
    auto* field = new EditField();
    field->SetName(MIString("IDC_PSMS_PASSWORD"));
    result r = field->Construct(Rectangle(10, y, width - 20, 110), EDIT_FIELD_STYLE_PASSWORD_NUMBER,
                                Qel::Ui::Controls::INPUT_STYLE_OVERLAY, true, 255);
    if (!IsFailed(r)) {
        field->SetTitleText(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PASSWORD"));
        field->SetGuideText(code);
        field->SetClearButtonEnabled(true);
        r = field->SetInputModeCategory(EDIT_INPUTMODE_NUMERIC, true);
    }
    if (!IsFailed(r)) {
        field->AddActionEventListener(*this);
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT,
                                                 MirelViewUtil::LocalizedString("IDS_DELMA_SK3_CONFIRM"), 4013);
    }
    if (!IsFailed(r))
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                                 MirelViewUtil::LocalizedString("IDS_DELMA_SK_BACK"), 4014);
    MIREL_VIEW_TRY(Add(*scroll_, field, r));
    field_ = field;
    y += 110 + 10;
    auto* label = new Label();
    r = label->Construct(Rectangle(10, y, width - 20, 68), code);
    if (!IsFailed(r)) r = label->SetTextConfig(68, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    MIREL_VIEW_TRY(Add(*scroll_, label, r));
    codeLabel_ = label;
    y += 68 + 10;
    String description = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_ENTER_NUMBERS_ABOVE_TO_BUY");
    if (MirelViewUtil::IsTurkishStore()) {
        String detail;
        detail.Format(255, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PS_APPLICATION_IS__PDTL").GetPointer(),
                      Text(ViewParam(), 100004).GetPointer(), Text(ViewParam(), 100010).GetPointer());
        description.Append(String("\n"));
        description.Append(detail);
        description.Append(String("\n\n"));
        description.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NOT_ENOUGTH_BALANCE_AND_NOTIFICATION_MSG_BASARI"));
    }
    int height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetLabelHeight(width - 24, 34, description, height));
    auto* text = new Label();
    r = text->Construct(Rectangle(12, y, width - 24, height), description);
    if (!IsFailed(r)) r = text->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    text->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    text->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    text->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    MIREL_VIEW_TRY(Add(*scroll_, text, r));
    return CreateDummyTail();
}

MIResult MirelPsmsPasswordForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    return AddFooterItem(*footer, ACTION_CONFIRM, "IDS_DELMA_SK3_CONFIRM");
}

void MirelPsmsPasswordForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case ACTION_CONFIRM: ConfirmPsmsPassword(); return;
    case 4013:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        ConfirmPsmsPassword();
        return;
    case 4014:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        CloseWith(*this, MIREL_RETURN_DEFAULT);
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelPsmsPasswordForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == 2000) ConfirmPsmsPassword();
    if (actionId == 2001) CloseWith(*this, MIREL_RETURN_DEFAULT);
}

void MirelPsmsPasswordForm::ConfirmPsmsPassword()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || codeLabel_ == nullptr || field_ == nullptr) return;
    if (field_->GetText().Equals(codeLabel_->GetText(), true)) {
        CloseWith(*this, RETURN_CODE_CONFIRMED);
        return;
    }
    // The typed text stays, so that it can be corrected.
    manager->OpenErrorMessageBox(ERROR_INVALID_PASSWORD, MIString());
}
