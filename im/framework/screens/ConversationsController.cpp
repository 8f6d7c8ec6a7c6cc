/*
 * Fills the list of conversations and carries out what the user does with a row or a button: open
 * a chat, save, end, block, add a buddy or sign out. LoadUsersWithConversation copies the user ids
 * from the message model into users_, and list rows, selectedIndex and index_AddBuddy are
 * positions in that vector. A row menu choice records its index and may show a popup; the button
 * pressed there comes back through processAction, which closes the popup and acts on the recorded
 * index. Popup pointers are members and are null while no popup exists.
 */
#include "screens/ConversationsController.h"

#include <algorithm>
#include <memory>

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Log.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screen/BackKeyPopup.h"
#include "runtime/IMSystemTime.h"
#include "screens/BlockRequests.h"
#include "screens/ChatScreen.h"
#include "screens/ConversationsScreen.h"
#include "screens/ProfileScreens.h"
#include "screens/list/CustomElements.h"
#include "screens/list/OwnedCustomItem.h"
#include "seam/RequestController.h"
#include "store/Contact.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

// Both indexes start at -1, which IdAt rejects, so an action that arrives before any row was
// chosen finds no conversation.
int ConversationsController::selectedIndex = -1;
int ConversationsController::index_AddBuddy = -1;
Contact* ConversationsController::pSelectedConversationsContact = nullptr;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

// Null when the view is not a ConversationsScreen, and callers then skip the list update.
ListView* ListOf(IMView* view)
{
    auto* screen = dynamic_cast<ConversationsScreen*>(view);
    return screen ? screen->GetList() : nullptr;
}

// Without a view the button gets no listener, so pressing it would not lead to processAction.
Button* NewButton(const Rectangle& bounds, const char* textId, int action, IMView* view)
{
    auto* button = new Button();
    button->Construct(bounds, Text(textId));
    button->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    button->SetActionId(action);
    if (view != nullptr) button->AddActionEventListener(*view);
    return button;
}

Label* NewLabel(const Rectangle& bounds, const String& text, int size, Qel::Ui::VerticalAlignment vertical)
{
    auto* label = new Label();
    label->Construct(bounds, text);
    label->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(vertical);
    return label;
}

// The measuring call takes a pointer to a String it could change, hence the copy. The 464 is the
// popup width and the 34 the text size that the popup labels are built with; change them together,
// or the measured height no longer fits the label.
int LabelHeight(const String& text)
{
    String copy(text);
    return IMManager::GetLabelHeightBasedOnText(&copy, 40, 464, 34);
}

}  // namespace

ConversationsController* ConversationsController::Get()
{
    static ConversationsController controller;   // the global controller of the conversations screen
    return &controller;
}

ConversationsController::~ConversationsController()
{
    // Popups go first, because CloseNotice still uses the timer to cancel it.
    CleanPopUps();
    noticeTimer_.reset();
}

// ---- The conversation list ----

void ConversationsController::LoadUsersWithConversation()
{
    // The old state is dropped before the model is asked, so a missing model or a null id list
    // leaves the controller unloaded rather than showing stale rows.
    users_.clear();
    loaded_ = false;
    MessageModel* messages = IMManager::GetMessageModel();
    Qel::Base::Collection::ArrayList* ids = messages ? messages->GetAllUserIds() : nullptr;
    if (ids == nullptr) return;
    // Each id is copied by value, because the list and the strings in it are freed just below.
    for (int i = 0; i < ids->GetCount(); ++i) users_.push_back(*static_cast<String*>(ids->GetAt(i)));
    ids->RemoveAll(true);
    delete ids;
    loaded_ = true;
}

void ConversationsController::UnloadUsersWithConversation()
{
    users_.clear();
    loaded_ = false;
}

void ConversationsController::CleanUp() { UnloadUsersWithConversation(); }

// Reloads the whole vector instead of inserting one id, so the order stays the one the message
// model gives. The message itself is not looked at. Indexes recorded before this call may name
// another conversation afterwards.
void ConversationsController::UpateNewConversation(Message*, IMView* view)
{
    UnloadUsersWithConversation();
    LoadUsersWithConversation();
    if (ListView* list = ListOf(view)) list->UpdateList();
}

int ConversationsController::GetConversationIndexForUser(const String& id) const
{
    if (!loaded_) return -1;
    for (int i = 0; i < static_cast<int>(users_.size()); ++i) {
        if (users_[i] == id) return i;
    }
    return -1;
}

// The one bounds check for row indexes: null if nothing is loaded or the index is outside the
// vector. The pointer refers into users_, so it must not be kept across a load, an unload or an
// erase.
const String* ConversationsController::IdAt(int index) const
{
    return loaded_ && index >= 0 && index < static_cast<int>(users_.size()) ? &users_[index] : nullptr;
}

int ConversationsController::processGetItemCount(IMView* view)
{
    // The footer is brought up to date whenever the list asks for its count.
    if (auto* screen = dynamic_cast<ConversationsScreen*>(view)) screen->updateFooter();
    return loaded_ ? static_cast<int>(users_.size()) : 0;
}

// Null only when there is no contact model. Otherwise the caller receives a Contact and has to see
// to its release, as CreateItemFormat does by putting it in a unique_ptr.
Contact* ConversationsController::FindOrCreateContact(const String& id)
{
    ContactModel* contacts = IMManager::GetContactModel();
    if (contacts == nullptr) return nullptr;
    Contact* contact = contacts->GetContactById(IMString(id));
    if (contact != nullptr) return contact;
    // A stranger who wrote gets a record of its own, not on the buddy list.
    contact = contacts->CreateContact();
    contact->SetContactId(IMString(id));
    contact->SetNickName(IMString(id));
    contact->SetOnBuddyList(false);
    contacts->SaveOrUpdate(contact);
    return contact;
}

ListItemBase* ConversationsController::processCreateItem(int index, int, IMView* view)
{
    const String* id = IdAt(index);
    if (id == nullptr || view == nullptr) return nullptr;
    // Kept in a member because CreateItemFormat takes the row width from it. A client width of
    // exactly 480 selects the portrait coordinates; any other width gets the landscape ones.
    client_ = view->GetClientAreaBounds();
    return CreateItemFormat(*id, client_.width == 480);
}

// Builds one row from the last message, the unread count and the contact record. The bitmaps held
// here in unique_ptrs end with this call, while the presence icon is only borrowed and must not be
// deleted.
CustomItem* ConversationsController::CreateItemFormat(const String& id, bool portrait)
{
    MessageModel* messages = IMManager::GetMessageModel();
    if (messages == nullptr) return nullptr;
    std::unique_ptr<Message> last(messages->GetLastMessageWithUser(id));
    if (!last) return nullptr;   // the conversation went meanwhile
    int unread = messages->GetNumUnreadMessagesWithUser(id);
    ContactModel* contacts = IMManager::GetContactModel();
    std::unique_ptr<Contact> contact(contacts ? contacts->GetContactById(IMString(id)) : nullptr);
    Qel::Graphics::Bitmap* presence = nullptr;   // the icon manager's
    std::unique_ptr<Qel::Graphics::Bitmap> picture;
    std::unique_ptr<Qel::Graphics::Bitmap> offline;
    bool blocked = false, onBuddyList = false;
    String nick;
    if (contact) {
        // With blockFromLists the icon depends on whether the contact is blocked and the device
        // type is passed as 0. Otherwise the device type is passed and the blocked state is left
        // out of the icon.
        presence = ImBuild().blockFromLists
                       ? IMManager::GetPresenceIconByType(contact->GetPresenceType(), contact->GetIsBlocked(), 0)
                       : IMManager::GetPresenceIconByType(contact->GetPresenceType(), false, contact->GetDeviceType());
        if (contact->IsHavingAvatar() && IMManager::GetContactIconModel() != nullptr) {
            std::unique_ptr<ContactIcon> icon(IMManager::GetContactIconModel()->GetImage(contact->GetContactId()));
            picture.reset(IMManager::GetBitmapFromContactIcon(icon.get()));
        }
        blocked = contact->GetIsBlocked();
        onBuddyList = contact->GetOnBuddyList();
        nick = contact->GetNickName();
    } else {
        // Called for its side effect of storing a record for the unknown sender; the returned
        // object is not read again, only freed at the end. Once that record is stored, a later
        // build of the row takes the branch above.
        contact.reset(FindOrCreateContact(String(last->GetOtherUserId())));
        offline.reset(IMManager::GetBitmapN(String("invisible.png")));
        nick = String(last->GetOtherUserId());
    }
    // A record may have an empty nickname, and the id then keeps the row from being nameless.
    if (nick.IsEmpty()) nick = id;
    // Covers a contact without an avatar, a missing icon model and an icon that gave no bitmap.
    if (!picture) picture.reset(IMManager::GetBitmapN(String("no_contacts.png")));
    int w = client_.width;
    auto item = std::make_unique<OwnedCustomItem>();
    item->Construct(Qel::Graphics::Dimension(w, 100), LIST_ANNEX_STYLE_NORMAL);
    // At most one of the two is set: offline for a sender without a record, presence for a known
    // contact.
    const Qel::Graphics::Bitmap* shown = offline ? offline.get() : presence;
    if (shown != nullptr)
        item->AddElement(portrait ? Rectangle(8, 30, 40, 40) : Rectangle(12, 22, 40, 40), kPresence, *shown);
    if (picture) item->AddElement(portrait ? Rectangle(58, 10, 80, 80) : Rectangle(62, 4, 80, 80), kPicture, *picture);
    item->AddElement(portrait ? Rectangle(150, 10, 190, 44) : Rectangle(154, 10, 394, 44), kNick, nick);
    item->AddElement(portrait ? Rectangle(150, 57, 198, 30) : Rectangle(154, 51, 394, 30), kMessages,
                     Text("IDS_MESSAGES"), 30, Color(144, 148, 159, 255), Color::COLOR_BLUE, Color::COLOR_BLUE, true);
    String time = IMManager::GetTimeAsString(&last->GetTimeStamp());
    // Wide enough for "12:59 PM" in the font.
    item->AddElement(portrait ? Rectangle(344, 13, 128, 36) : Rectangle(w - 136, 9, 128, 30), kTime, time, 30,
                     Color(60, 84, 130, 255), Color::COLOR_BLUE, Color::COLOR_BLUE, true);
    item->SetRichTextEnabled(true);
    if (unread > 0) {
        String count;
        count.Append(unread);
        int digits = count.GetLength();
        // The badge widens by e and moves left by half of it, so its centre stays put. In portrait
        // with e = 20 it starts at 414 and is 64 wide, centred on 446, just as 424 and 44 are for
        // e = 0. An odd e shifts the centre by half a pixel.
        int e = CustomMessageAlert::ExtraWidth(digits);
        Rectangle badge = portrait ? Rectangle(424 - e / 2, 49, 44 + e, 44) : Rectangle(w - 56 - e / 2, 45, 44 + e, 44);
        item->AddOwnedElement(badge, kBadge, new CustomMessageAlert(count, digits - 1));
    }
    // Done last, when blocked and onBuddyList have their final values. For a sender without a
    // record both are still false.
    SetContextItem(blocked, onBuddyList, item.get());
    return item.release();
}

// A row that is not an OwnedCustomItem gets no menu, since only that class is handed the context
// item here. End and save are offered for every conversation; the further entries depend on the
// build and the contact.
void ConversationsController::SetContextItem(bool blocked, bool onBuddyList, CustomItem* item)
{
    auto* owned = dynamic_cast<OwnedCustomItem*>(item);
    if (owned == nullptr) return;
    auto* context = new ListContextItem();
    context->Construct();
    context->AddElement(kEnd, Text("IDS_END_CONVERSATION"));
    context->AddElement(kSaveEntry, Text("IDS_SAVE_CONVERSATION"));
    if (ImBuild().blockFromLists) {
        // Buddies are blocked and unblocked here; strangers get nothing more.
        if (onBuddyList) context->AddElement(kUnblock, Text(blocked ? "IDS_UNBOCK" : "IDS_BLOCK"));
    } else {
        // A buddy who is not blocked and a stranger who is blocked both get no third entry.
        if (onBuddyList && blocked) context->AddElement(kUnblock, Text("IDS_UNBOCK"));
        if (!onBuddyList && !blocked) context->AddElement(kAddBuddy, Text("IDS_ADD_BUDDY"));
    }
    owned->SetOwnedContextItem(context);
}

// Frees the row that processCreateItem released to the list.
bool ConversationsController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

// ---- Row actions ----

void ConversationsController::processListViewItemStateChanged(ListView&, int index, int, ListItemStatus, IMView*)
{
    const String* id = IdAt(index);
    if (id == nullptr) return;
    Contact* contact = FindOrCreateContact(*id);
    if (contact == nullptr) return;
    pSelectedConversationsContact = contact;   // the chat screen takes it
    // The contact and this flag are set before the event is sent, so they are in place when the
    // chat screen opens.
    ChatController::isBuddyList = 1;
    IMManager::notifyEvent(BuildEvent(ImEvent::ToChat), contact);
}

void ConversationsController::processListViewContextItemStateChanged(ListView& list, int index, int elementId,
                                                                     ListContextItemStatus, IMView* view)
{
    const String* found = IdAt(index);
    ContactModel* contacts = IMManager::GetContactModel();
    if (found == nullptr || contacts == nullptr) return;
    // Copied, because found points into users_ and would dangle if the vector were reloaded or
    // shortened.
    String id = *found;
    std::unique_ptr<Contact> contact(contacts->GetContactById(IMString(id)));
    const bool known = contact != nullptr;
    if (!contact) {
        contact.reset(contacts->CreateContact());
        contact->SetContactId(IMString(id));
        contact->SetNickName(IMString(id));
        contact->SetOnBuddyList(false);
    }
    // A stranger gets a record (as the row did), one to be added its group;
    // a known contact is not written again for nothing (a full disk would
    // only refuse it).
    if (elementId == kAddBuddy) {
        contact->SetGroupName(IMString("friends"));
        contact->SetUserName(IMString(id));
    }
    if (!known || elementId == kAddBuddy) contacts->SaveOrUpdate(contact.get());
    // Recorded for the popup buttons, whose actions reach processAction with an action id but no
    // row index.
    selectedIndex = index;
    switch (elementId) {
    case kEnd:
        // An existing save popup is shown again instead of being rebuilt. The conversation it acts
        // on comes from selectedIndex, not from the popup.
        if (save_ == nullptr) CreateSaveConversationsPopUp(kSave, kExitWithoutSaving, kCancel, view);
        save_->SetShowState(true);
        save_->Show();
        break;
    case kSaveEntry:
        // While the notice of an earlier save is still up, another save request is ignored.
        if (notice_ != nullptr) break;
        SaveAndTell(selectedIndex, view);
        break;
    case kUnblock: {
        // Decides both the question asked and the popup kind, although the menu entry has one id
        // for blocking and unblocking.
        bool blocked = contact->GetIsBlocked();
        String text = IMManager::GetFormatString(
            Text(blocked ? "IDS_UNBLOCK_CONTACT_CONFIRMATION_POPUP" : "IDS_BLOCK_CONTACT_CONFIRMATION_POPUP"),
            String(contact->GetNickName()));
        CreateEndConversationsConfirmationPopUp(kBlockYes, kBlockNo, text, view,
                                                blocked ? kUnblockPopup : kBlockPopup);
        // The text given to the create call only served to measure the popup; its label starts
        // empty and is filled here.
        confirmLabel_->SetText(text);
        confirm_->SetShowState(true);
        confirm_->Show();
        break;
    }
    case kAddBuddy: {
        // addbuddy reads this index rather than selectedIndex.
        index_AddBuddy = index;
        String text = IMManager::GetFormatString(Text("IDS_IM_POP_ADD_PS_TO_YOUR_BUDDIES_Q"), id);
        CreateEndConversationsConfirmationPopUp(kAddBuddyYes, kAddBuddyNo, text, view, kAddBuddyPopup);
        confirmLabel_->SetText(text);
        confirm_->SetShowState(true);
        confirm_->Show();
        break;
    }
    default: break;
    }
    (void)list;
}

void ConversationsController::TellNotSaved(IMView* view)
{
    AppLog("the saved-conversation store refused a conversation: it is kept");
    if (view != nullptr) view->InitializeAndShowPopup(0, Text("IDS_CONVERSATION_NOT_SAVED"));
}

// Only a stored copy brings up the notice. A refusal by the store gets its own message, and a
// conversation that was not found ends silently.
void ConversationsController::SaveAndTell(int index, IMView* view)
{
    String key;
    SaveOutcome outcome = SaveConversationAs(index, key);
    if (outcome == SaveOutcome::kNotStored) TellNotSaved(view);
    if (outcome != SaveOutcome::kSaved) return;
    CreatePopUp(Text("IDS_SAVE_CONVERSATIONS"), view);
    noticeLabel_->SetText(Text("IDS_IM_POP_EDIT_SAVED"));
    notice_->SetShowState(true);
    notice_->Show();
    // Shown for a second, on a timer rather than a blocked UI thread.
    if (view != nullptr) {
        // Replacing the timer drops one left from an earlier notice, which CreatePopUp has already
        // cancelled through CloseNotice. Expiry is delivered to the view and handled in
        // processTimerExpired. Without a view no timer runs, and the notice stays until
        // CloseNotice is called.
        noticeTimer_ = std::make_unique<Qel::Base::Runtime::Timer>();
        noticeTimer_->Construct(*view);
        noticeTimer_->Start(kSavedNoticeMs);
    }
}

// Gives the key the copy was stored under, or an empty string for either kind of failure. Callers
// that must tell the failures apart need SaveConversationAs.
String ConversationsController::SaveConversation(int index, bool)
{
    String key;
    return SaveConversationAs(index, key) == SaveOutcome::kSaved ? key : String();
}

// Copies a conversation into the saved store under a new key and sets savedKey only on success.
// The original messages are not deleted here; processAction does that separately, and only after
// this call has not reported kNotStored.
ConversationsController::SaveOutcome ConversationsController::SaveConversationAs(int index, String& savedKey)
{
    MessageModel* messages = IMManager::GetMessageModel();
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    if (messages == nullptr || saved == nullptr) return SaveOutcome::kNoConversation;
    String id;
    if (const String* listed = IdAt(index)) {
        id = *listed;
    } else {
        // With no loaded entry at this index, the message model is asked directly, using the same
        // GetAllUserIds call that fills users_. The strings are freed on both ways out, because
        // deleting the list through the unique_ptr is not relied on to free them.
        std::unique_ptr<Qel::Base::Collection::ArrayList> users(messages->GetAllUserIds());
        if (!users || index < 0 || index >= users->GetCount()) {
            if (users) users->RemoveAll(true);
            return SaveOutcome::kNoConversation;
        }
        id = *static_cast<String*>(users->GetAt(index));
        users->RemoveAll(true);
    }
    int at = -1;
    String key = id;
    // Only the part before the @ goes into the key. An id without an @ is used whole, because
    // IndexOf then fails or leaves at negative.
    if (!IsFailed(id.IndexOf(mchar('@'), 0, at)) && at >= 0) id.SubString(0, at, key);
    IMDateTime now;
    IMSystemTime::GetCurrentTime(Qel::System::WALL_TIME, now);   // as the phone shows it
    key.Append(mchar('_'));
    key.Append(now.ToString());
    // Two saves within one second would share the key: the later one gets a number.
    String unique = key;
    // Each candidate is built from key, not from the previous candidate, so the numbers do not
    // pile up: if key is taken, "key (2)" is tried, then "key (3)". The loop ends at the first
    // name for which the store finds no user id.
    for (int n = 2;; ++n) {
        std::unique_ptr<String> taken(saved->GetUserIdFromTimeStampId(unique));
        if (!taken) break;
        unique = key;
        unique.Append(" (");
        unique.Append(n);
        unique.Append(")");
    }
    // The saved-conversation store takes the list with its messages.
    Qel::Base::Collection::ArrayList* list = messages->GetAllMessagesWithUser(id, true);
    if (list == nullptr) return SaveOutcome::kNoConversation;
    // The list is not touched after this call, whatever the result, since the store has taken it
    // over.
    if (!saved->SaveAllMessagesWithUser(list, unique)) return SaveOutcome::kNotStored;
    savedKey = unique;
    return SaveOutcome::kSaved;
}

void ConversationsController::DeleteConversationFromDB(int index)
{
    const String* id = IdAt(index);
    MessageModel* messages = IMManager::GetMessageModel();
    if (id == nullptr || messages == nullptr) return;
    // The store is cleared while id is still valid; the erase below destroys the string it points
    // to. Later conversations then move up one place, so with three ids, erasing index 0 turns
    // index 1 into 0.
    messages->DeleteChatsWithUser(*id);
    users_.erase(users_.begin() + index);
}

// Works on index_AddBuddy and takes the buddy's id from the last message, so a conversation that
// has no message left ends it without a request.
void ConversationsController::addbuddy()
{
    const String* id = IdAt(index_AddBuddy);
    MessageModel* messages = IMManager::GetMessageModel();
    GroupModel* groups = IMManager::GetGroupModel();
    RequestController* controller = IMManager::GetRequestController();
    if (id == nullptr || messages == nullptr || groups == nullptr) return;
    std::unique_ptr<Message> last(messages->GetLastMessageWithUser(*id));
    if (!last) return;
    Group* group = groups->CreateGroup();
    String name = Text("IDS_IM_BODY_FRIENDS");
    String groupId = name;
    // The group id is the lower-case form of the translated name, so "Friends" gives "friends",
    // and it changes with the language of that text.
    groupId.ToLowerCase();
    group->SetGroupName(IMString(name));
    group->SetGroupId(IMString(groupId));
    groups->SaveOrUpdate(group);
    // With no request to take the group over, it has to be freed here.
    if (controller == nullptr) {
        delete group;
        return;
    }
    // The group and the three strings belong to the request.
    controller->CreateContactInExistingGroup(group, new IMString(last->GetOtherUserId()), new IMString(),
                                             new IMString());
}

// ---- Actions ----

void ConversationsController::RefreshRow(IMView* view, int index, bool removed)
{
    if (ListView* list = ListOf(view)) {
        if (removed) {
            list->RefreshList(index, LIST_REFRESH_TYPE_ITEM_REMOVE);
        } else {
            list->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
    }
}

void ConversationsController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* screen = dynamic_cast<ConversationsScreen*>(view);
    String key;
    switch (actionId) {
    case kBuddiesTab: IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList)); break;
    case kLogout:
        // The same text is passed twice: here to size the popup, below to fill the label.
        CreateEndConversationsConfirmationPopUp(kSignOutYes, kSignOutNo, Text("IDS_SIGNOUT_CONFIRMATION_POPUP"), view,
                                                kSignOutPopup);
        confirmLabel_->SetText(Text("IDS_SIGNOUT_CONFIRMATION_POPUP"));
        confirm_->SetShowState(true);
        confirm_->Show();
        break;
    case kSettings:
        SettingsController::isBuddyList = 1;
        IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
        break;
    case kSignOutNo:
    case kBlockNo:
    case kAddBuddyNo: CloseConfirmation(); break;
    case kSave:
        CloseSavePopup(view);
        // A copy the disk refused: the conversation stays, to be saved once there is room.
        if (SaveConversationAs(selectedIndex, key) == SaveOutcome::kNotStored) {
            TellNotSaved(view);
            break;
        }
        [[fallthrough]];
    case kExitWithoutSaving: {
        // Does nothing when coming from kSave, which has already closed the popup.
        CloseSavePopup(view);
        // Must be read before the deletion. With three conversations and index 2, the vector has
        // two entries afterwards, so the same check would then fail and the removed row would stay
        // on screen.
        bool existed = IdAt(selectedIndex) != nullptr;
        DeleteConversationFromDB(selectedIndex);
        if (existed) RefreshRow(view, selectedIndex, true);
        if (screen != nullptr) screen->updateFooter();
        break;
    }
    case kCancel: CloseSavePopup(view); break;
    case kSignOutYes:
        CloseConfirmation();
        IMManager::SignOutShowingWait(view);
        break;
    case kBlockYes:
        CloseConfirmation();
        BlockOrUnBlockContact(selectedIndex);
        // The conversation remains in the list, so its row is rebuilt in place rather than
        // removed.
        if (IdAt(selectedIndex) != nullptr) RefreshRow(view, selectedIndex, false);
        break;
    case kAddBuddyYes:
        CloseConfirmation();
        addbuddy();
        break;
    case kDeleteButton: IMManager::notifyEvent(BuildEvent(ImEvent::ToDeleteConversations)); break;
    default: break;
    }
}

void ConversationsController::processFormBackRequested(const Qel::Ui::Control&, IMView*) { LeaveApplication(); }

void ConversationsController::processTimerExpired(Qel::Base::Runtime::Timer& timer, IMView*)
{
    // Compared by address, so another timer of the view does not close the notice.
    if (&timer == noticeTimer_.get()) CloseNotice();
}

// ---- Popups ----

void ConversationsController::CreatePopUp(const String& text, IMView*)
{
    // Removes an earlier notice first, since the pointers below are overwritten. The text passed
    // in only sets the height; the caller fills the label.
    CloseNotice();
    int h = LabelHeight(text);
    notice_ = new Popup();
    notice_->Construct(false, Qel::Graphics::Dimension(464, h + 192));
    notice_->SetName(String("IDC_SAVED_NOTICE"));
    noticeLabel_ = NewLabel(Rectangle(0, 88, notice_->GetClientAreaBounds().width, h), String(), 34,
                            Qel::Ui::ALIGNMENT_MIDDLE);
    notice_->AddControl(noticeLabel_);
}

void ConversationsController::CreateSaveConversationsPopUp(int saveAction, int exitAction, int cancelAction,
                                                           IMView* view)
{
    // The null view skips the redraw, as a new popup is about to be built.
    CloseSavePopup(nullptr);
    auto* save = new BackKeyPopup();
    if (view != nullptr) save->PressOnBack(cancelAction, *view);
    save_ = save;
    save_->Construct(false, Qel::Graphics::Dimension(464, 450));
    save_->SetName(String("IDC_SAVE_POPUP"));
    // Title and buttons are created with empty bounds; LayoutSavePopup places them at the end, so
    // both orientations share one set of controls.
    saveTitle_ = NewLabel(Rectangle(), Text("IDS_SAVE_CONVERSATIONS"), 32, Qel::Ui::ALIGNMENT_MIDDLE);
    save_->AddControl(saveTitle_);
    const char* texts[3] = {"IDS_SAVE", "IDS_EXIT_WITHOUT_SAVING", "IDS_CANCEL"};
    int actions[3] = {saveAction, exitAction, cancelAction};
    for (int i = 0; i < 3; ++i) {
        saveButtons_[i] = NewButton(Rectangle(), texts[i], actions[i], view);
        save_->AddControl(saveButtons_[i]);
    }
    // Portrait is assumed when the view is null or not a form and cannot report its orientation.
    bool portrait = true;
    if (auto* form = dynamic_cast<Qel::Ui::Controls::Form*>(view)) {
        Qel::Ui::OrientationStatus status = form->GetOrientationStatus();
        portrait = status == Qel::Ui::ORIENTATION_STATUS_PORTRAIT ||
                   status == Qel::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE;
    }
    LayoutSavePopup(portrait);
}

void ConversationsController::LayoutSavePopup(bool portrait)
{
    // Called on each layout change, so it has to accept that no save popup exists.
    if (save_ == nullptr) return;
    save_->SetSize(464, portrait ? 450 : 350);
    int w = save_->GetClientAreaBounds().width;
    saveTitle_->SetBounds(0, 0, w, portrait ? 100 : 80);
    for (int i = 0; i < 3; ++i) {
        // In portrait the buttons start at 120, 220 and 320 and are 80 high, so the last ends at
        // 400 in a popup of 450. In landscape they start at 90, 170 and 250 and are 60 high,
        // ending at 310 of 350.
        int y = portrait ? 120 + 100 * i : 90 + 80 * i;
        saveButtons_[i]->SetBounds(16, y, 416, portrait ? 80 : 60);
    }
}

void ConversationsController::CreateEndConversationsConfirmationPopUp(int yesAction, int noAction, const String& text,
                                                                      IMView* view, int kind)
{
    // Only one confirmation exists at a time, because sign-out, blocking and adding a buddy share
    // the same member pointers.
    CloseConfirmation();
    int h = LabelHeight(text);
    int s = IMManager::GetPopupMessageArea(h, 326);
    bool scrolls = kind == kAddBuddyPopup || kind == kBlockPopup || kind == kUnblockPopup;
    // The buttons follow the message area. A plain label of height 100 starts at 162 and ends at
    // 262, the buttons stand at 306, and the popup is 426 high. For the scrolling kinds the
    // limited height s takes the place of h.
    int y = scrolls ? s + 206 : h + 206;
    auto* confirm = new BackKeyPopup();
    if (view != nullptr) confirm->PressOnBack(noAction, *view);
    confirm_ = confirm;
    confirm_->Construct(false, Qel::Graphics::Dimension(464, y + 120));
    confirm_->SetName(String("IDC_CONFIRM_POPUP"));
    int w = confirm_->GetClientAreaBounds().width;
    confirm_->AddControl(NewButton(Rectangle(48, y, 174, 68), "IDS_YES", yesAction, view));
    confirm_->AddControl(NewButton(Rectangle(234, y, 174, 68), "IDS_NO", noAction, view));
    auto* icon = new Label();
    icon->Construct(Rectangle((w - 80) / 2, 52, 80, 80), String());
    std::unique_ptr<Qel::Graphics::Bitmap> question(IMManager::GetBitmapN(String("00_popup_icon_question.png")));
    if (question) icon->SetBackgroundBitmap(*question);
    confirm_->AddControl(icon);
    confirmPanel_ = nullptr;
    if (scrolls) {
        // Inside the panel the label starts at 0 and keeps its full height h, while the panel
        // shows only s + 8 of it; the rest is reached by scrolling.
        confirmLabel_ = NewLabel(Rectangle(0, 0, w, h), String(), 34, Qel::Ui::ALIGNMENT_TOP);
        confirmPanel_ = new ScrollPanel();
        confirmPanel_->Construct(Rectangle(0, 162, w, s + 8));
        confirmPanel_->AddControl(confirmLabel_);
        confirm_->AddControl(confirmPanel_);
        confirmPanel_->ScrollToTop();
    } else {
        confirmLabel_ = NewLabel(Rectangle(0, 162, w, h), String(), 34, Qel::Ui::ALIGNMENT_MIDDLE);
        confirm_->AddControl(confirmLabel_);
    }
}

void ConversationsController::CloseConfirmation()
{
    if (confirm_ == nullptr) return;
    confirm_->SetShowState(false);
    confirm_->Show();
    delete confirm_;   // the toolkit defers it when a button of it is calling
    confirm_ = nullptr;
    // The panel and the label belonged to the deleted popup, so their pointers are cleared with
    // it. After a plain confirmation confirmPanel_ was null already.
    confirmPanel_ = nullptr;
    confirmLabel_ = nullptr;
}

void ConversationsController::CloseSavePopup(IMView* view)
{
    if (save_ == nullptr) return;
    save_->SetShowState(false);
    // Callers that are about to build a new popup or are cleaning up pass null and so avoid
    // drawing the view.
    if (view != nullptr) {
        view->Draw();
        view->Show();
    }
    delete save_;
    save_ = nullptr;
    saveTitle_ = nullptr;
    for (Button*& button : saveButtons_) button = nullptr;
}

void ConversationsController::CloseNotice()
{
    // The timer is cancelled but not destroyed, because this can run from processTimerExpired
    // while that same timer is being handled. Cancelling also keeps an old timer from closing a
    // newer notice.
    if (noticeTimer_) noticeTimer_->Cancel();
    if (notice_ == nullptr) return;
    notice_->SetShowState(false);
    delete notice_;
    notice_ = nullptr;
    noticeLabel_ = nullptr;
}

void ConversationsController::CleanPopUps()
{
    CloseConfirmation();
    CloseSavePopup(nullptr);
    CloseNotice();
}

// ---- Orientation ----

void ConversationsController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status,
                                                 IMView* view)
{
    LayoutControls(view, status);
}

void ConversationsController::LayoutControls(IMView* view, Qel::Ui::OrientationStatus orientation)
{
    if (view == nullptr) return;
    // Runs before the list is handled, so an open save popup is resized even if the view has no
    // list.
    LayoutSavePopup(orientation == Qel::Ui::ORIENTATION_STATUS_PORTRAIT ||
                    orientation == Qel::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE);
    Rectangle client = view->GetClientAreaBounds();
    if (ListView* list = ListOf(view)) {
        list->SetBounds(0, 0, client.width, client.height);
        // Rows have fixed coordinates chosen from the client width when they were created, so new
        // bounds alone are not enough and the rows must be built again.
        list->UpdateList();
    }
    view->RequestRedraw();
}
