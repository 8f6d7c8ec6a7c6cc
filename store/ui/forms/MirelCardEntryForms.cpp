#include "forms/MirelCardEntryForms.h"

#include "protocol/CMirelReqXmlBase.h"
#include "response/CMirelRespXmlSearchCardList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int ACTION_SAVE = 4087;
constexpr int ACTION_KEYPAD_SAVE = 4013;
constexpr int ACTION_KEYPAD_BACK = 4014;
constexpr int ELEMENT_COMPANY = 4053;
const char kMonthName[] = "IDC_EXPIRY_MONTH";

// The view parameters of the form below `form`, or null (logged).
MirelViewParam* LowerParams(MirelFormBase* form)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelFormBase* lower = manager ? manager->LowerForm(form) : nullptr;
    if (lower == nullptr) {
        MIREL_VIEW_NULL();
        return nullptr;
    }
    return &lower->ViewParam();
}

void CloseWith(MirelFormBase& form, int value)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) {
        form.SetReturnValue(value);
        manager->RemoveForm(false);
    }
}

MIResult AddSaveItem(MirelFormBase& form)
{
    Footer* footer = form.GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem save;
    MIREL_VIEW_TRY(save.Construct(ACTION_SAVE));
    save.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_SAVE"));
    return footer->AddItem(save);
}

// A numeric field on the overlay keypad with Save (4013) and Back (4014).
EditField* NewNumberField(const Rectangle& bounds, EditFieldStyle style, bool title, int limit,
                          Qel::Ui::IActionEventListener& listener, result& r, const char* confirmId = "IDS_DELMA_SK_SAVE")
{
    auto* field = new EditField();
    field->SetName(MIString("IDC_CARD_VALUE"));
    r = field->Construct(bounds, style, INPUT_STYLE_OVERLAY, title, limit);
    if (!IsFailed(r)) r = field->SetInputModeCategory(Qel::Ui::Controls::EDIT_INPUTMODE_NUMERIC, true);
    if (!IsFailed(r)) {
        field->AddActionEventListener(listener);
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT,
                                                 MirelViewUtil::LocalizedString(confirmId), ACTION_KEYPAD_SAVE);
    }
    if (!IsFailed(r))
        r = field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT,
                                                 MirelViewUtil::LocalizedString("IDS_DELMA_SK_BACK"), ACTION_KEYPAD_BACK);
    return field;
}

result AddTo(ScrollPanel& panel, Qel::Ui::Control* control, result r)
{
    if (!IsFailed(r)) r = panel.AddControl(*control);
    if (IsFailed(r)) {
        delete control;
        MIREL_VIEW_FAILED(r);
    }
    return r;
}

int ParseOrMinusOne(const String& text)
{
    int value = -1;
    if (IsFailed(Qel::Base::Integer::Parse(text, value))) value = -1;
    return value;
}

}  // namespace

// ---- 1050: card type ----

MirelCardTypeForm::MirelCardTypeForm()
{
    SetName(MIString("MirelCardTypeForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CARD_TYPE"));
}

MIResult MirelCardTypeForm::SendSearchCardRequest()
{
    CMirelReqXmlBase request;
    request.SetFunctionId(EMirelXmlFunction_searchCard);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCardTypeForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    auto* cards = dynamic_cast<CMirelRespXmlSearchCardList*>(response);
    if (response->GetFunctionId() != EMirelXmlFunction_searchCard || cards == nullptr) return E_FAILURE;
    SetShowRetrieving(false);
    auto* kept = new (std::nothrow) CMirelRespXmlSearchCardList(*cards);
    MIREL_VIEW_REQUIRE(kept);
    KeepResponse(kept);
    names_.clear();
    codes_.clear();
    if (const Qel::Base::Collection::ArrayList* list = kept->GetList()) {
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* card = dynamic_cast<const CMirelRespXmlSearchCardElement*>(list->GetAt(i));
            if (card == nullptr) continue;
            names_.push_back(card->GetCardCompany());
            codes_.push_back(card->GetCardCompanyCode());
        }
    }
    if (list_ != nullptr) return list_->UpdateList();
    auto* list = new GroupedListView();
    list->SetName(MIString("IDC_CARD_TYPE_LIST"));
    result r = list->Construct(ClientRect(), GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    if (!IsFailed(r)) r = list->SetItemProvider(*this);
    if (!IsFailed(r)) {
        list->AddGroupedListViewItemEventListener(*this);
        r = AddControl(*list);
    }
    if (IsFailed(r)) {
        delete list;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    list_ = list;
    return Redraw();
}

ListItemBase* MirelCardTypeForm::CreateItem(int, int itemIndex, int itemWidth)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(names_.size())) return nullptr;
    auto* item = new CustomItem();
    result r = item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_RADIO);
    if (!IsFailed(r)) r = item->AddElement(Rectangle(10, 20, itemWidth - 20, 60), ELEMENT_COMPANY, names_[itemIndex], false);
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

GroupItem* MirelCardTypeForm::CreateGroupItem(int, int itemWidth)
{
    auto* item = new GroupItem();
    if (IsFailed(item->Construct(Dimension(itemWidth, 20)))) {
        delete item;
        return nullptr;
    }
    return item;
}

bool MirelCardTypeForm::DeleteItem(int, int, ListItemBase* item, int)
{
    delete item;
    return true;
}

bool MirelCardTypeForm::DeleteGroupItem(int, GroupItem* item, int)
{
    delete item;
    return true;
}

void MirelCardTypeForm::OnGroupedListViewItemStateChanged(GroupedListView&, int, int itemIndex, int, ListItemStatus)
{
    MirelViewParam* params = LowerParams(this);
    if (params == nullptr || itemIndex < 0 || itemIndex >= static_cast<int>(codes_.size())) return;
    if (IsFailed(params->AddParam(100092, codes_[itemIndex])) || IsFailed(params->AddParam(100093, names_[itemIndex]))) {
        MIREL_VIEW_FAILED(E_FAILURE);
        return;
    }
    CloseWith(*this, 7060);
}

// ---- 1051 and 1052: card number and security code ----

MirelCardValueForm::MirelCardValueForm(const Kind& kind) : kind_(kind)
{
    SetViewTitle(MirelViewUtil::LocalizedString(kind.titleId));
}

MIResult MirelCardValueForm::Load()
{
    if (field_ != nullptr) field_->ShowKeypad();
    return E_SUCCESS;
}

MIResult MirelCardValueForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    result r = E_SUCCESS;
    EditField* field = NewNumberField(Rectangle(12, 12, ClientRect().width - 24, 110),
                                      kind_.secret ? EDIT_FIELD_STYLE_PASSWORD_NUMBER : EDIT_FIELD_STYLE_NUMBER, true,
                                      kind_.limit, *this, r);
    if (!IsFailed(r)) {
        field->SetTitleText(MirelViewUtil::LocalizedString(kind_.titleId));
        field->SetClearButtonEnabled(true);
    }
    MIREL_VIEW_TRY(AddTo(*scroll_, field, r));
    field_ = field;
    return E_SUCCESS;
}

MIResult MirelCardValueForm::CreateFooterItem()
{
    return AddSaveItem(*this);
}

void MirelCardValueForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case ACTION_KEYPAD_BACK:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        CloseWith(*this, MIREL_RETURN_DEFAULT);
        return;
    case ACTION_KEYPAD_SAVE:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        Save();
        return;
    case ACTION_SAVE: Save(); return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelCardValueForm::Save()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || field_ == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    if (field_->GetText().IsEmpty()) {
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042, MirelViewUtil::LocalizedString(kind_.emptyTextId));
        manager->OpenPopup(MIREL_POPUP_ERROR, &params);
        return;
    }
    MirelViewParam* lower = LowerParams(this);
    if (lower == nullptr) return;
    result r = lower->AddParam(kind_.key, field_->GetText());
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return;
    }
    CloseWith(*this, kind_.returnValue);
}

void MirelCardValueForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId == MIREL_POPUP_ERROR) {
        if (field_ != nullptr) field_->ShowKeypad();
        return;
    }
    MirelScrollableDetailFormBase::OnPopupClosed(popupId, returnValue);
}

MirelEnterCardNumberForm::MirelEnterCardNumberForm()
    : MirelCardValueForm({"IDS_DELMA_BODY_CARD_NUMBER", false, MAX_DIGITS, 100094, 7061, "IDS_DELMA_POP_INVALID_CARD_NUMBER"})
{
    SetName(MIString("MirelEnterCardNumberForm"));
}

MirelEnterSecurityCodeForm::MirelEnterSecurityCodeForm()
    : MirelCardValueForm({"IDS_DELMA_BODY_SECURITY_CODE", true, MAX_DIGITS, 100058, 7062,
                          "IDS_DELMA_POP_INVALID_SECURITY_CODE"})
{
    SetName(MIString("MirelEnterSecurityCodeForm"));
}

// ---- 1027: security code or PIN2 before a card purchase ----

MirelPaymentInformationForm::MirelPaymentInformationForm()
{
    SetName(MIString("MirelPaymentInformationForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT_INFORMATION"));
}

MIResult MirelPaymentInformationForm::Load()
{
    SetShowRetrieving(false);
    if (field_ != nullptr) field_->ShowKeypad();
    return E_SUCCESS;
}

MIResult MirelPaymentInformationForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const bool ukraine = MirelViewUtil::IsUkraineStore();
    const int width = ClientRect().width;
    int y = 0;
    result r = E_SUCCESS;
    if (ukraine) {
        y += 42;
        auto* picture = new Button();
        r = picture->Construct(Rectangle(58, y, 375, 245));
        if (Qel::Graphics::Bitmap* bitmap = MirelResourceRepository::Instance()->BitmapById(13005)) {
            picture->SetNormalBackgroundBitmap(*bitmap);
            picture->SetPressedBackgroundBitmap(*bitmap);
        }
        picture->SetActionId(4026);
        MIREL_VIEW_TRY(AddTo(*scroll_, picture, r));
        y += 245 + 22;
    }
    auto* label = new Label();
    r = label->Construct(Rectangle(10, y, width - 20, 60),
                         MirelViewUtil::LocalizedString(ukraine ? "IDS_DELMA_POP_ENTER_CVC_CODE" : "IDS_DELMA_HEADER_ENTER_PIN2_MEA"));
    if (!IsFailed(r)) r = label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));   // on the form's black
    MIREL_VIEW_TRY(AddTo(*scroll_, label, r));
    y += 60;
    // A security code is never longer than 4 digits; a PIN2 is as the operator set it.
    EditField* field = NewNumberField(Rectangle(10, y, width - 20, 106), EDIT_FIELD_STYLE_PASSWORD_NUMBER, true,
                                      ukraine ? MAX_CVC_DIGITS : 255, *this, r, "IDS_DELMA_SK3_CONFIRM");
    if (!IsFailed(r)) {
        field->SetTitleText(MirelViewUtil::LocalizedString(ukraine ? "IDS_DELMA_BODY_SECURITY_CODE" : "IDS_DELMA_BODY_PIN2_MEA"));
        field->SetClearButtonEnabled(true);
        field->SetLowerCaseModeEnabled(true);
    }
    MIREL_VIEW_TRY(AddTo(*scroll_, field, r));
    field_ = field;
    return E_SUCCESS;
}

MIResult MirelPaymentInformationForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem confirm;
    MIREL_VIEW_TRY(confirm.Construct(ACTION_CONFIRM));
    confirm.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_CONFIRM"));
    return footer->AddItem(confirm);
}

void MirelPaymentInformationForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    switch (actionId) {
    case ACTION_KEYPAD_BACK:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        CloseWith(*this, MIREL_RETURN_DEFAULT);
        return;
    case ACTION_KEYPAD_SAVE:
    case ACTION_CONFIRM:
        if (field_ == nullptr || field_->GetText().IsEmpty()) {
            manager->OpenErrorMessageBox(0xFF21, MIString());
            return;
        }
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        FooterConfirmAction();
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

MIResult MirelPaymentInformationForm::FooterConfirmAction()
{
    MirelViewParam* lower = LowerParams(this);
    MIREL_VIEW_REQUIRE(lower);
    MIREL_VIEW_REQUIRE(field_);
    MIREL_VIEW_TRY(lower->AddParam(100058, field_->GetText()));
    CloseWith(*this, 7020);
    return E_SUCCESS;
}

// ---- 1053: expiry date ----

MirelExpireDate::MirelExpireDate()
{
    SetName(MIString("MirelExpireDate"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_EXPIRY_DATE"));
}

MIResult MirelExpireDate::Load()
{
    if (month_ != nullptr) month_->ShowKeypad();
    return E_SUCCESS;
}

MIResult MirelExpireDate::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int width = ClientRect().width;
    String caption = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_DATE");
    caption.Append(String(" ("));
    caption.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_MMYYYY"));
    caption.Append(String(")"));
    auto* label = new Label();
    result r = label->Construct(Rectangle(12, 12, width - 24, 50), caption);
    if (!IsFailed(r)) r = label->SetTextConfig(36, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));   // on the form's black
    MIREL_VIEW_TRY(AddTo(*scroll_, label, r));
    const int half = (width - 36) / 2;
    EditField* month = NewNumberField(Rectangle(12, 74, half, 110), EDIT_FIELD_STYLE_NUMBER, false, 2, *this, r);
    if (!IsFailed(r)) {
        month->SetName(String(kMonthName));
        month->SetTextAlignment(Qel::Ui::ALIGNMENT_CENTER);
        month->AddTextEventListener(*this);
        r = month->AddFocusEventListener(*this);
    }
    MIREL_VIEW_TRY(AddTo(*scroll_, month, r));
    month_ = month;
    EditField* year = NewNumberField(Rectangle(24 + half, 74, half, 110), EDIT_FIELD_STYLE_NUMBER, false, 4, *this, r);
    if (!IsFailed(r)) {
        year->SetName(MIString("IDC_EXPIRY_YEAR"));
        year->SetTextAlignment(Qel::Ui::ALIGNMENT_CENTER);
    }
    MIREL_VIEW_TRY(AddTo(*scroll_, year, r));
    year_ = year;
    return E_SUCCESS;
}

MIResult MirelExpireDate::CreateFooterItem()
{
    return AddSaveItem(*this);
}

void MirelExpireDate::HandleButtonAction(int actionId)
{
    if (MirelViewManager::Existing() == nullptr) return;
    switch (actionId) {
    case ACTION_KEYPAD_BACK: CloseWith(*this, MIREL_RETURN_DEFAULT); return;
    case ACTION_KEYPAD_SAVE:
    case ACTION_SAVE: Save(); return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelExpireDate::CorrectMonth(bool whole)
{
    if (month_ == nullptr || month_->GetText().IsEmpty()) return;
    const String text = month_->GetText();
    const int value = ParseOrMinusOne(text);
    if (value < 1 && (whole || text.GetLength() == 2))
        month_->SetText(String("01"));
    else if (value > 12)
        month_->SetText(String("12"));
    month_->RequestRedraw();
}

void MirelExpireDate::OnTextValueChanged(const Qel::Ui::Control&)
{
    CorrectMonth(false);
}

void MirelExpireDate::OnFocusLost(const Qel::Ui::Control& control)
{
    if (control.GetName() == String(kMonthName)) CorrectMonth(true);
}

void MirelExpireDate::Save()
{
    if (month_ == nullptr || year_ == nullptr) return;
    const String year = year_->GetText(), month = month_->GetText();
    if (year.IsEmpty() || month.IsEmpty()) {
        MessageBox box;
        if (IsFailed(box.Construct(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"),
                                   MirelViewUtil::LocalizedString("IDS_DELMA_POP_INVALID_DATE"), MSGBOX_STYLE_OK, 0))) {
            MIREL_LOG("[MirelView] Failed to construct the message box");
        } else {
            int answer = 0;
            box.ShowAndWait(answer);
        }
        (month.IsEmpty() ? month_ : year_)->ShowKeypad();
        return;
    }
    MirelViewParam* lower = LowerParams(this);
    if (lower == nullptr) return;
    result r = lower->AddParam(100095, ParseOrMinusOne(year));
    if (!IsFailed(r)) r = lower->AddParam(100096, ParseOrMinusOne(month));
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return;
    }
    CloseWith(*this, 7063);
}
