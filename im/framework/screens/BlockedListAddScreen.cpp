/*
 * Lets the user type an id, checks it against the id rule, the stored contacts and the user's own
 * name, and sends the block request. The screen builds the controls and passes footer and keypad
 * events to one static controller. The two share the controller's overlay flag: it picks the
 * footer's items, and OnDraw opens the keypad while it is true. Whatever changes the flag must
 * therefore do so before the footer is rebuilt or the screen redrawn.
 */
#include "screens/BlockedListAddScreen.h"

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/BlockRequests.h"
#include "screens/ContactIdRules.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

// Both domains keep their '@' because Block cuts the domain from the '@' onwards and compares it
// directly.
const char* const BlockedListAddController::kYmailDomain = "@ymail.example";
const char* const BlockedListAddController::kRocketmailDomain = "@rmail.example";

namespace {
String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Works on its own copy, so Block can compare in lower case and still send the id as typed.
String Lower(String text)
{
    text.ToLowerCase();
    return text;
}
}  // namespace

// ---- Controller ----

BlockedListAddController* BlockedListAddController::Get()
{
    static BlockedListAddController controller;   // the global controller of the block-by-id screen
    return &controller;
}

bool BlockedListAddController::IsValidContactName(const String& text)
{
    return ContactIdRules::IsValidContactName(text, 4, 32);
}

bool BlockedListAddController::IsValidEmailAddress(const String& text, int start, int length)
{
    return ContactIdRules::IsValidEmailAddress(text, start, length);
}

int BlockedListAddController::FindChar(mchar ch, const String& text, int from, int to)
{
    return ContactIdRules::FindChar(ch, text, from, to);
}

bool BlockedListAddController::isValidEmailID(const String& text) { return ContactIdRules::isValidEmailID(text); }

void BlockedListAddController::BlockContact()
{
    if (idToBlock_.IsEmpty()) return;
    SendBlockRequest(new IMString(idToBlock_), true);   // the request owns the copy
}

void BlockedListAddController::SetActionBars(IMView* view)
{
    // The header and indicator fit beside the keypad only in portrait.
    bool portrait = view->GetClientAreaBounds().width == 480;
    view->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, portrait);
}

// Runs the checks in a fixed order: id rule, buddy list, own name, block list. The first that
// fails shows its popup and returns, leaving the user on the screen with the typed text, and
// nothing is sent.
void BlockedListAddController::Block(IMView* view)
{
    auto* screen = dynamic_cast<BlockedListAddScreen*>(view);
    if (screen == nullptr || screen->GetEditField() == nullptr) return;
    String text = screen->GetEditField()->GetText();
    text.Trim();
    // Holds the whole trimmed id for now; it is cut to the local part only after every check has
    // passed.
    idToBlock_ = text;
    if (text.IsEmpty() || !IsValidContactName(text)) {
        view->InitializeAndShowPopup(0, Text("IDS_INVALID_EMAIL_ID"));
        return;
    }
    int at = FindChar('@', text, 0, text.GetLength());
    String local, domain;
    if (at >= 0) {
        text.SubString(0, at, local);
        text.SubString(at, domain);
    }
    // Ids are stored lower-cased; the id goes to the service as typed.
    ContactModel* contacts = IMManager::GetContactModel();
    // A contact may be stored under the full address or under the local part alone, so both are
    // looked up. The results are owned here and freed on every return. Either may be null, as both
    // are when there is no contact model.
    std::unique_ptr<Contact> whole(contacts ? contacts->GetContactById(IMString(Lower(text))) : nullptr);
    std::unique_ptr<Contact> byLocal(contacts && at >= 0 && !local.IsEmpty()
                                         ? contacts->GetContactById(IMString(Lower(local)))
                                         : nullptr);
    // Takes a Contact getter and is true when either contact found reports it; a null contact
    // counts as false.
    auto any = [&](bool (Contact::*flag)()) {
        return (whole && ((*whole).*flag)()) || (byLocal && ((*byLocal).*flag)());
    };
    if (any(&Contact::GetOnBuddyList)) {
        view->InitializeAndShowPopup(0, Text("IDS_CONTACT_EXISTS_IN_BUDDY_LIST_ERROR"));
        return;
    }
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    String self = properties ? Lower(properties->GetUserName()) : String();
    if (!self.IsEmpty() && ((at >= 0 && !local.IsEmpty() && Lower(local) == self) || Lower(text) == self)) {
        view->InitializeAndShowPopup(0, Text("IDS_ADD_SELF_CONTACT_ERROR"));
        return;
    }
    if (any(&Contact::GetIsBlocked)) {
        view->InitializeAndShowPopup(0, Text("IDS_CONTACT_EXISTS_IN_BLOCK_LIST_ERROR"));
        return;
    }
    // Addresses at the service's own two domains are blocked whole, others by their local part.
    if (at >= 0 && !local.IsEmpty() && domain != String(kYmailDomain) && domain != String(kRocketmailDomain))
        idToBlock_ = local;
    BlockContact();
    IMManager::notifyEvent(BuildEvent(ImEvent::ToBlockedList));
}

void BlockedListAddController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<BlockedListAddScreen*>(view);
    switch (actionId) {
    case kCancel: IMManager::notifyEvent(BuildEvent(ImEvent::ToBlockedList)); break;
    case kHide:
        // Cleared before the redraw asked for below, since OnDraw would open the keypad again
        // while the flag is true.
        overLayStatus_ = false;
        if (screen != nullptr && screen->GetEditField() != nullptr) {
            EditField* field = screen->GetEditField();
            field->HideKeypad();
            field->Draw();
            field->Show();
        }
        if (view != nullptr) view->RequestRedraw();
        break;
    // Block from the closed footer and Save from the open one run the same checks and request.
    case kBlock:
    case kSave: Block(view); break;
    default: break;
    }
}

void BlockedListAddController::processOverlayControlCreated(const Qel::Ui::Control&, IMView* view)
{
    // Set before SetFooterItems, which reads it to choose Save and Hide.
    overLayStatus_ = true;
    auto* screen = dynamic_cast<BlockedListAddScreen*>(view);
    if (screen == nullptr) return;
    screen->SetFooterItems();
    SetActionBars(view);
}

void BlockedListAddController::processOverlayControlClosed(const Qel::Ui::Control&, IMView* view)
{
    overLayStatus_ = false;
    auto* screen = dynamic_cast<BlockedListAddScreen*>(view);
    if (screen == nullptr) return;
    screen->SetFooterItems();
    // With the keypad gone both bars come back whatever the width, unlike in SetActionBars.
    view->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, true);
}

void BlockedListAddController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    auto* screen = dynamic_cast<BlockedListAddScreen*>(view);
    if (screen == nullptr) return;
    // The bars depend on the width only while the keypad is open; closing it has already shown
    // them.
    if (overLayStatus_) SetActionBars(view);
    screen->LayoutControls();
    screen->Draw();
}

// ---- Screen ----

bool BlockedListAddScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("ADD_TO_BLOCKED_LIST"));
    return true;
}

result BlockedListAddScreen::OnInitializing()
{
    AddOrientationListener();   // no back listener: Cancel is the way back
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(*this);
    SetFooterItems();
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text("IDS_ADD_BLOCK_BUDDY"));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());

    int w = GetClientAreaBounds().width;
    label_ = new Label();
    label_->Construct(Rectangle(12, 0, w - 24, 45), Text("IDS_EMAIL_ID"));
    label_->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label_->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    field_ = new EditField();
    // The width leaves a margin of 12 on both sides: 480 gives 456. LayoutControls repeats these
    // numbers for label and field, so change them in both places.
    field_->Construct(Rectangle(12, 56, w - 24, 100), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, false, 100);
    field_->SetName(String("IDC_BLOCK_ID"));
    field_->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);
    field_->SetTextPredictionEnabled(false);
    // The keypad's own command buttons are hidden; the footer's Save and Hide serve instead while
    // it is open.
    field_->SetOverlayKeypadCommandButtonVisible(false);
    field_->AddActionEventListener(*this);
    field_->AddTextEventListener(*this);
    field_->AddScrollPanelEventListener(*this);
    field_->AddKeypadEventListener(*this);
    AddControl(field_);
    AddControl(label_);
    return E_SUCCESS;
}

void BlockedListAddScreen::SetFooterItems()
{
    Footer* footer = GetFooter();
    // The footer is rebuilt at every keypad change, so the old items must go first or the new ones
    // would pile up behind them.
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    bool open = BlockedListAddController::Get()->GetOverLayStatus();
    using C = BlockedListAddController;
    const std::pair<int, const char*> openItems[] = {{C::kSave, "IDS_SAVE"}, {C::kHide, "IDS_HIDE"}};
    const std::pair<int, const char*> closedItems[] = {{C::kBlock, "IDS_BLOCK"}, {C::kCancel, "IDS_CANCEL"}};
    for (auto [action, textId] : open ? openItems : closedItems) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
}

void BlockedListAddScreen::LayoutControls()
{
    // Reads the width afresh, as it changes when the device is turned. The null checks allow a
    // call before the controls exist.
    int w = GetClientAreaBounds().width;
    if (label_ != nullptr) label_->SetBounds(12, 0, w - 24, 45);
    if (field_ != nullptr) field_->SetBounds(12, 56, w - 24, 100);
}

result BlockedListAddScreen::OnDraw()
{
    // Opens the keypad from drawing, so setting the flag and redrawing is enough to bring it up.
    // Nothing is opened while the screen is marked as in the background.
    if (field_ != nullptr && BlockedListAddController::Get()->GetOverLayStatus() && !isBackground_) {
        field_->SetFocusable(true);
        field_->SetFocus();
        field_->SetKeypadEnabled(true);
        field_->ShowKeypad();
    }
    return E_SUCCESS;
}

bool BlockedListAddScreen::updateScreen()
{
    CleanActivePopups();
    // Each visit starts with an empty field and the keypad due to open. The flag comes before
    // SetFooterItems so that the footer already offers Save and Hide.
    BlockedListAddController::Get()->SetOverLayStatus(true);
    if (field_ != nullptr) field_->Clear();
    SetFooterItems();
    return true;
}

// Puts the flag back to true on leaving, even if the keypad was hidden, because the controller and
// its flag outlive the visit.
void BlockedListAddScreen::willLossFocus() { BlockedListAddController::Get()->SetOverLayStatus(true); }

void BlockedListAddScreen::onForeground()
{
    // The base class runs first; until the mark is cleared after it, OnDraw does not open the
    // keypad.
    IMScreen::onForeground();
    isBackground_ = false;
}
