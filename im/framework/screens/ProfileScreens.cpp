/*
 * Builds the settings screen and carries out what is tapped on it. OnInitializing creates the
 * controls inside one scroll panel, and ChangeScreenOrientation gives them their final places,
 * then and after each turn. SettingsController supplies the two profile rows, writes the switches
 * to the properties and posts the transitions; the backup and block sections have listener objects
 * of their own. Back goes through ReturnToOrigin with the static isBuddyList, which the opener
 * must have set before.
 */
#include "screens/ProfileScreens.h"

#include <initializer_list>

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "screens/list/OwnedCustomItem.h"
#include "seam/RequestController.h"
#include "store/PropertiesModel.h"
#include "navigation/ImEvents.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

// One value for the whole process: it keeps the last opener's origin until another opener sets it.
int SettingsController::isBuddyList = IM_ORIGIN_BUDDY_LIST;

void ReturnToOrigin(int origin)
{
    EVENT_T event = origin == IM_ORIGIN_BUDDY_LIST      ? ImEvent::ToBuddyList
                    : origin == IM_ORIGIN_CONVERSATIONS ? ImEvent::ToConversations
                                                        : ImEvent::ToChat;
    IMManager::notifyEvent(BuildEvent(event));
}

SettingsController* SettingsController::Get()
{
    static SettingsController controller;
    return &controller;
}

result OriginScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    // Set after the base has built the form; this registration is what lets Back reach the
    // controller.
    SetFormBackEventListener(this);
    return r;
}

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// 56 + 2 * 100 = 256. Keep it in step with the heights in processCreateGroupItem and
// processCreateItem, or the rows no longer fit the list.
constexpr int kProfileHeight = 256;   // the group row and two rows of 100

// The switch sends a different action id for on and off, so the controller learns the new state
// from the id alone. The bounds are provisional; ChangeScreenOrientation sets the real ones.
CheckButton* NewSwitch(const char* textId, int on, int off, bool selected, IMScreen& listener)
{
    auto* check = new CheckButton();
    check->Construct(Rectangle(12, 0, 456, 100), CHECK_BUTTON_STYLE_ONOFF_SLIDING, BACKGROUND_STYLE_NONE, false,
                     Text(textId), GROUP_STYLE_NONE);
    check->SetActionId(on, off, -1);
    check->SetSelected(selected);
    check->AddActionEventListener(listener);
    return check;
}

}  // namespace

// Measured from the panel's top, not the form's. The alert switch ends at 256 + 272 + 100 = 628,
// so even the higher place, 731, leaves a gap below it.
int SettingsScreen::SignOutTop(bool portrait)
{
    // Without the block section the button sits higher.
    if (ImBuild().blockFromLists) return portrait ? 795 : 731;
    return portrait ? 951 : 873;
}

result SettingsScreen::OnInitializing()
{
    result r = OriginScreen::OnInitializing();
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    Rectangle client = GetClientAreaBounds();
    panel_ = new ScrollPanel();
    panel_->Construct(Rectangle(0, 120, client.width, client.height - 120));
    panel_->SetName(String("IDC_SETTINGS_PANEL"));
    AddControl(panel_);
    profile_ = new GroupedListView();
    profile_->Construct(Rectangle(0, 0, client.width, kProfileHeight), GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    profile_->SetName(String("IDC_SETTINGS_PROFILE"));
    profile_->SetItemProvider(*this);
    profile_->AddGroupedListViewItemEventListener(*this);
    // Without a properties model both switches start as off.
    showOffline_ = NewSwitch("IDS_SHOW_OFFLINE_CONTACTS", SettingsController::kShowOfflineOn,
                             SettingsController::kShowOfflineOff,
                             properties && properties->GetShowOfflineContactsOrPics(), *this);
    showOffline_->SetName(String("IDC_SETTINGS_SHOW_OFFLINE"));
    // On means exactly "melody", the string processAction stores for on; "silent" or any other
    // value shows as off.
    alert_ = NewSwitch("IDS_ALERT_SOUND", SettingsController::kAlertOn, SettingsController::kAlertOff,
                       properties && properties->GetAlertSettings() == String("melody"), *this);
    alert_->SetName(String("IDC_SETTINGS_ALERT"));
    // Held by the screen because list_ gets a plain reference to it as provider and listener, so
    // it must stay alive as long as the list is in use. The same holds for blocked_.
    backup_ = std::make_unique<SettingsRestoreConversationsListener>();
    list_ = new GroupedListView();
    list_->Construct(Rectangle(0, 0, client.width, 156), GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
    list_->SetName(String("IDC_SETTINGS_LIST"));
    list_->SetItemProvider(*backup_);
    list_->AddGroupedListViewItemEventListener(*backup_);
    signOut_ = new Button();
    signOut_->Construct(Rectangle(56, 0, client.width - 112, 80), Text("IDS_SIGN_OUT"));
    signOut_->SetName(String("IDC_SETTINGS_SIGN_OUT"));
    signOut_->SetActionId(SettingsController::kSignOut);
    signOut_->AddActionEventListener(*this);
    for (Qel::Ui::Control* control : std::initializer_list<Qel::Ui::Control*>{signOut_, showOffline_, alert_, profile_, list_})
        panel_->AddControl(control);
    // In builds with blockFromLists, block_ stays null, which is why the layout and updateScreen
    // test it.
    if (!ImBuild().blockFromLists) {
        blocked_ = std::make_unique<SettingsBlockListListener>();
        block_ = new GroupedListView();
        block_->Construct(Rectangle(0, 0, client.width, SettingsBlockListListener::kHeight),
                          GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
        block_->SetName(String("IDC_SETTINGS_BLOCK"));
        block_->SetItemProvider(*blocked_);
        block_->AddGroupedListViewItemEventListener(*blocked_);
        panel_->AddControl(block_);
    }
    // Must come last: it uses the panel, both lists, the switches and the button without null
    // checks.
    ChangeScreenOrientation();
    return r;
}

// Stacks the sections from the panel's top: profile 0 to 256, backup list 256 to 412, offline
// switch 420 to 520, alert switch 528 to 628, block section from 640. A taller section means
// moving the offsets below it and SignOutTop. At width 480 the sign-out button is 480 - 112 = 368
// wide.
void SettingsScreen::ChangeScreenOrientation()
{
    Rectangle client = GetClientAreaBounds();
    bool portrait = client.width == 480;
    int w = client.width;
    panel_->SetBounds(0, 120, w, client.height - 120);
    profile_->SetBounds(0, 0, w, kProfileHeight);
    list_->SetBounds(0, kProfileHeight, w, 156);
    showOffline_->SetBounds(12, kProfileHeight + 164, w - 24, 100);
    alert_->SetBounds(12, kProfileHeight + 272, w - 24, 100);
    if (block_ != nullptr) block_->SetBounds(0, kProfileHeight + 384, w, SettingsBlockListListener::kHeight);
    signOut_->SetBounds(56, SignOutTop(portrait), w - 112, 80);
}

bool SettingsScreen::updateScreen()
{
    CleanActivePopups();
    // Has the lists fetch their rows again. The two switches are not reread from the properties
    // here.
    if (profile_ != nullptr) profile_->UpdateList();
    if (list_ != nullptr) list_->UpdateList();
    if (block_ != nullptr) block_->UpdateList();
    return true;
}

GroupItem* SettingsController::processCreateGroupItem(int, int width, IMView*)
{
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(width, 56));
    item->SetTextSize(30);
    item->SetElement(Text("IDS_MY_PROFILE"), nullptr);
    return item;
}

ListItemBase* SettingsController::processCreateItem(int, int index, int width, IMView*)
{
    // Matches the count of 2 from processGetItemCount. Row 0 shows the presence with element id
    // 950, row 1 the message with 951.
    if (index < 0 || index > 1) return nullptr;
    auto* item = new OwnedCustomItem();
    item->Construct(Qel::Graphics::Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL);
    item->AddOwnedElement(Rectangle(12, 20, width - 24, 60), 950 + index,
                          new MyProfileSettings(index == 0 ? MyProfileSettings::kPresence : MyProfileSettings::kMessage));
    item->SetBackgroundColor(Qel::Graphics::Color(40, 44, 56, 255));
    return item;
}

bool SettingsController::processDeleteGroupItem(int, GroupItem* item, int, IMView*)
{
    delete item;
    return true;
}

bool SettingsController::processDeleteItem(int, int, ListItemBase* item, int, IMView*)
{
    // The row came from new in processCreateItem and is freed here.
    delete item;
    return true;
}

void SettingsController::processGroupedListViewItemStateChanged(GroupedListView&, int, int index, int, ListItemStatus,
                                                                IMView*)
{
    // The indexes follow the row order of processCreateItem; swapping rows there means swapping
    // the transitions here.
    if (index == 0) IMManager::notifyEvent(BuildEvent(ImEvent::ToStatus));
    if (index == 1) IMManager::notifyEvent(BuildEvent(ImEvent::ToPersonalMessage));
}

void SettingsController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    switch (actionId) {
    case kSignOut: IMManager::SignOutShowingWait(view); break;
    case kShowOfflineOn:
    case kShowOfflineOff:
        // The id carries the state: 908 stores true, 909 false. Without a properties model the tap
        // stores nothing.
        if (properties != nullptr) properties->SetShowOfflineContactsOrPics(actionId == kShowOfflineOn);
        break;
    case kAlertOn:
    case kAlertOff:
        if (properties != nullptr) properties->SetAlertSettings(String(actionId == kAlertOn ? "melody" : "silent"));
        break;
    default: break;
    }
}

void SettingsController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    // Replaces the base handling, which would call LayoutControls and so place only the title. A
    // view of another class is ignored.
    if (auto* screen = dynamic_cast<SettingsScreen*>(view)) screen->ChangeScreenOrientation();
}
