/*
 * Builds and runs the buddy list form: header and footer bars, a search bar with its own result
 * list, the main list, a strip shown while lists are awaited, and one popup at a time. Rows are
 * made here, while the grouped data, unread counts and selection live in the BuddyController
 * singleton, which is told to rebuild before a list is asked to update. Whether the main or the
 * search list is refreshed follows from the search bar's mode. Model notifications are posted to
 * the UI thread first, then turned into a full reload or a single-row refresh. Reloads wait while
 * a row is held, unless the build allows them.
 */
#include "screens/BuddyScreen.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screen/BackKeyPopup.h"
#include "screens/BuddyController.h"
#include "screens/list/CustomElements.h"
#include "screens/list/OwnedCustomItem.h"
#include "seam/Notification.h"
#include "store/Contact.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/Message.h"
#include "store/MessageModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Also the top edge of the main list, so the bar, both lists and the search content area have to
// change together.
constexpr int kSearchBarHeight = 72;
// Height of the waiting strip at the bottom of the form. While the strip shows, layoutControls
// takes the same height off the main list.
constexpr int kListWaitHeight = 56;
const Color kWhite = Color::COLOR_WHITE;
const Color kBlack = Color::COLOR_BLACK;
const Color kPressed = Color::COLOR_BLUE;
const Color kHighlighted = Color::COLOR_RED;
const Color kRowBackground(40, 44, 56, 255);

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Portrait is told by the exact width of 480. Any other width gets the landscape positions in the
// rows and the 800 wide search bar at construction.
bool IsPortrait(int width) { return width == 480; }

// The own entry's status text while it has no custom message.
const char* OwnStatusTextId(int presence)
{
    // Values without a case read as offline, so a further presence value needs its own case here
    // to show anything else.
    switch (presence) {
    case 0:
    case 99: return "IDS_BUDDY_CAME_ONLINE";
    case 2: return "IDS_BUSY";
    case 9:
    case 999: return "IDS_AWAY";
    default: return "IDS_OFFLINE";
    }
}

// The name split around the search match, red on white; null when the text
// is not found.
Qel::Graphics::EnrichedText* HighlightedName(const String& name, const String& typed, const Rectangle& box)
{
    // Lower-cased copies are used to find the match, while the pieces are cut from the original
    // name, so the row keeps its own capitals.
    String lowerName(name), lowerTyped(typed);
    lowerName.ToLowerCase();
    lowerTyped.ToLowerCase();
    int at = -1;
    // The search ignores case first and falls back to the text exactly as typed. If both fail,
    // null makes the caller draw the plain name instead.
    if (IsFailed(lowerName.IndexOf(lowerTyped, 0, at)) || at < 0) {
        if (IsFailed(name.IndexOf(typed, 0, at)) || at < 0) return nullptr;
    }
    // For "Marianne" and "ann" the match is at 4 and n is 3, so the parts are "Mari" (0, 4), "ann"
    // (4, 3) and "e" (7, 1).
    int n = typed.GetLength();
    auto text = std::make_unique<Qel::Graphics::EnrichedText>();
    text->Construct(Qel::Graphics::Dimension(box.width, box.height));
    text->SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_LEFT);
    text->SetTextAbbreviationEnabled(false);
    text->SetLineSpace(2);
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 32);
    auto part = [&](int start, int length, const Color& color) {
        // A match at the very start or end of the name leaves an empty piece on that side, which
        // is skipped.
        if (length <= 0) return;
        String piece;
        name.SubString(start, length, piece);
        auto* element = new Qel::Graphics::TextElement();
        element->Construct(piece);
        element->SetFont(font);
        element->SetTextColor(color);
        text->Add(*element);
    };
    part(0, at, kWhite);
    part(at, n, kHighlighted);
    part(at + n, name.GetLength() - at - n, kWhite);
    // Ownership passes to the caller, which hands the text to the row through AddOwnedElement.
    return text.release();
}

}  // namespace

// The controls are only allocated here. They get bounds and a place on the form in OnInitializing,
// so until then the destructor is responsible for them.
BuddyScreen::BuddyScreen()
{
    searchBar_ = new SearchBar();
    mainList_ = new ListView();
    searchList_ = new ListView();
}

BuddyScreen::~BuddyScreen()
{
    // The popup is held by a bare pointer and is not a child of the form, so it is deleted here.
    // No redraw is asked for, as the form is going away.
    removeGenericBuddyPopupUp(false);
    // Controls never added to the form are still ours.
    if (searchBar_ != nullptr && searchBar_->GetParent() == nullptr) {
        // Once SetContent has attached the search list, it is left to the search bar. Deleting it
        // here as well would risk a double delete.
        if (!searchListAttached_) delete searchList_;
        delete searchBar_;
    }
    if (mainList_ != nullptr && mainList_->GetParent() == nullptr) delete mainList_;
}

// The same controller instance serves whichever screen asks, so its state is not tied to this
// object's lifetime.
IMController* BuddyScreen::getController() { return BuddyController::Get(); }

// Creates just the form with its bars. The child controls follow in OnInitializing, and false
// tells the caller that there is no usable form.
bool BuddyScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("BuddyScreen"));
    return true;
}

// The screen registers itself on both bars, and the ids given to the buttons and tabs are what
// tell one tap from another later. Item 0 is selected because this screen is the buddies tab.
void BuddyScreen::BuildBars()
{
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_ICON_TEXT);
    footer->AddActionEventListener(*this);
    AddFooterTabs(*footer, {{kBuddiesTab, "IDS_BUDDIES"}, {kConversationsTab, "IDS_CONVERSATIONS"}}, kBuddiesTab);
    ButtonItem add;
    add.Construct(BUTTON_ITEM_STYLE_ICON, kAdd);
    std::unique_ptr<Qel::Graphics::Bitmap> addIcon(IMManager::GetBitmapN(String("touchkey_add.png")));
    add.SetIcon(BUTTON_ITEM_STATUS_NORMAL, addIcon.get());
    footer->SetButton(BUTTON_POSITION_LEFT, add);
    footer->SetItemSelected(0);

    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(ImBuild().titleId));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());
    ButtonItem logout;
    logout.Construct(BUTTON_ITEM_STYLE_TEXT, kLogout);
    logout.SetText(Text("IDS_LOGOUT"));
    header->SetButton(BUTTON_POSITION_LEFT, logout);
    ButtonItem settings;
    settings.Construct(BUTTON_ITEM_STYLE_ICON, kSettings);
    std::unique_ptr<Qel::Graphics::Bitmap> gear(IMManager::GetBitmapN(String("touchkey_settings.png")));
    settings.SetIcon(BUTTON_ITEM_STATUS_NORMAL, gear.get());
    header->SetButton(BUTTON_POSITION_RIGHT, settings);
    header->AddActionEventListener(*this);
}

void BuddyScreen::LayoutControlsPortrait()
{
    searchBar_->Construct(Rectangle(0, 0, 480, kSearchBarHeight), true, Qel::Ui::KEYPAD_ACTION_SEARCH);
}

void BuddyScreen::LayoutControlsLandscape()
{
    searchBar_->Construct(Rectangle(0, 0, 800, kSearchBarHeight), true, Qel::Ui::KEYPAD_ACTION_SEARCH);
}

// Order matters here: the bars come first, the controls are constructed before they are
// configured, and the contacts are loaded before the lists get their item provider.
result BuddyScreen::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);   // back as on the conversations screen
    BuildBars();
    Rectangle client = GetClientAreaBounds();
    Rectangle listBounds(0, kSearchBarHeight, client.width, client.height - kSearchBarHeight);
    // Remembers the width the first rows will be made for. layoutControls compares against it to
    // tell whether a turn calls for new rows.
    rowsWidth_ = client.width;
    mainList_->Construct(listBounds, true, false);
    searchList_->Construct(listBounds, true, false);
    mainList_->SetName(String("IDC_BUDDY_LIST"));
    searchList_->SetName(String("IDC_BUDDY_SEARCH_LIST"));
    searchList_->SetTextOfEmptyList(Text("IDS_NO_RESULTS"));
    if (IsPortrait(client.width)) {
        LayoutControlsPortrait();
    } else {
        LayoutControlsLandscape();
    }
    searchBar_->SetName(String("IDC_BUDDY_SEARCH"));
    searchBar_->SetGuideText(Text("IDS_SEARCH"));
    // Builds the grouped list before SetItemProvider below, since from then on the lists may ask
    // this screen for a count and for rows.
    BuddyController::Get()->InitializeContacts(true);
    // Both lists share this screen as provider and listener, so the answers depend on the
    // controller's current data and mode and not on which list asks.
    for (ListView* list : {mainList_, searchList_}) {
        list->SetSweepEnabled(true);
        list->SetItemProvider(*this);
        list->AddListViewItemEventListener(*this);
    }
    searchBar_->AddSearchBarEventListener(*this);
    searchBar_->AddTextEventListener(*this);
    searchBar_->AddKeypadEventListener(*this);
    searchBar_->SetContent(searchList_);
    // From here on the search bar is responsible for searchList_. The destructor reads this flag
    // to decide whether to delete the list itself.
    searchListAttached_ = true;
    searchBar_->SetContentAreaVisible(false);
    AddControl(searchBar_);
    AddControl(mainList_);
    listWait_ = new Label();
    listWait_->Construct(Rectangle(0, client.height - kListWaitHeight, client.width, kListWaitHeight),
                         Text("IDS_LOADING_CONTACTS"));
    listWait_->SetName(String("IDC_BUDDY_LIST_WAIT"));
    listWait_->SetTextConfig(28, LABEL_TEXT_STYLE_NORMAL);
    listWait_->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    listWait_->SetBackgroundColor(Qel::Graphics::Color(40, 44, 56, 255));
    listWait_->SetTextColor(Qel::Graphics::Color(255, 255, 255, 255));
    // The strip starts hidden and UpdateListWait below decides whether it shows. That call also
    // compares the old state with the new one, so it needs a defined starting state.
    listWait_->SetShowState(false);
    AddControl(listWait_);
    UpdateListWait();
    // With a push message at hand the chat with its sender is requested right away. Without one, a
    // leftover push launch flag is cleared so that it does not affect later steps.
    if (IMManager::GetIsPushMessagePresent()) {
        IMManager::notifyEvent(BuildEvent(ImEvent::PushChat), IMManager::GetContactForPushUser());
    } else if (IMManager::isPushLaunch) {
        IMManager::isPushLaunch = false;
    }
    return E_SUCCESS;
}

result BuddyScreen::OnTerminating()
{
    // The controller is a singleton and outlives the form, so what it holds for this screen has to
    // be dropped explicitly.
    BuddyController::Get()->Cleanup();
    return E_SUCCESS;
}

// Every mode other than normal counts as searching. This one test picks the list to refresh and
// the layout to apply, so the two stay in step.
bool BuddyScreen::InSearchMode() const
{
    return searchBar_ != nullptr && searchBar_->GetMode() != SEARCH_BAR_MODE_NORMAL;
}

ListView* BuddyScreen::VisibleList() const { return InSearchMode() ? searchList_ : mainList_; }

// Brings the screen up to date when it is shown again. Popups are closed in either mode, but an
// open search keeps its results and position, as the rebuild is done in normal mode only.
bool BuddyScreen::updateScreen()
{
    CleanActivePopups();
    removeGenericBuddyPopupUp(false);
    if (!InSearchMode()) {
        GetFooter()->SetItemSelected(0);
        BuddyController* bc = BuddyController::Get();
        // The selection is a bare pointer to a contact, so it is dropped before the list is
        // cleared and rebuilt.
        bc->SetSelectedContact(nullptr);
        bc->clearContactList();
        bc->InitializeContacts(false);
        UpdateListView();
        RevealTopRow();
    }
    UpdateListWait();
    return true;
}

void BuddyScreen::RevealTopRow()
{
    // Left scrolled part of a row down (a row brought into view before a
    // chat opened), the list would show that row's top under the search bar.
    if (mainList_ == nullptr || mainList_->GetScrollPosition() <= 0) return;
    // The point (0, 0) lies in the topmost visible row, even if just its lower part shows.
    // Scrolling to that index lines the row up with the list's top edge.
    int top = mainList_->GetItemIndexFromPosition(Qel::Graphics::Point(0, 0));
    if (top >= 0) mainList_->ScrollToItem(top);
}

// Subscribes to the contact and message models, the sources of the notifications handled in
// onModelUpdate. willLossFocus undoes this, so it has to run again before updates arrive once
// more.
void BuddyScreen::setModelDependency()
{
    thisViewDependsOnModel(IMManager::GetContactModel());
    thisViewDependsOnModel(IMManager::GetMessageModel());
}

void BuddyScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

// ---- Items ----

CustomItem* BuddyScreen::CreateGeneralContactItem(Contact* contact, int groupIndex, bool isSearchResult,
                                                 bool searchBarOpen)
{
    // The group and contact row makers both return null for null input, so their callers must be
    // ready for a missing row.
    if (contact == nullptr) return nullptr;
    int width = GetClientAreaBounds().width;
    bool portrait = IsPortrait(width);
    // Group 0 holds the own entry, but with the search bar open that index no longer means the own
    // entry. The own row uses the user name, others the nickname.
    bool own = groupIndex == 0 && !searchBarOpen;
    String name = own ? String(contact->GetUserName()) : String(contact->GetNickName());
    String status(contact->GetCustomMessage());

    auto item = std::make_unique<OwnedCustomItem>();
    item->Construct(Qel::Graphics::Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(kRowBackground);   // the white names need a dark row

    bool listLook = ImBuild().blockFromLists;
    bool blocked = contact->GetIsBlocked();
    std::unique_ptr<Qel::Graphics::Bitmap> picture;
    if (own) {
        picture.reset(IMManager::GetSelfIcon());
    } else if (listLook && blocked && !isSearchResult) {
        // a blocked buddy shows the default picture
    } else if (contact->IsHavingAvatar()) {
        if (ContactIconModel* icons = IMManager::GetContactIconModel()) {
            std::unique_ptr<ContactIcon> icon(icons->GetImage(contact->GetContactId()));
            picture.reset(IMManager::GetBitmapFromContactIcon(icon.get()));
        }
    }
    // Covers a missing self icon, a contact without an avatar, a missing icon model and a failed
    // conversion alike.
    if (!picture) picture.reset(IMManager::GetBitmapFromContactIcon(nullptr));

    ContactModel* contacts = IMManager::GetContactModel();
    bool refreshing = contacts != nullptr && contacts->GetContactListRefreshing();
    // Unlike picture, this bitmap is not deleted here, so it stays a plain pointer.
    Qel::Graphics::Bitmap* presence = nullptr;
    if (refreshing) {
        presence = IMManager::GetPresenceIconByType(-1, false, 0);
    } else if (listLook) {
        // The blocked contact's message is emptied before the checks below, so neither the bubble
        // nor the status text is drawn for it.
        if (blocked) status = String();
        presence = IMManager::GetPresenceIconByType(contact->GetPresenceType(), blocked, 0);
    } else {
        presence = IMManager::GetPresenceIconByType(contact->GetPresenceType(), false, contact->GetDeviceType());
    }
    // The own entry without a custom message tells its presence instead.
    if (listLook && groupIndex == 0 && status.IsEmpty()) status = Text(OwnStatusTextId(contact->GetPresenceType()));

    int unread = 0;
    // The count comes from the controller's last read of the message store, so RecountUnread must
    // run before a row is refreshed for a new message.
    if (!own) unread = BuddyController::Get()->UnreadCount(contact->GetContactId());

    Rectangle nameBox(150, 9, portrait ? 250 : 500, 34);
    Qel::Graphics::EnrichedText* highlighted = nullptr;
    if (isSearchResult) {
        int length = 0;
        // typed keeps its capitals, because HighlightedName falls back to an exact match. The
        // helper called next returns lower-cased text, so just its length is used.
        String typed = searchBar_ ? searchBar_->GetText() : String();
        (void)GetSearchBarTextandCount(length);
        if (length > 0) highlighted = HighlightedName(name, typed, nameBox);
    }
    if (highlighted != nullptr) {
        item->AddOwnedElement(nameBox, kName, highlighted);
    } else {
        item->AddElement(nameBox, kName, name, 32, kWhite, kPressed, kHighlighted, true);
    }
    if (picture) item->AddElement(Rectangle(58, 10, 80, 80), kPicture, *picture);
    if (presence != nullptr) item->AddElement(Rectangle(8, 30, 40, 40), kPresence, *presence);
    if (!status.IsEmpty()) {
        // The bubble is added before the text that lies on it, and an empty status gets neither
        // element.
        item->AddOwnedElement(Rectangle(150, 43, portrait ? 250 : width - 300, 48), kBubble,
                              new CustomMessageBuddies(status));
        item->AddElement(Rectangle(165, 50, portrait ? 220 : 365, 34), kStatusText, status, 32, kBlack, kPressed,
                         kHighlighted, true);
    }
    if (unread > 0) {
        String count;
        count.Append(unread);
        int digits = count.GetLength();
        int extra = CustomMessageAlert::ExtraWidth(digits);
        // Half of the extra width is taken off x, so the badge grows evenly to both sides. In
        // portrait its middle stays at 442: with extra 0 it spans 420 to 464, with extra 20 it
        // spans 410 to 474.
        int x = portrait ? 420 - extra / 2 : width - 56 - extra / 2;
        item->AddOwnedElement(Rectangle(x, 30, 44 + extra, 44), kBadge, new CustomMessageAlert(count, digits - 1));
    }
    AddContextItems(item.get(), groupIndex, isSearchResult, blocked, searchBarOpen);
    return item.release();
}

void BuddyScreen::AddContextItems(OwnedCustomItem* item, int groupIndex, bool isSearchResult, bool blocked,
                                  bool searchBarOpen)
{
    auto* context = new ListContextItem();
    context->Construct();
    context->AddElement(kViewDetail, Text("IDS_VIEW_DETAIL"));
    // The own entry gets the detail entry alone, so it can't be blocked or deleted. Other contacts
    // get delete, plus block or unblock in builds that block from lists. A search result is not
    // taken for the own entry, whatever its group index.
    bool own = !isSearchResult && groupIndex == 0 && !searchBarOpen;
    if (!own && ImBuild().blockFromLists)
        context->AddElement(blocked ? kUnblock : kBlock, Text(blocked ? "IDS_UNBOCK" : "IDS_BLOCK"));
    if (!own) context->AddElement(kDelete, Text("IDS_DELETE"));
    item->SetOwnedContextItem(context);
}

// Builds the header row of a group. The icon shows whether the group is open, and the background
// is a separate element added first so that the icon and texts lie on top.
CustomItem* BuddyScreen::CreateGeneralGroupItem(Group* group, bool expanded, bool isOwnGroup)
{
    if (group == nullptr) return nullptr;
    int width = GetClientAreaBounds().width;
    auto item = std::make_unique<OwnedCustomItem>();
    item->Construct(Qel::Graphics::Dimension(width, 32), LIST_ANNEX_STYLE_NORMAL);
    item->AddOwnedElement(Rectangle(0, 1, width, 31), kBadge, new CustomBackgroundColor(Color(62, 70, 88, 255)));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(
        IMManager::GetBitmapN(String(expanded ? "65_fold_icon.png" : "65_expand_icon.png")));
    if (icon) item->AddElement(Rectangle(12, 2, 28, 28), kGroupIcon, *icon);
    if (!isOwnGroup) {
        ContactModel* contacts = IMManager::GetContactModel();
        // Online contacts come first, then the total: 3 online out of 12 gives "(3/12)". Without a
        // contact model it reads "(0/0)".
        String counts("(");
        counts.Append(contacts ? contacts->GetNumOfOnlineContactsInGroup(group->GetGroupId()) : 0);
        counts.Append("/");
        counts.Append(contacts ? contacts->GetNumOfContactsInGroup(group->GetGroupId()) : 0);
        counts.Append(")");
        item->AddElement(Rectangle(width - 80, 2, 80, 30), kGroupCounts, counts, 28, kWhite, kPressed, kHighlighted,
                         true);
    }
    item->AddElement(Rectangle(52, 2, IsPortrait(width) ? 336 : 656, 30), kGroupName, String(group->GetGroupName()),
                     28, kWhite, kPressed, kHighlighted, true);
    return item.release();
}

// ---- Popup ----

void BuddyScreen::createGenericBuddyPopUp(int kind, const String& text)
{
    // Just one popup exists at a time. Without this, overwriting popup_ below would leak the
    // earlier one and leave it on screen.
    removeGenericBuddyPopupUp(false);
    String copy(text);
    int h = IMManager::GetLabelHeightBasedOnText(&copy, 40, 464, 34);
    bool scrolls = kind == kBlockPopup || kind == kUnblockPopup || kind == kDeletePopup;
    // Block, unblock and delete questions go into a scroll panel whose height may be limited,
    // while the other kinds get the full text height.
    int area = scrolls ? IMManager::GetPopupMessageArea(h, 326) : h;
    auto popup = std::make_unique<BackKeyPopup>();
    // The 326 covers everything around the message: 162 above it, then the buttons at area + 206
    // with a height of 68. With an area of 80 the popup is 406 high and the buttons span 286 to
    // 354.
    popup->Construct(false, Qel::Graphics::Dimension(464, area + 326));
    popup->SetName(String("IDC_BUDDY_POPUP"));
    int wp = popup->GetClientAreaBounds().width;
    auto* icon = new Label();
    icon->Construct(Rectangle((wp - 80) / 2, 52, 80, 80), String());
    std::unique_ptr<Qel::Graphics::Bitmap> question(IMManager::GetBitmapN(String("00_popup_icon_question.png")));
    if (question) icon->SetBackgroundBitmap(*question);
    popup->AddControl(icon);
    auto* message = new Label();
    message->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
    if (scrolls) {
        // The label keeps the full text height h inside a panel of height area + 8, so a longer
        // text can be scrolled instead of cut off.
        message->Construct(Rectangle(0, 0, wp, h), text);
        message->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        message->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        message->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_TOP);
        auto* panel = new ScrollPanel();
        panel->Construct(Rectangle(0, 162, wp, area + 8));
        panel->AddControl(message);
        popup->AddControl(panel);
    } else {
        message->Construct(Rectangle(0, 162, wp, h), text);
        message->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        message->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        message->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        popup->AddControl(message);
    }
    // The delete pair is the default, so a new popup kind without a case below would send delete
    // actions from its buttons.
    int yes = kDeleteYes, no = kDeleteNo;
    switch (kind) {
    case kBlockPopup: yes = kBlockYes; no = kBlockNo; break;
    case kUnblockPopup: yes = kUnblockYes; no = kUnblockNo; break;
    case kSignOutPopup: yes = kSignOutYes; no = kSignOutNo; break;
    case kRetryListPopup: yes = kRetryListYes; no = kRetryListNo; break;
    default: break;
    }
    // The back key gives the same answer as No, so this has to follow the switch that picks the
    // action ids.
    popup->PressOnBack(no, *this);
    for (auto [x, textId, action] : {std::tuple<int, const char*, int>{48, "IDS_YES", yes},
                                     std::tuple<int, const char*, int>{234, "IDS_NO", no}}) {
        auto* button = new Button();
        button->Construct(Rectangle(x, area + 206, 174, 68), Text(textId));
        button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        button->SetActionId(action);
        button->AddActionEventListener(*this);
        popup->AddControl(button);
    }
    // From here popup_ is the owner, and removeGenericBuddyPopupUp is where it is deleted.
    popup_ = popup.release();
    popup_->SetShowState(true);
    popup_->Show();
}

void BuddyScreen::ShowListWait()
{
    UpdateListWait();
    RequestRedraw();
}

// Matches the strip and its timer to whether lists are still awaited. It can be called repeatedly:
// a running timer is not restarted, so the time limit counts from the first call of a wait.
void BuddyScreen::UpdateListWait()
{
    if (listWait_ == nullptr) return;
    bool waiting = IMManager::AwaitingLists();
    bool was = listWait_->GetShowState();
    listWait_->SetShowState(waiting);
    if (waiting && !listWaitTimer_) {
        listWaitTimer_ = std::make_unique<Qel::Base::Runtime::Timer>();
        // If the timer can't be set up it is dropped, so a later call during the same wait tries
        // again.
        if (IsFailed(listWaitTimer_->Construct(*this)) || IsFailed(listWaitTimer_->Start(kListWaitMs))) listWaitTimer_.reset();
    } else if (!waiting) {
        listWaitTimer_.reset();
    }
    // The main list's height depends on the strip, so a new layout is needed when its visibility
    // flips. Skipping it otherwise avoids needless redraws.
    if (was != waiting) layoutControls(GetOrientationStatus(), false, false);
}

void BuddyScreen::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    // The base screen has timers of its own, so those are passed on and just the list timer is
    // handled here.
    if (listWaitTimer_.get() != &timer) {
        IMScreen::OnTimerExpired(timer);
        return;
    }
    listWaitTimer_.reset();
    // No list and no failure within the bound: it counts as failed.
    if (IMManager::AwaitingLists()) ListWaitFailed();
}

// Reached from the timer and from the failure event. ListsEnded has to come first, because
// UpdateListWait asks again whether lists are awaited before it hides the strip and drops the
// timer.
void BuddyScreen::ListWaitFailed()
{
    IMManager::ListsEnded();
    UpdateListWait();
    createGenericBuddyPopUp(kRetryListPopup, Text("IDS_LIST_REFRESH_FAILED") + String(". ") + Text("IDS_TRY_AGAIN_Q"));
}

void BuddyScreen::removeGenericBuddyPopupUp(bool redraw)
{
    // Harmless without a popup, so callers need not check first. Clearing the pointer after the
    // delete keeps a second call from deleting again.
    if (popup_ == nullptr) return;
    popup_->SetShowState(false);
    if (redraw) RequestRedraw();
    delete popup_;
    popup_ = nullptr;
}

// ---- Lists, search and layout ----

void BuddyScreen::UpdateListView()
{
    ListView* list = VisibleList();
    if (list == nullptr) return;
    list->UpdateList();
    RequestRedraw();
}

void BuddyScreen::ScrollToItemIndex(int index)
{
    if (ListView* list = VisibleList()) list->ScrollToItem(index);
}

// Returns the text in lower case for searching and reports the length as typed. Without a search
// bar the result is empty with length 0.
String BuddyScreen::GetSearchBarTextandCount(int& length) const
{
    String text = searchBar_ ? searchBar_->GetText() : String();
    length = text.GetLength();
    text.ToLowerCase();
    return text;
}

void BuddyScreen::HideSearchKeypad()
{
    searchClicked_ = true;
    searchBar_->HideKeypad();
    Rectangle client = GetClientAreaBounds();
    // These bounds are relative to the search bar's content area, hence a top of 0 where the main
    // list starts at kSearchBarHeight.
    searchList_->SetBounds(0, 0, client.width, client.height - kSearchBarHeight);
}

// Fits the controls to the current client area, laying out just the list that the search mode
// shows. The second parameter is ignored.
void BuddyScreen::layoutControls(Qel::Ui::OrientationStatus orientation, bool, bool updateSearchList)
{
    Rectangle client = GetClientAreaBounds();
    bool waiting = listWait_ != nullptr && listWait_->GetShowState();
    int below = waiting ? kListWaitHeight : 0;
    if (InSearchMode()) {
        searchList_->SetBounds(0, 0, client.width, client.height - kSearchBarHeight);
    } else {
        // With a client height of 600 the list gets 528, or 472 while the waiting strip takes its
        // 56 at the bottom.
        mainList_->SetBounds(0, kSearchBarHeight, client.width, client.height - kSearchBarHeight - below);
    }
    if (listWait_ != nullptr) listWait_->SetBounds(0, client.height - kListWaitHeight, client.width, kListWaitHeight);
    bool portrait = orientation == Qel::Ui::ORIENTATION_STATUS_PORTRAIT ||
                    orientation == Qel::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE;
    searchBar_->SetBounds(0, 0, portrait ? 480 : client.width, kSearchBarHeight);
    if (updateSearchList) searchList_->UpdateList();
    // Rows are laid out for the width they were made at: a turn makes them anew.
    if (rowsWidth_ != client.width) {
        // Stored before the update so that the same width does not rebuild the rows twice. Going
        // from 480 to 800 makes them anew, while a strip appearing at the same width leaves them
        // alone.
        rowsWidth_ = client.width;
        (InSearchMode() ? searchList_ : mainList_)->UpdateList();
    }
    Draw();
}

// Opening the search hides the bars and swaps in the search list; closing restores the bars and
// the main list. Both ways start with empty text and rebuild the contacts before the list now on
// show is updated.
void BuddyScreen::processSearchBarModeChanged(SearchBar&, SearchBarMode mode)
{
    BuddyController* bc = BuddyController::Get();
    searchBar_->SetText(String());
    Rectangle client = GetClientAreaBounds();
    if (mode == SEARCH_BAR_MODE_INPUT) {
        SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_FOOTER, false);
        // Showing or hiding the bars changes the client area, so it is read again here and in the
        // other branch before sizes are derived from it.
        client = GetClientAreaBounds();
        searchBar_->SetContentAreaSize(Qel::Graphics::Dimension(client.width, client.height - kSearchBarHeight));
        searchList_->SetBounds(0, 0, client.width, client.height - kSearchBarHeight);
        mainList_->SetShowState(false);
        searchBar_->SetContentAreaVisible(true);
        searchList_->SetShowState(true);
        bc->clearContactList();
        bc->InitializeContacts(false);
        searchList_->UpdateList();
    } else {
        SetActionBarsVisible(FORM_ACTION_BAR_HEADER | FORM_ACTION_BAR_FOOTER, true);
        client = GetClientAreaBounds();
        searchBar_->SetContentAreaVisible(false);
        mainList_->SetShowState(true);
        searchBar_->Clear();
        bc->clearContactList();
        bc->InitializeContacts(false);
        mainList_->SetBounds(0, kSearchBarHeight, client.width, client.height - kSearchBarHeight);
        mainList_->UpdateList();
        Draw();
        Show();
    }
}

// ---- Model updates and framework events ----

void BuddyScreen::onModelUpdate(IMModel*, void* data)
{
    // The data pointer travels with the post, so it must stay valid until the other onModelUpdate
    // overload has handled and deleted it.
    PostModelUpdate(data);   // handled on the UI thread
}

// Rebuilds the data for the visible list. A search with typed text is run again so that its
// results stay, while an open search without text gets the whole contact list back.
void BuddyScreen::ReloadForPresence()
{
    if (pressedAndHold_ == 1 && !ImBuild().refreshWhileHeld) {
        refreshPending_ = true;   // not under the finger: the bubble asks again
        return;
    }
    refreshPending_ = false;
    BuddyController* bc = BuddyController::Get();
    if (InSearchMode()) {
        int length = 0;
        String text = GetSearchBarTextandCount(length);
        if (length == 0) {
            bc->clearContactList();
            bc->InitializeContacts(false);
        } else {
            bc->ReloadSearchList(text, length);
        }
        searchList_->UpdateList();
    } else {
        bc->clearContactList();
        bc->InitializeContacts(false);
        mainList_->UpdateList();
    }
    RequestRedraw();
}

void BuddyScreen::OnMessageStored(void* data)
{
    auto* message = static_cast<Message*>(data);
    // Message types other than 0 change neither the list nor the unread counts.
    if (message == nullptr || message->GetMessageType() != 0) return;
    BuddyController* bc = BuddyController::Get();
    String sender(message->GetOtherUserId());
    int index = bc->updateContactInfo(sender);
    // Done before the check for a held row, so the count is already right when the postponed
    // refresh takes place.
    bc->RecountUnread(sender);
    if (pressedAndHold_ == 1 && !ImBuild().refreshWhileHeld) {
        refreshPending_ = true;
        return;
    }
    refreshPending_ = false;
    // A sender who is not in the current list gives -1. The count has been read by then, but there
    // is no row to redraw.
    if (index >= 0) {
        VisibleList()->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        RequestRedraw();
    }
}

void BuddyScreen::OnContactPicture(void* data)
{
    auto* contact = static_cast<Contact*>(data);
    if (contact == nullptr) return;
    BuddyController* bc = BuddyController::Get();
    String id(contact->GetContactId());
    int index = bc->updateContactInfo(id);
    if (index < 0) return;
    // The notification's contact and the listed one may be separate objects, so the avatar flag is
    // carried over first. The row made by the refresh reads it to decide whether to fetch the
    // picture.
    if (Contact* listed = bc->GetContactByIndex(index)) listed->SetIsHavingAvatar(contact->IsHavingAvatar());
    VisibleList()->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
    Draw();
    Show();
}

void BuddyScreen::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    switch (notification->getNotificationType()) {
    case NOTIFY_MY_ICON_CHANGED:
        if (!InSearchMode()) {
            // Index 1 is the own entry's row, as in handleEvent. It is left alone during a search,
            // when the main list is hidden.
            mainList_->RefreshList(1, LIST_REFRESH_TYPE_ITEM_MODIFY);
            RequestRedraw();
        }
        break;
    case NOTIFY_ALL_PRESENCE:
    case NOTIFY_CONTACT_LIST:
        // The strip is updated first, so that a wait that has ended frees its space before the
        // rows are reloaded.
        UpdateListWait();
        ReloadForPresence();
        break;
    case NOTIFY_MESSAGE: OnMessageStored(notification->getNotificationData()); break;
    case NOTIFY_CONTACT_IMAGE: OnContactPicture(notification->getNotificationData()); break;
    default: break;
    }
    // This method owns the notification, so the cases above leave by break and not by return. The
    // handlers must not keep its data beyond this point.
    DeleteNotification(notification);
}

bool BuddyScreen::handleEvent(EVENT_T event)
{
    auto warn = [this](const char* id) {
        InitializeAndShowPopup(0, Text(id));
        return true;
    };
    // The build's own event numbers are mapped to ImEvent first. True means the event was handled
    // here, and false leaves it to the caller.
    switch (ImBuild().fromBuild(event)) {
    case ImEvent::OwnPresenceChanged:
        // The controller's copy of the own data is updated before row 1 is made again, or the row
        // would show the old presence.
        BuddyController::Get()->updateSelfInfo();
        if (!InSearchMode()) mainList_->RefreshList(1, LIST_REFRESH_TYPE_ITEM_MODIFY);
        RequestRedraw();
        return true;
    case ImEvent::AddToIgnoreFailed: return warn("IDS_BLOCK_FAILED");
    case ImEvent::DeleteContactFailed: return warn("IDS_DELETE_FAILED");
    case ImEvent::ListRefreshFailed:
        ListWaitFailed();
        return true;
    case ImEvent::RemoveFromIgnoreFailed: return warn("IDS_UNBLOCK_FAILED");
    case ImEvent::SignedOut:
        IMManager::notifyEvent(BuildEvent(ImEvent::BackToLogin));
        return true;
    default: return false;
    }
}
