#include "forms/MirelPaymentRegisterForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlCreditCardRegister.h"
#include "forms/MirelTermsForm.h"
#include "response/CMirelRespXmlJoinRegister.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupItem.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int FORM_CARD_TYPE = 1050;
constexpr int FORM_CARD_NUMBER = 1051;
constexpr int FORM_SECURITY_CODE = 1052;
constexpr int FORM_EXPIRY = 1053;
constexpr int FORM_TERMS = 1035;
constexpr int POPUP_SKIP = 2006;
constexpr int POPUP_DEREGISTER = 2008;
constexpr int RETURN_SKIP_CONFIRMED = 7025;
constexpr int RETURN_SIGNED_UP = 7015;
constexpr int RETURN_SAVED = 7067;
constexpr int RETURN_BACK = 7037;
constexpr int RETURN_MESSAGE_OK = 7014;
constexpr int RETURN_DEREGISTERED = 7040;
constexpr int RETURN_DEREGISTER_SHOWN = 7041;
constexpr int ROW_HEIGHT = 100;
constexpr int TEXT_SIZE = 38;

CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

String Decimal(int value, bool twoDigits = false)
{
    String text;
    text.Format(16, twoDigits ? u"%02d" : u"%d", value);
    return text;
}

// A present key read as an integer and written as plain decimal text; an
// absent key gives an empty text; an unreadable one leaves `shown` alone.
void ReadNumber(const MirelViewParam& params, int key, MIString& shown)
{
    if (!params.HasParam(key)) {
        shown = String();
        return;
    }
    int value = 0;
    result r = params.GetParam(key, value);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return;
    }
    shown = Decimal(value);
}

void ReadText(const MirelViewParam& params, int key, MIString& shown)
{
    if (!params.HasParam(key)) {
        shown = String();
        return;
    }
    result r = params.GetParam(key, shown);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

MIResult OpenMessage(const char* textId, int closeValue)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    MirelViewParam params;
    params.AddParam(100041, 0);
    params.AddParam(100042, MirelViewUtil::LocalizedString(textId));
    params.AddParam(100040, closeValue);
    result r = manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

MIResult CloseWith(MirelFormBase& form, int value)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    form.SetReturnValue(value);
    result r = manager->RemoveForm(false);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

}  // namespace

// ---- 1025: card registration ----

MirelPaymentRegisterForm::MirelPaymentRegisterForm()
{
    SetName(MIString("MirelPaymentRegisterForm"));
    formStyle_ = 0x3002;
    SetReturnValue(-1);
    titles_[0][0] = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CARD_TYPE");
    titles_[0][1] = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CARD_NUMBER");
    titles_[0][2] = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SECURITY_CODE");
    titles_[1][0] = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_EXPIRY_DATE");
    titles_[2][0] = MirelViewUtil::LocalizedString("IDS_DELMA_OPT_SKIP_CREDIT_CARD_FOR_NOW");
    String title = MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_JOIN_M_SIGN_IN");
    if (!IsSpecialModel()) title.Append(String(" 2/2"));
    SetViewTitle(title);
}

void MirelPaymentRegisterForm::SetLastRow(const char* textId, int elementId)
{
    titles_[2][0] = MirelViewUtil::LocalizedString(textId);
    elementIds_[2][0] = elementId;
}

MIResult MirelPaymentRegisterForm::Load()
{
    result r = SendInitialRequest();
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return E_SUCCESS;
}

MIResult MirelPaymentRegisterForm::CreateDetail()
{
    if (CMirelUtil::GetInstance() == nullptr || Config() == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    // Stacked straight from a sign-in on the special device families, the
    // form has the sign-up data under the form base's keys.
    MirelTermsForm::AdoptFormBaseKeys(ViewParam());
    ShowKeptValues();
    auto* list = new GroupedListView();
    list->SetName(MIString("IDC_CARD_LIST"));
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
    return E_SUCCESS;
}

void MirelPaymentRegisterForm::ShowKeptValues()
{
    for (int formId : {FORM_CARD_TYPE, FORM_CARD_NUMBER, FORM_SECURITY_CODE, FORM_EXPIRY}) ShowValue(formId);
}

void MirelPaymentRegisterForm::ShowValue(int formId)
{
    const MirelViewParam& params = ViewParam();
    switch (formId) {
    case FORM_CARD_TYPE:
        if (params.HasParam(100092) && params.HasParam(100093))
            ReadText(params, 100093, company_);
        else
            company_ = String();
        return;
    case FORM_CARD_NUMBER: ReadText(params, 100094, number_); return;
    case FORM_SECURITY_CODE: ReadText(params, 100058, code_); return;
    case FORM_EXPIRY:
        ReadNumber(params, 100096, month_);
        ReadNumber(params, 100095, year_);
        return;
    default: return;
    }
}

MIResult MirelPaymentRegisterForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(ACTION_SUBMIT));
    item.SetText(MirelViewUtil::LocalizedString(footerTextId_));
    return footer->AddItem(item);
}

int MirelPaymentRegisterForm::GetGroupCount()
{
    return CMirelUtil::GetInstance() != nullptr && Config() != nullptr ? 3 : 0;
}

int MirelPaymentRegisterForm::GetItemCount(int groupIndex)
{
    switch (groupIndex) {
    case 0: return 3;
    case 1:
    case 2: return 1;
    default: return 0;
    }
}

GroupItem* MirelPaymentRegisterForm::CreateGroupItem(int groupIndex, int itemWidth)
{
    auto* item = new GroupItem();
    result r = item->Construct(Dimension(itemWidth, groupIndex == 2 ? 20 : 60));
    const char* titleId = groupIndex == 0 ? "IDS_DELMA_HEADER_PAYMENT_INFORMATION"
                          : groupIndex == 1 ? "IDS_DELMA_BODY_EXPIRY_DATE"
                                            : nullptr;
    if (!IsFailed(r)) r = item->SetElement(titleId ? MirelViewUtil::LocalizedString(titleId) : String());
    if (!IsFailed(r)) r = item->SetTextSize(groupIndex >= 0 && groupIndex <= 2 ? 40 : 0);
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

bool MirelPaymentRegisterForm::DeleteGroupItem(int, GroupItem* item, int)
{
    delete item;
    return true;
}

bool MirelPaymentRegisterForm::DeleteItem(int, int, ListItemBase* item, int)
{
    delete item;
    return true;
}

MIString MirelPaymentRegisterForm::MaskedCardNumber(const MIString& number)
{
    const int length = number.GetLength();
    String masked;
    for (int i = 0; i < length; ++i) {
        mchar digit = 0;
        number.GetCharAt(i, digit);
        masked.Append(i < length - 4 ? mchar(u'*') : digit);
    }
    return masked;
}

MIString MirelPaymentRegisterForm::RowValue(int groupIndex, int itemIndex) const
{
    if (groupIndex == 0 && itemIndex == 0) return company_;
    if (groupIndex == 0 && itemIndex == 1) return MaskedCardNumber(number_);
    if (groupIndex == 0 && itemIndex == 2) {
        String stars;
        for (int i = 0; i < code_.GetLength(); ++i) stars.Append(mchar(u'*'));
        return stars;
    }
    if (groupIndex == 1 && itemIndex == 0 && !month_.IsEmpty() && !year_.IsEmpty()) {
        String date = month_;
        date.Append(String("/"));
        date.Append(year_);
        return date;
    }
    return String();
}

ListItemBase* MirelPaymentRegisterForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    if (groupIndex < 0 || groupIndex > 2 || itemIndex < 0 || itemIndex >= GetItemCount(groupIndex)) return nullptr;
    const int id = elementIds_[groupIndex][itemIndex];
    const String& title = titles_[groupIndex][itemIndex];
    auto* item = new CustomItem();
    result r = item->Construct(Dimension(itemWidth, ROW_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    if (!IsFailed(r) && groupIndex == 2) {
        r = item->AddElement(Rectangle(10, 0, itemWidth - 20, ROW_HEIGHT), id, title, false);
    } else if (!IsFailed(r)) {
        // Dark text: the grouped list's rows are light.
        const Color text(0, 0, 0);
        Dimension size;
        if (IsFailed(MirelViewUtil::GetStringSize(title, TEXT_SIZE, size))) size = Dimension(itemWidth - 20, ROW_HEIGHT);
        const int titleWidth = size.width < itemWidth - 20 ? size.width : itemWidth - 20;
        r = item->AddElement(Rectangle(10, 0, titleWidth, ROW_HEIGHT), id, title, TEXT_SIZE, text, text, text, false);
        const String value = RowValue(groupIndex, itemIndex);
        const int valueX = 10 + titleWidth + 10;
        const int valueWidth = ClientRect().width - 30 - valueX;
        if (!IsFailed(r) && !value.IsEmpty() && valueWidth > 0) {
            // A long value (a card number) is set smaller rather than cut.
            const int valueSize = MirelViewUtil::FittingTextSize(value, valueWidth, TEXT_SIZE, 22);
            r = item->AddElement(Rectangle(valueX, 0, valueWidth, ROW_HEIGHT), id + 1, value, valueSize, text, text,
                                 text, false);
            if (!IsFailed(r)) r = item->SetElementTextHorizontalAlignment(id + 1, Qel::Ui::ALIGNMENT_RIGHT);
        }
    }
    if (IsFailed(r)) {
        delete item;
        MIREL_VIEW_FAILED(r);
        return nullptr;
    }
    return item;
}

void MirelPaymentRegisterForm::Stack(int formId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    result r = manager->StackForm(formId);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

void MirelPaymentRegisterForm::OnGroupedListViewItemStateChanged(GroupedListView&, int groupIndex, int itemIndex, int,
                                                                 ListItemStatus)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (groupIndex == 0 && itemIndex >= 0 && itemIndex <= 2) {
        Stack(FORM_CARD_TYPE + itemIndex);
    } else if (groupIndex == 1 && itemIndex == 0) {
        Stack(FORM_EXPIRY);
    } else if (groupIndex == 2 && itemIndex == 0) {
        MirelViewParam params;
        params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
        params.AddParam(100075, MirelViewUtil::LocalizedString(
                                    "IDS_DELMA_POP_TO_JOIN_NORWEND_APPS_NOW_AND_REGISTER_CREDIT_CARD_LATER_TAP_YES"));
        result r = manager->OpenPopup(POPUP_SKIP, &params);
        if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    } else {
        MIREL_LOG("[MirelView] unexpected groupIndex:%d, itemIndex:%d", groupIndex, itemIndex);
    }
}

void MirelPaymentRegisterForm::RedrawRow(int groupIndex, int itemIndex)
{
    if (list_ == nullptr) return;
    result r = list_->RefreshList(groupIndex, itemIndex, LIST_REFRESH_TYPE_ITEM_MODIFY);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

void MirelPaymentRegisterForm::OnUpperFormClosed(int formId, int returnValue)
{
    struct Entry {
        int formId, value, group, item;
    };
    static constexpr Entry entries[] = {{FORM_CARD_TYPE, 7060, 0, 0},
                                        {FORM_CARD_NUMBER, 7061, 0, 1},
                                        {FORM_SECURITY_CODE, 7062, 0, 2},
                                        {FORM_EXPIRY, 7063, 1, 0}};
    for (const Entry& e : entries) {
        if (e.formId != formId) continue;
        if (returnValue != e.value) return;
        ShowValue(formId);
        RedrawRow(e.group, e.item);
        return;
    }
    MirelDetailFormBase::OnUpperFormClosed(formId, returnValue);
}

void MirelPaymentRegisterForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (actionId != ACTION_SUBMIT) {
        MirelDetailFormBase::HandleButtonAction(actionId);
        return;
    }
    const MirelViewParam& params = ViewParam();
    String type, number, code;
    for (auto& [key, value] : {std::pair<int, String*>{100092, &type}, {100094, &number}, {100058, &code}}) {
        if (!params.HasParam(key)) continue;
        if (IsFailed(params.GetParam(key, *value))) return;
    }
    if (type.IsEmpty() || number.IsEmpty() || code.IsEmpty()) {
        manager->OpenErrorMessageBox(5004, MIString());
        return;
    }
    if (month_.IsEmpty() || year_.IsEmpty()) {
        manager->OpenErrorMessageBox(5003, MIString());
        return;
    }
    result r = SendPaymentSaveRequest();
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

void MirelPaymentRegisterForm::OnFormBackRequested(Form&)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    SetReturnValue(RETURN_BACK);
    result r;
    if (!IsSpecialModel() && ViewParam().HasParam(100027)) {
        MirelViewParam params;
        params.Clone(ViewParam());
        r = manager->SwitchForm(FORM_TERMS, &params);
    } else {
        r = manager->RemoveForm(false);
    }
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

bool MirelPaymentRegisterForm::ReadCard(Card& card)
{
    const MirelViewParam& params = ViewParam();
    int month = 0, year = 0;
    result r = params.GetParam(100092, card.type);
    if (!IsFailed(r)) r = params.GetParam(100094, card.number);
    if (!IsFailed(r)) r = params.GetParam(100095, year);
    if (!IsFailed(r)) r = params.GetParam(100096, month);
    if (!IsFailed(r)) r = params.GetParam(100058, card.code);
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return false;
    }
    // One month format for every card request.
    card.month = Decimal(month, true);
    card.year = Decimal(year);
    return true;
}

MIResult MirelPaymentRegisterForm::SendAs(CMirelReqBase& request)
{
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelPaymentRegisterForm::SendPaymentSaveRequest()
{
    CMirelReqXmlJoinRegister request;
    MIREL_VIEW_TRY(MirelTermsForm::FillJoinRegister(ViewParam(), request));
    Card card;
    if (!ReadCard(card)) return E_FAILURE;
    request.SetCardType(card.type);
    request.SetCardNum(card.number);
    request.SetCvs(card.code);
    request.SetExpirationMonth(card.month);
    request.SetExpirationYear(card.year);
    cardSkipped_ = false;
    return SendAs(request);
}

MIResult MirelPaymentRegisterForm::SendPaymentSkipRequest()
{
    CMirelReqXmlJoinRegister request;
    MIREL_VIEW_TRY(MirelTermsForm::FillJoinRegister(ViewParam(), request));
    cardSkipped_ = true;
    return SendAs(request);
}

void MirelPaymentRegisterForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId == MIREL_POPUP_ERROR && returnValue == RETURN_MESSAGE_OK) {
        if (MirelViewManager::Existing() != nullptr) CloseWith(*this, RETURN_SIGNED_UP);
        return;
    }
    if (popupId == POPUP_SKIP) {
        if (returnValue == RETURN_SKIP_CONFIRMED) {
            result r = SendPaymentSkipRequest();
            if (IsFailed(r)) MIREL_VIEW_FAILED(r);
        }
        return;
    }
    MirelDetailFormBase::OnPopupClosed(popupId, returnValue);
}

MIResult MirelPaymentRegisterForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_joinRegister) {
        FillPaymentSaveForm(response);
        return E_SUCCESS;
    }
    MIREL_VIEW_TRY(MirelDetailFormBase::FillForm(response));
    return E_SUCCESS;
}

MIResult MirelPaymentRegisterForm::FillFormError(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    MIREL_VIEW_TRY(MirelDetailFormBase::FillFormError(response));
    return E_SUCCESS;
}

MIResult MirelPaymentRegisterForm::FillPaymentSaveForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    auto* join = dynamic_cast<CMirelRespXmlJoinRegister*>(response);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(join);
    MIREL_VIEW_REQUIRE(config);
    config->SetCreditCardInfoNeeded(cardSkipped_);
    config->SetLoggedIn(true);
    config->SetUserId(join->GetUserId());
    config->SetAutoLogin(true, true);
    SetReturnValue(RETURN_SAVED);
    if (IsSpecialModel()) return CloseWith(*this, RETURN_SIGNED_UP);
    return OpenMessage("IDS_DELMA_BODY_NORWEN_APPS_SIGNED_IN_SUCESSFULLY_MSG", RETURN_MESSAGE_OK);
}

// ---- 1028: card change ----

MirelPaymentModifyForm::MirelPaymentModifyForm()
{
    SetName(MIString("MirelPaymentModifyForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CHANGE_CREDIT_CARD"));
    SetLastRow("IDS_DELMA_BUTTON_DEREGISTER_CREDIT_CARD", 4062);
    footerTextId_ = "IDS_DELMA_SK_SAVE";
}

void MirelPaymentModifyForm::OnGroupedListViewItemStateChanged(GroupedListView& list, int groupIndex, int itemIndex,
                                                               int elementId, ListItemStatus status)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (groupIndex != 2 || itemIndex != 0) {
        MirelPaymentRegisterForm::OnGroupedListViewItemStateChanged(list, groupIndex, itemIndex, elementId, status);
        return;
    }
    MirelViewParam params;
    params.AddParam(100074, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_INFORMATION"));
    params.AddParam(100075, MirelViewUtil::LocalizedString("IDS_DELMA_POP_DEREGISTER_CREDIT_CARD_Q"));
    params.AddParam(100076, MirelViewUtil::LocalizedString("IDS_DELMA_SK_YES_ABB"));
    params.AddParam(100077, MirelViewUtil::LocalizedString("IDS_DELMA_SK_NO_ABB"));
    result r = manager->OpenPopup(POPUP_DEREGISTER, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
}

void MirelPaymentModifyForm::OnFormBackRequested(Form&)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_LOG("[MirelView] pViewManager is null!!");
        return;
    }
    if (IsFailed(manager->RemoveForm(false))) MIREL_LOG("[MirelView] RemoveForm Failed!!");
}

void MirelPaymentModifyForm::OnPopupClosed(int popupId, int returnValue)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    if (popupId == POPUP_DEREGISTER) {
        if (returnValue == RETURN_DEREGISTERED &&
            IsFailed(OpenMessage("IDS_DELMA_POP_CREDIT_CARD_DEREGISTERED", RETURN_DEREGISTER_SHOWN)))
            MIREL_LOG("[Mirel] pViewManager->OpenPopup Fail!!");
        return;
    }
    if (popupId == MIREL_POPUP_ERROR) {
        if (returnValue == RETURN_DEREGISTER_SHOWN && IsFailed(manager->RemoveForm(false)))
            MIREL_LOG("[MirelView] RemoveForm Failed!!");
        return;
    }
    MirelPaymentRegisterForm::OnPopupClosed(popupId, returnValue);
}

MIResult MirelPaymentModifyForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() == EMirelXmlFunction_creditCardRegister) {
        MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
        return CloseWith(*this, RETURN_SIGNED_UP);
    }
    MIREL_VIEW_TRY(MirelPaymentRegisterForm::FillForm(response));
    return E_SUCCESS;
}

MIResult MirelPaymentModifyForm::SendPaymentSaveRequest()
{
    Card card;
    if (!ReadCard(card)) return E_FAILURE;
    CMirelReqXmlCreditCardRegister request;
    request.SetFunctionId(EMirelXmlFunction_creditCardRegister);
    request.SetCardType(card.type);
    request.SetCardNum(card.number);
    request.SetCvs(card.code);
    request.SetExpirationMonth(card.month);
    request.SetExpirationYear(card.year);
    cardSkipped_ = false;
    return SendAs(request);
}

// ---- 1026: card with sign-in ----

MirelPaymentRegisterAndLoginForm::MirelPaymentRegisterAndLoginForm()
{
    SetName(MIString("MirelPaymentRegisterAndLoginForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_REGISTER_CREDIT_CARD"));
    footerTextId_ = "IDS_DELMA_SK3_REGISTER";
}

int MirelPaymentRegisterAndLoginForm::GetGroupCount()
{
    return MirelPaymentRegisterForm::GetGroupCount() == 0 ? 0 : 2;
}

void MirelPaymentRegisterAndLoginForm::OnFormBackRequested(Form&)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) return;
    if (IsFailed(manager->RemoveForm(false))) MIREL_LOG("[MirelView] RemoveForm Failed!!");
}

MIResult MirelPaymentRegisterAndLoginForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    MIREL_VIEW_TRY(MirelPaymentRegisterForm::FillForm(response));
    return E_SUCCESS;
}

MIResult MirelPaymentRegisterAndLoginForm::FillLoginForm(CMirelRespXmlBase* response)
{
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    config->SetCreditCardInfoNeeded(false);
    MIREL_VIEW_TRY(MirelPaymentRegisterForm::FillLoginForm(response));
    MIREL_VIEW_REQUIRE(MirelViewManager::Existing());
    return CloseWith(*this, RETURN_SIGNED_UP);
}

MIResult MirelPaymentRegisterAndLoginForm::SendPaymentSaveRequest()
{
    const MirelViewParam& params = ViewParam();
    String email, password;
    MIREL_VIEW_TRY(params.GetParam(100022, email));
    MIREL_VIEW_TRY(params.GetParam(100023, password));
    Card card;
    if (!ReadCard(card)) return E_FAILURE;
    CMirelReqXmlLogin request;
    request.SetFunctionId(EMirelXmlFunction_login);
    request.SetEmailId(email);
    request.SetPassword(password);
    request.reqCardInfo = true;
    request.SetCardType(card.type);
    request.SetCardNum(card.number);
    request.SetCvs(card.code);
    request.SetExpirationMonth(card.month);
    request.SetExpirationYear(card.year);
    cardSkipped_ = false;
    return SendAs(request);
}
