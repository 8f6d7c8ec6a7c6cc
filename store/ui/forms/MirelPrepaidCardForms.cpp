/*
 * Builds two prepaid-card screens from the parameters the opening form supplies, and reports the
 * outcome through a return value when the form is removed. Both lay out their scroll panel from
 * top to bottom with a running y, and give up at the first part that fails. Registration goes from
 * button to input check to helper, and the helper's answer leads to a popup whose closing ends the
 * form. Purchase only calculates and displays, then writes the chosen method into the form below
 * it.
 */
#include "forms/MirelPrepaidCardForms.h"

#include <algorithm>
#include <cstdio>

#include "response/CMirelRespXmlBase.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"
#include "widget/MirelEntryField.h"
#include "widget/MirelItemPicker.h"

#include "Qel/Base/Double.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int SOFTKEY_REGISTER = 2000;
constexpr int SOFTKEY_BACK = 2001;
constexpr int KEYPAD_DONE = 4013;
constexpr int KEYPAD_BACK = 4014;
// 7015 travels twice: FillForm puts it into the popup as the value to return, and OnPopupClosed
// recognises it there and makes it the form's own return value.
constexpr int RETURN_REGISTERED = 7015;
constexpr int RETURN_CHOSEN = 7011;
constexpr int TEXT_SIZE = 34;
constexpr int LARGE_TEXT_SIZE = 38;

String Fixed2(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return String(text);
}

// A label of `text`, as high as the wrapped text when `wrap`, placed at
// `y` of the panel; `y` moves below it.
result AddLabel(Qel::Ui::Controls::ScrollPanel& panel, int width, int& y, const String& text, int size, bool wrap,
                const Color& color = Color(255, 255, 255))
{
    int height = 50;
    // A failed measurement is not an error: the height is put back to 50, one unwrapped line, and
    // the label is still added.
    if (wrap && IsFailed(MirelViewUtil::GetTextHeight(width, size, text, height))) height = 50;
    auto* label = new Label();
    result r = label->Construct(Rectangle(12, y, width, height), text);
    if (!IsFailed(r)) r = label->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextColor(color);
    // The result so far goes into AddTo together with the label, so this one check covers
    // construction, text setup and adding. y moves only afterwards: a 50 high label at 12 puts the
    // next control at 74.
    MIREL_VIEW_TRY(MirelEntryField::AddTo(panel, label, r));
    y += height + 12;
    return E_SUCCESS;
}

void RemoveTop()
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(false);
}

}  // namespace

// ---- 1040: registration ----

MirelPrepaidCardRegisterForm::MirelPrepaidCardRegisterForm()
{
    SetName(MIString("MirelPrepaidCardRegisterForm"));
    formStyle_ = 0x3002;
    backButtonWanted_ = false;
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PREPAID_CARD_REGISTRATION_ABB"));
    names_.Construct(10);
}

// The helper was given this form as its observer, so it goes first, while the form's other members
// still exist.
MirelPrepaidCardRegisterForm::~MirelPrepaidCardRegisterForm()
{
    helper_.reset();
    names_.RemoveAll();
}

// Every control is stored in its member only after it has been added to the panel. Register and
// SendRegisterPrepaidCardRequest rely on this when they take a null member to mean that the form
// was not fully built.
MIResult MirelPrepaidCardRegisterForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    const int width = ClientRect().width - 24;
    int y = 12;
    String currency, providers;
    double total = 0.0;
    MIREL_VIEW_TRY(ViewParam().GetParam(100011, currency));
    MIREL_VIEW_TRY(ViewParam().GetParam(100056, total));
    String line = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_TOTAL_PAYMENT");
    line.Append(String(": "));
    line.Append(MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, Fixed2(total)));
    MIREL_VIEW_TRY(AddLabel(*scroll_, width, y, line, TEXT_SIZE, false));
    String note = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NOTE_C_YOU_CAN_ONLY_USE_NATIONAL_PREPAID_CARDS");
    note.Append(String("\n"));
    MIREL_VIEW_TRY(AddLabel(*scroll_, width, y, note, LARGE_TEXT_SIZE, true));
    MIREL_VIEW_TRY(AddLabel(*scroll_, width, y, MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PAYMENT_INFORMATION"),
                            TEXT_SIZE, false));

    MIREL_VIEW_TRY(ViewParam().GetParam(100055, providers));
    // The three lists are filled in step, so the picker's selected index also finds the terms
    // address and the company number. An entry must never be added to or left out of just one of
    // them. The method id, piece 1, is not needed here.
    for (const std::vector<MIString>& pieces : MirelViewUtil::PaymentEntries(providers, 4)) {
        names_.Add(pieces[0]);
        termsUrls_.push_back(pieces[2]);
        companySeqs_.push_back(pieces[3]);
    }
    Rectangle bounds(12, y, width, 30);
    auto* picker = new MirelItemPicker();
    result r = picker->Construct(bounds, MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PREPAID_CARD_TYPE_ABB"),
                                 MirelViewUtil::LocalizedString("IDS_DELMA_BODY_LOADING_ING"));
    MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, picker, r));
    picker_ = picker;
    picker->SetItemList(&names_);
    // The picker's own height counts here, not the 30 passed in its bounds, so the first entry
    // field starts below what the picker really occupies.
    y += picker->GetHeight() + 12;

    // One row of the table below; `kept` is the address of the form member that receives the
    // finished field.
    struct Field {
        const char* name;
        const char* titleId;
        EditFieldStyle style;
        EditField** kept;
    };
    // The three fields differ only in name, title, style and member. Each takes 110 plus a gap of
    // 12, so with the first at y = 300 the others follow at 422 and 544.
    for (const Field& f :
         {Field{"IDC_PREPAID_FACE_VALUE", "IDS_DELMA_BODY_PREPAID_CARD_FACE_VALUE", EDIT_FIELD_STYLE_NUMBER, &faceValue_},
          Field{"IDC_PREPAID_CARD_NUMBER", "IDS_DELMA_BODY_CARD_NUMBER", EDIT_FIELD_STYLE_NUMBER, &cardNumber_},
          Field{"IDC_PREPAID_PASSWORD", "IDS_DELMA_BODY_PASSWORD", EDIT_FIELD_STYLE_PASSWORD_NUMBER, &password_}}) {
        MirelEntryField entry;
        entry.name = f.name;
        entry.style = f.style;
        entry.titleId = f.titleId;
        entry.digitsOnly = true;
        entry.clearButton = true;
        EditField* field = entry.New(Rectangle(12, y, width, 110), *this, r);
        MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, field, r));
        *f.kept = field;
        y += 110 + 12;
    }
    MIREL_VIEW_TRY(AddLabel(*scroll_, width, y,
                            MirelViewUtil::LocalizedString("IDS_DELMA_BODY_TAP_TITLE_TO_READ_FULL_TERMS_TICK_THE_BOX_TO_"
                                                           "CONFIRM_YOU_ACCEPT_TERMS_AND_CONDITIONS_THEN_TAP_SAVE_TO_CONTINUE"),
                            LARGE_TEXT_SIZE, true));
    auto* terms = new CheckButton();
    terms->SetName(MIString("IDC_PREPAID_TERMS"));
    r = terms->Construct(Rectangle(12, y, width, 100), CHECK_BUTTON_STYLE_MARK_WITH_DIVIDER, BACKGROUND_STYLE_NONE, false,
                         MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_TERMS_AND_CONDITIONS"));
    if (!IsFailed(r)) {
        // ACTION_TERMS is the id that HandleButtonAction answers by opening the terms. Whether the
        // box is ticked is not tracked through actions; Validate reads it from the control when
        // the user registers.
        terms->SetActionId(0, 0, ACTION_TERMS);
        terms->AddActionEventListener(*this);
    }
    MIREL_VIEW_TRY(MirelEntryField::AddTo(*scroll_, terms, r));
    terms_ = terms;
    // y still points at the top of the terms row, so its height of 100 is added to get the bottom
    // edge. The value is set before the tail is created, as in the purchase form.
    contentBottom_ = y + 100;
    return CreateDummyTail();
}

MIResult MirelPrepaidCardRegisterForm::CreateFooterItem()
{
    return MirelEntryField::AddFooterItems(*this, {{ACTION_REGISTER, "IDS_DELMA_SK3_REGISTER"},
                                                   {ACTION_CANCEL, "IDS_DELMA_SK_CANCEL"}});
}

void MirelPrepaidCardRegisterForm::Leave()
{
    RemoveTop();
}

// The softkey ids lead to the same two methods as the footer buttons, so both ways of registering
// run the same checks.
void MirelPrepaidCardRegisterForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == SOFTKEY_REGISTER) Register();
    if (actionId == SOFTKEY_BACK) Leave();
}

void MirelPrepaidCardRegisterForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    case KEYPAD_DONE:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        return;
    // The keypad's back command leaves the whole form, whereas its done command only closes the
    // overlay. The overlay is closed first, while the scroll panel is still there.
    case KEYPAD_BACK:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        Leave();
        return;
    case ACTION_TERMS: {
        const int index = picker_ ? picker_->SelectedItemIndex() : -1;
        // With no picker or no selection the index is negative and the tap does nothing; the same
        // goes for a company that came without a terms address.
        if (index < 0 || index >= static_cast<int>(termsUrls_.size()) || termsUrls_[index].IsEmpty()) return;
        if (IsFailed(MirelViewUtil::OpenUrlInBrowser(termsUrls_[index]))) MIREL_LOG("[MirelView] The browser did not start");
        return;
    }
    case ACTION_CANCEL: Leave(); return;
    case ACTION_REGISTER: Register(); return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

// Needs the three fields and the tick box to exist, which Register checks beforehand. The result
// only says whether the total could be read, so a caller must look at `code` as well. In the chain
// the first empty field decides, and the tick box counts only once all three are filled.
bool MirelPrepaidCardRegisterForm::Validate(int& code) const
{
    code = faceValue_->GetText().IsEmpty()    ? 5514
           : cardNumber_->GetText().IsEmpty() ? 5513
           : password_->GetText().IsEmpty()   ? 5511
           : !terms_->IsSelected()            ? 0xFF12
                                              : 0;
    double total = 0.0, face = 0.0;
    // ViewParam() is not available on a const object, hence the cast; the parameter is only read.
    if (IsFailed(const_cast<MirelPrepaidCardRegisterForm*>(this)->ViewParam().GetParam(100056, total))) return false;
    // A face value that is not a number counts as 0, so it cannot cover a total above 0.
    if (IsFailed(Qel::Base::Double::Parse(faceValue_->GetText(), face))) face = 0.0;
    // An equal amount is enough: for a total of 50.00 a card of 50 passes, while a card of 49
    // gives 5521.
    if (total > face) code = 5521;
    return true;
}

// Runs in three stages: the controls must exist, the input must pass Validate, and only then is
// the request sent. An unreadable total ends it silently, since there is no code to show; any code
// other than 0 opens a message box and leaves the input as it is for correction.
void MirelPrepaidCardRegisterForm::Register()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr || faceValue_ == nullptr || cardNumber_ == nullptr || password_ == nullptr ||
        terms_ == nullptr)
        return;
    int code = 0;
    if (!Validate(code)) return;
    if (code != 0) {
        manager->OpenErrorMessageBox(code, MIString());
        return;
    }
    // The result can be dropped because a failed send has already removed the helper and the
    // processing display.
    SendRegisterPrepaidCardRequest();
}

MIResult MirelPrepaidCardRegisterForm::SendRegisterPrepaidCardRequest()
{
    if (picker_ == nullptr || faceValue_ == nullptr || cardNumber_ == nullptr || password_ == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    const int index = picker_->SelectedItemIndex();
    // The same index rule as for the terms: without a selected company there is no number to send,
    // and the call ends before a helper is created.
    if (index < 0 || index >= static_cast<int>(companySeqs_.size())) {
        MIREL_VIEW_FAILED(E_OUT_OF_RANGE);
        return E_OUT_OF_RANGE;
    }
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    String sequence = companySeqs_[index];
    String face = faceValue_->GetText(), number = cardNumber_->GetText(), password = password_->GetText();
    // At most one helper exists at a time. A previous one is destroyed before its successor is
    // created, so a registration still held by it is given up.
    helper_.reset();
    std::unique_ptr<CMirelPrepaidCardHelper> helper(new (std::nothrow) CMirelPrepaidCardHelper());
    MIREL_VIEW_REQUIRE(helper);
    // The new helper stays local until Construct succeeds. A failure up to here leaves helper_
    // empty and the processing display off.
    MIREL_VIEW_TRY(helper->Construct(manager->EngInterface(), this));
    SetShowProcessing(true);
    // The helper moves into the member before it starts, because NotifyPrepaidCardHelperStatus
    // takes it from there and Registering() reports it as running.
    helper_ = std::move(helper);
    result r = helper_->RegisterPrepaidCard(sequence, number, password, face);
    password = String();
    // No answer is awaited after a failed start, so the state set just above is undone here rather
    // than in the notification.
    if (IsFailed(r)) {
        helper_.reset();
        SetShowProcessing(false);
    }
    return r;
}

void MirelPrepaidCardRegisterForm::NotifyPrepaidCardHelperStatus(EMirelPrepaidCardHelperState state,
                                                                 CMirelRespBase* response)
{
    // The helper reports last: it goes when this call ends.
    std::unique_ptr<CMirelPrepaidCardHelper> done = std::move(helper_);
    // The display is ended before the answer is looked at, so it also goes away when there is no
    // response or no manager.
    SetShowProcessing(false);
    MirelViewManager* manager = MirelViewManager::Existing();
    if (response == nullptr || manager == nullptr) return;
    if (state == PREPAID_CARD_STATE_REGISTER_COMPLETED) {
        auto* answer = dynamic_cast<CMirelRespXmlBase*>(response);
        if (answer == nullptr) return;
        // Either code being nonzero counts as a refusal, and the error code is the one shown.
        // FillForm is reached only when both are 0.
        if (answer->GetReturnCode() != 0 || answer->GetErrorCode() != 0)
            manager->OpenErrorMessageBox(answer->GetErrorCode(), MIString());
        else
            FillForm(answer);
    } else if (state == PREPAID_CARD_STATE_ERROR) {
        if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response))
            manager->OpenErrorMessageBox(static_cast<int>(error->GetErrCode()), MIString());
    }
}

// Handles the registration answer itself and passes answers to other functions on to the base. A
// nonzero return code is accepted without a popup, since the notification shows errors on its own.
MIResult MirelPrepaidCardRegisterForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    if (response->GetFunctionId() != EMirelXmlFunction_registerPrepaidCard)
        return MirelScrollableDetailFormBase::FillForm(response);
    if (response->GetReturnCode() != 0) return E_SUCCESS;
    MirelViewManager* manager = MirelViewManager::Existing();
    MIREL_VIEW_REQUIRE(manager);
    // The error popup serves as the confirmation here: code 0, the success text, and 7015 as the
    // value it hands back when closed.
    MirelViewParam params;
    params.AddParam(100041, 0);
    params.AddParam(100042, MirelViewUtil::LocalizedString("IDS_DELMA_POP_PREPAID_CARD_NOW_REGISTERED_TO_NORWEND_APPS_ACCOUNT"));
    params.AddParam(100040, RETURN_REGISTERED);
    result r = manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

// The form stays open until the user has closed the confirmation. The return value is set before
// Leave because Leave removes the form; other popups go to the base.
void MirelPrepaidCardRegisterForm::OnPopupClosed(int popupId, int returnValue)
{
    if (popupId == MIREL_POPUP_ERROR && returnValue == RETURN_REGISTERED) {
        SetReturnValue(RETURN_REGISTERED);
        Leave();
        return;
    }
    MirelScrollableDetailFormBase::OnPopupClosed(popupId, returnValue);
}

// ---- 1041: purchase ----

MirelPrepaidCardPurchaseForm::MirelPrepaidCardPurchaseForm()
{
    SetName(MIString("MirelPrepaidCardPurchaseForm"));
    formStyle_ = 0x3002;
    backButtonWanted_ = false;
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_PREPAID_CARD"));
}

// Keeps the top 194 of the client area free for the product header, which is added to the form and
// not to this panel, so it stays put while the cards scroll. A client height of 1000 leaves 806
// for scrolling.
MIResult MirelPrepaidCardPurchaseForm::CreateScrollPanel()
{
    Rectangle client = ClientRect();
    auto* scroll = new Qel::Ui::Controls::ScrollPanel();
    result r = scroll->Construct(Rectangle(client.x, client.y + HEADER_HEIGHT, client.width, client.height - HEADER_HEIGHT));
    if (!IsFailed(r)) r = AddControl(*scroll);
    // Until AddControl succeeds the panel belongs to this method and is deleted on failure;
    // scroll_ is set only for a panel the form has taken.
    if (IsFailed(r)) {
        delete scroll;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    scroll_ = scroll;
    return E_SUCCESS;
}

MIResult MirelPrepaidCardPurchaseForm::AmountToPay(double& amount) const
{
    MirelViewParam& p = const_cast<MirelPrepaidCardPurchaseForm*>(this)->ViewParam();
    bool rental = false, discount = false;
    String price;
    MIREL_VIEW_TRY(p.GetParam(100088, rental));
    MIREL_VIEW_TRY(p.GetParam(100044, discount));
    // The discounted price 100045 applies only to a discounted item that is not a rental; a rental
    // uses 100010 even with the discount flag set. CreateProductDetailHeader makes the same choice
    // for the price it displays, so the two must change together.
    MIREL_VIEW_TRY(p.GetParam(rental || !discount ? 100010 : 100045, price));
    return Qel::Base::Double::Parse(price, amount);
}

MIResult MirelPrepaidCardPurchaseForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    String providers, balances, currency;
    MIREL_VIEW_TRY(ViewParam().GetParam(100055, providers));
    // Only the method id is kept from each entry. The purchase button later uses the first one and
    // does nothing when the list is empty.
    for (const std::vector<MIString>& pieces : MirelViewUtil::PaymentEntries(providers, 2)) methodIds_.push_back(pieces[1]);
    MIREL_VIEW_TRY(CreateProductDetailHeader());
    const int width = ClientRect().width - 24;
    int y = 12;
    MIREL_VIEW_TRY(AddLabel(*scroll_, width, y, MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_PURCHASE_INFORMATION"),
                            TEXT_SIZE, false));
    double left = 0.0;
    MIREL_VIEW_TRY(AmountToPay(left));
    MIREL_VIEW_TRY(ViewParam().GetParam(100057, balances));
    MIREL_VIEW_TRY(ViewParam().GetParam(100011, currency));
    const std::vector<std::vector<MIString>> cards = MirelViewUtil::PaymentEntries(balances, 2);
    String text;
    // The cards are used up in the order given, each paying the smaller of its balance and what is
    // still open. With 10.00 to pay and balances of 4.00, 8.00 and 5.00 the deductions are 4.00,
    // 6.00 and 0.00. A card that contributes nothing is still listed, and a balance that does not
    // parse fails the whole page.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::vector<MIString>& pieces = cards[i];
        double balance = 0.0;
        result r = Qel::Base::Double::Parse(pieces[1], balance);
        if (IsFailed(r)) {
            MIREL_VIEW_FAILED(r);
            return r;
        }
        const double deduction = std::min(left, balance);
        left -= deduction;
        // Each card's text already ends in a line break, so this one puts an empty line between
        // cards but none before the first.
        if (i > 0) text.Append(String("\n"));
        text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_CARD_NUMBER") + String(": ") + pieces[0] + String("\n"));
        text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_BALANCE_BEFORE_PURCHASE") + String(": ") +
                    MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, pieces[1]) + String("\n"));
        text.Append(MirelViewUtil::LocalizedString("IDS_DELMA_BODY_WILL_DEDUCT") + String(": ") +
                    MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, Fixed2(deduction)) +
                    String("\n"));
    }
    cards_ = text;
    MIREL_VIEW_TRY(AddLabel(*scroll_, width, y, text, TEXT_SIZE, true, Color(211, 211, 211)));
    MIREL_VIEW_TRY(AddLabel(*scroll_, width, y,
                            MirelViewUtil::LocalizedString("IDS_DELMA_BODY_PREPAID_CARD_REGISTERED_PAYMENTS_WILL_"
                                                           "AUTOMATICALLY_BE_DEDUCTED_FROM_REGISTERED_CARD"),
                            TEXT_SIZE, true));
    // AddLabel has already moved y below the last label, so unlike in the registration form no
    // height is added.
    contentBottom_ = y;
    return CreateDummyTail();
}

// Reads all its parameters before creating anything, so a missing one leaves nothing half built.
// The panel is then filled piece by piece and joins the form only at the end.
MIResult MirelPrepaidCardPurchaseForm::CreateProductDetailHeader()
{
    MirelViewParam& p = ViewParam();
    String name, iconUrl, seller, price, currency, discounted;
    int rating = 0, contentType = 0;
    bool rental = false, discount = false;
    MIREL_VIEW_TRY(p.GetParam(100004, name));
    MIREL_VIEW_TRY(p.GetParam(100005, iconUrl));
    MIREL_VIEW_TRY(p.GetParam(100007, rating));
    MIREL_VIEW_TRY(p.GetParam(100008, seller));
    MIREL_VIEW_TRY(p.GetParam(100010, price));
    MIREL_VIEW_TRY(p.GetParam(100011, currency));
    MIREL_VIEW_TRY(p.GetParam(100012, contentType));
    MIREL_VIEW_TRY(p.GetParam(100044, discount));
    MIREL_VIEW_TRY(p.GetParam(100045, discounted));
    MIREL_VIEW_TRY(p.GetParam(100088, rental));
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    const Rectangle client = ClientRect();
    const int width = client.width;
    // The unique_ptr destroys the panel on every early return below. It must let go once the form
    // has accepted the panel, or the panel would be deleted while the form still uses it.
    auto panel = std::make_unique<Panel>();
    MIREL_VIEW_TRY(panel->Construct(Rectangle(client.x, client.y, width, HEADER_HEIGHT)));
    panel->SetBackgroundColor(Color(0, 0, 0));
    // Takes over the control in either case: the panel gets it, or it is deleted here. Callers
    // must not touch the control after a failure.
    auto add = [&panel](Qel::Ui::Control* control, result r) {
        if (!IsFailed(r)) r = panel->AddControl(*control);
        if (IsFailed(r)) {
            delete control;
            MIREL_VIEW_FAILED(r);
        }
        return r;
    };
    // Returns null when the label could not be built or added. Callers treat that as fatal for the
    // name, seller, rating and price, but go on without a badge.
    auto label = [&add](const Rectangle& bounds, const String& text, int size, const Color& color) {
        auto* l = new Label();
        result r = l->Construct(bounds, text);
        if (!IsFailed(r)) r = l->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
        l->SetTextColor(color);
        l->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        return add(l, r) == E_SUCCESS ? l : nullptr;
    };
    if (label(Rectangle(12, 6, width - 72, 44), name, 40, Color(255, 255, 255)) == nullptr) return E_FAILURE;
    // The badge fits into the space the name leaves free: at a width of 480 the name ends at 420
    // and the badge covers 428 to 468.
    if (rental) {
        if (Bitmap* badge = repository->BitmapById(13064)) {
            Label* mark = label(Rectangle(width - 52, 8, 40, 40), String(), 20, Color(255, 255, 255));
            if (mark != nullptr) mark->SetBackgroundBitmap(*badge);
        } else {
            MIREL_LOG("[MirelView]AppTypeIcon is not exist.");
        }
    }
    auto* icon = new Button();
    result r = icon->Construct(Rectangle(12, 56, 112, 112));
    if (!IsFailed(r)) {
        icon->SetActionId(4019);
        AddImageRequest(iconUrl);
        bool loaded = false;
        if (Bitmap* bitmap = LoadBitmapByUrl(iconUrl, static_cast<MirelBitmapId>(13002), loaded)) {
            icon->SetNormalBackgroundBitmap(*bitmap);
            icon->SetPressedBackgroundBitmap(*bitmap);
            // `loaded` tells whether the bitmap has to be deleted here. It is deleted only after
            // both backgrounds are set; otherwise it is left alone.
            if (loaded) delete bitmap;
        }
    }
    MIREL_VIEW_TRY(add(icon, r));
    const int badgeId = contentType == 1 ? 13021 : contentType == 4 ? 13023 : 0;
    if (Bitmap* badge = badgeId ? repository->BitmapById(badgeId) : nullptr) {
        // Puts the badge into the lower right corner of the icon, which ends at 124 across and 168
        // down. A badge of 30 by 30 therefore starts at 94 and 138.
        Label* mark = label(Rectangle(12 + 112 - badge->GetWidth(), 56 + 112 - badge->GetHeight(), badge->GetWidth(),
                                      badge->GetHeight()),
                            String(), 20, Color(255, 255, 255));
        if (mark != nullptr) mark->SetBackgroundBitmap(*badge);
    }
    if (label(Rectangle(136, 56, width - 148, 38), seller, 34, Color(144, 148, 159)) == nullptr) return E_FAILURE;
    Label* stars = label(Rectangle(136, 98, 120, 24), String(), 24, Color(255, 255, 255));
    if (stars == nullptr) return E_FAILURE;
    if (Bitmap* bitmap = MirelViewUtil::CreateRatingBitmapN(rating, false)) {
        stars->SetBackgroundBitmap(*bitmap);
        delete bitmap;
    }
    const bool reduced = !rental && discount;
    const String shown = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, reduced ? discounted : price);
    const String old = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(currency, price);
    Qel::Graphics::Dimension oldSize, shownSize;
    MirelViewUtil::GetStringSize(old, 36, oldSize);
    MirelViewUtil::GetStringSize(shown, 36, shownSize);
    int x = 136;
    // The old price appears only if both prices fit side by side. At a width of 480 the limit is
    // 308, so two texts of 80 each fit (294) and two of 90 do not (314).
    oldPriceShown_ = reduced && old.GetLength() > 1 && oldSize.width + shownSize.width + 134 < width - 172;
    if (oldPriceShown_) {
        if (Bitmap* struck = MirelViewUtil::GetStrikeFontBitmapN(old, 36, Color(144, 148, 159))) {
            Label* mark = label(Rectangle(x, 130, struck->GetWidth(), struck->GetHeight()), String(), 20, Color(0, 0, 0));
            if (mark != nullptr) mark->SetBackgroundBitmap(*struck);
            delete struck;
        }
        // Moves the current price to the right of the old one: an old price 80 wide puts it at 228
        // instead of 136.
        x += oldSize.width + 12;
    }
    if (label(Rectangle(x, 126, width - x - 12, 44), shown, 36, Color(255, 245, 104)) == nullptr) return E_FAILURE;
    MIREL_VIEW_TRY(AddControl(*panel));
    panel.release();
    // The icon address was queued by AddImageRequest above; the requests go out only now that the
    // panel is part of the form.
    return SendImageRequest();
}

MIResult MirelPrepaidCardPurchaseForm::CreateFooterItem()
{
    return MirelEntryField::AddFooterItems(*this, {{ACTION_PURCHASE, "IDS_DELMA_SK3_PURCHASE"},
                                                   {ACTION_CANCEL, "IDS_DELMA_SK_CANCEL"}});
}

void MirelPrepaidCardPurchaseForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    MirelFormBase* lower = manager ? manager->LowerForm(this) : nullptr;
    // The result is delivered to the form below, so without one neither button does anything.
    if (lower == nullptr) return;
    if (actionId == ACTION_PURCHASE) {
        if (methodIds_.empty()) return;
        // The method id must reach the lower form before this one is removed, and the return value
        // is set ahead of the removal too. If the id cannot be stored, the form stays open.
        if (IsFailed(lower->ViewParam().AddParam(100051, methodIds_.front()))) return;
        SetReturnValue(RETURN_CHOSEN);
        manager->RemoveForm(false);
    } else if (actionId == ACTION_CANCEL) {
        manager->RemoveForm(false);
    }
}
