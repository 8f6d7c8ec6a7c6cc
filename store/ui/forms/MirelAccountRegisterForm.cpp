#include "forms/MirelAccountRegisterForm.h"

#include "protocol/CMirelReqXmlCheckDuplication.h"
#include "response/CMirelRespXmlLogin.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "view/MirelViewParam.h"
#include "widget/MirelCalendarPicker.h"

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

constexpr int IDENTITY_EMAIL = 1;
constexpr int IDENTITY_BIRTH_DATE = 2;
constexpr int IDENTITY_PASSWORD = 3;
constexpr int TERMS_FORM = 1035;
constexpr int ADDRESS_IN_USE = 3001;

String Identity(int property)
{
    String value;
    if (IsFailed(Qel::Security::Identity::IdentityInfo::GetValue(property, value))) return String();
    return value;
}

// Digits [start, start + length) of the text as a number; `value` stays
// when they are missing or not all digits.
void ParsePart(const std::string& text, std::size_t start, std::size_t length, int& value)
{
    if (text.size() < start + length) return;
    int parsed = 0;
    for (std::size_t i = start; i < start + length; ++i) {
        if (text[i] < '0' || text[i] > '9') return;
        parsed = parsed * 10 + (text[i] - '0');
    }
    value = parsed;
}

}  // namespace

MirelAccountRegisterForm::MirelAccountRegisterForm()
{
    SetName(MIString("MirelAccountRegisterForm"));
    String title = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_JOIN_M_SIGN_IN");
    title += String(MirelViewUtil::IsChineseStore() || MirelViewUtil::IsKoreanStore() ? " 1/2" : " 1/3");
    SetViewTitle(title);
}

MIResult MirelAccountRegisterForm::AddField(EditField*& out, bool masked, const char* title, int identity, int& y)
{
    auto* field = new EditField();
    field->SetName(MIString(&out == &email_ ? "IDC_EMAIL" : &out == &password_ ? "IDC_PASSWORD" : "IDC_CONFIRM_PASSWORD"));
    result r = field->Construct(Rectangle(12, y, ClientRect().width - 24, 110),
                                masked ? EDIT_FIELD_STYLE_PASSWORD : EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY,
                                true, 255);
    if (!IsFailed(r)) {
        field->SetTitleText(MirelViewUtil::LocalizedString(title));
        field->SetGuideText(String());
        field->SetLowerCaseModeEnabled(true);
        field->AddActionEventListener(*this);
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT,
                                                 MirelViewUtil::LocalizedString("IDS_DELMA_SK_DONE"), 4013);
    }
    if (!IsFailed(r))
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                                 MirelViewUtil::LocalizedString("IDS_DELMA_SK_BACK"), 4014);
    if (!IsFailed(r)) r = field->SetText(Identity(identity));
    if (!IsFailed(r)) r = field->SetEnabled(false);
    if (!IsFailed(r)) r = scroll_->AddControl(*field);
    if (IsFailed(r)) {
        delete field;
        out = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    out = field;
    y += 110 + 12;
    return E_SUCCESS;
}

MIResult MirelAccountRegisterForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int width = ClientRect().width - 24;
    int y = 12;
    auto* caption = new Label();
    result r = caption->Construct(Rectangle(0, y, width, 30),
                                  MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PERSONAL_INFORMATION"));
    if (!IsFailed(r)) r = caption->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    if (!IsFailed(r)) {
        caption->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        caption->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        caption->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
        r = scroll_->AddControl(*caption);
    }
    if (IsFailed(r)) {
        delete caption;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    y += 30 + 12;
    MIREL_VIEW_TRY(AddField(email_, false, "IDS_DELMA_BODY_EMAIL", IDENTITY_EMAIL, y));
    MIREL_VIEW_TRY(AddField(password_, true, "IDS_DELMA_BODY_PASSWORD", IDENTITY_PASSWORD, y));
    MIREL_VIEW_TRY(AddField(confirm_, true, "IDS_DELMA_BODY_CONFIRM_PASSWORD", IDENTITY_PASSWORD, y));
    auto* picker = new MirelCalendarPicker();
    Rectangle bounds(12, y, width, 60);
    r = picker->Construct(bounds, 7, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_DATE_OF_BIRTH"));
    if (!IsFailed(r)) r = scroll_->AddControl(*picker);
    if (IsFailed(r)) {
        delete picker;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    birth_ = picker;
    int year = picker->Year(), month = picker->Month(), day = picker->Day();
    const std::string date = Identity(IDENTITY_BIRTH_DATE).ToUtf8();
    ParsePart(date, 0, 4, year);
    ParsePart(date, 4, 2, month);
    ParsePart(date, 6, 2, day);
    picker->SetYear(year);
    picker->SetMonth(month);
    picker->SetDay(day);
    return CreateDummyTail();
}

MIResult MirelAccountRegisterForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_NEXT));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_NEXT_ABB"));
    return footer->AddItem(item);
}

void MirelAccountRegisterForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case ACTION_NEXT:
    case ACTION_BACK: HandleSoftkeyAction(actionId); return;
    case 4013:
    case 4014:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelAccountRegisterForm::HandleSoftkeyAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (actionId == ACTION_NEXT) Next();
    else if (actionId == ACTION_BACK) manager->RemoveForm(false);
}

void MirelAccountRegisterForm::Next()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || email_ == nullptr || password_ == nullptr || confirm_ == nullptr) return;
    int code = 0;
    if (email_->GetText().IsEmpty()) code = 3002;
    else if (password_->GetText().IsEmpty() || confirm_->GetText().IsEmpty()) code = 3003;
    else if (password_->GetText() != confirm_->GetText()) code = 3004;
    if (code != 0) {
        manager->OpenErrorMessageBox(code, MIString());
        return;
    }
    SendCheckDuplicationRequest();
}

MIResult MirelAccountRegisterForm::SendCheckDuplicationRequest()
{
    MIREL_VIEW_REQUIRE(email_);
    MIREL_VIEW_REQUIRE(password_);
    CMirelReqXmlCheckDuplication request;
    request.SetFunctionId(EMirelXmlFunction_checkDuplication);
    String email = email_->GetText();
    String password = password_->GetText();   // as typed: the request encoder escapes it
    String rePassword = password;
    request.SetEmailId(email);
    request.SetPassword(password);
    request.SetRePassword(rePassword);
    SetShowProcessing(true);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelAccountRegisterForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_checkDuplication)
        return MirelScrollableDetailFormBase::FillForm(response);
    SetShowProcessing(false);
    SwitchToTermsForm();
    return E_SUCCESS;
}

MIResult MirelAccountRegisterForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_checkDuplication) return MirelFormBase::FillFormError(response);
    SetShowProcessing(false);
    auto* answer = dynamic_cast<CMirelRespXmlLogin*>(response);
    if (response->GetErrorCode() == ADDRESS_IN_USE && answer != nullptr && !answer->GetUserId().IsEmpty()) {
        // The address belongs to a store user who may join with it.
        userId_ = answer->GetUserId();
        return SwitchToTermsForm();
    }
    return MirelFormBase::FillFormError(response);
}

MIResult MirelAccountRegisterForm::SwitchToTermsForm()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(email_);
    MIREL_VIEW_REQUIRE(password_);
    MIREL_VIEW_REQUIRE(birth_);
    String password = password_->GetText();
    MirelViewParam params;
    params.AddParam(100022, email_->GetText());
    params.AddParam(100023, password);
    params.AddParam(100024, birth_->Day());
    params.AddParam(100025, birth_->Month());
    params.AddParam(100026, birth_->Year());
    params.AddParam(100021, userId_);
    MIREL_VIEW_TRY(manager->SwitchForm(TERMS_FORM, &params));
    return E_SUCCESS;
}
