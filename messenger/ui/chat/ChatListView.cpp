/*
 * Shows the chat list tab and keeps it in step with the local store. LoadChatList fills
 * __pChatList with beans and sets __nChatCount, SwitchChatListAndEmptyImg picks the list or the
 * empty state from that count, and UpdateList makes the rows again. Pushes, nickname changes,
 * finished blocks and left rooms arrive as user events and end in ReloadList, which repeats that
 * sequence. Leaving a room runs through a ChatManager held from ClosedChatRoom until its closing
 * event. __bInitialized holds back reloads and layout until the controls exist.
 */
#include "ChatListView.h"

#include <memory>

#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "ChatAnimationPopup.h"
#include "ChatBlockBuddy.h"
#include "ChatEditTitle.h"
#include "ChatInfoBeans.h"
#include "ChatManager.h"
#include "ChatSelectBuddy.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/RelativeLayout.h"
#include "SingleTone.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::IList;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Frees the elements first and then the list itself; a null list is accepted.
void DeleteArgs(IList* args) {
    if (args) args->RemoveAll(true);
    delete args;
}

// The integer at index of an event's list; false when it is not there.
bool IntArg(const IList* args, int index, int& value) {
    // The cast also turns down an element of another type. On false the caller's value is left as
    // it was, so callers set a default beforehand.
    auto* number = args && args->GetCount() > index ? dynamic_cast<const Integer*>(args->GetAt(index)) : nullptr;
    if (number) value = number->ToInt();
    return number != nullptr;
}

}  // namespace

ChatListView::ChatListView() = default;

// Covers a form destroyed without a terminating call; after an earlier one, __bTerminated makes
// this do nothing.
ChatListView::~ChatListView() { OnTerminating(); }

bool ChatListView::Initialize() {
    Qel::Ui::RelativeLayout portrait, landscape;
    portrait.Construct();
    landscape.Construct();
    if (Construct(portrait, landscape, FORM_STYLE) != E_SUCCESS) return false;
    SetName(String("CHAT"));
    SetOrientationType();
    return true;
}

result ChatListView::OnInitializing() {
    // The map owns its elements, so deleting it in OnTerminating frees the context items too.
    __pContextItems = new Qel::Base::Collection::HashMap(Qel::Base::Collection::ElementOwnership::Owned);
    __pContextItems->Construct(16, 0.75f);
    __pDbManager = SingleTone::GetInstance()->__pDbManager;
    SetHeaderStyle(HEADER_CHAT_LIST, GetString(String("IDS_COMMON_LOADING")), String());
    SetTabKey(1);
    SetLeftButton(__pDbManager && __pDbManager->GetBuddyCount() != 0);
    // Draws the form with the loading title before the bitmaps and chats are read, so the user
    // sees something during the load. The real title replaces it at the end.
    Draw();
    Show();
    __pEmoticons = QMRChatMessageEmoticons::GetInstance();
    LoadBitmaps();
    // The list bean and the empty-state labels must exist before the list view is filled:
    // LoadChatList returns at once without the bean, and SwitchChatListAndEmptyImg uses the labels
    // unchecked once __pList is set.
    __pChatList = new ArrayListBean();
    SetEmptyChatListImg();
    Rectangle area = GetClientRect();
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, area.height), true, true);
    __pList->SetName(String("IDC_CHAT_LIST"));
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    __pList->SetTextOfEmptyList(String());
    AddControl(*__pList);
    LoadChatList();
    __pList->UpdateList();
    SwitchChatListAndEmptyImg();
    // Ties all four edges of the list in the portrait layout, and the block below does the same
    // for landscape, as each layout keeps its own relations. The layout object obtained here is
    // freed at the end of the block.
    if (std::unique_ptr<Qel::Ui::RelativeLayout> layout{GetPortraitLayoutN()}) {
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_LEFT_TO_LEFT);
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_RIGHT_TO_RIGHT);
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_TOP_TO_TOP);
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_BOTTOM_TO_BOTTOM);
    }
    if (std::unique_ptr<Qel::Ui::RelativeLayout> layout{GetLandscapeLayoutN()}) {
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_LEFT_TO_LEFT);
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_RIGHT_TO_RIGHT);
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_TOP_TO_TOP);
        layout->SetRelation(*__pList, nullptr, Qel::Ui::RECT_EDGE_RELATION_BOTTOM_TO_BOTTOM);
    }
    // Set only now, because ReInitialize and OnOrientationChanged use the list and the labels as
    // soon as they see it.
    __bInitialized = true;
    SetHeadertitle(GetString(String("IDS_CAHTLIST_TITLE")), String());
    return E_SUCCESS;
}

result ChatListView::OnTerminating() {
    // Makes the teardown run once, though both the framework and the destructor may call it.
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    DeleteBitmaps();
    delete __pChatList;
    __pChatList = nullptr;
    __nChatCount = 0;
    if (__pNewChatMenu) __pNewChatMenu->RemoveAllItems();
    delete __pNewChatMenu;
    __pNewChatMenu = nullptr;
    delete __pContextItems;
    __pContextItems = nullptr;
    ReleaseChatManager();
    delete __pWaiting;
    __pWaiting = nullptr;
    delete __pBlock;
    __pBlock = nullptr;
    return E_SUCCESS;
}

void ChatListView::LoadBitmaps() {
    // The order has to match the picture indexes used with __pBitmaps, and a new picture needs
    // both its name here and a place below PIC_COUNT. GetBitmapN puts "/chat/" in front, so
    // "common/broadcast_icon.png" is read as "/chat/common/broadcast_icon.png".
    static const char* const names[PIC_COUNT] = {
        "icon/parlo_icon_delete_chat.png", "icon/parlo_icon_delete_chat_press.png", "icon/parlo_icon_block_02.png",
        "icon/parlo_icon_block_02_press.png", "icon/parlo_icon_block_02_dim.png", "icon/parlo_icon_edit_title.png",
        "icon/parlo_icon_edit_title_press.png", "common/qmr_caller_id.png", "common/qmr_message_icon.png",
        "common/broadcast_icon.png", "chat_list/parlo_chats_bubble.9.png"};
    for (int i = 0; i < PIC_COUNT; ++i) __pBitmaps[i] = GetBitmapN(String(names[i]));
}

void ChatListView::DeleteBitmaps() {
    // Iterates by reference so that the array's own pointers become null and a second call deletes
    // nothing twice.
    for (Qel::Graphics::Bitmap*& bitmap : __pBitmaps) {
        delete bitmap;
        bitmap = nullptr;
    }
}

Qel::Graphics::Bitmap* ChatListView::GetBitmapN(const String& name) {
    return QMRImageConverter::GetResourceBitmapN(String("/chat/") + name);
}

Qel::Graphics::Bitmap* ChatListView::GetNinePatchedBitmapN(const String& name, const Dimension& size) {
    return QMRImageConverter::GetResourceNinePatchedBitmapN(size, String("/chat/") + name);
}

ChatListInfoBean* ChatListView::GetItemFromIndex(int index) const {
    // The bean still belongs to __pChatList and is deleted by the next LoadChatList, so a caller
    // must not keep the pointer across a reload.
    return __pChatList ? dynamic_cast<ChatListInfoBean*>(__pChatList->GetAt(index)) : nullptr;
}

void ChatListView::ErrorMessageBox(const String& text, bool withButton) {
    // Blocks until the box is closed. With the button the user answers it; without one it is given
    // NOTICE_MS as its time. The answer is not used.
    MessageBox box;
    box.Construct(String(), text, withButton ? MSGBOX_STYLE_OK : MSGBOX_STYLE_NONE, withButton ? 0 : NOTICE_MS);
    int answer = 0;
    box.ShowAndWait(answer);
}

void ChatListView::LoadChatList() {
    if (__pChatList == nullptr) return;
    // Deletes the old beans along with their entries. Rows made from them are out of date until
    // UpdateList runs, which is why the callers follow a load with it.
    __pChatList->RemoveAll(true);
    // A failed load leaves the list empty and the empty state shows.
    if (__pDbManager == nullptr || __pDbManager->LoadChatList(__pChatList) != E_SUCCESS) __pChatList->RemoveAll(true);
    // SwitchChatListAndEmptyImg decides by this count, so it has to be taken after every load,
    // including a failed one, where it becomes 0.
    __nChatCount = __pChatList->GetCount();
}

// --- empty state ---

void ChatListView::SetEmptyChatListImg() {
    __pEmptyBackground = new Label();
    __pEmptyBackground->Construct(Rectangle(0, 0, 1, 1), String());
    __pEmptyBackground->SetBackgroundColor(Color(79, 109, 124));
    __pEmptyPicture = new Label();
    __pEmptyPicture->Construct(Rectangle(0, 0, 240, 240), String());
    if (std::unique_ptr<Qel::Graphics::Bitmap> dim{QMRImageConverter::GetResourceBitmapN(String("/common/parlo_dim.png"))})
        __pEmptyPicture->SetBackgroundBitmap(*dim);
    __pEmptyText = new Label();
    __pEmptyText->Construct(Rectangle(0, 0, 1, 42), GetString(String("IDS_PARLO_NO_CHATS")));
    __pEmptyText->SetName(String("IDC_NO_CHATS"));
    __pEmptyText->SetTextConfig(42, LABEL_TEXT_STYLE_NORMAL);
    __pEmptyText->SetTextColor(Color::COLOR_WHITE);
    __pEmptyText->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    // The sizes given above are provisional; the real bounds come from here. The labels then start
    // hidden, and SwitchChatListAndEmptyImg shows them if the load brings no chats.
    PlaceEmptyState();
    for (Label* label : {__pEmptyBackground, __pEmptyPicture, __pEmptyText}) {
        label->SetShowState(false);
        AddControl(*label);
    }
}

void ChatListView::PlaceEmptyState() {
    Rectangle area = GetClientRect();
    __pEmptyBackground->SetBounds(Rectangle(0, 0, area.width, area.height));
    PlaceEmptyTab(*__pEmptyPicture, *__pEmptyText, area);
}

// The text label stands for all three, since they are shown and hidden together. Before the labels
// are made the answer is false.
bool ChatListView::IsEmptyStateShown() const { return __pEmptyText && __pEmptyText->GetShowState(); }

void ChatListView::SwitchChatListAndEmptyImg() {
    bool empty = __nChatCount == 0;
    // Skips the redraw when the screen already matches. With 3 chats, the labels hidden and the
    // list visible, nothing happens; when the count drops to 0, empty becomes true while the
    // labels are still hidden, so both sides are switched.
    if (__pList == nullptr || (empty == IsEmptyStateShown() && __pList->GetShowState() == !empty)) return;
    for (Label* label : {__pEmptyBackground, __pEmptyPicture, __pEmptyText}) label->SetShowState(empty);
    __pList->SetShowState(!empty);
    RequestRedraw();
}

void ChatListView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    // PlaceEmptyState uses the labels without a null check, so an orientation change during
    // construction has to stop here.
    if (!__bInitialized) return;
    // The rows are as wide as the client area: they are made again for it.
    if (__pList) {
        __pList->SetBounds(GetClientRect());
        __pList->UpdateList();
    }
    PlaceEmptyState();
    Draw();
    Show();
}

// --- reloading and the tab ---

void ChatListView::ReInitialize(IList* args) {
    // The list belongs to this method and is freed even when the form is not ready yet. ReloadList
    // passes null.
    DeleteArgs(args);
    if (!__bInitialized) return;
    SetLeftButton(__pDbManager && __pDbManager->GetBuddyCount() != 0);
    LoadChatList();
    // Runs after the load, whose count it reads, and __pList is certain to exist here because
    // __bInitialized was checked.
    SwitchChatListAndEmptyImg();
    __pList->UpdateList();
    QMRSystemUtil::RefreshFooterBadge(String());
}

void ChatListView::ReloadList() {
    ReInitialize(nullptr);
    Draw();
    Show();
}

void ChatListView::PressedTab() {
    SetTabKey(1);
    Draw();
    Show();
    QMRSystemUtil::RefreshFooterBadge(String());
    ReloadList();
}

// --- actions and events ---

void ChatListView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case ACTION_MORE:
        ShowNewChatMenu();
        break;
    case ACTION_SETTINGS:
        OpenSettings();
        break;
    case ACTION_GROUP_CHAT:
    case ACTION_BROADCAST: {
        auto* buddies = new BuddiesView();
        // The picking mode is set before the form is pushed: group chat and broadcast share one
        // view and differ only in this value.
        buddies->Start(actionId == ACTION_GROUP_CHAT ? MODE_PICK_GROUP : MODE_PICK_BROADCAST);
        PushForm(buddies);
        break;
    }
    default:
        break;
    }
    // Actions handled above are passed on to the base class as well.
    ChatBase::OnActionPerformed(source, actionId);
}

void ChatListView::ShowNewChatMenu() {
    // Built on first use and kept for later presses; OnTerminating deletes it.
    if (__pNewChatMenu == nullptr) {
        __pNewChatMenu = new ContextMenu();
        __pNewChatMenu->Construct(Qel::Graphics::Point(42, 95), CONTEXT_MENU_STYLE_LIST);
        __pNewChatMenu->AddItem(GetString(String("IDS_COMMON_GROUPCHAT")), ACTION_GROUP_CHAT);
        __pNewChatMenu->AddItem(GetString(String("IDS_CAHTLIST_MORE_BTN_BROAD_CHAT")), ACTION_BROADCAST);
        // The menu keeps the platform's menu colours, as the other menus
        // do: white items on the context-menu orange read at 2.2:1.
        __pNewChatMenu->SetName(String("IDC_NEW_CHAT_MENU"));
        __pNewChatMenu->AddActionEventListener(*this);
    }
    __pNewChatMenu->SetShowState(true);
    __pNewChatMenu->Show();
}

void ChatListView::OnUserEventReceivedN(Qel::Base::RequestId requestId, IList* args) {
    // The handlers only read args, which are freed once after the switch. A handler must therefore
    // not free or keep them.
    switch (requestId) {
    case EVENT_PUSH:
    case EVENT_NICKNAMES:
        ReloadList();
        break;
    case ChatManager::EVENT_ROOM_CLOSED:
        ChatLeft(args);
        break;
    // Both events carry the same two integers and end the same way, with the block window deleted
    // and the list loaded again.
    case EVENT_BLOCKED:
    case EVENT_SELECTED:
        BuddiesBlocked(args);
        break;
    default:
        break;
    }
    DeleteArgs(args);
}

void ChatListView::ChatLeft(IList* args) {
    // The waiting animation and the manager go first, so that neither outlives the request,
    // whether the leave worked or not.
    if (__pWaiting) __pWaiting->AnimationRemove();
    ReleaseChatManager();
    int chatNo = 0, status = 0;
    // Expects the chat number and then the status. A missing value counts as a failure just like a
    // negative status, and the list is then not reloaded. The unknown outcome gets an OK button,
    // while a plain failure shows a timed notice.
    if (!IntArg(args, 0, chatNo) || !IntArg(args, 1, status) || status < 0) {
        // A leave the server got but did not answer may have ended the
        // room there: it stays here, to be deleted again.
        const bool unknown = status == ChatManager::ROOM_CLOSE_UNKNOWN;
        ErrorMessageBox(GetString(String(unknown ? "IDS_CHATTING_DELETE_CHAT_UNKNOWN" : "IDS_CHATTING_DELETE_CHAT_FAILED")),
                        unknown);
        return;
    }
    ReloadList();
}

void ChatListView::BuddiesBlocked(IList* args) {
    delete __pBlock;
    __pBlock = nullptr;
    int done = 0, history = 0;
    // Both integers must be present, otherwise the list stays as it is; the window has been
    // deleted by then in either case.
    if (!IntArg(args, 0, done) || !IntArg(args, 1, history)) return;
    if (done == 1) BuddiesView::checkMoveTab = 1;
    ReloadList();
}

void ChatListView::ReleaseChatManager() {
    if (__pChatManager == nullptr) return;
    // Uninitialize comes before the delete, and the pointer is cleared so that repeated calls, as
    // from ChatLeft and then OnTerminating, do nothing more.
    __pChatManager->Uninitialize();
    delete __pChatManager;
    __pChatManager = nullptr;
}

bool ChatListView::ClosedChatRoom(int chatNo, int chatType) {
    // One manager is held at a time, so an earlier one is released before the new one is made.
    // False means that the manager could not start and no exit was requested. True means only that
    // the request was made: the result comes later as EVENT_ROOM_CLOSED, and ChatLeft then
    // releases the manager.
    ReleaseChatManager();
    __pChatManager = new ChatManager();
    if (__pChatManager->Initialize(this) != 0) {
        ReleaseChatManager();
        return false;
    }
    __pChatManager->ExitChatRoom(chatNo, chatType);
    return true;
}
