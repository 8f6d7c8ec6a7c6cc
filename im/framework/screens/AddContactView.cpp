/*
 * Takes a contact id and a group from the user and turns them into a request to create that
 * contact. The screen builds the controls and their events end up in one shared controller, which
 * validates the input, shows refusals in popup 0 and moves on to the buddy list or the group list.
 * The controller holds the typed text and the overlay status across visits, and updateScreen puts
 * both back into the screen. That status also selects the footer's items and makes OnDraw open the
 * keypad, so it has to be set before either runs. AddressOnly() selects between two flows
 * throughout.
 */
#include "screens/AddContactView.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/ContactIdRules.h"
#include "seam/RequestController.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Works on its by-value copy, because ToLowerCase changes the string in place; the caller's text
// keeps its case.
String Lower(String text)
{
    text.ToLowerCase();
    return text;
}

String Trimmed(String text)
{
    text.Trim();
    return text;
}

// The MSN build adds by address alone, without a group choice.
bool AddressOnly() { return &ImBuild() == &kMsnBuild; }

// Null when there is no frame or when another form is the current one; AddContact then gives up
// without a popup.
AddContactView* CurrentView()
{
    Frame* frame = IMManager::getFrame();
    return frame ? dynamic_cast<AddContactView*>(frame->GetCurrentForm()) : nullptr;
}

// The group a new buddy goes into without a choice: the first in id order,
// else the resource's "Friends".
String DefaultGroupName(GroupModel& groups)
{
    // This name stands when the model returns no list or an empty one.
    String name = Text("IDS_IM_BODY_FRIENDS");
    if (Qel::Base::Collection::ArrayList* all = groups.GetAllSortedGroups()) {
        if (all->GetCount() > 0) name = String(static_cast<Group*>(all->GetAt(0))->GetGroupName());
        // The list and its groups are released here, so the name had to be copied out first.
        all->RemoveAll(true);
        delete all;
    }
    return name;
}

// The group by its name, made in the local group model when it is new.
Group* FindOrCreateGroup(GroupModel& groups, const String& name)
{
    // The id is the lower-cased name, so "Work" and "work" lead to the same group. An existing
    // group is returned as found and keeps the spelling it was first made with.
    IMString id(Lower(name));
    Group* group = groups.FindByGroupId(id);
    if (group == nullptr) {
        group = groups.CreateGroup();
        group->SetGroupName(IMString(name));
        group->SetGroupId(id);
        groups.SaveOrUpdate(group);
    }
    return group;
}

}  // namespace

// ---- Controller ----

AddContactController* AddContactController::Get()
{
    // Being static, it outlives the screens it serves, which is what carries keptText_ and
    // overlayStatus_ from one visit to the next.
    static AddContactController acc;   // the global controller of the add-contact screen
    return &acc;
}

bool AddContactController::IsValidContactName(const String& name)
{
    // The MSN build accepts nothing but a full address, and the length test keeps empty text away
    // from the address check.
    if (AddressOnly()) return name.GetLength() > 0 && ContactIdRules::IsValidEmailAddress(name, 0, name.GetLength());
    return ContactIdRules::IsValidContactName(name, 1, -1);
}

bool AddContactController::IsValidEmailAddress(const String& text, int start, int length)
{
    return ContactIdRules::IsValidEmailAddress(text, start, length);
}

int AddContactController::FindChar(mchar ch, const String& text, int from, int to)
{
    return ContactIdRules::FindChar(ch, text, from, to);
}

void AddContactController::ShowMessage(IMView* view, const char* textId)
{
    if (view != nullptr) view->InitializeAndShowPopup(0, Text(textId));
}

// True means only that the request was handed over, not that the contact was added: a later
// failure reaches the screen's handleEvent as AddToGroupFailed. A refused id shows its reason in a
// popup.
bool AddContactController::AddContact()
{
    AddContactView* view = CurrentView();
    ContactModel* contacts = IMManager::GetContactModel();
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    GroupModel* groups = IMManager::GetGroupModel();
    if (view == nullptr || contacts == nullptr || properties == nullptr || groups == nullptr) return false;
    String id = Trimmed(view->GetEmailIdTextFieldText());
    int at = -1;
    if (!AddressOnly() && !IsFailed(id.IndexOf(L'@', 0, at)) && at >= 0) {
        // Only the two alternative mail domains keep the whole address.
        String domain, local;
        id.SubString(at + 1, domain);
        id.SubString(0, at, local);
        if (domain != Text("IDS_ROCKETMAIL") && domain != Text("IDS_YMAILMAIL")) id = local;
    }
    // Only the lookup and the comparison with the own id use the lower-cased key; the request gets
    // `id`, whose case is untouched.
    String key = Lower(id);
    // The contact found is owned here and is freed on whichever return is taken.
    std::unique_ptr<Contact> known(contacts->GetContactByUsername(IMString(key)));
    // The own id is compared with both sides lower-cased.
    const char* refusal = key == Lower(properties->GetUserName()) ? "IDS_ADD_SELF_CONTACT_ERROR"
                          : known && known->GetOnBuddyList()      ? "IDS_CONTACT_EXISTS_ERROR"
                          // The MSN build has no block-list check.
                          : known && known->GetIsBlocked() && !AddressOnly() ? "IDS_CONTACT_EXISTS_IN_BLOCK_LIST_ERROR"
                                                                             : nullptr;
    // The first reason that applies wins: own id, then already a buddy, then blocked. A known
    // contact that is none of these is added like a new one. The check comes before the group is
    // looked up, so a refused id creates no group.
    if (refusal != nullptr) {
        ShowMessage(view, refusal);
        return false;
    }
    const String* chosen = view->GetNewGroupEntered();
    // The MSN build has a fixed group. Elsewhere the user's choice counts, and without one the
    // first existing group does.
    String name = AddressOnly() ? String(kDefaultGroup) : chosen ? *chosen : DefaultGroupName(*groups);
    Group* group = FindOrCreateGroup(*groups, name);
    RequestController* controller = IMManager::GetRequestController();
    if (controller == nullptr) {
        delete group;
        return false;
    }
    // The id goes as typed; the group and the texts belong to the request.
    controller->CreateContactInExistingGroup(group, new IMString(id), new IMString(), new IMString());
    return true;
}

void AddContactController::ValidateAndAdd(IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (screen == nullptr) return;
    String text = Trimmed(screen->GetEmailIdTextFieldText());
    if (text.IsEmpty() || !IsValidContactName(text)) {
        ShowMessage(view, "IDS_INVALID_EMAIL_ID");
    } else {
        if (AddressOnly()) overlayStatus_ = 0;
        // On a refusal the screen stays open with the typed text still in the field, so the user
        // can correct it.
        if (AddContact()) {
            screen->ClearData();
            IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
        }
    }
    // Emptied after success and refusal alike, because updateScreen fills the field from this text
    // on the next visit.
    keptText_ = String();
}

void AddContactController::CloseKeypad(AddContactView& screen)
{
    // Cleared before anything else: SetFooterItems reads it to choose the items, and while it is
    // set OnDraw would open the keypad again during the redraws below.
    overlayStatus_ = 0;
    screen.HideKeypad(false);
    // The bars come back before the client area is read, so the panel is sized for the room left
    // beside them.
    screen.SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, true);
    Rectangle client = screen.GetClientAreaBounds();
    if (screen.GetScrollPanel() != nullptr) screen.GetScrollPanel()->SetBounds(0, 0, client.width, client.height);
    screen.SetFooterItems();
    screen.RequestRedraw();
}

void AddContactController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (screen == nullptr) return;
    switch (actionId) {
    case kAdd: ValidateAndAdd(view); break;
    case kKeypadDone:
        // Outside the MSN build, this is the text that a later cancel of the keypad restores.
        screen->SetRememberedAddress(screen->GetEmailIdTextFieldText());
        if (AddressOnly()) {
            ValidateAndAdd(view);
        } else {
            CloseKeypad(*screen);
        }
        break;
    // Cancel has two meanings. In the MSN build it drops the input and leaves for the buddy list;
    // elsewhere it only undoes the edit and closes the keypad, and leaving is done by the back
    // request.
    case kCancel:
        if (AddressOnly()) {
            if (screen->GetEmailField() != nullptr) screen->GetEmailField()->SetText(String());
            keptText_ = String();
            screen->ClearData();
            IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
        } else {
            // The keypad's cancel: the id as last confirmed.
            if (screen->GetEmailField() != nullptr) screen->GetEmailField()->SetText(screen->GetRememberedAddress());
            CloseKeypad(*screen);
        }
        break;
    default: break;
    }
}

void AddContactController::processKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction, IMView* view)
{
    // The field's Done key submits the address in the MSN build. The other flow confirms through
    // the footer's Save item, so the key does nothing here.
    if (AddressOnly()) processAction(source, kKeypadDone, view);
}

void AddContactController::processFormBackRequested(const Qel::Ui::Control& source, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    // In the MSN build, back is the same as cancel. The other flow can't reuse kCancel, which
    // would close the keypad and stay on the screen. A view of another type also goes this way,
    // and processAction ignores it.
    if (AddressOnly() || screen == nullptr) {
        processAction(source, kCancel, view);
        return;
    }
    if (screen->GetEmailField() != nullptr) screen->GetEmailField()->SetText(String());
    keptText_ = String();
    screen->ClearData();
    IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
}

void AddContactController::processListViewItemStateChanged(ListView&, int, int, ListItemStatus, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (screen == nullptr) return;
    // Marks the tap as the row's own, so that processOtherControlSelected doesn't take it for a
    // tap outside the field and close the overlay.
    screen->SetListTapped(true);
    screen->SetListBounds();
    keptText_ = screen->GetEmailIdTextFieldText();   // shown again on return
    // Sent last, since the text must be stored before another screen takes over.
    IMManager::notifyEvent(BuildEvent(ImEvent::ToGroupList));
}

ListItemBase* AddContactController::processCreateItem(int index, int, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    // The list has a single row, so any other index gets no item.
    if (screen == nullptr || index != 0) return nullptr;
    int w = screen->GetClientAreaBounds().width;
    const String* chosen = screen->GetNewGroupEntered();
    auto item = std::make_unique<CustomItem>();
    item->Construct(Qel::Graphics::Dimension(w, 70), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(24, 0, w - 48, 70), kGroupRow, chosen ? *chosen : Text("IDS_ADD_TO_GROUP"), 38,
                     Color::COLOR_WHITE, Color::COLOR_BLUE, Color::COLOR_BLUE, true);
    item->SetBackgroundColor(Color(40, 44, 56, 255));   // under the white text
    // Ownership passes to the list here and ends in processDeleteItem.
    return item.release();
}

bool AddContactController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void AddContactController::processOverlayControlCreated(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (AddressOnly() || screen == nullptr) return;
    // Set before SetFooterItems, which then offers Save and Cancel in place of Add.
    overlayStatus_ = 1;
    screen->SetFooterItems();
    screen->SetActionBars();
}

// An overlay that closes counts as confirmed: its text becomes the remembered address, whereas the
// keypad's cancel first puts the old one back.
void AddContactController::processOverlayControlClosed(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (AddressOnly() || screen == nullptr) return;
    overlayStatus_ = 0;
    screen->SetFooterItems();
    screen->SetRememberedAddress(screen->GetEmailIdTextFieldText());
    Rectangle client = screen->GetClientAreaBounds();
    if (ScrollPanel* panel = screen->GetScrollPanel()) {
        Rectangle at = panel->GetBounds();
        panel->SetBounds(at.x, at.y, client.width, client.height);
    }
    screen->SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, true);
}

void AddContactController::processOtherControlSelected(const Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (AddressOnly() || screen == nullptr) return;
    // The flag works once: the first report after a row tap only clears it, and the next one
    // closes the overlay.
    if (screen->GetListTapped()) {
        screen->SetListTapped(false);   // the group row's own tap
    } else if (screen->GetScrollPanel() != nullptr) {
        screen->GetScrollPanel()->CloseOverlayWindow();
    }
}

void AddContactController::processTouchPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                               const Qel::Ui::TouchEventInfo&, IMView* view)
{
    auto* screen = dynamic_cast<AddContactView*>(view);
    if (AddressOnly() || screen == nullptr || !overlayStatus_) return;
    // Cleared before the overlay closes, or the next OnDraw would bring the keypad straight back.
    overlayStatus_ = 0;
    screen->SetActionBars();
    if (screen->GetScrollPanel() != nullptr) screen->GetScrollPanel()->CloseOverlayWindow();
}

void AddContactController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    if (auto* screen = dynamic_cast<AddContactView*>(view)) screen->LayoutControls(view);
}

// ---- Screen ----

bool AddContactView::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String(AddressOnly() ? "AddContactView" : "ADDCONTACT_SCREEN"));
    return true;
}

// The position also decides which member keeps the label: y 0 sets label_, any other value
// groupLabel_. LayoutControls moves the labels through these members, so a third label would need
// a member of its own.
void AddContactView::AddLabel(const char* textId, int y)
{
    auto* label = new Label();
    label->Construct(Rectangle(12, y, GetClientAreaBounds().width - 24, 56), Text(textId));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    if (!AddressOnly()) {
        label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
        label->SetTextColor(Color(60, 84, 130, 255));   // reads on the light panel
    }
    panel_->AddControl(label);
    (y == 0 ? label_ : groupLabel_) = label;
}

result AddContactView::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);
    // Footer and header are used without a null check because Initialize constructs the form with
    // both styles.
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(*this);
    SetFooterItems();
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(ImBuild().titleId));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());

    // The rows follow each other without gaps: address label 0 to 56, field 56 to 156, group label
    // 156 to 212, group row 212 to 282. LayoutControls and SetListBounds repeat these numbers and
    // must change with them.
    Rectangle client = GetClientAreaBounds();
    int w = client.width;
    panel_ = new ScrollPanel();
    panel_->Construct(Rectangle(0, 0, w, client.height));
    panel_->AddTouchEventListener(*this);
    AddControl(panel_);
    if (!AddressOnly()) CreateListViews();
    AddLabel("IDS_EMAIL_ID", 0);
    if (!AddressOnly()) AddLabel("IDS_GROUP", 156);
    field_ = new EditField();
    field_->Construct(Rectangle(12, 56, w - 24, 100), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, false, 100);
    field_->SetName(String("IDC_ADD_CONTACT_ADDRESS"));
    field_->SetInputModeCategory(EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, true);
    field_->SetTextPredictionEnabled(false);
    if (AddressOnly()) {
        field_->SetKeypadAction(Qel::Ui::KEYPAD_ACTION_DONE);
    } else {
        // The overlay's own command buttons are hidden because the footer supplies Save and Cancel
        // while it is open.
        field_->SetOverlayKeypadCommandButtonVisible(false);
        field_->AddTextEventListener(*this);
        field_->AddScrollPanelEventListener(*this);
    }
    field_->AddKeypadEventListener(*this);
    field_->AddActionEventListener(*this);
    panel_->AddControl(field_);
    if (!AddressOnly()) {
        chosenGroup_.reset();
        std::vector<String> args = TakeArguments();
        if (args.size() >= 2) field_->SetText(args[1]);
    }
    return E_SUCCESS;
}

// A list of one row that acts as the button to the group list. Its 70 pixels match the item made
// in processCreateItem, and a tap arrives in processListViewItemStateChanged.
void AddContactView::CreateListViews()
{
    groupList_ = new ListView();
    groupList_->Construct(Rectangle(0, 212, GetClientAreaBounds().width, 70), false, false);
    groupList_->SetName(String("IDC_ADD_CONTACT_GROUP"));
    groupList_->SetSweepEnabled(false);
    groupList_->SetItemProvider(*this);
    groupList_->AddListViewItemEventListener(*this);
    panel_->AddControl(groupList_);
}

std::vector<String> AddContactView::TakeArguments()
{
    std::vector<String> args;
    // Checked before the data is taken, since the cast below is unchecked and only this event's
    // data is read as a list of strings. For another event the data stays with the screen.
    if (ImBuild().fromBuild(GetLastEvent()) != ImEvent::ToAddContact) return args;
    // Taking the data also clears it, so a second call for the same transition returns an empty
    // vector.
    auto* list = static_cast<Qel::Base::Collection::ArrayList*>(TakeTransitionData());
    if (list == nullptr) return args;
    // The strings are copied because RemoveAll(true) destroys the originals.
    for (int i = 0; i < list->GetCount(); ++i) args.push_back(*static_cast<String*>(list->GetAt(i)));
    list->RemoveAll(true);
    delete list;
    return args;
}

void AddContactView::SetFooterItems()
{
    Footer* footer = GetFooter();
    // Called again at each change of the overlay status, so the old items must go first or they
    // would pile up.
    footer->RemoveAllItems();
    footer->RemoveAllButtons();
    using C = AddContactController;
    std::vector<std::pair<int, const char*>> items;
    bool back = true;
    if (AddressOnly()) {
        items = {{C::kAdd, "IDS_ADD_CONTACT"}, {C::kCancel, "IDS_CANCEL"}};
    } else if (C::Get()->GetOverLayStatus()) {
        items = {{C::kKeypadDone, "IDS_SAVE"}, {C::kCancel, "IDS_OVERLAY_CANCEL"}};
        // While the keypad is open, Cancel takes the place of the back button.
        back = false;
    } else {
        items = {{C::kAdd, "IDS_ADD"}};
    }
    for (auto [action, textId] : items) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
    if (back) {
        footer->SetBackButton();
    } else {
        footer->RemoveBackButton();
    }
}

void AddContactView::SetActionBars()
{
    // A width of 480 is the upright screen, where the bars stay visible. On a turned one, 800
    // wide, they are hidden to leave height for the keypad.
    SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, GetClientAreaBounds().width == 480);
}

void AddContactView::SetListBounds()
{
    if (groupList_ != nullptr) groupList_->SetBounds(0, 212, GetClientAreaBounds().width, 70);
}

void AddContactView::LayoutControls(IMView*)
{
    // The panel stands for label_ and field_ too: OnInitializing makes them in the same run, and
    // they are used unchecked below.
    if (panel_ == nullptr) return;
    if (!AddressOnly()) {
        if (AddContactController::Get()->GetOverLayStatus()) {
            SetActionBars();
        } else {
            SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_INDICATOR, true);
        }
    }
    // Read after the bars are set, as they change the space left for the panel.
    Rectangle client = GetClientAreaBounds();
    panel_->SetBounds(0, 0, client.width, client.height);
    label_->SetBounds(12, 0, client.width - 24, 56);
    if (groupLabel_ != nullptr) groupLabel_->SetBounds(12, 156, client.width - 24, 56);
    field_->SetBounds(12, 56, client.width - 24, 100);
    SetListBounds();
    // The row is made again so that processCreateItem can use the new width.
    if (groupList_ != nullptr) groupList_->UpdateList();
    RequestRedraw();
}

result AddContactView::OnDraw()
{
    // An overlay status of 1 is thus a request to open the keypad, carried out at the next
    // drawing. It waits while the application is in the background and has no effect in the MSN
    // build.
    if (!AddressOnly() && field_ != nullptr && AddContactController::Get()->GetOverLayStatus() && !isBackground_) {
        field_->SetKeypadEnabled(true);
        field_->ShowKeypad();
    }
    return E_SUCCESS;
}

bool AddContactView::handleEvent(EVENT_T event)
{
    // False leaves the event to the general handling of view events.
    if (ImBuild().fromBuild(event) != ImEvent::AddToGroupFailed) return false;
    InitializeAndShowPopup(0, Text("IDS_ADD_FAILED"));
    return true;
}

bool AddContactView::updateScreen()
{
    CleanActivePopups();
    AddContactController* controller = AddContactController::Get();
    remembered_ = String();
    // Set before SetFooterItems below, so the screen comes up with Save and Cancel, and OnDraw
    // opens the keypad.
    controller->SetOverLayStatus(1);
    if (AddressOnly()) {
        if (field_ != nullptr) field_->SetText(controller->GetKeptText());
        return true;
    }
    // Leaving through the group row may have left this set; it would swallow the first selection
    // made after the return.
    listTapped_ = false;
    SetFooterItems();
    SetListBounds();
    if (field_ != nullptr) field_->SetText(controller->GetKeptText());
    // remembered_ was emptied above, so this amounts to a copy, and a keypad cancel brings back
    // the text the visit started with.
    remembered_.Append(controller->GetKeptText());
    std::vector<String> args = TakeArguments();
    // The arguments hold the group name first and the address second. The address only fills an
    // empty field, so text kept from before wins.
    if (args.size() > 1 && field_ != nullptr && Trimmed(field_->GetText()).IsEmpty()) field_->SetText(args[1]);
    // A blank group name leaves an earlier choice in place.
    if (!args.empty() && !Trimmed(args[0]).IsEmpty()) chosenGroup_ = std::make_unique<String>(Trimmed(args[0]));
    // Comes after the choice is stored, because the row shows the chosen name.
    if (groupList_ != nullptr) groupList_->UpdateList();
    return true;
}

void AddContactView::willLossFocus()
{
    IMScreen::willLossFocus();
    AddContactController::Get()->SetOverLayStatus(1);   // the keypad opens again on return
}

void AddContactView::onForeground()
{
    IMScreen::onForeground();
    // From here on OnDraw may open the keypad again.
    isBackground_ = false;
}

void AddContactView::HideKeypad(bool clear)
{
    if (field_ == nullptr) return;
    field_->HideKeypad();
    if (clear) field_->Clear();
    field_->Draw();
    field_->Show();
}

// Gives empty text before the field has been built, so callers need no check of their own.
String AddContactView::GetEmailIdTextFieldText() const { return field_ ? field_->GetText() : String(); }

// Neither the field nor the controller's kept text is touched; the controller's paths that leave
// for the buddy list empty the kept text themselves.
void AddContactView::ClearData()
{
    remembered_ = String();
    chosenGroup_.reset();
}
