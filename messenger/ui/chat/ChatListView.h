#pragma once
// The chats tab, named "CHAT": every chat of the store, newest activity
// first, with its picture, title, member count, a preview of the last
// message, its time and an unread badge. A row opens its chat room (its
// picture, in a one-to-one chat, the buddy's profile); the row's swipe menu
// deletes the chat through the chat server, blocks its participants or
// renames it; the header starts a group chat or a broadcast and opens the
// settings. With no chats an empty-state picture stands in for the list.

#include "ChatBase.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Ui/Controls/ListView.h"

class ArrayListBean;
class ChatAnimationPopup;
class ChatBlockBuddy;
class ChatListInfoBean;
class ChatManager;
class DbManager;
class QMRChatMessageEmoticons;
namespace Qel { namespace Ui { namespace Controls { class ContextMenu; class CustomItem; class Label; class ListContextItem; } } }

class ChatListView : public ChatBase,
                     public Qel::Ui::Controls::IListViewItemProvider,
                     public Qel::Ui::Controls::IListViewItemEventListener {
public:
    // Indicator, header and footer.
    static constexpr unsigned long FORM_STYLE = 12290;
    static constexpr int ROW_HEIGHT = 72;
    static constexpr int ELEMENT_PICTURE = 7211, ELEMENT_TITLE = 7212, ELEMENT_PREVIEW = 7213, ELEMENT_TIME = 7214,
                         ELEMENT_BADGE = 7215, ELEMENT_COUNT = 7218, ELEMENT_QUOTE = 7219;
    static constexpr int CONTEXT_DELETE = 7261, CONTEXT_BLOCK = 7263, CONTEXT_EDIT_TITLE = 7264;
    static constexpr int ACTION_GROUP_CHAT = 7221, ACTION_BROADCAST = 7222;
    // The buddies tab's pickers of a group chat and of broadcast recipients.
    static constexpr int MODE_PICK_GROUP = 690, MODE_PICK_BROADCAST = 691;
    // How the buddy profile knows it was opened from here.
    static constexpr int PROFILE_OPENER = 2501;
    static constexpr long EVENT_PUSH = 4352, EVENT_NICKNAMES = 104, EVENT_BLOCKED = 7102, EVENT_SELECTED = 7331;
    static constexpr unsigned long NOTICE_MS = 3000;
    static constexpr int BADGE_HEIGHT = 25, BADGE_FONT = 20;

    ChatListView();
    ~ChatListView() override;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void PressedTab() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    int GetItemCount() override { return __nChatCount; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int itemId,
                                           Qel::Ui::Controls::ListContextItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // Asks a new chat manager to leave the chat; false when none could be
    // started. The answer comes as user event 4105.
    bool ClosedChatRoom(int chatNo, int chatType);
    // "/chat/" + name from the resources, as it is or stretched as a nine-patch.
    static Qel::Graphics::Bitmap* GetBitmapN(const Qel::Base::String& name);
    static Qel::Graphics::Bitmap* GetNinePatchedBitmapN(const Qel::Base::String& name,
                                                        const Qel::Graphics::Dimension& size);
    ChatListInfoBean* GetItemFromIndex(int index) const;
    // A box without title and buttons that closes itself after 3000 ms.
    // A notice that closes by itself, or a box closed by its OK.
    static void ErrorMessageBox(const Qel::Base::String& text, bool withButton = false);

    // The preview of a chat's last message: an opening quote, the sender
    // part and the message with its media keyword as a label; empty when
    // there is no last message.
    static Qel::Base::String GetLastMsg(int chatType, const Qel::Base::String& senderName,
                                        const Qel::Base::String& lastMessage, bool received);
    // "photo", "video", "voice", "map", "contact" and "calendar" (any case)
    // as their labels; other texts unchanged.
    static Qel::Base::String ConvertMediaTypeText(const Qel::Base::String& message);
    // The count, "+99" above 99.
    static Qel::Base::String GetStringFromCounter(int count);
    // The unread badge: the count in white over the badge background; a
    // new bitmap (null without the background).
    Qel::Graphics::Bitmap* MakeUnReadElement(int count) const;

    Qel::Ui::Controls::ListView* GetList() const { return __pList; }
    Qel::Ui::Controls::Label* GetEmptyText() const { return __pEmptyText; }
    Qel::Ui::Controls::ContextMenu* GetNewChatMenu() const { return __pNewChatMenu; }
    ChatAnimationPopup* GetWaitingPopup() const { return __pWaiting; }
    ChatBlockBuddy* GetBlockBuddy() const { return __pBlock; }
    bool IsEmptyStateShown() const;

private:
    enum Picture {
        PIC_DELETE, PIC_DELETE_PRESSED, PIC_BLOCK, PIC_BLOCK_PRESSED, PIC_BLOCK_DIMMED, PIC_EDIT, PIC_EDIT_PRESSED,
        PIC_ONE_TO_ONE, PIC_GROUP, PIC_BROADCAST, PIC_BADGE, PIC_COUNT
    };

    void LoadBitmaps();
    void DeleteBitmaps();
    void LoadChatList();
    void SetEmptyChatListImg();
    void PlaceEmptyState();
    void SwitchChatListAndEmptyImg();
    void ReloadList();
    Qel::Ui::Controls::ListContextItem* MakeContextItem(const ChatListInfoBean& chat);
    // The preview and its closing quote, ending before right (the time's text).
    void AddPreview(Qel::Ui::Controls::CustomItem& row, const ChatListInfoBean& chat, int right) const;
    void AskDeleteChat(const ChatListInfoBean& chat);
    void BlockChatBuddies(const ChatListInfoBean& chat);
    void ShowNewChatMenu();
    void OpenChatRoom(const ChatListInfoBean& chat);
    void OpenProfile(const ChatListInfoBean& chat);
    void ChatLeft(Qel::Base::Collection::IList* args);
    void BuddiesBlocked(Qel::Base::Collection::IList* args);
    void ReleaseChatManager();

    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Ui::Controls::Label* __pEmptyBackground = nullptr;
    Qel::Ui::Controls::Label* __pEmptyPicture = nullptr;
    Qel::Ui::Controls::Label* __pEmptyText = nullptr;
    Qel::Base::Collection::HashMap* __pContextItems = nullptr;
    DbManager* __pDbManager = nullptr;
    ChatManager* __pChatManager = nullptr;
    ArrayListBean* __pChatList = nullptr;
    QMRChatMessageEmoticons* __pEmoticons = nullptr;
    Qel::Ui::Controls::ContextMenu* __pNewChatMenu = nullptr;
    int __nChatCount = 0;
    bool __bInitialized = false;
    bool __bTerminated = false;
    Qel::Base::String __participants;
    ChatAnimationPopup* __pWaiting = nullptr;
    Qel::Graphics::Bitmap* __pBitmaps[PIC_COUNT] = {};
    // The blocking started from a swipe menu, deleted when it reports.
    ChatBlockBuddy* __pBlock = nullptr;
};
