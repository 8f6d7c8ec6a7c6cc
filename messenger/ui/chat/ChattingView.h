#pragma once
// The chat room: the form on which the user reads and writes the messages
// of one chat (one-to-one, group or broadcast). It owns its chat-server
// client (ChatManagerAdapter), its media side (ChatMeidaManager with the
// room's file store) and its store side (ChatDBAdapter); it shows the
// history as bubbles with date separators and bar lines (the newest page at
// opening, older pages as the list is scrolled to its top), follows every
// message's state (sending, sent with its unread count, read, failed, in
// transfer), and hands what the user does to the client, the file store,
// the menus and the other chat forms. Everything reports back to it on the
// main thread: the client and the file store by user events, the menus by
// user events carrying themselves, the pickers by direct calls.
//
// Open it with one of the two Init calls, then push it; a failed Init
// leaves it unusable and the caller deletes it.

#include <map>
#include <memory>

#include "ChatBase.h"
#include "ChatDBAdapter.h"
#include "ChatManagerAdapter.h"
#include "ChatMeidaManager.h"
#include "IParloTaskListener.h"
#include "Qel/App/IAppControlEventListener.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"

class ArrayListBean;
class ChatAnimationPopup;
class ChatBlockBuddy;
class ChatMessageInfoBean;
class ChatResourceManager;
class ChatRoomInfo;
class ParloTaskManager;
class ThumbnailRemake;
class QMRChatMessageEmoticons;
class QMRChatMessagePopup;
namespace Qel { namespace Graphics { class Bitmap; class EnrichedText; } }
namespace Qel { namespace Ui { namespace Controls {
class Button;
class ContextMenu;
class CustomItem;
class Label;
class Panel;
}}}

class ChattingView : public ChatBase,
                     public ChatMeidaManager,
                     public ChatManagerAdapter,
                     public ChatDBAdapter,
                     public Qel::Ui::ITouchEventListener,
                     public Qel::Ui::IKeypadEventListener,
                     public Qel::Ui::Controls::IExpandableEditAreaEventListener,
                     public IParloTaskListener,
                     public Qel::Ui::Controls::IListViewItemProvider,
                     public Qel::Ui::Controls::IListViewItemEventListener,
                     public Qel::Base::Runtime::ITimerEventListener,
                     public Qel::App::IAppControlEventListener,
                     public Qel::Ui::IUiLinkEventListener,
                     public Qel::Ui::ITextEventListener,
                     public Qel::Ui::Controls::IScrollEventListener {
public:
    using String = Qel::Base::String;
    // List elements of a message row.
    enum Element {
        ELEMENT_BLANK = 7420, ELEMENT_PICTURE = 7421, ELEMENT_BUBBLE = 7422, ELEMENT_BAR_BG = 7423,
        ELEMENT_BAR_TEXT = 7424, ELEMENT_TEXT = 7425, ELEMENT_NAME_BG = 7428, ELEMENT_TIME = 7429,
        ELEMENT_SENDING = 7431, ELEMENT_NAME = 7435, ELEMENT_STATE = 7436, ELEMENT_CANCEL = 7437,
        ELEMENT_PROGRESS = 7439, ELEMENT_PROGRESS_BG = 7440, ELEMENT_RETRY = 7483,
    };
    // Actions of the room's controls and menus.
    enum Action {
        ACTION_HEADER = -1, ACTION_INVITED = 7401, ACTION_SEND = 7411, ACTION_EMOTICON = 7412,
        ACTION_MORE_INVITE = 7441, ACTION_MORE_DELETE_CHAT = 7442, ACTION_MORE_DELETE = 7443,
        ACTION_MORE_BLOCK = 7446, ACTION_MORE_INSERT = 7450, ACTION_MESSAGE_DELETE = 7451,
        ACTION_MESSAGE_COPY = 7456,
    };
    // User events from the voice recorder, the block form, the buddy
    // selection, the map form, the file store and the menus.
    enum Event {
        EVENT_PUSH = 4352, EVENT_RECORDED = 4593, EVENT_BLOCKED = 7102, EVENT_SELECTED = 7331, EVENT_LOCATION = 7464,
        EVENT_UPLOADED = 7471, EVENT_DOWNLOADED = 7472, EVENT_RENUMBERED = 7561, EVENT_POPUP_CLOSED = 7661,
        EVENT_POPUP_RESULT = 7664, EVENT_PROGRESS = 181818, EVENT_MAP_PICTURE = 181819, EVENT_OPEN_FILE = 181820,
        EVENT_THUMBNAIL = 181821, EVENT_FILE_SAVED = 181822,
        // The room's own: rows that arrived are drawn once the arrivals
        // already posted have been added.
        EVENT_DRAW_ARRIVED = 181830,
        // The rows loaded at the opening ask for the pictures they lack.
        EVENT_FETCH_MISSING = 181831,
    };
    static constexpr int INPUT_LIMIT = 2000, PANEL_HEIGHT = 72, DAY_MS = 86400000;
    static constexpr int SMS_LIMIT = 80, MMS_TEXT_LIMIT = 1000, MMS_FILE_LIMIT = 302079;
    static constexpr int BOX_MS = 3000, GPS_BOX_MS = 4000;
    static constexpr int BUBBLE_TEXT_WIDTH = 240, BUBBLE_TEXT_HEIGHT = 510;
    // Stored messages loaded at a time, and how near the list's top (in
    // rows) a stop of the scroll brings in the next older page.
    static constexpr int HISTORY_PAGE = 50, OLDER_PAGE_ROWS = 5;

    ChattingView();
    ~ChattingView() override;

    // A room of the type for the participants (buddy numbers joined by ","),
    // made by the chat client; E_FAILURE when it cannot be opened.
    result Init(int chatType, const String& participants);
    // The existing room; E_FAILURE when it cannot be opened.
    result Init(int chatNo);
    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    result OnInitializing() override;
    result OnTerminating() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // The hardware back key leaves the room as the header's back button
    // does (a popup or the keypad over the room takes the key first).
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    void SetCheckInvalidUser(bool check) { __bCheckInvalidUser = check; }
    bool GetCheckInvalidUser() const { return __bCheckInvalidUser; }

    // --- header and room ---
    // Mode 0 connecting (with the header's animation), else the room's
    // name; stopAnimation stops the animation first, textOnly keeps the
    // header and replaces its texts.
    void UpdateChatTitle(int mode, bool stopAnimation, bool textOnly);
    void SetTitleLoading(bool loading);
    void UpdateChatRoomInfo(bool redraw);
    void SetBackGroundLabel(bool create, bool portrait);
    // The background again when the client area changed its size.
    void FitBackground();
    void SetRightBtn(bool badge);
    // True when a one-to-one room must not be entered (its buddy is blocked).
    bool NotiBlockBuddy();
    void PreLeaveChat();
    void PreDeleteNetworkElement();

    // --- message list ---
    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void CreatChatList();
    void GetChatHistory();
    result GetArrayMessageInfo(int chatNo);
    ArrayListBean* CreateMessageBeanArrayN(ArrayListBean* rows);
    // Prepends up to count stored messages older than the oldest shown
    // (every one that is left for a count of -1), the list kept on the
    // rows it showed; the number of messages added.
    int LoadOlderMessages(int count);
    // Whether older stored messages are still to be loaded.
    bool HasOlderMessages() const { return __bOlderLeft; }
    void InitMsgHash(ArrayListBean* messages);
    void SetMsgHash(int msgNo, int row);
    int GetMsgHashFromIndex(int msgNo) const;
    void RemoveMsgHashFromIndex(int msgNo);
    void RefreshList(int row, Qel::Ui::Controls::ListRefreshType type, bool scroll);
    void UpdateList(bool scrollToEnd, bool redraw);
    void ReceiveChatMessage(int chatNo, int msgNo);
    // The thumbnail of a received picture or the map picture of a location
    // whose row lacks it, asked for by itself as the row is loaded: one an
    // outage made miss while the room was last open, or that arrived while
    // it was closed. The media store asks each once while it is queued.
    void FetchMissingPicture(const ChatMessageInfoBean* bean);
    // The same for every row loaded (once the room has opened).
    void FetchMissingPictures();
    // Posts the one drawing of the rows that arrived (unless posted already).
    void DrawArrivedLater();
    void DrawArrived();
    void UserChanged(int chatNo, const String& user, int change, const String& name, const Qel::Base::DateTime& time);
    void ChangeParticipantBar(const String& user, BarType type, const String& name, const Qel::Base::DateTime& time);
    void AddParticipantBar(const String& names, bool refresh, BarType type);
    void AddDateIndicator(const Qel::Base::DateTime& time);
    void InsertDateIndicator(const Qel::Base::DateTime& time);
    // The local midnight that begins the day of the time, in ticks.
    static long long GetDateBarTimeTick(const Qel::Base::DateTime& time);
    static ChatMessageInfoBean* GetDateBarDataBean(const Qel::Base::DateTime& time);
    result DeleteOneMessage(int row, bool update, bool deleteThumbnail);
    void SetLastMessage();
    Qel::Ui::Controls::CustomItem* SetListViewItem(const ChatMessageInfoBean& bean);
    // The message font size of the setting's index 0-4; 0 for another.
    static int GetBubbleFontSize(int index);
    // The width a bubble's text takes for its widest line w: 245 from 241
    // on, 27 below 23, else w + 5.
    static int BubbleTextWidth(int widest);
    bool CheckMessageMaxHeight(const String& text);
    // The sending frame picture of the frame (0-8 their own, else the last).
    static Qel::Graphics::Bitmap* GetLoadingImage(int frame);
    // The chat resource picture of the index stretched (nine-patch) to the
    // size, new; null when it cannot be loaded.
    static Qel::Graphics::Bitmap* StretchedResourceN(int index, const Qel::Graphics::Dimension& size);

    // --- sending and states ---
    // Stores the message and shows it as a row; false (with the low-storage
    // box, or the store's failure said) when the store refused it.
    // keptMsgId: the message sends an earlier one again with its id.
    bool AddMessage(int kind, int mediaType, const String& content, const String& thumbnailPath,
                    long long keptMsgId = 0);
    // Tells why the store refused what the user gave: low storage, or
    // nothing stored.
    static void StoreRefused(result r);
    // A room that cannot be made or read says so (a full store, or the
    // start failure); answers the failure.
    static result OpenFailed(result r);
    void SendingStatus(int chatNo, int msgNo, int error);
    void ReceiversAnswer(int chatNo, int msgNo, int unansweredCount);
    void ChangeMessageStatus(int row, int status, bool redraw);
    void InitSendingHash();
    void SetSendingHash(int msgNo, int row);
    void RemoveSendingHash(int msgNo);
    int GetCountSendingHash() const { return static_cast<int>(__sendingIndex.size()); }
    void ReInitialzeSendingHash();
    void DeleteSendingHash();
    void UpdateSendingHash();
    void SetHash(int msgNo, int row, bool);
    void RemoveHash(int msgNo, bool = false);
    void UpLoadFileCompleted(int msgNo, int row, const String& url);
    void UpdateThumbnailImage(const String& thumbnailPath, int msgNo);
    // The thumbnail of a picture the user sent, shown in its row; one the
    // full storage refused is told and made again once there is room.
    void MakeThumbnail(const String& picture, int msgNo);
    // Makes the missing thumbnails of the loaded rows' sent pictures: false
    // when the storage still refuses one.
    bool MakeMissingThumbnails();
    void SendEventChangedMsgId(int row, int oldMsgNo, int newMsgNo);
    void ReSendMessage(int row);
    void SendViaMessage(int row, const String& buddyNos);
    void SetClipBoard(int row);
    void CancelTransfer(int row);

    // --- input, actions and menus ---
    void DrawSearchLableDraw();
    void ReDrawInputPanel(bool redraw);
    void ResizeInputPanel();
    void UpdateTextCountLabel(bool redraw);
    void ChangeSendButton();
    void SetInputDisable();
    void SetEmotiText(const String& code);
    void ChatMessageMoreContextMenu();
    void SelectedMessageContextMenu(const Qel::Graphics::Point& at, int row);
    void ProcessPopupReturn(Qel::Base::Collection::IList* args);
    // A picked file to send (the pickers call this directly).
    void AddMultiMediaFile(const String& path);
    void MoveToProfileForm(int buddyNo);
    // Starts the block form for one buddy, kept in the room's block-form
    // field so that its answer deletes exactly it.
    void StartBlockBuddy(int buddyNo);
    void ExecuteMediaFile(int row);
    void ExecuteImageFile(int row);
    void ExecuteGpsTag(int row);
    void PushFormToTextViewer(const String& text);
    // A box with an empty title: with OK and no time-out, or none closing
    // itself after three seconds.
    static void ErrorMessageBox(const String& text, bool withButton);
    // The invitation list the buddies tab fills before ACTION_INVITED.
    void SetInviteList(const String& buddyNos) { __inviteList = buddyNos; }

    // --- listeners ---
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewItemLongPressed(Qel::Ui::Controls::ListView&, int, int, bool& invoke) override { invoke = false; }
    void OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& at,
                        const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchLongPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& at,
                            const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Qel::Graphics::Point& at,
                         const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchMoved(const Qel::Ui::Control& source, const Qel::Graphics::Point& at,
                      const Qel::Ui::TouchEventInfo& info) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnForegroundTask(long id, Qel::Base::Collection::IList* args) override;
    void OnBackgroundTask() override;
    void OnAppControlCompleted(const String& appControlId, const String& operationId,
                               const Qel::Base::Collection::IList* results) override;
    void OnLinkClicked(const Qel::Ui::Control& source, const String& text, Qel::Ui::LinkType linkType,
                       const String& link) override;
    void OnExpandableEditAreaLineAdded(Qel::Ui::Controls::ExpandableEditArea& source, int lines) override;
    void OnExpandableEditAreaLineRemoved(Qel::Ui::Controls::ExpandableEditArea& source, int lines) override;
    void OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction) override {}
    void OnKeypadClosed(Qel::Ui::Control& source) override;
    void OnKeypadOpened(Qel::Ui::Control& source) override;
    void OnKeypadWillOpen(Qel::Ui::Control&) override {}
    // The keypad turned with the screen: the input goes above it again.
    void OnKeypadBoundsChanged(Qel::Ui::Control& source) override;
    void OnScrollEndReached(Qel::Ui::Control& source, Qel::Ui::Controls::ScrollEndEvent type) override;
    void OnScrollStopped(Qel::Ui::Control& source) override;

    // --- views for the tests and the forms the room opens ---
    ChatRoomInfo* GetRoom() const { return __pRoom; }
    int GetChatNo() const;
    int GetChatType() const;
    ArrayListBean* GetMessages() const { return __pMessages; }
    ChatMessageInfoBean* GetMessageAt(int row) const;
    Qel::Ui::Controls::ListView* GetList() const { return __pList; }
    Qel::Ui::Controls::ExpandableEditArea* GetInput() const { return __pInput; }
    Qel::Ui::Controls::Panel* GetInputPanel() const { return __pInputPanel; }
    Qel::Ui::Controls::Button* GetSendButton() const { return __pSendButton; }
    Qel::Ui::Controls::Label* GetCountLabel() const { return __pCountLabel; }
    Qel::Ui::Controls::ContextMenu* GetMoreMenu() const { return __pMoreMenu; }
    Qel::Ui::Controls::ContextMenu* GetMessageMenu() const { return __pMessageMenu; }
    QMRChatMessagePopup* GetPopup() const { return __pPopup; }
    bool IsInputEnabled() const { return __bInputEnabled; }
    bool IsInForeground() const { return __bForeground; }
    int GetAnimationFrame() const { return __nAnimationFrame; }
    long long GetLastDateTick() const { return __lastDateTick; }
    bool IsTerminated() const { return __bTerminated; }
    bool IsSending(int msgNo) const { return __sendingIndex.count(msgNo) != 0; }
    const String& GetHeaderTitle() const { return __headerTitle; }
    const String& GetHeaderDescription() const { return __headerDescription; }

private:
    bool IsPortrait() const;
    void DrawShow();
    void DeleteMoreMenu();
    void DeleteMessageMenu();
    void DeletePopup();
    void LeaveToChatList();
    void OpenPopup(int kind);
    void AppendBean(ChatMessageInfoBean* bean);
    // The newest page of the chat's stored rows (with keepLoaded, from the
    // oldest loaded on); null when the load fails. Notes the oldest of them
    // and whether older ones are left.
    ArrayListBean* LoadNewestRows(int chatNo, bool keepLoaded);
    // Notes the first of the rows as the oldest loaded; answers the rows.
    ArrayListBean* NoteOldest(ArrayListBean* rows);
    // The next older page when the list shows its first rows.
    void LoadOlderNearTop();
    void ReplaceBean(int row, ChatMessageInfoBean* bean);
    // Header texts of the room for the mode (as UpdateChatTitle shows them).
    void HeaderTexts(String& title, String& description) const;
    // One transfer event of the file store.
    void OnTransferEvent(int id, Qel::Base::Collection::IList& args);
    void OnRoomClosed(Qel::Base::Collection::IList* args);
    void OnPushed(Qel::Base::Collection::IList& args);
    void OnBlockDone(int done, int historyDeleted);
    void Invite();
    void BlockBuddies();
    void DeleteChat();
    void OpenDeleteForm();
    void SendText();
    void OpenEmoticonPicker();
    void OpenBuddyProfile(int buddyNo, bool isBuddy);
    // Item parts.
    void SetIndicatorItem(Qel::Ui::Controls::CustomItem& item, const String& text, int width);
    Qel::Ui::Controls::CustomItem* MessageItem(const ChatMessageInfoBean& bean, int width);
    Qel::Graphics::Bitmap* ImageMaxScaringN(int mediaType, const String& thumbnailPath);
    Qel::Graphics::Bitmap* MergeImageToImage(Qel::Graphics::Bitmap& picture, int mediaType, bool received);
    static Qel::Graphics::Bitmap* MergeTextToImage(const String& text, const Qel::Graphics::Color& colour, int size);
    Qel::Graphics::Dimension GetChatMessageMaxWidth(Qel::Graphics::EnrichedText& text, bool clamp);
    void SetStatusSent(Qel::Ui::Controls::CustomItem& item, int count, int timeLeft, int timeTop);
    void SetStatusFailed(Qel::Ui::Controls::CustomItem& item, bool received, const Qel::Graphics::Rectangle& bubble,
                         int timeRight);
    void SetStatusFileSending(Qel::Ui::Controls::CustomItem& item, const ChatMessageInfoBean& bean,
                              const Qel::Graphics::Rectangle& bubble);

    Qel::Ui::Controls::ExpandableEditArea* __pInput = nullptr;
    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Ui::Controls::Label* __pInputBackground = nullptr;
    Qel::Ui::Controls::Label* __pBackground = nullptr;
    Qel::Ui::Controls::Label* __pCountLabel = nullptr;
    Qel::Ui::Controls::Button* __pSendButton = nullptr;
    Qel::Ui::Controls::Button* __pEmoticonButton = nullptr;
    Qel::Ui::Controls::Panel* __pInputPanel = nullptr;
    Qel::Base::Runtime::Timer* __pSendingTimer = nullptr;
    std::unique_ptr<ThumbnailRemake> __pThumbnailRemake;
    Qel::Ui::Controls::ContextMenu* __pMoreMenu = nullptr;
    Qel::Ui::Controls::ContextMenu* __pMessageMenu = nullptr;
    std::map<int, int> __messageIndex;   // message number -> row
    std::map<int, int> __sendingIndex;   // message number -> row, messages awaiting the client
    String __inviteList;
    QMRChatMessageEmoticons* __pEmoticons = nullptr;
    ChatAnimationPopup* __pWaitingPopup = nullptr;
    ArrayListBean* __pHistoryRows = nullptr;
    ArrayListBean* __pMessages = nullptr;
    ChatBlockBuddy* __pBlockForm = nullptr;
    ChatRoomInfo* __pRoom = nullptr;
    ParloTaskManager* __pTaskManager = nullptr;
    ChatResourceManager* __pResources = nullptr;
    int __nSelectedRow = -1;
    int __nAnimationFrame = 0;
    int __nTransferMsgNo = 0;
    int __nTransferPercent = 0;
    bool __bInputEnabled = true;
    bool __bDrawPending = false;   // EVENT_DRAW_ARRIVED posted, not handled yet
    bool __bForeground = true;
    bool __bKeypadOpen = false;
    bool __bCheckInvalidUser = false;
    QMRChatMessagePopup* __pPopup = nullptr;
    bool __bBadge = false;
    double __latitude = 0, __longitude = 0;
    long long __lastDateTick = 0;
    int __nOldestLoadedMsgNo = 0;   // the oldest stored message loaded; 0 before any
    bool __bOlderLeft = false;      // stored messages older than it are left
    bool __bListPressed = false;    // a finger is on the message list
    bool __bLoadingOlder = false;
    bool __bTouchMoved = false;
    bool __bTerminated = false;
    bool __bDeleteFormOpen = false;
    String __headerTitle, __headerDescription;
};
