#include "forms/MirelCyberCashPurchaseForm.h"

#include <vector>

#include "util/MirelViewUtil.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelEntryField.h"

#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int SOFTKEY_PURCHASE = 2000;
constexpr int SOFTKEY_BACK = 2001;
constexpr int KEYPAD_DONE = 4013;
constexpr int KEYPAD_BACK = 4014;
constexpr int RETURN_SUBMITTED = 7010;
constexpr int HELP_TEXT_SIZE = 30;

}  // namespace

MirelCyberCashPurchaseForm::MirelCyberCashPurchaseForm()
{
    SetName(MIString("MirelCyberCashPurchaseForm"));
    formStyle_ = 0x3002;
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON2_SINA_CYBERCASH_CHN"));
    names_.Construct(10);
    methodIds_.Construct(10);
    helpUrls_.Construct(10);
}

MirelCyberCashPurchaseForm::~MirelCyberCashPurchaseForm()
{
    names_.RemoveAll();
    methodIds_.RemoveAll();
    helpUrls_.RemoveAll();
}

MIResult MirelCyberCashPurchaseForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    String providers;
    MIREL_VIEW_TRY(ViewParam().GetParam(100052, providers));
    for (const std::vector<MIString>& pieces : MirelViewUtil::PaymentEntries(providers, 3)) {
        names_.Add(pieces[0]);
        methodIds_.Add(pieces[1]);
        helpUrls_.Add(pieces[2]);
    }
    const int width = ClientRect().width - 24;
    int y = 12;
    Rectangle bounds(12, y, width, 30);
    auto* picker = new MirelItemPicker();
    result r = picker->Construct(bounds, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PAYMENT_METHOD"),
                                 MirelViewUtil::LocalizedString("IDS_DELMA_BODY_LOADING_ING"));
    MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, picker, r));
    picker_ = picker;
    picker->SetItemList(&names_);
    picker->SetEventListener(this);
    y += picker->GetHeight() + 12;

    MirelEntryField id;
    id.name = "IDC_CASH_ID";
    id.titleId = "IDS_DELMA_BODY_ID";
    id.lowerCase = true;
    EditField* idField = id.New(Rectangle(12, y, width, 110), *this, r);
    MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, idField, r));
    idField_ = idField;
    y += 110 + 12;

    MirelEntryField password = id;
    password.name = "IDC_CASH_PASSWORD";
    password.titleId = "IDS_DELMA_BODY_PASSWORD";
    password.style = EDIT_FIELD_STYLE_PASSWORD;
    EditField* passwordField = password.New(Rectangle(12, y, width, 110), *this, r);
    MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, passwordField, r));
    passwordField_ = passwordField;
    y += 110 + 12;

    auto* help = new Label();
    r = help->Construct(Rectangle(12, y, width, 30), String());
    if (!IsFailed(r)) r = help->SetTextConfig(HELP_TEXT_SIZE, LABEL_TEXT_STYLE_NORMAL);
    help->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    help->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    help->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_BOTTOM);
    MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, help, r));
    help_ = help;
    contentBottom_ = y + 30;
    // No provider: the help line stays empty.
    if (picker->SelectedItemIndex() >= 0) MIREL_VIEW_TRY(UpdateHelpUrl());
    MIREL_VIEW_TRY(CreateDummyTail());
    return E_SUCCESS;
}

MIResult MirelCyberCashPurchaseForm::UpdateHelpUrl()
{
    MIREL_VIEW_REQUIRE(help_);
    MIREL_VIEW_REQUIRE(picker_);
    String url;
    MIREL_VIEW_TRY(helpUrls_.GetAt(picker_->SelectedItemIndex(), url));
    String text = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_YOU_CAN_REGISTER_FOR_SINA_CYBERCASH_USING_ANY_EMAIL_ACCOUNT_MSG_CHN");
    text.Append(String(": "));
    text.Append(url);
    int height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetLabelHeight(help_->GetWidth(), HELP_TEXT_SIZE, text, height));
    MIREL_VIEW_TRY(help_->SetSize(help_->GetWidth(), height));
    help_->SetText(text);
    return E_SUCCESS;
}

void MirelCyberCashPurchaseForm::OnItemChanged(const Qel::Ui::Control&, int)
{
    UpdateHelpUrl();
    Redraw();
}

MIResult MirelCyberCashPurchaseForm::CreateFooterItem()
{
    return MirelEntryField::AddFooterItems(*this, {{ACTION_PURCHASE, "IDS_DELMA_SK3_PURCHASE"},
                                                   {ACTION_CANCEL, "IDS_DELMA_SK_CANCEL"}});
}

MIResult MirelCyberCashPurchaseForm::CreateSoftkey()
{
    // The form's style has no soft keys; the footer carries both actions.
    return E_SUCCESS;
}

bool MirelCyberCashPurchaseForm::HasLowerForm() const
{
    MirelViewManager* manager = MirelViewManager::Existing();
    return manager != nullptr && manager->LowerForm(this) != nullptr;
}

void MirelCyberCashPurchaseForm::Leave()
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

void MirelCyberCashPurchaseForm::HandleSoftkeyAction(int actionId)
{
    if (!HasLowerForm()) return;
    if (actionId == SOFTKEY_PURCHASE) Submit();
    if (actionId == SOFTKEY_BACK) Leave();
}

void MirelCyberCashPurchaseForm::HandleButtonAction(int actionId)
{
    if (!HasLowerForm()) return;
    switch (actionId) {
    case ACTION_PURCHASE: Submit(); return;
    case ACTION_CANCEL: Leave(); return;
    case KEYPAD_DONE:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        return;
    case KEYPAD_BACK:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        Leave();
        return;
    default: return;
    }
}

void MirelCyberCashPurchaseForm::Submit()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || picker_ == nullptr || idField_ == nullptr || passwordField_ == nullptr) return;
    String methodId;
    if (IsFailed(methodIds_.GetAt(picker_->SelectedItemIndex(), methodId))) return;
    if (idField_->GetText().IsEmpty()) {
        manager->OpenErrorMessageBox(5500, MIString());
        return;
    }
    if (passwordField_->GetText().IsEmpty()) {
        manager->OpenErrorMessageBox(5300, MIString());
        return;
    }
    MirelFormBase* lower = manager->LowerForm(this);
    if (lower == nullptr) return;
    MirelViewParam& params = lower->ViewParam();
    result r = params.AddParam(100051, methodId);
    if (!IsFailed(r)) r = params.AddParam(100053, idField_->GetText());
    if (!IsFailed(r)) r = params.AddParam(100054, passwordField_->GetText());
    if (IsFailed(r)) {
        MIREL_VIEW_FAILED(r);
        return;
    }
    SetReturnValue(RETURN_SUBMITTED);
    manager->RemoveForm(false);
}
