/*
 * Feeds the buddy list and turns taps, swipe entries, search text and popup answers into
 * navigation or service requests. There are two row sources, the grouped list_ and the flat
 * results_, and searchResultMode_ decides which one a row index refers to. Separately,
 * searchBarOpen_ decides whether the user's own entry heads the groups. InitializeContacts fills
 * list_ with group entries, and ReloadMainList then lays out the members of the expanded ones as
 * rows. Delete, block and unblock first store a separate record as selected_ and ask in a popup,
 * since the rows may be rebuilt before the answer comes.
 */
#include "screens/BuddyController.h"

#include <memory>

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screens/BlockRequests.h"
#include "screens/BuddyScreen.h"
#include "screens/ChatScreen.h"
#include "screens/ProfileScreens.h"
#include "seam/PresenceStatus.h"
#include "seam/RequestController.h"
#include "store/Contact.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::HashMap;

// Holds until InitializeContacts reads the stored setting; the setting then decides which members
// are fetched for each group.
bool BuddyController::isShowOfflineContacts = true;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Takes the list's contacts out of it (they become the caller's) and deletes the list.
std::vector<Contact*> TakeContacts(ArrayList* list)
{
    std::vector<Contact*> out;
    if (list == nullptr) return out;
    for (int i = 0; i < list->GetCount(); ++i) out.push_back(static_cast<Contact*>(list->GetAt(i)));
    // The false leaves the contacts alive, since the caller owns them by now; only the list object
    // goes.
    list->RemoveAll(false);
    delete list;
    return out;
}

}  // namespace

BuddyController* BuddyController::Get()
{
    static BuddyController controller;   // the global controller of the buddy list
    return &controller;
}

// The name is a default until InitializeContacts replaces it with the text in the user's language.
BuddyController::BuddyController() : ownGroupName_("My Profile") {}

// Cleanup covers the selection, the search results and the list entries but leaves the unread
// counts alone, so these are released separately.
BuddyController::~BuddyController()
{
    Cleanup();
    ReplaceUnreadMap(nullptr);
}

// ---- The model ----

void BuddyController::ReplaceUnreadMap(HashMap* map)
{
    // The map owns its keys and counts, so they are deleted before the map itself. The map passed
    // in belongs to the controller from here on, and null just drops the old one.
    if (unread_ != nullptr) {
        unread_->RemoveAll(true);
        delete unread_;
    }
    unread_ = map;
}

// An id without an entry and a map that was never loaded both count as 0 unread.
int BuddyController::UnreadCount(const String& id) const
{
    if (unread_ == nullptr) return 0;
    // The cast to const selects the read-only GetValue, and the dynamic_cast turns a missing value
    // into null instead of a bad pointer.
    const auto* count = dynamic_cast<const Qel::Base::Integer*>(static_cast<const HashMap*>(unread_)->GetValue(id));
    return count ? count->ToInt() : 0;
}

void BuddyController::RecountUnread(const String& id)
{
    MessageModel* messages = IMManager::GetMessageModel();
    // A missing model is given the same negative value as a failed count, so one test covers both.
    // A real 0 passes it and is stored, which clears an earlier count.
    int count = messages != nullptr ? messages->GetNumUnreadMessagesWithUser(id) : -1;
    if (count < 0) return;   // the store is not available: the last count stays
    if (unread_ == nullptr) {
        unread_ = new HashMap();
        unread_->Construct(16, 0.75f);
    }
    // SetValue with true deletes the old count and keeps the key already in the map. A new id
    // needs its own String on the heap, because the map keeps the pointer.
    if (unread_->ContainsKey(id)) {
        unread_->SetValue(id, new Qel::Base::Integer(count), true);
    } else {
        unread_->Add(new String(id), new Qel::Base::Integer(count));
    }
}

// Picks the status text by build: the live one from the self status, or the one stored in the
// properties. The caller must have checked properties for null. A live build without a self status
// gives an empty text.
String BuddyController::OwnEntryStatus(PropertiesModel* properties)
{
    PresenceStatus* self = IMManager::GetSelfStatus();
    if (!ImBuild().ownEntryShowsLiveStatus) return properties->GetCustomMessage();
    return self != nullptr ? self->GetCustomStatusMessage() : String();
}

// Builds list_ from the stores. Entries are appended, so when createList is false an existing list
// has to be cleared first, as OnTextValueChanged does. If one of the three models is missing,
// nothing is changed.
void BuddyController::InitializeContacts(bool createList)
{
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    ContactModel* contacts = IMManager::GetContactModel();
    GroupModel* groups = IMManager::GetGroupModel();
    if (properties == nullptr || contacts == nullptr || groups == nullptr) return;
    isShowOfflineContacts = properties->GetShowOfflineContactsOrPics();
    if (createList || !list_) list_ = std::make_unique<MyExpandableList>();
    PresenceStatus* self = IMManager::GetSelfStatus();
    bool live = ImBuild().ownEntryShowsLiveStatus;
    // In builds without a live status the stored message is the leading one, and it is copied to
    // the self status so that both show the same text.
    if (self != nullptr && !live) self->SetCustomStatusMessage(properties->GetCustomMessage());
    ownGroupName_ = String() + Text("IDS_MY_PROFILE");

    // The own entry is left out while the search bar is open. Code that treats row 0 or group 0 as
    // the user's own must therefore check searchBarOpen_ too.
    bool own = !searchBarOpen_;
    if (own) {
        Contact* me = contacts->CreateContact();
        me->SetContactId(IMString(properties->GetEmailId()));
        me->SetUserName(IMString(IMManager::GetDisplayName()));
        me->SetCustomMessage(IMString(OwnEntryStatus(properties)));
        me->SetPresenceType(self != nullptr ? self->GetPresenceStatus() : 0);
        me->SetOnBuddyList(true);
        Group* mine = groups->CreateGroup();
        mine->SetGroupName(IMString(ownGroupName_));
        // The id is just the display text again, so this group is not looked up by id in the
        // store; ToggleGroup keeps its expanded state in the properties instead.
        mine->SetGroupId(IMString(ownGroupName_));
        auto* entry = new GroupListItem(0, mine, properties->IsMyProfileExpanded());
        // Group 0 and position 0 mark the user's own contact. The tap handler recognises it by
        // this pair.
        entry->AddItem(new ContactItem(0, 0, me));
        list_->AddItem(entry);
    }
    // The groups become the entries' (those left out are deleted here).
    std::vector<std::unique_ptr<Group>> sorted;
    if (ArrayList* list = groups->GetAllSortedGroups()) {
        for (int i = 0; i < list->GetCount(); ++i) sorted.emplace_back(static_cast<Group*>(list->GetAt(i)));
        list->RemoveAll(false);
        delete list;
    }
    bool complete = true;
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
        // A null group ends the build. The entries added so far stay, but the unread counts are
        // not replaced and no members are laid out as rows.
        if (!sorted[i]) {
            complete = false;
            break;
        }
        ArrayList* members = contacts->GetAllSortedContactsInGroup(sorted[i]->GetGroupId(), isShowOfflineContacts);
        // Null differs from an empty list here: a group with an empty list still gets its entry,
        // without members. The Group left out is deleted together with the vector.
        if (members == nullptr) continue;   // the group is left out
        // The own entry takes number 0 and moves the others up by one. Numbers of groups left out
        // are not reused: if the second of three groups is skipped, the other two get 1 and 3.
        int index = own ? i + 1 : i;
        // Read before the next line, because release() leaves sorted[i] null and the order in
        // which arguments are evaluated is not fixed.
        bool expanded = sorted[i]->GetIsExpanded();
        auto* entry = new GroupListItem(index, sorted[i].release(), expanded);
        std::vector<Contact*> people = TakeContacts(members);
        for (int j = 0; j < static_cast<int>(people.size()); ++j) {
            // A null member is skipped but still uses up its position j, so positions can have
            // gaps.
            if (people[j] != nullptr) entry->AddItem(new ContactItem(index, j, people[j]));
        }
        list_->AddItem(entry);
    }
    if (!complete) return;
    MessageModel* messages = IMManager::GetMessageModel();
    // Without a message model the old counts are dropped, and UnreadCount then gives 0 for each
    // id.
    ReplaceUnreadMap(messages ? messages->GetUnreadMessages() : nullptr);
    ReloadMainList();
}

// Inserts the members of expanded groups behind their group entry. It expects a list holding group
// entries alone, since a second run would insert the members again.
void BuddyController::ReloadMainList()
{
    if (!list_) return;
    // The item count is read on each pass because the list grows. Adding what AddSubItems returns
    // moves i past the new rows: with 3 rows inserted behind row 1, i becomes 4 and the loop goes
    // on with row 5.
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        auto* group = dynamic_cast<GroupListItem*>(list_->GetAt(i));
        if (group != nullptr && group->IsExpanded()) i += list_->AddSubItems(i, group);
    }
}

void BuddyController::clearContactList()
{
    if (list_) list_->Clear();
}

// The list object itself is kept and just emptied, so InitializeContacts(false) can fill it again.
void BuddyController::Cleanup()
{
    SetSelectedContact(nullptr);
    ReleaseSearchResults();
    clearContactList();
}

void BuddyController::ReleaseSearchResults() { results_.clear(); }

// Takes over the contacts and deletes the list that brought them. A null list leaves no results,
// since the old ones are released first.
void BuddyController::SetSearchResults(ArrayList* results)
{
    ReleaseSearchResults();
    for (Contact* contact : TakeContacts(results)) results_.emplace_back(contact);
}

// Runs the search again for the given text in lower case. A length of 0 or less just clears the
// results. The search mode is left as it is.
void BuddyController::ReloadSearchList(const String& text, int length)
{
    ReleaseSearchResults();
    if (length <= 0) return;
    String lower(text);
    lower.ToLowerCase();
    if (ContactModel* contacts = IMManager::GetContactModel())
        SetSearchResults(contacts->GetAllContactsStartingWith(lower, true));
}

// Finds the contact's row and changes nothing in it. The index refers to the source now shown, the
// search results or the grouped list, and -1 means no row. Members of a collapsed group have no
// row and are not found; for a contact in several groups the first row counts.
int BuddyController::updateContactInfo(const String& contactId)
{
    if (searchResultMode_) {
        for (int i = 0; i < static_cast<int>(results_.size()); ++i) {
            if (String(results_[i]->GetContactId()) == contactId) return i;
        }
        return -1;
    }
    if (!list_) return -1;
    for (int i = 0; i < list_->GetItemCount(); ++i) {
        auto* item = dynamic_cast<ContactItem*>(list_->GetAt(i));
        if (item != nullptr && item->GetItem() != nullptr && String(item->GetItem()->GetContactId()) == contactId)
            return i;
    }
    return -1;
}

// Reaches the own contact through the group entry in row 0 and not through the contact's row, so
// it also works while that group is collapsed. It changes the record; showing it is left to the
// caller.
void BuddyController::updateSelfInfo()
{
    if (!list_ || list_->GetItemCount() == 0) return;
    auto* group = dynamic_cast<GroupListItem*>(list_->GetAt(0));
    if (group == nullptr || group->GetAllItems().empty()) return;
    Contact* me = group->GetAllItems()[0]->GetItem();
    PropertiesModel* properties = IMManager::GetPropertiesModel();
    PresenceStatus* self = IMManager::GetSelfStatus();
    if (me == nullptr || properties == nullptr) return;
    me->SetUserName(IMString(IMManager::GetDisplayName()));
    if (self != nullptr && !ImBuild().ownEntryShowsLiveStatus)
        self->SetCustomStatusMessage(properties->GetCustomMessage());
    me->SetCustomMessage(IMString(OwnEntryStatus(properties)));
    if (self != nullptr) me->SetPresenceType(self->GetPresenceStatus());
}

// The contact returned still belongs to results_ or list_ and is valid only until these are
// rebuilt, so code that keeps or passes it on makes a new record first. Group rows give null.
Contact* BuddyController::GetContactByIndex(int index)
{
    if (searchResultMode_) return index >= 0 && index < static_cast<int>(results_.size()) ? results_[index].get() : nullptr;
    auto* item = list_ ? dynamic_cast<ContactItem*>(list_->GetAt(index)) : nullptr;
    return item ? item->GetItem() : nullptr;
}

// Takes ownership of the contact and deletes the previous one. The comparison keeps a contact that
// is set twice from being deleted while it is still selected.
void BuddyController::SetSelectedContact(Contact* contact)
{
    if (contact == selected_) return;
    delete selected_;
    selected_ = contact;
}

// ---- List provider ----

int BuddyController::processGetItemCount(IMView*)
{
    if (searchResultMode_) return static_cast<int>(results_.size());
    return list_ ? list_->GetItemCount() : 0;
}

Qel::Ui::Controls::ListItemBase* BuddyController::processCreateItem(int index, int, IMView* view)
{
    auto* screen = dynamic_cast<BuddyScreen*>(view);
    if (screen == nullptr) return nullptr;
    // In search mode the rows are plain contacts without groups, so group number 0 passed here
    // does not stand for the own entry.
    if (searchResultMode_) {
        Contact* contact = GetContactByIndex(index);
        return contact ? screen->CreateGeneralContactItem(contact, 0, true, true) : nullptr;
    }
    Qel::Base::Object* entry = list_ ? list_->GetAt(index) : nullptr;
    if (auto* group = dynamic_cast<GroupListItem*>(entry)) {
        // The same condition under which InitializeContacts puts the own entry first; the two have
        // to stay in step.
        bool own = index == 0 && !searchBarOpen_;
        return screen->CreateGeneralGroupItem(group->GetItem(), group->IsExpanded(), own);
    }
    if (auto* contact = dynamic_cast<ContactItem*>(entry))
        return screen->CreateGeneralContactItem(contact->GetItem(), contact->GetGroupIndex(), false, searchBarOpen_);
    return nullptr;
}

bool BuddyController::processDeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

// ---- Search ----

void BuddyController::OnTextValueChanged(const Qel::Ui::Control&, IMView* view)
{
    // Each change of the text searches anew. An empty text goes back to the grouped list, built
    // without the own entry while the search bar is open.
    auto* screen = dynamic_cast<BuddyScreen*>(view);
    if (screen == nullptr) return;
    int length = 0;
    String text = screen->GetSearchBarTextandCount(length);
    ReleaseSearchResults();
    if (length < 1) {
        searchResultMode_ = false;
        // Has to come before InitializeContacts(false), which appends to the existing list;
        // otherwise each group would appear twice.
        clearContactList();
        InitializeContacts(false);
    } else {
        searchResultMode_ = true;
        if (ContactModel* contacts = IMManager::GetContactModel())
            SetSearchResults(contacts->GetAllContactsStartingWith(text, true));
    }
    screen->UpdateListView();
    screen->ScrollToItemIndex(0);
}

void BuddyController::processSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source,
                                                  Qel::Ui::Controls::SearchBarMode mode, IMView* view)
{
    // Closing the search bar resets both flags and frees the results. Opening it sets just
    // searchBarOpen_, and the search mode follows once text is typed. The flags change before the
    // screen is told, so what it does next already sees the new state.
    if (mode == Qel::Ui::Controls::SEARCH_BAR_MODE_NORMAL) {
        searchResultMode_ = false;
        searchBarOpen_ = false;
        ReleaseSearchResults();
    } else {
        searchBarOpen_ = true;
    }
    if (auto* screen = dynamic_cast<BuddyScreen*>(view)) screen->processSearchBarModeChanged(source, mode);
}

// ---- Taps and context entries ----

void BuddyController::OpenChat(BuddyScreen& screen, Contact* contact)
{
    ChatController::isBuddyList = 0;
    // A tap while a list refresh is pending opens no chat.
    if (screen.isBuddyListRefreshPending() || contact == nullptr) return;
    ContactModel* contacts = IMManager::GetContactModel();
    if (contacts == nullptr) return;
    // The event gets a record of its own, because the row's contact is deleted when the list is
    // rebuilt.
    IMManager::notifyEvent(BuildEvent(ImEvent::ToChat), contacts->CreateContact(contact));
}

// The expanded state is changed in three places that must agree: the group entry, the store from
// which the next InitializeContacts reads it, and the rows in list_.
void BuddyController::ToggleGroup(BuddyScreen& screen, int index, GroupListItem& group)
{
    bool expanded = !group.IsExpanded();
    group.setExpanded(expanded);
    if (index == 0 && !searchBarOpen_) {
        if (PropertiesModel* properties = IMManager::GetPropertiesModel()) properties->SetMyProfileExpanded(expanded);
    } else if (GroupModel* groups = IMManager::GetGroupModel()) {
        groups->UpdateGroupStateById(group.GetItem()->GetGroupId(), expanded);
    }
    // Collapsing needs the number of rows to take out, which is the number of members. For a group
    // in row 2 with 4 members the call is RemoveSubItems(2, 4).
    int count = static_cast<int>(group.GetAllItems().size());
    if (expanded) {
        list_->AddSubItems(index, &group);
    } else {
        list_->RemoveSubItems(index, count);
    }
    screen.UpdateListView();
}

void BuddyController::processListViewItemStateChanged(Qel::Ui::Controls::ListView&, int index, int,
                                                      Qel::Ui::Controls::ListItemStatus, IMView* view)
{
    auto* screen = dynamic_cast<BuddyScreen*>(view);
    if (screen == nullptr) return;
    // In search mode the index refers to results_, so it must be handled before list_ is asked for
    // the same index.
    if (searchResultMode_) {
        OpenChat(*screen, GetContactByIndex(index));
        return;
    }
    Qel::Base::Object* entry = list_ ? list_->GetAt(index) : nullptr;
    if (auto* group = dynamic_cast<GroupListItem*>(entry)) {
        ToggleGroup(*screen, index, *group);
        return;
    }
    auto* item = dynamic_cast<ContactItem*>(entry);
    if (item == nullptr || item->GetItem() == nullptr) return;
    // The own contact leads to the profile instead of a chat. With the search bar open the first
    // real group has number 0 as well, so without the first test its first member would be taken
    // for the user.
    if (!searchBarOpen_ && item->GetGroupIndex() == 0 && item->GetIndex() == 0) {
        SelfInfoController::isFromBuddyList = 0;
        IMManager::notifyEvent(BuildEvent(ImEvent::ToOwnProfile));
        return;
    }
    OpenChat(*screen, item->GetItem());
}

// Keeps a separate record in selected_ for the time the popup is open, so a rebuild of the rows
// cannot invalidate it. An earlier selection is deleted by SetSelectedContact.
void BuddyController::Confirm(BuddyScreen& screen, int kind, const char* textId, Contact* contact)
{
    ContactModel* contacts = IMManager::GetContactModel();
    if (contacts == nullptr) return;
    Contact* copy = contacts->CreateContact(contact);
    SetSelectedContact(copy);
    screen.createGenericBuddyPopUp(kind, IMManager::GetFormatString(Text(textId), String(copy->GetNickName())));
}

void BuddyController::processListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int index, int elementId,
                                                             Qel::Ui::Controls::ListContextItemStatus, IMView* view)
{
    auto* screen = dynamic_cast<BuddyScreen*>(view);
    Contact* contact = GetContactByIndex(index);
    if (screen == nullptr || contact == nullptr) return;
    switch (elementId) {
    case BuddyScreen::kViewDetail:
        // The own group is in row 0, so its one contact is in row 1. When that group is collapsed
        // row 1 is a group entry, for which the contact is null and the method has already
        // returned.
        if (!searchResultMode_ && !searchBarOpen_ && index == 1) {
            SelfInfoController::isFromBuddyList = 0;
            IMManager::notifyEvent(BuildEvent(ImEvent::ToOwnProfile));
        } else if (ContactModel* contacts = IMManager::GetContactModel()) {
            IMManager::notifyEvent(BuildEvent(ImEvent::ToContactInfo), contacts->CreateContact(contact));
        }
        break;
    case BuddyScreen::kDelete:
        Confirm(*screen, BuddyScreen::kDeletePopup, "IDS_DELETE_CONFIRMATION_POPUP", contact);
        break;
    case BuddyScreen::kBlock:
        Confirm(*screen, BuddyScreen::kBlockPopup, "IDS_BLOCK_CONTACT_CONFIRMATION_POPUP", contact);
        break;
    case BuddyScreen::kUnblock:
        Confirm(*screen, BuddyScreen::kUnblockPopup, "IDS_UNBLOCK_CONTACT_CONFIRMATION_POPUP", contact);
        break;
    default: break;
    }
}

// ---- Actions and requests ----

void BuddyController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<BuddyScreen*>(view);
    if (screen == nullptr) return;
    switch (actionId) {
    case BuddyScreen::kLogout:
        screen->createGenericBuddyPopUp(BuddyScreen::kSignOutPopup, Text("IDS_SIGNOUT_CONFIRMATION_POPUP"));
        break;
    case BuddyScreen::kSettings:
        SettingsController::isBuddyList = 0;
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
        break;
    case BuddyScreen::kDeleteYes:
        screen->removeGenericBuddyPopupUp(true);
        DeleteContact();
        break;
    case BuddyScreen::kDeleteNo:
    case BuddyScreen::kBlockNo:
    case BuddyScreen::kUnblockNo:
        screen->removeGenericBuddyPopupUp(true);
        // A No drops the stored record, so that no later request can pick it up.
        SetSelectedContact(nullptr);
        break;
    case BuddyScreen::kBlockYes:
        BlockContact();
        screen->removeGenericBuddyPopupUp(true);
        break;
    case BuddyScreen::kUnblockYes:
        UnBlockContact();
        screen->removeGenericBuddyPopupUp(true);
        break;
    case BuddyScreen::kSignOutYes:
        screen->removeGenericBuddyPopupUp(false);
        IMManager::SignOutShowingWait(view);
        break;
    case BuddyScreen::kSignOutNo: screen->removeGenericBuddyPopupUp(true); break;
    case BuddyScreen::kRetryListYes:
        screen->removeGenericBuddyPopupUp(false);
        RefreshContactList();
        screen->ShowListWait();
        break;
    case BuddyScreen::kRetryListNo: screen->removeGenericBuddyPopupUp(true); break;
    case BuddyScreen::kAdd: IMManager::notifyEvent(BuildEvent(ImEvent::ToAddContact)); break;
    case BuddyScreen::kConversationsTab: IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations)); break;
    default: break;
    }
}

// Looks up the group by the contact's group name in lower case, which serves as the group id. If
// the request controller, the group model or the selection is missing, no request is made and the
// selection stays.
void BuddyController::DeleteContact()
{
    RequestController* controller = IMManager::GetRequestController();
    GroupModel* groups = IMManager::GetGroupModel();
    if (selected_ == nullptr || controller == nullptr || groups == nullptr) return;
    IMString groupId(selected_->GetGroupName());
    groupId.ToLowerCase();
    Group* group = groups->FindByGroupId(groupId);
    // The request takes the copy and the group.
    controller->RemoveContactFromGroup(selected_, group);
    // Cleared directly, because the request now owns the record; SetSelectedContact(nullptr) would
    // delete it under the request.
    selected_ = nullptr;
}

void BuddyController::RefreshContactList()
{
    IMManager::RefreshLists(true);
}

// ---- Orientation, keypad and back ----

void BuddyController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status, IMView* view)
{
    if (auto* screen = dynamic_cast<BuddyScreen*>(view)) screen->layoutControls(status, true, false);
}

void BuddyController::processKeypadOpened(Qel::Ui::Control&, IMView* view)
{
    auto* screen = dynamic_cast<BuddyScreen*>(view);
    if (screen == nullptr) return;
    // The keypad event carries no orientation, so it is derived from the client width: 480 is
    // portrait, other widths count as landscape. The last argument is true here and false in
    // processOrientation, which tells the layout that the keypad is open.
    bool portrait = screen->GetClientAreaBounds().width == 480;
    screen->layoutControls(portrait ? Qel::Ui::ORIENTATION_STATUS_PORTRAIT : Qel::Ui::ORIENTATION_STATUS_LANDSCAPE,
                           true, true);
}

void BuddyController::processKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction action, IMView* view)
{
    auto* screen = dynamic_cast<BuddyScreen*>(view);
    // The search key just closes the keypad. No search starts here, since OnTextValueChanged has
    // already searched with each change of the text.
    if (screen == nullptr || action != Qel::Ui::KEYPAD_ACTION_SEARCH) return;
    screen->HideSearchKeypad();
    screen->Draw();
    screen->Show();
}

void BuddyController::processFormBackRequested(const Qel::Ui::Control&, IMView*) { LeaveApplication(); }
