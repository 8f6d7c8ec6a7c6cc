#include "forms/MirelTermsForm.h"

#include <cstdio>

#include "config/CMirelConfiguration.h"
#include "forms/MirelDisclaimerForm.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "response/CMirelRespXmlJoinRegister.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "view/MirelViewParam.h"

#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int CARD_REGISTRATION_FORM = 1025;
constexpr int DEBIT_CARD_FORM = 1059;
constexpr int DEBIT_CARD_POPUP = 2020;
constexpr int SUCCESS_CONFIRMED = 7014;
constexpr int YES = 7073;
constexpr int NO = 7074;
constexpr int CHECK_HEIGHT = 106;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

String Formatted(const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return String(text);
}

}  // namespace

bool MirelTermsForm::JoinsHere()
{
    return MirelViewUtil::IsChineseStore() || MirelViewUtil::IsKoreanStore() || MirelViewUtil::IsIranStore();
}

MirelTermsForm::MirelTermsForm()
{
    SetName(MIString("MirelTermsForm"));
    String title = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_JOIN_M_SIGN_IN");
    if (!JoinsHere()) title += String(" 1/2");
    SetViewTitle(title);
}

MIResult MirelTermsForm::Load()
{
    AdoptFormBaseKeys(ViewParam());
    return E_SUCCESS;
}

void MirelTermsForm::AdoptFormBaseKeys(MirelViewParam& params)
{
    if (params.HasParam(100022) || !params.HasParam(100054)) return;
    String text;
    int number = 0;
    bool flag = false;
    const std::pair<int, int> texts[3] = {{100053, 100021}, {100054, 100022}, {100055, 100023}};
    for (const auto& key : texts)
        if (params.HasParam(key.first) && !IsFailed(params.GetParam(key.first, text))) params.AddParam(key.second, text);
    const std::pair<int, int> numbers[3] = {{100056, 100024}, {100057, 100025}, {100058, 100026}};
    for (const auto& key : numbers)
        if (params.HasParam(key.first) && !IsFailed(params.GetParam(key.first, number)))
            params.AddParam(key.second, number);
    if (params.HasParam(100059) && !IsFailed(params.GetParam(100059, flag))) params.AddParam(100027, flag);
    // The card registration reads 100058 as the security code: the birth year
    // must not stay behind under it.
    for (int key = 100053; key <= 100059; ++key) params.RemoveParam(key);
}

MIResult MirelTermsForm::AddCheck(CheckButton*& out, const MIString& text, bool consent, int action, int& y)
{
    const int width = ClientRect().width - 24;
    auto* check = new CheckButton();
    check->SetName(MIString(action == ACTION_ACCOUNT   ? "IDC_CONSENT_ACCOUNT"
                            : action == ACTION_TERMS   ? "IDC_CONSENT_TERMS"
                            : action == ACTION_PRIVACY ? "IDC_CONSENT_PRIVACY"
                                                       : "IDC_CONSENT_NEWSLETTER"));
    result r = check->Construct(Rectangle(12, y, width, CHECK_HEIGHT),
                                consent ? CHECK_BUTTON_STYLE_MARK_WITH_DIVIDER : CHECK_BUTTON_STYLE_MARK,
                                BACKGROUND_STYLE_NONE, false, text);
    if (!IsFailed(r) && consent) {
        // Ticking raises nothing; the button's detail part opens the document.
        check->SetActionId(0, 0, action);
        check->AddActionEventListener(*this);
    }
    if (!IsFailed(r)) {
        check->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
        r = scroll_->AddControl(*check);
    }
    if (IsFailed(r)) {
        delete check;
        out = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    out = check;
    y += CHECK_HEIGHT + 12;
    return E_SUCCESS;
}

MIResult MirelTermsForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int width = ClientRect().width - 24;
    int y = 12;
    MIREL_VIEW_TRY(AddCheck(newsletter_, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_RECEIVE_NEWSLETTER"), false, 0, y));
    const String help = MirelViewUtil::LocalizedString(JoinsHere() ? "IDS_DELMA_BODY_SIGNUP_JOIN_HELP_MSG"
                                                                   : "IDS_DELMA_BODY_SIGNUP_NEXT_HELP_MSG");
    int height = 0;
    // Tall enough for all its lines at the size it is drawn in.
    MIREL_VIEW_TRY(MirelViewUtil::GetLabelHeight(width, 34, help, height));
    auto* label = new Label();
    result r = label->Construct(Rectangle(12, y, width, height), help);
    if (!IsFailed(r)) r = label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    if (!IsFailed(r)) {
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_BOTTOM);
        label->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
        r = scroll_->AddControl(*label);
    }
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    y += height + 12;
    MIREL_VIEW_TRY(AddCheck(account_, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NORWEND_ACCOUNT"), true,
                            ACTION_ACCOUNT, y));
    MIREL_VIEW_TRY(AddCheck(terms_, MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_NORWEND_APPS"), true,
                            ACTION_TERMS, y));
    MIREL_VIEW_TRY(AddCheck(privacy_,
                            MirelViewUtil::LocalizedString(MirelViewUtil::IsKoreanStore()
                                                               ? "IDS_DELMA_BUTTON_CONSENT_FOR_PRIVACY"
                                                               : "IDS_DELMA_BUTTON_PRIVACY_POLICY"),
                            true, ACTION_PRIVACY, y));
    return CreateDummyTail();
}

MIResult MirelTermsForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_NEXT));
    item.SetText(MirelViewUtil::LocalizedString(JoinsHere() ? "IDS_DELMA_HEADER_JOIN_M_SIGN_IN" : "IDS_DELMA_SK_NEXT_ABB"));
    return footer->AddItem(item);
}

void MirelTermsForm::HandleButtonAction(int actionId)
{
    CMirelConfiguration* config = Config();
    if (config == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    String url;
    switch (actionId) {
    case ACTION_ACCOUNT:
        url = MirelDisclaimerForm::StaticContentRoot() + String("contents/deviceterms/") + config->GetMcc() +
              String(".txt");
        break;
    case ACTION_TERMS: url = MirelDisclaimerForm::StoreWebRoot() + String("common/term.as?mcc=") + config->GetMcc(); break;
    case ACTION_PRIVACY:
        url = MirelDisclaimerForm::StoreWebRoot() +
              String(MirelViewUtil::IsKoreanStore() ? "common/privacy_kr.as?mcc=" : "common/privacy.as?mcc=") +
              config->GetMcc();
        break;
    case ACTION_NEXT: Proceed(); return;
    case 4080: Leave(RETURN_LEFT); return;
    default: return;
    }
    if (IsFailed(MirelViewUtil::OpenUrlInBrowser(url))) MIREL_LOG("[MirelView] The browser did not start");
}

void MirelTermsForm::Proceed()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || newsletter_ == nullptr || terms_ == nullptr || privacy_ == nullptr || account_ == nullptr)
        return;
    if (!terms_->IsSelected() || !privacy_->IsSelected() || !account_->IsSelected()) {
        manager->OpenErrorMessageBox(0xFF12, MIString());
        return;
    }
    ViewParam().AddParam(100027, newsletter_->IsSelected());
    if (JoinsHere()) {
        SendJoinRegisterRequest();
        return;
    }
    MirelViewParam params;
    params.Clone(ViewParam());
    if (IsFailed(manager->SwitchForm(CARD_REGISTRATION_FORM, &params))) MIREL_LOG("[MirelView] Failed: switch to 1025");
}

MIResult MirelTermsForm::FillJoinRegister(const MirelViewParam& params, CMirelReqXmlJoinRegister& request)
{
    String userId, email, password;
    int day = 0, month = 0, year = 0;
    bool newsletter = false;
    if (params.HasParam(100021)) MIREL_VIEW_TRY(params.GetParam(100021, userId));
    MIREL_VIEW_TRY(params.GetParam(100022, email));
    MIREL_VIEW_TRY(params.GetParam(100023, password));
    MIREL_VIEW_TRY(params.GetParam(100024, day));
    MIREL_VIEW_TRY(params.GetParam(100025, month));
    MIREL_VIEW_TRY(params.GetParam(100026, year));
    MIREL_VIEW_TRY(params.GetParam(100027, newsletter));
    request.SetFunctionId(EMirelXmlFunction_joinRegister);
    String rePassword = password;
    String d = Formatted("%02d", day), m = Formatted("%02d", month), y = Formatted("%d", year);
    request.SetEmailId(email);
    request.SetPassword(password);
    request.SetRePassword(rePassword);
    request.SetBirthDay(d);
    request.SetBirthMonth(m);
    request.SetBirthYear(y);
    request.SetEmailCheck(newsletter);
    request.SetUserId(userId);
    return E_SUCCESS;
}

MIResult MirelTermsForm::SendJoinRegisterRequest()
{
    CMirelReqXmlJoinRegister request;
    MIREL_VIEW_TRY(FillJoinRegister(ViewParam(), request));
    SetShowProcessing(true);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelTermsForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_joinRegister) {
        FillPaymentSaveForm(response);
        return E_SUCCESS;
    }
    return MirelScrollableDetailFormBase::FillForm(response);
}

MIResult MirelTermsForm::FillPaymentSaveForm(CMirelRespXmlBase* response)
{
    auto* join = dynamic_cast<CMirelRespXmlJoinRegister*>(response);
    CMirelConfiguration* config = Config();
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(join);
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(manager);
    String email, password;
    MIREL_VIEW_TRY(ViewParam().GetParam(100022, email));
    MIREL_VIEW_TRY(ViewParam().GetParam(100023, password));
    config->SetCreditCardInfoNeeded(true);
    config->SetLoggedIn(true);
    config->SetUserId(join->GetUserId());
    config->SetAutoLogin(true, true);
    config->SetIranDebitUrl(join->GetIranDebitUrl());
    if (IsSpecialModel()) return E_SUCCESS;
    MirelViewParam params;
    params.AddParam(100041, 0);
    params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NORWEN_APPS_SIGNED_IN_SUCESSFULLY_MSG"));
    params.AddParam(100040, SUCCESS_CONFIRMED);
    return manager->OpenPopup(MIREL_POPUP_ERROR, &params);
}

void MirelTermsForm::OnPopupClosed(int popupId, int returnValue)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (popupId == MIREL_POPUP_ERROR && returnValue == SUCCESS_CONFIRMED) {
        if (!MirelViewUtil::IsIranStore()) {
            Leave(RETURN_SIGNED_UP);
            return;
        }
        MirelViewParam params;
        params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
        params.AddParam(100075, MirelViewUtil::LocalizedString("IDS_DELMA_POP_WOULD_YOU_LIKE_TO_REGISTER_SHETAB_CARD_Q_MEA"));
        manager->OpenPopup(DEBIT_CARD_POPUP, &params);
        return;
    }
    if (popupId == DEBIT_CARD_POPUP && MirelViewUtil::IsIranStore() && (returnValue == YES || returnValue == NO)) {
        if (returnValue == YES) manager->SwitchForm(DEBIT_CARD_FORM);
        else Leave(RETURN_SIGNED_UP);
        return;
    }
    MirelFormBase::OnPopupClosed(popupId, returnValue);
}

void MirelTermsForm::OnFormBackRequested(Form&)
{
    Leave(RETURN_LEFT);
}

void MirelTermsForm::Leave(int returnValue)
{
    SetReturnValue(static_cast<MirelReturnValueId>(returnValue));
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}
