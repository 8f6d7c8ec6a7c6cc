/*
 * Collects what a phone-bill purchase needs and hands it to the form below; the final purchase
 * request is not sent from here. CreateScrollPanelDetail picks one of two layouts, the phone's own
 * number or a typed number proved by a code, and Build creates the controls for it. Button and
 * popup events arrive by id and change termsAccepted_ and verificationMode_, which Build,
 * UpdateFooter and Confirm read. In verification mode SendCertificationNumber asks for the code
 * and FillForm tells the buyer that it was sent. Confirm stores the values in the lower form's
 * parameters and closes this form.
 */
#include "forms/MirelKoreanPsmsPurchaseForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlMicroPurchase.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

const char* const MirelKoreanPsmsPurchaseForm::TERMS_URL = "https://help.phonebill.example/terms";

namespace {

// Ids given to OpenPopup in HandleButtonAction and matched again in OnPopupClosed, so both places
// have to use the same values.
constexpr int POPUP_YES_NO = 2007;
constexpr int POPUP_CARRIER = 2024;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// Some fields exist in verification mode only, and none before the first Build. A missing field
// reads as empty text, so callers need no null check of their own.
String TextOf(const EditField* field)
{
    return field ? field->GetText() : String();
}

}  // namespace

MirelKoreanPsmsPurchaseForm::MirelKoreanPsmsPurchaseForm()
{
    SetName(MIString("MirelKoreanPsmsPurchaseForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PHONE_BILL"));
}

MIString MirelKoreanPsmsPurchaseForm::OwnNumberText(const MIString& msisdn, const MIString& operatorName)
{
    // Only an international "+82" number has a prefix to drop.
    if (operatorName == String("KT") && msisdn.StartsWith(String("+82"), 0)) {
        // Drops the three characters of the prefix and puts a 0 in front: "+82101234" becomes
        // "0101234". With another operator, or without the prefix, the number is returned
        // unchanged.
        String rest;
        msisdn.SubString(3, rest);
        String national("0");
        national.Append(rest);
        return national;
    }
    return msisdn;
}

MIResult MirelKoreanPsmsPurchaseForm::CreateScrollPanelDetail()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    // Verification mode without SIM operator data or without an own number.
    verificationMode_ = config->GetRealMcc().IsEmpty() || config->GetRealMnc().IsEmpty() || config->GetMsisdn().IsEmpty();
    return Build();
}

MIResult MirelKoreanPsmsPurchaseForm::Build()
{
    MIREL_VIEW_REQUIRE(scroll_);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    // What the buyer has typed is read before the controls are removed and put into the new ones,
    // so changing the layout loses no input. On the first run the members are null, which gives
    // empty texts and the operator SKT.
    const String phone = TextOf(phoneField_), front = TextOf(residentFrontField_), back = TextOf(residentBackField_);
    const String code = TextOf(codeField_);
    const String chosenOperator = operatorButton_ ? operatorButton_->GetText() : String("SKT");
    scroll_->RemoveAllControls();
    // Cleared before any step that can fail, so an early return leaves null members, which the
    // other methods check for, and not pointers to removed controls.
    phoneLabel_ = nullptr;
    ownNumberButton_ = operatorButton_ = requestButton_ = termsButton_ = nullptr;
    phoneField_ = residentFrontField_ = residentBackField_ = codeField_ = nullptr;
    codeLabel_ = nullptr;
    termsCheck_ = nullptr;

    // Leaves 12 on each side. With a client width of 480 the width is 456, and a full row runs
    // from 12 to 468.
    const int width = ClientRect().width - 24;
    int y = 12;
    // Adds a control that takes a whole row and moves y below it. It also takes the result of the
    // control's Construct, so a failure there or in AddControl ends in the same place: the control
    // is deleted here, because the panel has not taken it over.
    auto place = [&](Qel::Ui::Control* control, result r, int height) {
        if (!IsFailed(r)) r = scroll_->AddControl(*control);
        if (IsFailed(r)) {
            delete control;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        y += height + 12;
        return E_SUCCESS;
    };
    // White on the form's black, never lower than its lines of text.
    auto label = [&](const char* textId, int height, Label** out) {
        const String text = MirelViewUtil::LocalizedString(textId);
        int needed = 0;
        // A long translation makes the row taller: with a height of 40 and 70 needed, the label
        // gets 70 and y moves on by 82. If measuring fails, the given height stays.
        if (!IsFailed(MirelViewUtil::GetLabelHeight(width, 30, text, needed)) && needed > height) height = needed;
        auto* l = new Label();
        result r = l->Construct(Rectangle(12, y, width, height), text);
        if (!IsFailed(r)) r = l->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
        l->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
        l->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        r = place(l, r, height);
        if (!IsFailed(r) && out != nullptr) *out = l;
        return r;
    };
    // Unlike place, this and field leave y alone, because two controls can share a row; the caller
    // adds 80 + 12 after the row. The out pointer is set only on success, so a member never refers
    // to a deleted control.
    auto button = [&](const Rectangle& bounds, const String& text, int actionId, Button** out, const char* name) {
        auto* b = new Button();
        b->SetName(String(name));
        result r = b->Construct(bounds, text);
        if (!IsFailed(r)) {
            b->SetActionId(actionId);
            b->AddActionEventListener(*this);
            r = scroll_->AddControl(*b);
        }
        if (IsFailed(r)) {
            delete b;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        *out = b;
        return E_SUCCESS;
    };
    auto field = [&](const Rectangle& bounds, EditFieldStyle style, int limit, const String& text, EditField** out,
                     const char* name) {
        auto* f = new EditField();
        f->SetName(String(name));
        result r = f->Construct(bounds, style, INPUT_STYLE_OVERLAY, false, limit);
        if (!IsFailed(r)) r = f->SetInputModeCategory(EDIT_INPUTMODE_NUMERIC, true);
        if (!IsFailed(r)) {
            // The old text is set before the listener is added, so restoring it does not reach
            // OnTextValueChanged, which could open the keypad of the second number field.
            f->SetText(text);
            f->AddTextEventListener(*this);
            f->AddActionEventListener(*this);
            r = scroll_->AddControl(*f);
        }
        if (IsFailed(r)) {
            delete f;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        *out = f;
        return E_SUCCESS;
    };

    MIREL_VIEW_TRY(label("IDS_DELMA_BODY_PAYMENT_WILL_BE_CHARGED_TO_THE_PHONE_NUMBER_BELOW_IT_WILL_BE_ADDED_TO_YOUR_PHONE_BILL_NEXT_MONTH",
                         90, nullptr));
    MIREL_VIEW_TRY(label("IDS_DELMA_BODY_MOBILE_PHONE", 40, &phoneLabel_));
    if (verificationMode_) {
        MIREL_VIEW_TRY(button(Rectangle(12, y, 140, 80), chosenOperator, ACTION_OPERATOR, &operatorButton_, "IDC_PSMS_OPERATOR"));
        // The operator button ends at 152, and a gap of 12 puts the field at 164. With a width of
        // 456 the field is 304 wide and ends at 468, level with the full rows.
        MIREL_VIEW_TRY(field(Rectangle(164, y, width - 152, 80), EDIT_FIELD_STYLE_NORMAL, 255, phone, &phoneField_, "IDC_PSMS_PHONE"));
    } else {
        String text = OwnNumberText(config->GetMsisdn(), config->GetOperatorName());
        // The operator name in brackets is for display, as in "0101234(KT)". PhoneNumber cuts the
        // text at the bracket, so the two have to change together.
        text.Append(String("("));
        text.Append(config->GetOperatorName());
        text.Append(String(")"));
        MIREL_VIEW_TRY(button(Rectangle(12, y, width, 80), text, ACTION_OWN_NUMBER, &ownNumberButton_, "IDC_PSMS_OWN_NUMBER"));
    }
    y += 80 + 12;
    MIREL_VIEW_TRY(label("IDS_DELMA_BODY_RESIDENT_REGISTRATION_NUMBER", 40, nullptr));
    // Two equal fields with a gap of 12: a width of 456 gives 222 each, the second starts at 246
    // and ends at 468. Their limits of 6 and 7 characters are the lengths that UpdateFooter waits
    // for.
    const int half = (width - 12) / 2;
    MIREL_VIEW_TRY(field(Rectangle(12, y, half, 80), EDIT_FIELD_STYLE_NUMBER, 6, front, &residentFrontField_, "IDC_ID_NUMBER_FRONT"));
    MIREL_VIEW_TRY(field(Rectangle(24 + half, y, half, 80), EDIT_FIELD_STYLE_PASSWORD_NUMBER, 7, back, &residentBackField_, "IDC_ID_NUMBER_BACK"));
    residentFrontField_->SetTextAlignment(Qel::Ui::ALIGNMENT_CENTER);
    residentBackField_->SetTextAlignment(Qel::Ui::ALIGNMENT_CENTER);
    y += 80 + 12;
    if (verificationMode_) {
        MIREL_VIEW_TRY(label("IDS_DELMA_MBODY_VERIFICATION_CODE", 40, &codeLabel_));
        MIREL_VIEW_TRY(button(Rectangle(12, y, 140, 80), MirelViewUtil::LocalizedString("IDS_DELMA_BODY_REQUEST"),
                              ACTION_REQUEST_CODE, &requestButton_, "IDC_PSMS_REQUEST_CODE"));
        MIREL_VIEW_TRY(field(Rectangle(164, y, width - 152, 80), EDIT_FIELD_STYLE_NORMAL, 255, code, &codeField_, "IDC_PSMS_CODE"));
        y += 80 + 12;
    }
    MIREL_VIEW_TRY(button(Rectangle(12, y, width, 80), MirelViewUtil::LocalizedString("IDS_DELMA_SK1_TERMS_AND_CONDITIONS"),
                          ACTION_TERMS, &termsButton_, "IDC_PSMS_TERMS"));
    y += 80 + 12;
    auto* check = new CheckButton();
    check->SetName(String("IDC_PSMS_AGREE"));
    result r = check->Construct(Rectangle(12, y, width, 80), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_NONE, false,
                                MirelViewUtil::LocalizedString("IDS_DELMA_BODY_I_HAVE_READ_AND_ACCEPT_THE_TERMS_AND_CONDITIONS"));
    if (!IsFailed(r)) {
        // Each direction of the check mark has its own action id, and HandleButtonAction derives
        // termsAccepted_ from which one arrives. The flag outlives the control, so an agreement
        // already given is shown again after a rebuild.
        check->SetActionId(ACTION_AGREED, ACTION_NOT_AGREED);
        check->AddActionEventListener(*this);
        check->SetSelected(termsAccepted_);
        check->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    }
    MIREL_VIEW_TRY(place(check, r, 80));
    termsCheck_ = check;
    // Taken before the tail is added, so the empty room below does not count as content.
    contentBottom_ = y;
    // Room to scroll the lowest fields above the keypad.
    auto* tail = new Qel::Ui::Controls::Panel();
    r = tail->Construct(Rectangle(0, y, 1, 200));
    if (!IsFailed(r)) tail->SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
    return place(tail, r, 200);
}

MIResult MirelKoreanPsmsPurchaseForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem buy, cancel;
    MIREL_VIEW_TRY(buy.Construct(ACTION_PURCHASE));
    buy.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_PURCHASE"));
    MIREL_VIEW_TRY(cancel.Construct(ACTION_CANCEL));
    cancel.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL"));
    // The purchase item goes in first and so has index 0, the index by which it is disabled here
    // and switched in UpdateFooter.
    MIREL_VIEW_TRY(footer->AddItem(buy));
    MIREL_VIEW_TRY(footer->AddItem(cancel));
    return footer->SetItemEnabled(0, false);
}

void MirelKoreanPsmsPurchaseForm::UpdateFooter()
{
    Footer* footer = GetFooter();
    // Without a footer, or before its items are added, there is nothing to switch.
    if (footer == nullptr || footer->GetItemCount() == 0) return;
    // Purchase needs the accepted terms and both parts of the resident number in full: 6 and 6
    // characters leave it disabled, 6 and 7 enable it. Verification mode also asks for at least
    // one character of the code.
    bool ready = termsAccepted_ && TextOf(residentFrontField_).GetLength() >= 6 &&
                 TextOf(residentBackField_).GetLength() >= 7;
    if (verificationMode_) ready = ready && TextOf(codeField_).GetLength() >= 1;
    footer->SetItemEnabled(0, ready);
    footer->RequestRedraw();
}

void MirelKoreanPsmsPurchaseForm::OnTextValueChanged(const Qel::Ui::Control& control)
{
    // When the first part is full, the keypad moves on to the second. The sender is recognised by
    // its address, as this form listens to several fields.
    if (&control == residentFrontField_ && residentFrontField_->GetText().GetLength() >= 6 && residentBackField_)
        residentBackField_->ShowKeypad();
    UpdateFooter();
}

void MirelKoreanPsmsPurchaseForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    switch (actionId) {
    case ACTION_OPERATOR: manager->OpenPopup(POPUP_CARRIER); return;
    case ACTION_OWN_NUMBER: {
        // Closes the input overlay and scrolls up before the popup opens, since accepting it
        // rebuilds the panel from the top.
        if (scroll_ != nullptr) {
            scroll_->CloseOverlayWindow();
            scroll_->ScrollToTop();
        }
        MirelViewParam params;
        params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_POP_CHANGE_NUMBER_KOR"));
        params.AddParam(100075, MirelViewUtil::LocalizedString(
                                    "IDS_DELMA_POP_TO_PURCHASE_WITH_A_DIFFERENT_PHONE_NUMBER_PRESS_OK_TO_CONTINUE_MSG_KOR"));
        manager->OpenPopup(POPUP_YES_NO, &params);
        return;
    }
    case ACTION_REQUEST_CODE: {
        const char* missing = nullptr;
        // The checks stop at the first thing missing, so the buyer gets one message at a time. An
        // empty operator, for example, hides the message about an empty phone number.
        if (operatorButton_ == nullptr || operatorButton_->GetText().IsEmpty())
            missing = "IDS_DELMA_POP_SELECT_OPERATOR";
        else if (TextOf(phoneField_).IsEmpty())
            missing = "IDS_DELMA_POP_ENTER_PHONE_NUMBER";
        else if (TextOf(residentFrontField_).IsEmpty() || TextOf(residentBackField_).IsEmpty())
            missing = "IDS_DELMA_POP_ENTER_NATIONAL_INSURANCE_NUMBER";
        else if (!termsAccepted_)
            missing = "IDS_DELMA_POP_YOU_MUST_AGREE_TO_THE_TERMS_AND_CONDITIONS";
        if (missing != nullptr) {
            manager->OpenErrorMessageBox(0, MirelViewUtil::LocalizedString(missing));
            return;
        }
        SendCertificationNumber();
        return;
    }
    case ACTION_PURCHASE: Confirm(); return;
    case ACTION_CANCEL: manager->RemoveForm(false); return;
    case ACTION_TERMS: {
        String url(TERMS_URL);
        MirelViewUtil::OpenUrlInBrowser(url);
        return;
    }
    case ACTION_AGREED:
    case ACTION_NOT_AGREED:
        // Set before UpdateFooter, which reads it to decide on the purchase item.
        termsAccepted_ = actionId == ACTION_AGREED;
        UpdateFooter();
        return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelKoreanPsmsPurchaseForm::OnPopupClosed(int popupId, int value)
{
    if (popupId == POPUP_CARRIER) {
        // 7080, 7081 and 7082 choose SKT, KT and LGT. With another value the operator on the
        // button stays as it was.
        const char* chosen = value == 7080 ? "SKT" : value == 7081 ? "KT" : value == 7082 ? "LGT" : nullptr;
        if (chosen != nullptr && operatorButton_ != nullptr) operatorButton_->SetText(String(chosen));
        return;
    }
    if (popupId == POPUP_YES_NO) {
        // Goes one way: while verificationMode_ is on, a further 7073 does nothing. The flag has
        // to change before Build, which then replaces the own-number button with the operator,
        // phone and code controls.
        if (value == 7073 && !verificationMode_) {
            verificationMode_ = true;
            if (IsFailed(Build())) MIREL_VIEW_FAILED(E_FAILURE);
            if (scroll_ != nullptr) scroll_->RequestRedraw();
        }
        return;
    }
    MirelScrollableDetailFormBase::OnPopupClosed(popupId, value);
}

// Asks for the code with the same MicroPurchase function as the purchase itself. What sets it
// apart is TypeCD A and no Otp; MirelKoreanPsmsHelper sends K or U there, and adds the code when
// the number was verified.
MIResult MirelKoreanPsmsPurchaseForm::SendCertificationNumber()
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    String productId, guid;
    ViewParam().GetParam(100003, productId);
    ViewParam().GetParam(100066, guid);
    String imei = config->GetImei(), mcc = config->GetMcc(), mnc = config->GetMnc();
    String resident = TextOf(residentFrontField_);
    resident.Append(TextOf(residentBackField_));
    String number = TextOf(phoneField_);
    // The operator button exists in verification mode only, so without it the configured operator
    // name is sent.
    String carrier = verificationMode_ && operatorButton_ ? operatorButton_->GetText() : config->GetOperatorName();
    String usim("K"), agree("01"), type("A");
    CMirelReqXmlMicroPurchase request;
    request.SetFunctionId(EMirelXmlFunction_MicroPurchase);
    request.SetProductId(productId);
    request.SetImei(imei);
    request.SetGuid(guid);
    request.SetMcc(mcc);
    request.SetMnc(mnc);
    request.SetAuthNID(resident);
    request.SetAuthPNum(number);
    request.SetUsimCD(usim);
    request.SetAgreeCD(agree);
    request.SetCarrier(carrier);
    request.SetTypeCD(type);
    request.SetUdid(imei);
    // Turned on before sending and off again here if sending fails. After a successful send,
    // FillForm turns it off.
    MIREL_VIEW_TRY(SetShowProcessing(true));
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        SetShowProcessing(false);
    }
    return r;
}

MIResult MirelKoreanPsmsPurchaseForm::FillForm(CMirelRespXmlBase* response)
{
    // Comes before the steps that can return early, so the processing display does not stay up
    // when one of them fails.
    SetShowProcessing(false);
    MIREL_VIEW_TRY(MirelScrollableDetailFormBase::FillForm(response));
    // Other responses pass through here too, so the function id decides whether the message about
    // the sent code is shown.
    if (response != nullptr && response->GetFunctionId() == EMirelXmlFunction_MicroPurchase) {
        MirelViewManager* manager = MirelViewManager::Existing();
        MIREL_VIEW_REQUIRE(manager);
        MirelViewParam params;
        params.AddParam(100041, 0);
        params.AddParam(100042, MirelViewUtil::LocalizedString(
                                    "IDS_DELMA_POP_VERIFICATION_CODE_HAS_BEEN_SENT_CHECK_SMS_AND_ENTER_VERIFICATION_CODE"));
        return manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    }
    return E_SUCCESS;
}

MIString MirelKoreanPsmsPurchaseForm::PhoneNumber() const
{
    if (verificationMode_) return TextOf(phoneField_);
    // The own number is taken back from the button's text: in "0101234(KT)" the bracket is at 7,
    // so the first 7 characters are returned. Text without a bracket is returned whole, and a
    // missing button gives an empty number.
    String text = ownNumberButton_ ? ownNumberButton_->GetText() : String();
    int at = -1;
    String number = text;
    if (!IsFailed(text.IndexOf(u'(', 0, at)) && at >= 0) text.SubString(0, at, number);
    return number;
}

MIResult MirelKoreanPsmsPurchaseForm::Confirm()
{
    // Checked here as well, independently of the footer's state. This test asks only that the
    // fields are not empty; the full lengths are UpdateFooter's condition.
    if (!termsAccepted_ || TextOf(residentFrontField_).IsEmpty() || TextOf(residentBackField_).IsEmpty() ||
        (verificationMode_ && TextOf(codeField_).IsEmpty())) {
        MIREL_LOG("[MirelView] Can't purchase");
        return E_FAILURE;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelFormBase* lower = manager ? manager->LowerForm(this) : nullptr;
    // lower is also null when there is no manager, so this one check covers both.
    MIREL_VIEW_REQUIRE(lower);
    MirelViewParam& params = lower->ViewParam();
    String resident = TextOf(residentFrontField_);
    // The two parts are joined without a separator, 6 and 7 characters giving 13.
    resident.Append(TextOf(residentBackField_));
    MIREL_VIEW_TRY(params.AddParam(100102, PhoneNumber()));
    MIREL_VIEW_TRY(params.AddParam(100103, resident));
    // Tells the lower form which case it has. The operator and the code are added only when this
    // is true, so a reader should look at this value first.
    MIREL_VIEW_TRY(params.AddParam(100107, verificationMode_));
    if (verificationMode_) {
        MIREL_VIEW_TRY(params.AddParam(100109, operatorButton_->GetText()));
        MIREL_VIEW_TRY(params.AddParam(100108, TextOf(codeField_)));
    }
    // Set once all values are stored and before the form is removed. Cancel removes the form
    // without setting it, so 7070 marks a confirmed purchase.
    SetReturnValue(7070);
    return manager->RemoveForm(false);
}
