// The buddies tab's sections (collapsing, the saved state, fast scroll),
// its search, the selection of the picker modes and the actions on buddies.
#include <algorithm>
#include <memory>

#include "BuddiesAddBuddy.h"
#include "BuddiesEditGroup.h"
#include "BuddiesDataManager.h"
#include "BuddiesDefine.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "BuddyServerInfoBean.h"
#if __has_include("BuddyProfileView.h")
#include "BuddyProfileView.h"
#endif
#include "ChatInfoBeans.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "ListByPopup.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

namespace {

// Turns taps, menu choices and search text on the buddies tab into changes to the selection, the
// collapsed sections, the database or the form on show. A tap in the main list goes through __rows
// to a buddy or a section title, while a tap in the search list looks up __searchResults. Both
// lists tick through Tick, which changes __selectedBuddyNos and then lets ReapplyTicks copy it
// back to the screen, so that vector decides what is ticked, not the list controls. Footer actions
// work on this selection. Context menu actions work on one buddy and need globalSelectIndex set
// first.
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

// Puts a comma between neighbours, so "a" and "b" become "a,b". An empty vector gives an empty
// string, and an empty part still keeps its comma.
String Joined(const std::vector<String>& parts) {
    String out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? String(",") : String()) + parts[i];
    return out;
}

// Can give null, so the callers test the pointer before they use it.
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }

}  // namespace

// --- sections -------------------------------------------------------------

void BuddiesView::SetOpenClose() {
    // Starts from an empty list, so that calling this again does not add the saved titles twice.
    __collapsedTitles.clear();
    // Without buddies the saved state is dropped as well. This changes the value in memory;
    // SaveRegister is not called here.
    if (__nBuddyCount < 1) {
        InitConst::SAVED_OPENCLOSE = String();
        return;
    }
    String saved = InitConst::SAVED_OPENCLOSE;
    // The saved text is "#" followed by the titles. A length below 2 means nothing was saved or
    // just the "#", so no section is collapsed.
    if (saved.GetLength() < 2) return;
    String rest;
    // Skips the "#": "#A,B" becomes "A,B", which is then split into the titles A and B.
    saved.SubString(1, rest);
    Qel::Base::Collection::ArrayList parts(Qel::Base::Collection::ElementOwnership::Owned);
    parts.Construct(10);
    QMRSystemUtil::GetTextByToken(rest, String(","), &parts);
    for (int i = 0; i < parts.GetCount(); ++i)
        if (auto* title = dynamic_cast<String*>(parts.GetAt(i))) __collapsedTitles.push_back(*title);
    // The titles were copied into __collapsedTitles above, so the parsed strings can be deleted
    // here.
    parts.RemoveAll(true);
}

// Writes what SetOpenClose reads. With no section collapsed the result is "#" alone, which reads
// back as an empty list.
void BuddiesView::SaveOpenClose() {
    InitConst::SAVED_OPENCLOSE = String("#") + Joined(__collapsedTitles);
    InitialAppParent::SaveRegister();
}

// Sections are remembered by title and not by index, so the state still fits when sections are
// added or removed. An index outside __sectionTitles is ignored. A title found in the list is
// taken out, which opens the section; otherwise it is added, which closes it.
void BuddiesView::ToggleSection(int section) {
    if (section < 0 || section >= static_cast<int>(__sectionTitles.size())) return;
    const String& title = __sectionTitles[section];
    auto it = std::find(__collapsedTitles.begin(), __collapsedTitles.end(), title);
    if (it != __collapsedTitles.end()) __collapsedTitles.erase(it);
    else __collapsedTitles.push_back(title);
    // The new state is stored before the list is redrawn.
    SaveOpenClose();
    RedrawListView();
}

// Maps a row of the main list to its buddy index. Rows out of range give -1, and a title row gives
// its own negative value. Besides returning the index it stores it in globalSelectIndex, which the
// single-buddy block popup reads later; a row without a buddy leaves the old value there.
int BuddiesView::CalIndex(int row) {
    if (row < 0 || row >= static_cast<int>(__rows.size())) return -1;
    int buddy = __rows[row].buddy;
    if (buddy >= 0) globalSelectIndex = buddy;
    return buddy;
}

void BuddiesView::OnFastScrollIndexSelected(Qel::Ui::Control&, String& letter) {
    for (size_t s = 0; s < __sectionTitles.size(); ++s) {
        if (__sectionTitles[s] != letter) continue;
        // The target counts rows, not buddies: each earlier section adds its visible buddies and
        // one row for its title. With visible counts 3 and 0 before the wanted section, the target
        // is (3 + 1) + (0 + 1) = 5. A section showing no buddies still takes its title row. A
        // letter that matches no title leaves the list where it is.
        int target = 0;
        for (size_t k = 0; k < s; ++k) target += __sectionVisibleCounts[k] + 1;
        __pBuddyListView->ScrollToItem(target);
        __pBuddyListView->Draw();
        return;
    }
}

// --- the main list's taps -------------------------------------------------

void BuddiesView::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus status) {
    if (elementId == ELEMENT_COUNT || index < 0 || index >= static_cast<int>(__rows.size())) return;
    // Taken as a copy, so it stays valid if __rows changes during the handling below.
    const Row row = __rows[index];
    // A row without a buddy is a title when it has a section, and a tap toggles that section. With
    // neither, the tap does nothing.
    if (row.buddy < 0) {
        if (row.section >= 0) ToggleSection(row.section);
        return;
    }
    globalSelectIndex = row.buddy;
    BuddyListInfoBean* buddy = BuddyAt(row.buddy);
    if (buddy == nullptr) return;
    if (!IsSelectionMode()) {
        OpenBuddy(*buddy, elementId);
        return;
    }
    // Only a tap on the row itself ticks, and only a buddy with an id.
    if (elementId != -1 || buddy->buddyID.IsEmpty()) {
        // The control may have changed its own mark on this tap, so the marks are set again from
        // the selection.
        ReapplyTicks();
        return;
    }
    bool ticked = std::find(__selectedBuddyNos.begin(), __selectedBuddyNos.end(), buddy->buddyNO) !=
                  __selectedBuddyNos.end();
    // A status that says checked or unchecked is followed as it is. With another status the tap
    // flips the current state, which is why ticked is looked up first.
    bool on = status == LIST_ITEM_STATUS_CHECKED ? true : status == LIST_ITEM_STATUS_UNCHECKED ? false : !ticked;
    Tick(buddy->buddyNO, on, true);
}

// Shared by both lists. The picture leads to the profile, and the other elements open a chat with
// this one buddy, using chat type 0 and the buddy's number as text.
void BuddiesView::OpenBuddy(const BuddyListInfoBean& buddy, int elementId) {
    if (elementId == ELEMENT_PICTURE) {
        OpenProfile(buddy.buddyNO);
        return;
    }
    // The new form is handed to PushForm when Init succeeds and deleted here when it fails.
    auto* chat = new ChattingView();
    if (chat->Init(0, String(std::to_string(buddy.buddyNO).c_str())) == E_SUCCESS) PushForm(chat);
    else delete chat;
}

// Depends on the build: without BuddyProfileView.h the body does nothing, so a tap on a picture
// has no effect.
void BuddiesView::OpenProfile(int buddyNo) {
#if __has_include("BuddyProfileView.h")
    auto* profile = new BuddyProfileView();
    profile->SetProfileNo(buddyNo, 2503, true, false, false);
    // The profile gets this form's orientation before it is pushed.
    profile->GetPreFormOrientationStatus(GetOrientationStatus());
    PushForm(profile);
#else
    (void)buddyNo;
#endif
}

// --- selection ------------------------------------------------------------

int BuddiesView::Limit() const {
    if (__nMode == MODE_GROUP_CHAT) return 49;
    if (__nMode == MODE_BROADCAST) return 100;
    return 0;
}

// Returns false, after telling the user, when the selection is over the limit. It does not change
// the selection; Tick takes the buddy back out.
bool BuddiesView::CheckSelectedBuddyCount() {
    // The number in the message is kept apart from the limit: a group chat allows 49 ticked
    // buddies, but the text says 50.
    int limit = Limit(), shown = __nMode == MODE_BROADCAST ? 100 : 50;
    int count = static_cast<int>(__selectedBuddyNos.size());
    if (__nMode == MODE_INVITE && __pInviteChat != nullptr) {
        ChatRoomInfoBean room;
        // These values stand when the room cannot be read: the limit is then 49 and no members are
        // added.
        int type = 0, members = 0;
        if (DbManager* db = Store(); db && db->GetChatRoomInfo(__pInviteChat->GetChatNo(), &room) == E_SUCCESS) {
            type = room.chatType;
            members = room.participantCount;
        }
        limit = type > 1 ? 100 : 49;
        shown = type > 1 ? 100 : 50;
        // In a room, those already there count too. For type 1 with 30 participants, 19 ticked
        // buddies make 49 and pass; 20 make 50, which is over 49, and the message names 50.
        count += members;
    }
    if (limit == 0 || count <= limit) return true;
    String text;
    text.Format(40, Text("IDS_COMMON_MAXIMUM_NUMBER").GetPointer(), shown);
    BuddyConfirmPopup(text);
    return false;
}

// The one place that changes a single tick. Ticking a buddy already in the list adds no second
// entry, and unticking one that is not there does nothing. The main list asks for the limit check;
// the search list passes false for checkLimit, so CheckSelectedBuddyCount does not run for its
// ticks.
void BuddiesView::Tick(int buddyNo, bool on, bool checkLimit) {
    auto it = std::find(__selectedBuddyNos.begin(), __selectedBuddyNos.end(), buddyNo);
    if (on && it == __selectedBuddyNos.end()) __selectedBuddyNos.push_back(buddyNo);
    if (!on && it != __selectedBuddyNos.end()) __selectedBuddyNos.erase(it);
    // The limit is checked after the buddy was added, so the count includes it. A new buddy sits
    // at the end, where pop_back removes it: with 49 ticked in MODE_GROUP_CHAT, the next one makes
    // 50 and is taken out again.
    if (on && checkLimit && !CheckSelectedBuddyCount()) __selectedBuddyNos.pop_back();
    // Runs for a refused tick as well, so the mark the user just set disappears from the row.
    ReapplyTicks();
    if (__nBuddyCount >= 1) DrawLabelSelectText();
}

// Makes both lists show __selectedBuddyNos, and does nothing outside the selection modes. Buddies
// are matched by buddyNO, so one buddy shows the same mark in both lists. A list that does not
// exist yet is skipped by the pointer test in its loop.
void BuddiesView::ReapplyTicks() {
    if (!IsSelectionMode()) return;
    for (size_t r = 0; __pBuddyListView && r < __rows.size(); ++r) {
        // Title rows have no buddy; a null result leaves them unticked.
        BuddyListInfoBean* buddy = BuddyAt(__rows[r].buddy);
        bool ticked = buddy && std::find(__selectedBuddyNos.begin(), __selectedBuddyNos.end(), buddy->buddyNO) !=
                                   __selectedBuddyNos.end();
        // The index here is the row, titles included, not the buddy index.
        __pBuddyListView->SetItemChecked(static_cast<int>(r), ticked);
    }
    for (int i = 0; __pSearchListView && i < __searchResults.GetCount(); ++i) {
        auto* buddy = dynamic_cast<BuddyListInfoBean*>(__searchResults.GetAt(i));
        bool ticked = buddy && std::find(__selectedBuddyNos.begin(), __selectedBuddyNos.end(), buddy->buddyNO) !=
                                   __selectedBuddyNos.end();
        // Group 0 is the single group that GetGroupCount reports.
        __pSearchListView->SetItemChecked(0, i, ticked);
    }
    // The footer's action is enabled while at least one buddy is ticked.
    SetFooterItemEnabled(FooterAction(), !__selectedBuddyNos.empty());
}

void BuddiesView::DrawLabelSelectText() {
    if (__pSelectionLabel == nullptr) return;
    String text;
    size_t count = __selectedBuddyNos.size();
    // Zero and one have fixed texts; from two on the number is formatted into the text.
    if (count == 0) text = Text("IDS_COMMON_NO_ITEM_SELECTED");
    else if (count == 1) text = Text("IDS_COMMON_BUDDY_SELECTED");
    else text.Format(30, Text("IDS_COMMON_NUMBER_ITEM_SELECTED").GetPointer(), static_cast<int>(count));
    __pSelectionLabel->SetText(text);
    Rectangle area = GetClientRect();
    // The measured width places the icon directly left of the centred text. In an area 480 wide
    // with a text of 200, the text starts at 240 - 100 = 140, and the icon at 140 - SELECTION_H.
    // It must be measured again for each new text.
    __nLabelTextWidth = QMRSystemUtil::GetStringWidth(text, Dimension(area.width, SELECTION_H), 30);
    if (__pSelectionIcon)
        __pSelectionIcon->SetBounds(Rectangle(area.width / 2 - __nLabelTextWidth / 2 - SELECTION_H,
                                              area.height - SELECTION_H, SELECTION_H, SELECTION_H));
}

// Gives the ticked numbers in the order they were ticked, for example "12,7". StartChat passes
// this to the new chat; an empty selection gives an empty string.
String BuddiesView::SetMarkItem() {
    std::vector<String> parts;
    for (int no : __selectedBuddyNos) parts.push_back(String(std::to_string(no).c_str()));
    return Joined(parts);
}

// Looks the ids up in the database. A buddy that cannot be read is left out, so there can be fewer
// entries than ticked buddies. OnBlockAnswer splits this text at the commas again.
String BuddiesView::SetMarkBuddyID() {
    std::vector<String> parts;
    for (int no : __selectedBuddyNos) {
        BuddyInfoBean info;
        if (Store() && Store()->GetBuddyInfo(no, &info) == E_SUCCESS) parts.push_back(info.buddyID);
    }
    return Joined(parts);
}

// Skips unreadable buddies just as SetMarkBuddyID does. BlockPopup uses it when one buddy is
// ticked, so its text then holds a single name.
String BuddiesView::SetMarkBuddyName() {
    std::vector<String> parts;
    for (int no : __selectedBuddyNos) {
        BuddyInfoBean info;
        if (Store() && Store()->GetBuddyInfo(no, &info) == E_SUCCESS) parts.push_back(info.name);
    }
    return Joined(parts);
}

// --- actions --------------------------------------------------------------

void BuddiesView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    // A picker is another instance of this class with its own selection. Its mode is set by Start
    // before the form is shown.
    auto pushPicker = [](int mode) {
        auto* picker = new BuddiesView();
        picker->Start(mode);
        PushForm(picker);
    };
    switch (actionId) {
    case ACTION_MORE_CHAT: OpenMenu(false); break;
    case ACTION_MORE: OpenMenu(true); break;
    case ACTION_GROUP_CHAT_MODE: pushPicker(MODE_GROUP_CHAT); break;
    case ACTION_BROADCAST_MODE: pushPicker(MODE_BROADCAST); break;
    case ACTION_BLOCK_MODE: pushPicker(MODE_CHOOSE_BLOCK); break;
    case ACTION_LIST_BY: (new ListByPopup())->SetListByPopup(); break;   // kept by ListByPopup
    case ACTION_SETTINGS: OpenSettings(); break;
    case ACTION_ADD_BUDDY: PushForm(new BuddiesAddBuddy()); break;
    case ACTION_EDIT_GROUP: PushForm(new BuddiesEditGroup()); break;
    // The number is the chat type handed on to ChattingView::Init: 1 for a group chat, 2 for a
    // broadcast.
    case ACTION_START_GROUP_CHAT: StartChat(1); break;
    case ACTION_START_BROADCAST: StartChat(2); break;
    case ACTION_HIDE: AddHideBuddy(); break;
    case ACTION_INVITE: InviteFunc(source); break;
    case ACTION_ADD_TO_GROUP: AddToGroup(); break;
    case ACTION_ADD_CANCEL: Pop(); break;
    case ACTION_BLOCK:
        if (!__selectedBuddyNos.empty()) BlockPopup(true);
        break;
    // Four answers share one handler, which tells from the id whether it was Yes or No and whether
    // the ticked buddies or the single one are meant.
    case ACTION_BLOCK_TICKED_YES:
    case ACTION_BLOCK_TICKED_NO:
    case ACTION_BLOCK_ONE_YES:
    case ACTION_BLOCK_ONE_NO: OnBlockAnswer(actionId); break;
    case ACTION_WARNING_OK: OnWarningOk(); break;
    default: break;
    }
    // The base class receives each action, including those handled above.
    BuddiesBase::OnActionPerformed(source, actionId);
}

void BuddiesView::InviteFunc(const Qel::Ui::Control& source) {
    // Needs at least one ticked buddy and the chat that asked for them; without either the form
    // stays as it is.
    if (__selectedBuddyNos.empty() || __pInviteChat == nullptr) return;
    ChatRoomInfoBean room;
    // A room that is already a group chat takes them in place: this form goes.
    if (DbManager* db = Store(); db && db->GetChatRoomInfo(__pInviteChat->GetChatNo(), &room) == E_SUCCESS &&
                                 room.chatType != 0)
        Pop();
    std::vector<String> numbers;
    for (int no : __selectedBuddyNos) numbers.push_back(String(std::to_string(no).c_str()));
    // The numbers are handed over before the action is raised, so the chat has them when it
    // handles ACTION_INVITED. This part still reads members after a Pop above, so the form has to
    // outlive that call.
    __pInviteChat->SetInviteList(Joined(numbers));
    __pInviteChat->OnActionPerformed(source, ChattingView::ACTION_INVITED);
}

// Builds the menu anew each time, since its entries depend on the number of buddies. The earlier
// menu is deleted on the next opening, not when it closes.
void BuddiesView::OpenMenu(bool more) {
    delete __pMenu;
    __pMenu = new ContextMenu();
    Rectangle area = GetClientRect();
    // The anchor is 42 from the left edge for the chat menu and 42 from the right edge for the
    // other: x = 438 in an area 480 wide.
    __pMenu->Construct(Qel::Graphics::Point(more ? area.width - 42 : 42, 95), CONTEXT_MENU_STYLE_LIST);
    __pMenu->SetName(String(more ? "IDC_MORE_MENU" : "IDC_MULTI_CHAT_MENU"));
    struct Item {
        const char* key;
        int action;
    };
    std::vector<Item> items;
    // Without buddies the second menu offers just adding one and the settings, as the other
    // entries need buddies to work on.
    if (!more) items = {{"IDS_COMMON_GROUPCHAT", ACTION_GROUP_CHAT_MODE},
                        {"IDS_CAHTLIST_MORE_BTN_BROAD_CHAT", ACTION_BROADCAST_MODE}};
    else if (__nBuddyCount < 1) items = {{"IDS_COMMON_ADD_BUDDY", ACTION_ADD_BUDDY}, {"IDS_SETTINGS_SETTINGS", ACTION_SETTINGS}};
    else items = {{"IDS_BUDDY_LISTBY", ACTION_LIST_BY},         {"IDS_COMMON_ADD_BUDDY", ACTION_ADD_BUDDY},
                  {"IDS_BUDDY_BLOCK", ACTION_BLOCK_MODE},       {"IDS_BUDDY_EDIT_GROUP", ACTION_EDIT_GROUP},
                  {"IDS_SETTINGS_SETTINGS", ACTION_SETTINGS}};
    for (const Item& item : items) __pMenu->AddItem(Text(item.key), item.action);
    // A chosen entry comes back to OnActionPerformed with the action id given in AddItem.
    __pMenu->AddActionEventListener(*this);
    __pMenu->SetShowState(true);
    __pMenu->Show();
}

void BuddiesView::StartChat(int chatType) {
    if (__selectedBuddyNos.empty()) return;
    auto* chat = new ChattingView();
    // A room that cannot start has said so.
    if (chat->Init(chatType, SetMarkItem()) == E_SUCCESS) {
        PushForm(chat);
        return;
    }
    delete chat;
}

void BuddiesView::AddHideBuddy() {
    DbManager* db = Store();
    if (db == nullptr) return;
    std::vector<String> ids;
    for (int no : __selectedBuddyNos) {
        BuddyInfoBean info;
        // Hiding works by buddyID, so a buddy that cannot be read or has no id is passed over and
        // the loop goes on.
        if (db->GetBuddyInfo(no, &info) == E_SUCCESS && !info.buddyID.IsEmpty()) db->HideBuddy(info.buddyID, true);
    }
    // The ranking is rebuilt once, after all the changes, and before the form closes.
    db->GenerateRankSevenDays();
    Pop();
}

void BuddiesView::AddToGroup() {
    DbManager* db = Store();
    if (db == nullptr || __selectedBuddyNos.empty()) return;
    // The database call takes a collection of Integer objects, so the numbers are wrapped for it.
    // They are deleted right after the call, so it must not keep pointers to them.
    Qel::Base::Collection::ArrayList numbers(Qel::Base::Collection::ElementOwnership::Owned);
    numbers.Construct(10);
    for (int no : __selectedBuddyNos) numbers.Add(new Qel::Base::Integer(no));
    db->AddBuddyToGroup(__nGroupNo, &numbers);
    numbers.RemoveAll(true);
    Pop();
}

void BuddiesView::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus) {
    // CalIndex also sets globalSelectIndex, which BlockPopup(false) reads to find the buddy. For a
    // title row it gives a negative index, and the null test below ends the handling.
    BuddyListInfoBean* buddy = BuddyAt(CalIndex(index));
    if (buddy == nullptr) return;
    switch (elementId) {
    case CONTEXT_VOICE: AppControlCallBuddy(buddy->phoneNumber, true); break;
    case CONTEXT_VIDEO: AppControlCallBuddy(buddy->phoneNumber, false); break;
    case CONTEXT_MESSAGE: AppControlMessageBuddy(buddy->phoneNumber); break;
    case CONTEXT_REMOVE_FAVORITE: SetFavourite(*buddy, false); break;
    case CONTEXT_ADD_FAVORITE: SetFavourite(*buddy, true); break;
    case CONTEXT_BLOCK: BlockPopup(false); break;
    default: break;
    }
}

void BuddiesView::SetFavourite(const BuddyListInfoBean& buddy, bool favourite) {
    DbManager* db = Store();
    // The limit applies to adding alone, and is tested before the change: with MAX_FAVORITES
    // already stored, one more is refused with a message. Removing is possible at any count.
    if (favourite && db && db->GetFavoriteCount() >= MAX_FAVORITES) {
        String text;
        text.Format(40, Text("IDS_COMMON_MAXIMUM_NUMBER").GetPointer(), MAX_FAVORITES);
        BuddyConfirmPopup(text);
        return;
    }
    BuddiesDataManager::SetFavorites(buddy.buddyNO, favourite);
    BuddyConfirmPopup(Text(favourite ? "IDS_BUDDY_ADD_TO_FAVORITES" : "IDS_BUDDY_REMOVE_FROM_FAVORITES"));
    // The redraw comes last, after the final use of buddy, which refers to the list's own data.
    RedrawListView();
}

void BuddiesView::BuddyConfirmPopup(const String& text) {
    // Closed by its timer: the main thread never sleeps.
    MessagePopupView_Start(false, text, NOTICE_MS);
}

// The timer that fired is not looked at, so any timer reported to this form ends the message.
void BuddiesView::OnTimerExpired(Qel::Base::Runtime::Timer&) { MessagePopupView_Stop(true); }


// --- search ---------------------------------------------------------------

void BuddiesView::SettingSearchBar() {
    // Builds the result list first, because the search bar takes it as its content. This form
    // provides the items and listens to the list, the bar and the text. The bar starts hidden.
    Rectangle area = GetClientRect();
    __pSearchListView = new GroupedListView();
    __pSearchListView->Construct(Rectangle(0, 0, area.width, area.height), GROUPED_LIST_VIEW_STYLE_INDEXED, true,
                                 false);
    __pSearchListView->SetName(String("IDC_SEARCH_LIST"));
    __pSearchListView->SetItemProvider(*this);
    __pSearchListView->AddGroupedListViewItemEventListener(*this);
    __pSearchBar = new SearchBar();
    __pSearchBar->Construct(Rectangle(0, 0, area.width, SEARCH_H), true, Qel::Ui::KEYPAD_ACTION_SEARCH);
    __pSearchBar->SetName(String("IDC_SEARCH_BAR"));
    __pSearchBar->SetLimitLength(48);
    __pSearchBar->SetGuideText(Text("IDS_BUDDY_SEARCH_BUDDY"));
    __pSearchBar->AddSearchBarEventListener(*this);
    __pSearchBar->AddTextEventListener(*this);
    __pSearchBar->SetContent(__pSearchListView);
    __pSearchBar->SetShowState(false);
    AddControl(*__pSearchBar);
}

void BuddiesView::OnTextValueChanged(const Qel::Ui::Control&) {
    // The old results are deleted before the search fills the list again, so results of two texts
    // do not mix.
    __searchResults.RemoveAll(true);
    String text = __pSearchBar->GetText();
    if (!text.IsEmpty()) {
        __pSearchListView->SetBackgroundColor(Color(0, 0, 0, 255));
        BuddiesDataManager::GetSearchListData(this, text);
        // The list asks GetGroupCount, GetItemCount and CreateItem again, so __searchResults must
        // be filled by now.
        __pSearchListView->UpdateList();
    } else {
        __pSearchListView->UpdateList();
        // With no text the background is nearly transparent, alpha 20 of 255; with text it is
        // opaque black.
        __pSearchListView->SetBackgroundColor(Color(0, 0, 0, 20));
    }
    // Ticks are set on the rows, so this has to follow UpdateList.
    ReapplyTicks();
    // Texts of up to 30 characters redraw the form; the field accepts 48, and longer texts skip
    // this.
    if (text.GetLength() < 31) {
        Draw();
        Show();
    }
}

void BuddiesView::OnSearchBarModeChanged(SearchBar&, SearchBarMode mode) {
    // Entering and leaving the search both begin without results from the last one.
    __searchResults.RemoveAll(true);
    __pSearchListView->SetBackgroundColor(Color(0, 0, 0, 20));
    __pSearchListView->UpdateList();
    PlaceControls();
    if (mode == SEARCH_BAR_MODE_NORMAL) ReapplyTicks();
    Draw();
    Show();
}

// All results form one group. With no result there is no group either, so the list is empty.
int BuddiesView::GetGroupCount() { return __searchResults.GetCount() > 0 ? 1 : 0; }

int BuddiesView::GetItemCount(int) { return __searchResults.GetCount(); }

GroupItem* BuddiesView::CreateGroupItem(int groupIndex, int itemWidth) {
    auto* item = new GroupItem();
    // A height of 0 keeps the group's title from taking any room above the results.
    item->Construct(Dimension(itemWidth, 0));
    item->SetElement(String("Group") + String(std::to_string(groupIndex + 1).c_str()), nullptr);
    return item;
}

ListItemBase* BuddiesView::CreateItem(int, int itemIndex, int itemWidth) {
    auto* buddy = dynamic_cast<BuddyListInfoBean*>(__searchResults.GetAt(itemIndex));
    if (buddy == nullptr) return nullptr;
    LoadBitmaps();
    auto* item = new CustomItem();
    // The style with a mark is used in the picker modes, so a result can show its tick.
    item->Construct(Dimension(itemWidth, BuddiesDefine::BUDDYLIST_COMMON_HEIGHT),
                    IsSelectionMode() ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
    // Holds a bitmap that Picture may create for this row. It is freed when the method returns, so
    // AddElement has to take what it needs during the call.
    std::unique_ptr<Qel::Graphics::Bitmap> own;
    if (Qel::Graphics::Bitmap* picture = Picture(buddy->profilePath, own))
        item->AddElement(Rectangle(6, 6, 60, 60), ELEMENT_RESULT_PICTURE, *picture);
    Color white(255, 255, 255, 255);
    // The name starts after the picture. In an area 480 wide it gets 350, from 72 to 422, leaving
    // 58 at the right edge.
    item->AddElement(Rectangle(72, 16, GetClientRect().width - 130, 40), ELEMENT_RESULT_NAME, buddy->name, 30, white,
                     white, white);
    // Both stay selectable: the host toolkit reports a tap with its element
    // id only on a selectable element, and the picture opens the profile.
    return item;
}

// Frees what CreateGroupItem allocated and returns true to report it done.
bool BuddiesView::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

bool BuddiesView::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

void BuddiesView::OnGroupedListViewItemStateChanged(GroupedListView&, int, int itemIndex, int elementId,
                                                    ListItemStatus status) {
    auto* buddy = dynamic_cast<BuddyListInfoBean*>(__searchResults.GetAt(itemIndex));
    if (buddy == nullptr) return;
    if (!IsSelectionMode()) {
        // The copy stays valid if __searchResults is emptied while the next form opens.
        BuddyListInfoBean copy(*buddy);
        // The result picture has an element id of its own. It is translated to ELEMENT_PICTURE,
        // the one OpenBuddy tests for.
        OpenBuddy(copy, elementId == ELEMENT_RESULT_PICTURE ? ELEMENT_PICTURE : elementId);
        return;
    }
    bool ticked = std::find(__selectedBuddyNos.begin(), __selectedBuddyNos.end(), buddy->buddyNO) !=
                  __selectedBuddyNos.end();
    Tick(buddy->buddyNO, status == LIST_ITEM_STATUS_CHECKED ? true : status == LIST_ITEM_STATUS_UNCHECKED ? false : !ticked,
         false);
}
