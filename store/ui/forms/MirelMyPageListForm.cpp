#include "forms/MirelMyPageListForm.h"

#include <memory>

#include "config/CMirelConfiguration.h"
#include "forms/MirelMainTabs.h"
#include "protocol/CMirelReqXmlResetEasybuySetting.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Security/Identity/IdentityInfo.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int POPUP_SIGN_IN = 2015;
constexpr int POPUP_SHETAB_DEREGISTER = 2021;
constexpr int RETURN_SIGN_IN_CHOSEN = 7029;
constexpr int RETURN_SIGNED_UP = 7015;
constexpr int RETURN_TERMS_LEFT = 7036;
constexpr int RETURN_LOGIN_CANCELLED = 7037;
constexpr int RETURN_YES = 7073;
constexpr int RETURN_SHETAB_REGISTERED = 7077;
constexpr int RETURN_SHETAB_BACK = 7079;
constexpr int SIGNED_OUT_HEIGHT = 100;
constexpr int SIGNED_IN_HEIGHT = 150;

struct RowKind {
    MyPageItemActionId action;
    const char* text;
    int form;
};

const RowKind kRowKinds[] = {
    {MYPAGE_ITEM_DOWNLOADS, "IDS_DELMA_SK3_DOWNLOADS_M_LIST", 1017},
    {MYPAGE_ITEM_WISH_LIST, "IDS_DELMA_TAB_WISH_LIST", 1044},
    {MYPAGE_ITEM_MY_VOUCHERS, "IDS_DELMA_HEADER_MY_VOUCHERS", 1021},
    {MYPAGE_ITEM_FACEBOOK, "IDS_DELMA_BODY_CHANGE_FACEBOOK_ACCOUNT", -1},
    {MYPAGE_ITEM_TWITTER, "IDS_DELMA_BODY_CHANGE_TWITTER_ACCOUNT", -1},
    {MYPAGE_ITEM_REGISTER_CREDIT_CARD, "IDS_DELMA_HEADER_REGISTER_CREDIT_CARD", 1026},
    {MYPAGE_ITEM_CHANGE_CREDIT_CARD, "IDS_DELMA_BODY_CHANGE_CREDIT_CARD", 1028},
    {MYPAGE_ITEM_SMART_RECOMMENDATIONS, "IDS_DELMA_BODY_SMART_RECOMMENDATIONS_ABB", -1},
    {MYPAGE_ITEM_AD_PREFERENCES, "IDS_DELMA_BODY_AD_PREFERENCES_ABB", -1},
    {MYPAGE_ITEM_PUSH_NOTIFICATION, "IDS_DELMA_BODY_PUSH_NOTIFICATION", -1},
    {MYPAGE_ITEM_ABOUT, "IDS_DELMA_OPT2_ABOUT", 1034},
    {MYPAGE_ITEM_REGISTER_SHETAB_CARD, "IDS_DELMA_BODY_REGISTER_SHETAB_CARD_MEA", 1059},
    {MYPAGE_ITEM_CHANGE_SHETAB_CARD, "IDS_DELMA_BODY_CHANGE_SHETAB_CARD_MEA", 1059},
    {MYPAGE_ITEM_DEREGISTER_SHETAB_CARD, "IDS_DELMA_BODY_DEREGISTER_SHETAB_CARD_MEA", -1},
};

const RowKind* KindOf(MyPageItemActionId action)
{
    for (const RowKind& kind : kRowKinds)
        if (kind.action == action) return &kind;
    return nullptr;
}

// Rows whose action needs a store account.
bool NeedsAccount(MyPageItemActionId action)
{
    return (action >= MYPAGE_ITEM_DOWNLOADS && action <= MYPAGE_ITEM_SMART_RECOMMENDATIONS) ||
           action == MYPAGE_ITEM_PUSH_NOTIFICATION;
}

CMirelConfiguration* Configuration()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util != nullptr ? util->Config() : nullptr;
}

String IdentityValue(int property)
{
    String value;
    if (IsFailed(Qel::Security::Identity::IdentityInfo::GetValue(property, value))) return String();
    return value;
}

}  // namespace

MirelMyPageListForm::MirelMyPageListForm()
{
    SetName(MIString("MirelMyPageListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_SK3_MY_PAGE"));
    footerStyle_ = 4;
    backButtonWanted_ = false;
    if (CMirelConfiguration* config = Configuration()) adPref_ = config->GetAdPrefEnableSelected();
}

MIResult MirelMyPageListForm::Create()
{
    MIREL_VIEW_TRY(MirelFormBase::Create());
    MIREL_VIEW_TRY(DrawDisplayPanel(false));
    MIREL_VIEW_TRY(CreateListView());
    MIREL_VIEW_REQUIRE(listView_);
    listView_->SetShowState(true);
    // The ad preferences switch shows the service's answer once it comes.
    if (IsFailed(CreateAdPrefManager())) MIREL_LOG("[MirelView] The ad preferences are not checked");
    return RefreshList();
}

MyPageItemActionId MirelMyPageListForm::RowAction(int index) const
{
    if (index < 0 || index >= listViewItemCount_ || index >= ROW_CAPACITY) return MYPAGE_ITEM_NONE;
    return rows_[index].action;
}

int MirelMyPageListForm::GetSpecificItemIndex(MyPageItemActionId actionId) const
{
    for (int i = 0; i < listViewItemCount_ && i < ROW_CAPACITY; ++i)
        if (rows_[i].action == actionId) return i;
    return -1;
}

void MirelMyPageListForm::AddRow(int& position, MyPageItemActionId action)
{
    const RowKind* kind = KindOf(action);
    if (kind == nullptr || position >= ROW_CAPACITY) return;
    rows_[position] = Row{MirelViewUtil::LocalizedString(kind->text), action, kind->form};
    ++position;
}

MIResult MirelMyPageListForm::RefreshList()
{
    CMirelConfiguration* config = Configuration();
    MIREL_VIEW_REQUIRE(listView_);
    MIREL_VIEW_REQUIRE(config);
    rows_.fill(Row{});
    int position = 0;
    AddRow(position, MYPAGE_ITEM_DOWNLOADS);
    AddRow(position, MYPAGE_ITEM_WISH_LIST);
    AddRow(position, MYPAGE_ITEM_MY_VOUCHERS);
    const bool signedIn = config->GetLoggedIn();
    if (signedIn && !MirelViewUtil::IsKoreanStore() && !MirelViewUtil::IsChineseStore()) {
        cardRowIndex_ = position;
        const bool noCard = config->GetCreditCardInfoNeeded();
        if (MirelViewUtil::IsIranStore()) {
            if (noCard) {
                AddRow(position, MYPAGE_ITEM_REGISTER_SHETAB_CARD);
            } else {
                AddRow(position, MYPAGE_ITEM_CHANGE_SHETAB_CARD);
                AddRow(position, MYPAGE_ITEM_DEREGISTER_SHETAB_CARD);
            }
        } else {
            AddRow(position, noCard ? MYPAGE_ITEM_REGISTER_CREDIT_CARD : MYPAGE_ITEM_CHANGE_CREDIT_CARD);
        }
    }
    if (config->GetFacebookEnabled()) AddRow(position, MYPAGE_ITEM_FACEBOOK);
    if (config->GetTwitterEnabled()) AddRow(position, MYPAGE_ITEM_TWITTER);
    if (signedIn) AddRow(position, MYPAGE_ITEM_PUSH_NOTIFICATION);
    AddRow(position, MYPAGE_ITEM_SMART_RECOMMENDATIONS);
    if (config->GetAddMobEnable()) AddRow(position, MYPAGE_ITEM_AD_PREFERENCES);
    AddRow(position, MYPAGE_ITEM_ABOUT);
    listViewItemCount_ = position;
    result r = listView_->UpdateList();
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelMyPageListForm::DrawDisplayPanel(bool redraw)
{
    CMirelConfiguration* config = Configuration();
    MIREL_VIEW_REQUIRE(config);
    if (redraw) {
        MIREL_VIEW_REQUIRE(panel_);
        panel_->RemoveAllControls();
        topOffset_ = 0;
    }
    const bool signedIn = config->GetLoggedIn();
    const int height = signedIn ? SIGNED_IN_HEIGHT : SIGNED_OUT_HEIGHT;
    if (!redraw) {
        auto* panel = new Panel();
        result r = panel->Construct(Rectangle(0, 0, 480, height), GROUP_STYLE_NONE);
        if (!IsFailed(r)) r = AddControl(*panel);
        if (IsFailed(r)) {
            delete panel;
            MIREL_VIEW_FAILED(r);
            return r;
        }
        panel_ = panel;
    } else {
        panel_->SetSize(480, height);
    }
    if (signedIn) {
        const String account =
            MirelViewUtil::IsQelLoggedIn() ? IdentityValue(1) : String(config->GetLastLoginId());
        auto* label = new Label();
        result r = label->Construct(Rectangle(20, 20, 440, 40), account);
        if (!IsFailed(r)) r = label->SetTextConfig(38, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        if (!IsFailed(r)) r = panel_->AddControl(*label);
        if (IsFailed(r)) {
            delete label;
            MIREL_VIEW_FAILED(r);
            return r;
        }
    }
    auto* button = new Button();
    button->SetName(MIString("IDC_SIGN_IN_OUT"));
    result r = button->Construct(Rectangle(20, signedIn ? 70 : 20, 440, 60),
                                 MirelViewUtil::LocalizedString(signedIn ? "IDS_DELMA_OPT2_SIGN_OUT"
                                                                         : "IDS_DELMA_OPT2_SIGN_IN"));
    if (!IsFailed(r)) {
        button->SetActionId(signedIn ? ACTION_SIGN_OUT : ACTION_SIGN_IN);
        button->AddActionEventListener(*this);
        r = panel_->AddControl(*button);
    }
    if (IsFailed(r)) {
        delete button;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    topOffset_ += height;
    if (redraw && listView_ != nullptr) {
        listView_->SetPosition(listView_->GetX(), height);
        listView_->SetSize(listView_->GetWidth(), ClientRect().height - height);
        RequestRedraw();
    }
    return E_SUCCESS;
}

ListItemBase* MirelMyPageListForm::CreateItem(int index, int)
{
    auto item = std::make_unique<CustomItem>();
    const MyPageItemActionId action = RowAction(index);
    const result made = IsSwitchRow(action)
                            ? item->Construct(Dimension(320, SwitchRowHeight(action)), LIST_ANNEX_STYLE_ONOFF_SLIDING)
                            : item->Construct(Dimension(460, 100), LIST_ANNEX_STYLE_NORMAL);
    if (IsFailed(made) || IsFailed(DrawItem(item.get(), index))) {
        MIREL_LOG("[MirelView] Failed to draw [%d]th Item", index + 1);
        return nullptr;
    }
    return item.release();
}

MIResult MirelMyPageListForm::DrawItem(CustomItem* item, int index)
{
    MIREL_VIEW_REQUIRE(item);
    if (index < 0 || index >= ROW_CAPACITY) return E_FAILURE;
    const Row& row = rows_[index];
    if (IsSwitchRow(row.action)) return DrawSwitchItem(*item, row.action);
    String text(" ");
    text.Append(row.text);
    MirelViewUtil::SetDarkRowBackground(*item);
    const Qel::Graphics::Color white = Qel::Graphics::Color::COLOR_WHITE;
    result r = item->AddElement(Rectangle(0, 0, 460, 100), row.action, text, 34, white, white, white, true);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

void MirelMyPageListForm::SetPending(int index)
{
    pendingIndex_ = index;
    pendingAction_ = RowAction(index);
}

void MirelMyPageListForm::ClearPending()
{
    pendingIndex_ = -1;
    pendingAction_ = MYPAGE_ITEM_NONE;
}

void MirelMyPageListForm::RefindPending()
{
    if (pendingIndex_ < 0) return;
    pendingIndex_ = GetSpecificItemIndex(pendingAction_);
    if (pendingIndex_ < 0) pendingAction_ = MYPAGE_ITEM_NONE;
}

MIResult MirelMyPageListForm::ProceedPending()
{
    MIResult r = ProceedByItemId(pendingIndex_);
    if (IsFailed(r)) MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "OnUpperFormClosed", GetErrorMessage(r));
    return r;
}

void MirelMyPageListForm::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus)
{
    CMirelConfiguration* config = Configuration();
    MirelViewManager* manager = MirelViewManager::Existing();
    if (config == nullptr || manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    SetPending(index);
    if (elementId >= MYPAGE_ELEMENT_AD_TITLE && elementId <= MYPAGE_ELEMENT_PUSH_EXPANDER) {
        OnSwitchElementTapped(index, elementId);
        return;
    }
    const MyPageItemActionId action = RowAction(index);
    if (NeedsAccount(action)) {
        if (config->GetLoggedIn()) {
            // Opened now: nothing waits for a sign-in (whose answer would
            // open the row, or change the switch, once more).
            ClearPending();
            if (IsFailed(ProceedByItemId(index))) MIREL_LOG("[MirelView] Failed: the row could not be opened");
            return;
        }
        MirelViewParam params;
        params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
        params.AddParam(100075, MirelViewUtil::LocalizedString("IDS_DELMA_POP_SIGN_IN_TO_YOUR_NORWEND_ACCOUNT"));
        params.AddParam(100076, MirelViewUtil::LocalizedString("IDS_DELMA_OPT2_SIGN_IN"));
        params.AddParam(100077, MirelViewUtil::LocalizedString("IDS_DELMA_SK_CANCEL"));
        result r = manager->OpenPopup(POPUP_SIGN_IN, &params);
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        return;
    }
    if (IsFailed(ProceedByItemId(index))) MIREL_LOG("[MirelView] Failed: the row could not be opened");
}

MIResult MirelMyPageListForm::ProceedByItemId(int index)
{
    if (index == -1) return E_SUCCESS;
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    if (index < 0 || index >= listViewItemCount_ || index >= ROW_CAPACITY) return E_FAILURE;
    const Row& row = rows_[index];
    result r = E_SUCCESS;
    switch (row.action) {
    case MYPAGE_ITEM_DOWNLOADS:
    case MYPAGE_ITEM_WISH_LIST:
    case MYPAGE_ITEM_MY_VOUCHERS:
    case MYPAGE_ITEM_CHANGE_CREDIT_CARD:
    case MYPAGE_ITEM_ABOUT:
    case MYPAGE_ITEM_REGISTER_SHETAB_CARD:
    case MYPAGE_ITEM_CHANGE_SHETAB_CARD: r = manager->StackForm(row.form); break;
    case MYPAGE_ITEM_REGISTER_CREDIT_CARD: {
        MirelViewParam params;
        // The request encoder escapes the password for XML; it goes as typed.
        MIString password = IdentityValue(3);
        params.AddParam(100022, IdentityValue(1));
        params.AddParam(100023, password);
        r = manager->StackForm(row.form, &params);
        break;
    }
    case MYPAGE_ITEM_DEREGISTER_SHETAB_CARD: {
        MirelViewParam params;
        params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
        params.AddParam(100075, MirelViewUtil::LocalizedString("IDS_DELMA_POP_DEREGISTER_SHETAB_CARD_Q_MEA"));
        r = manager->OpenPopup(POPUP_SHETAB_DEREGISTER, &params);
        break;
    }
    case MYPAGE_ITEM_FACEBOOK: r = ProceedSns(SNS_PROVIDER_FACEBOOK); break;
    case MYPAGE_ITEM_TWITTER: r = ProceedSns(SNS_PROVIDER_TWITTER); break;
    case MYPAGE_ITEM_SMART_RECOMMENDATIONS:
    case MYPAGE_ITEM_AD_PREFERENCES:
    case MYPAGE_ITEM_PUSH_NOTIFICATION: return ProceedSwitch(row.action, index);
    default: break;
    }
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult MirelMyPageListForm::SendDeleteCreditcardRequest()
{
    CMirelConfiguration* config = Configuration();
    MIREL_VIEW_REQUIRE(config);
    CMirelReqXmlResetEasybuySetting request;
    request.SetFunctionId(EMirelXmlFunction_resetEasybuySetting);
    String userId = config->GetUserId();
    request.SetUserId(userId);
    SetShowProcessing(true);
    return SendRequest(EMirelInterface_Xml, &request);
}

void MirelMyPageListForm::RefreshSignInOutState()
{
    if (IsFailed(Refresh())) MIREL_LOG("[MirelView] Failed: the sign-in state could not be shown");
    RequestRedraw();
}

MIResult MirelMyPageListForm::Refresh()
{
    MIREL_VIEW_TRY(DrawDisplayPanel(true));
    return RefreshList();
}

void MirelMyPageListForm::OnQelLoginFailed()
{
    MirelListFormBase::OnQelLoginFailed();
    ClearPending();
}

void MirelMyPageListForm::OnQelLoginCancelled() { ClearPending(); }

MIResult MirelMyPageListForm::CreateFooterItem() { return MirelMainTabs::CreateFooterItems(GetFooter(), 3); }

void MirelMyPageListForm::HandleTabAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    // The my page's own tab opens a fresh my page.
    if (actionId == 104) {
        if (IsFailed(manager->SwitchForm(MIREL_FORM_MY_PAGE, nullptr)))
            MIREL_LOG("[MirelView] Failed to SwitchForm( FORM_ID_MYPAGE_LIST )");
        return;
    }
    MirelMainTabs::Switch(actionId, FormId());
}

void MirelMyPageListForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case ACTION_SIGN_IN:
        // A sign-in of its own: no row opened before opens after it.
        ClearPending();
        if (IsFailed(Login())) MIREL_LOG("[MirelView] Failed to Login!!");
        return;
    case ACTION_SIGN_OUT:
        if (IsSpecialModel()) {
            if (MirelViewUtil::IsQelLoggedIn()) QelLogout();
            return;
        }
        Logout();
        return;
    default: MirelListFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelMyPageListForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId == POPUP_SIGN_IN) {
        if (returnValue == RETURN_SIGN_IN_CHOSEN) {
            if (IsFailed(Login())) MIREL_LOG("[MirelView]Failed to login");
            return;
        }
        // A switch the user flipped before the sign-in shows its state again.
        if (pendingAction_ == MYPAGE_ITEM_SMART_RECOMMENDATIONS) {
            SetRowChecked(MYPAGE_ITEM_SMART_RECOMMENDATIONS, smartRecommend_);
            SetLifeLoggerForRecommend(smartRecommend_);
        }
        ClearPending();
        return;
    }
    if (popupId == POPUP_SHETAB_DEREGISTER) {
        if (returnValue == RETURN_YES) SendDeleteCreditcardRequest();
        return;
    }
    if (popupId == MIREL_POPUP_ERROR) {
        MirelListFormBase::OnPopupClosed(popupId, returnValue);
        return;
    }
    MIREL_LOG("[MirelView]Unexpected Popup ID");
}

void MirelMyPageListForm::OnUpperFormClosed(int formId, int returnValue)
{
    CMirelConfiguration* config = Configuration();
    if (config == nullptr) {
        MIREL_LOG("[MirelView] pConfig is null!!");
        return;
    }
    if (listView_ == nullptr) {
        MIREL_LOG("[MirelView] __pListView is null");
        return;
    }
    switch (formId) {
    case 1017:
    case 1021:
    case 1044:
    case 1028: Refresh(); return;
    case 1025:
        Refresh();
        if (returnValue == RETURN_SIGNED_UP) ProceedPending();
        ClearPending();
        return;
    case 1026:
        Refresh();
        ProceedPending();
        ClearPending();
        return;
    case 1035:
        if (returnValue == RETURN_TERMS_LEFT) ClearPending();
        Refresh();
        RefindPending();
        ProceedPending();
        return;
    case MIREL_FORM_LOGIN_CONFIRM:
        if (returnValue == RETURN_LOGIN_CANCELLED) {
            ClearPending();
            Refresh();
            return;
        }
        if (config->GetLoginConfirmed() && IsFailed(SendLoginRequest())) MIREL_LOG("[Mirel] The login request was not sent");
        return;
    case 1059:
        if (returnValue == RETURN_SHETAB_REGISTERED) {
            if (GetSpecificItemIndex(MYPAGE_ITEM_REGISTER_SHETAB_CARD) >= 0) {
                config->SetCreditCardInfoNeeded(false);
                RefreshList();
            }
        } else if (returnValue == RETURN_SHETAB_BACK) {
            MIREL_LOG("[MirelView]back From Shetab Register");
        } else {
            MIREL_LOG("[MirelView][%d]Unexpected returnValue", returnValue);
        }
        return;
    default: MirelListFormBase::OnUpperFormClosed(formId, returnValue); return;
    }
}

MIResult MirelMyPageListForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_login:
        if (readBack_ != 0 && response->GetTransactionId() == readBack_) {
            readBack_ = 0;
            return TakeSwitchesReadBack(*response);
        }
        MIREL_VIEW_TRY(FillLoginForm(response));
        MIREL_VIEW_TRY(Refresh());
        RefindPending();
        MIREL_VIEW_TRY(ProceedByItemId(pendingIndex_));
        ClearPending();
        return E_SUCCESS;
    case EMirelXmlFunction_logOut: {
        // Signed out whatever the sign-out's other parts answered: the page
        // shows it and no row waits for the next sign-in.
        const MIResult r = FillLogoutForm(response);
        ClearPending();
        MIREL_VIEW_TRY(Refresh());
        return r;
    }
    case EMirelXmlFunction_joinRegister:
        MIREL_VIEW_TRY(FillPaymentSaveForm(response));
        MIREL_VIEW_TRY(Refresh());
        RefindPending();
        MIREL_VIEW_TRY(ProceedByItemId(pendingIndex_));
        ClearPending();
        return E_SUCCESS;
    case EMirelXmlFunction_resetEasybuySetting: {
        SetShowProcessing(false);
        CMirelConfiguration* config = Configuration();
        MIREL_VIEW_REQUIRE(config);
        config->SetCreditCardInfoNeeded(true);
        return RefreshList();
    }
    case EMirelXmlFunction_enableSmart:
    case EMirelXmlFunction_registerWebOTAService:
    case EMirelXmlFunction_deregisterWebOTAService: return FillSwitchReply(*response, false);
    default: return MirelFormBase::FillForm(response);
    }
}

MIResult MirelMyPageListForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    MIREL_VIEW_REQUIRE(Configuration());
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_enableSmart:
    case EMirelXmlFunction_registerWebOTAService:
    case EMirelXmlFunction_deregisterWebOTAService: return FillSwitchReply(*response, true);
    default: break;
    }
    if (response->GetFunctionId() != EMirelXmlFunction_login) return MirelFormBase::FillFormError(response);
    if (readBack_ != 0 && response->GetTransactionId() == readBack_) {
        // A refused read-back signs nobody up: the switches show what the
        // phone knows.
        readBack_ = 0;
        MIREL_LOG("[MirelView] The switches were not read back (%d)", response->GetErrorCode());
        ShowSwitchesAsKept();
        return E_SUCCESS;
    }
    MIREL_VIEW_TRY(MirelFormBase::FillFormError(response));
    MIREL_VIEW_TRY(Refresh());
    const int code = response->GetErrorCode();
    if (code == 0 || code == 3001 || code == 3010) RefindPending();
    if (code == 0 || code == 3010) MIREL_VIEW_TRY(ProceedByItemId(pendingIndex_));
    return E_SUCCESS;
}
