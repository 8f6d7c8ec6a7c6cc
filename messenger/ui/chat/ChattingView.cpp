// The chat room's form: opening and closing a room, its header, background
// and back-button badge, the blocked-buddy notice and the dispatch of every
// user event that reaches it.
#include "ChattingView.h"

#include <memory>

#include "ArrayListBean.h"
#include "ChatAnimationPopup.h"
#include "ChatBlockBuddy.h"
#include "ChatManager.h"
#include "ChatResourceManager.h"
#include "ChatRoomInfo.h"
#include "BuddiesView.h"
#include "FileManager.h"
#include "InitConst.h"
#include "Parlo.h"
#include "ParloTaskManager.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRChatMessagePopup.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/App/Application.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Label.h"
#include "SingleTone.h"
#include "ThumbnailRemake.h"

using Qel::Base::DateTime;
using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::IList;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// The argument at i as T, or null when it is missing or of another type.
template <typename T>
T* Arg(IList* args, int i) {
    // The answer is borrowed: the object still belongs to the list and dies with it in DeleteArgs.
    // A wrong type gives null, so a handler tests each pointer before it uses it.
    return args && i < args->GetCount() ? dynamic_cast<T*>(args->GetAt(i)) : nullptr;
}

// RemoveAll(true) deletes the elements along with the list, so every pointer got through Arg is
// dead afterwards. Null is accepted, which lets a handler pass on an event that came without
// arguments.
void DeleteArgs(IList* args) {
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

// The picture stretched to the size, drawn once as a label stretches it on
// every paint (the same pixels), so the form's background is not scaled
// again at each redraw; null when it cannot be made.
std::unique_ptr<Qel::Graphics::Bitmap> StretchedCopy(const Qel::Graphics::Bitmap& picture, int width, int height) {
    Qel::Graphics::Canvas canvas;
    Rectangle area(0, 0, width, height);
    // The picture is drawn over the whole area, so it is scaled on both axes without keeping its
    // proportions: 480x800 drawn to 720x1000 grows by 1.5 across and 1.25 down.
    if (canvas.Construct(area) != E_SUCCESS || canvas.DrawBitmap(area, picture) != E_SUCCESS) return nullptr;
    auto copy = std::make_unique<Qel::Graphics::Bitmap>();
    if (copy->Construct(canvas, area) != E_SUCCESS) return nullptr;
    return copy;
}

// Gives the label the picture at the label's own size.
void SetFittedBackground(Label& label, const Qel::Graphics::Bitmap& picture, const Rectangle& bounds) {
    std::unique_ptr<Qel::Graphics::Bitmap> fitted;
    // A picture that already has the label's size needs no copy, and fitted stays null for it.
    if (picture.GetWidth() != bounds.width || picture.GetHeight() != bounds.height)
        fitted = StretchedCopy(picture, bounds.width, bounds.height);
    // When the copy could not be made, the label gets the picture as it is, so a failure here
    // costs drawing time and not the background.
    label.SetBackgroundBitmap(fitted ? *fitted : picture);
}

}  // namespace

ChattingView::ChattingView() = default;

ChattingView::~ChattingView() {
    // The form may have been terminated before it is deleted. OnTerminating notes its first run in
    // __bTerminated and returns at once on the second, so the clean-up happens once on either
    // path.
    OnTerminating();
    AutoDelete();
}

// The room is null before Init and again after OnTerminating; both getters answer 0 then. For the
// type, 0 is also the value of a one-to-one room, so it does not tell the two cases apart.
int ChattingView::GetChatNo() const { return __pRoom ? __pRoom->chatNo : 0; }
int ChattingView::GetChatType() const { return __pRoom ? __pRoom->chatType : 0; }

result ChattingView::Init(int chatType, const String& participants) {
    delete __pRoom;
    __pRoom = new ChatRoomInfo();
    __pRoom->chatType = chatType;
    // The client has to be started before MakeChatRoom can use it. From here on, each failure must
    // stop it again before returning.
    if (ChatManagerInitialize(static_cast<Qel::Ui::Control*>(this)) != 0) return OpenFailed(E_FAILURE);
    int chatNo = MakeChatRoom(participants, chatType);
    if (chatNo < 0) {
        // The reason is read before ChatManagerUninitialize, because further calls may replace the
        // last result and a full store would then be told as a plain start failure.
        const result r = GetLastResult();
        ChatManagerUninitialize();
        return OpenFailed(r);
    }
    __pRoom->chatNo = chatNo;
    __pRoom->roomBean = GetChatRoomInfoN(chatNo);
    __pResources = ChatResourceManager::GetInstance();
    // The room may exist by now and still be unreadable. Both pointers are needed later:
    // OnInitializing refuses to run without the bean.
    if (__pRoom->roomBean == nullptr || __pResources == nullptr) {
        const result r = GetLastResult();
        ChatManagerUninitialize();
        return OpenFailed(r);
    }
    return E_SUCCESS;
}

// Whatever comes in, the answer is a failure: E_STORAGE_FULL is passed through and every other
// value, even E_SUCCESS left as the last result, becomes E_FAILURE. Callers can therefore return
// it directly.
result ChattingView::OpenFailed(result r) {
    if (r == E_STORAGE_FULL) {
        StoreRefused(r);
        return r;
    }
    MessageBox box;
    if (box.Construct(QMRSystemUtil::GetStringTableStr(String("IDS_CAHTVIEW_MESSAGE_STATUS")),
                      QMRSystemUtil::GetStringTableStr(String("IDS_CHAT_CHAT_INITIALIZE_FAILED")), MSGBOX_STYLE_NONE,
                      3000) == E_SUCCESS) {
        int answer = 0;
        // The box has no button and closes by its 3000 ms time-out, so the answer carries nothing
        // and is dropped.
        box.ShowAndWait(answer);
    }
    return E_FAILURE;
}

result ChattingView::Init(int chatNo) {
    delete __pRoom;
    __pRoom = new ChatRoomInfo();
    __pRoom->chatNo = chatNo;
    if (ChatManagerInitialize(static_cast<Qel::Ui::Control*>(this)) != 0) return OpenFailed(E_FAILURE);
    __pRoom->roomBean = GetChatRoomInfoN(chatNo);
    __pResources = ChatResourceManager::GetInstance();
    if (__pRoom->roomBean == nullptr || __pResources == nullptr) {
        const result r = GetLastResult();
        ChatManagerUninitialize();
        return OpenFailed(r);
    }
    // The caller gives only the number, so the type comes from the stored room. Until this line
    // chatType has the value the ChatRoomInfo constructor left.
    __pRoom->chatType = __pRoom->roomBean->chatType;
    return E_SUCCESS;
}

bool ChattingView::Initialize() {
    // Indicator and header.
    if (Construct(4098) != E_SUCCESS) return false;
    SetName(String("CHATTING"));
    SetOrientationType();
    AddTouchEventListener(*this);
    SetFormBackEventListener(this);
    return true;
}

result ChattingView::OnInitializing() {
    // Without a successful Init there is no room to show. The check comes before anything is
    // created or registered, so nothing has to be undone.
    if (__pRoom == nullptr || __pRoom->roomBean == nullptr) return E_FAILURE;
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    // The reset is given only the chat number. The bean was loaded earlier, in Init, and it is its
    // unreadCount that goes to EnterChatRoom further down.
    UnreadCountReset(__pRoom->chatNo);
    UpdateChatTitle(1, false, false);
    // The background goes in before the list is created, since controls added later lie above it.
    SetBackGroundLabel(true, IsPortrait());
    DrawSearchLableDraw();
    CreatChatList();
    __pRoom->itemCount = 0;
    DrawShow();
    __pSendingTimer = new Qel::Base::Runtime::Timer();
    __pSendingTimer->Construct(*this);
    // The lambda keeps a bare pointer to this form, so the object must be gone before the form's
    // message data is. OnTerminating resets it ahead of deleting __pMessages.
    __pThumbnailRemake = std::make_unique<ThumbnailRemake>([this] { return MakeMissingThumbnails(); });
    __pEmoticons = QMRChatMessageEmoticons::GetInstance();
    Qel::App::NotificationManager notifications;
    if (notifications.Construct() == E_SUCCESS) notifications.RemoveNotification();
    SetChatRoomNo(__pRoom->chatNo);
    GetChatHistory();
    // A one-to-one room with a blocked buddy shows its history but is not entered. In the other
    // case the invalid-user check is asked for with this one entry and its flag is then cleared.
    if (!NotiBlockBuddy()) {
        EnterChatRoom(__pRoom->chatNo, __pRoom->roomBean->unreadCount, __bCheckInvalidUser);
        __bCheckInvalidUser = false;
    }
    const String draft = TempMessage(__pRoom->chatNo, __pRoom->roomBean->tempMessage);
    if (!draft.IsEmpty() && __pInput) {
        __pInput->SetText(draft);
        __pInput->Draw();
        // The counter and the send button follow the text in the input, so both are updated for
        // the restored draft.
        UpdateTextCountLabel(false);
        ChangeSendButton();
    }
    SetRightBtn(__bBadge);
    __bBadge = true;
    return E_SUCCESS;
}

result ChattingView::OnTerminating() {
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    // The store may have gone before the room (at the application's end).
    GetChatDBInstance();
    DeleteSendingHash();
    if (__pRoom) {
        // The room is left while the client is still running; ChatManagerUninitialize comes
        // further down. Clearing __pRoom then makes the handlers that test it return early.
        LeaveChat(__pRoom->chatNo);
        delete __pRoom;
        __pRoom = nullptr;
    }
    // These controls are only forgotten, not deleted, unlike the menus, lists and popups below,
    // which this form deletes itself.
    __pInput = nullptr;
    __pList = nullptr;
    __pInputBackground = __pBackground = __pCountLabel = nullptr;
    __pSendButton = __pEmoticonButton = nullptr;
    __pInputPanel = nullptr;
    ChatManagerUninitialize();
    DeleteMoreMenu();
    if (__pSendingTimer) {
        // The timer is stopped before it is deleted, as this form is its listener and is being
        // taken down.
        __pSendingTimer->Cancel();
        delete __pSendingTimer;
        __pSendingTimer = nullptr;
    }
    __pThumbnailRemake.reset();
    delete __pMessages;
    __pMessages = nullptr;
    delete __pHistoryRows;
    __pHistoryRows = nullptr;
    DeleteMessageMenu();
    __messageIndex.clear();
    DeletePopup();
    delete __pBlockForm;
    __pBlockForm = nullptr;
    delete __pWaitingPopup;
    __pWaitingPopup = nullptr;
    // As the store, the notifier may have gone first: ask the singleton.
    if (ParloTaskManager* tasks = SingleTone::GetInstance()->__pTaskManager) tasks->RemoveListener(this);
    __pTaskManager = nullptr;
    return E_SUCCESS;
}

void ChattingView::ReInitialize(IList* args) {
    // The arguments are taken over and deleted even if the room is already closed. Callers that
    // still need theirs pass null.
    DeleteArgs(args);
    if (__bTerminated || __pRoom == nullptr) return;
    __bDeleteFormOpen = false;
    __lastDateTick = 0;
    // The room's details are read before its messages, and neither step draws: the callers in this
    // class call DrawShow afterwards.
    UpdateChatRoomInfo(false);
    GetArrayMessageInfo(__pRoom->chatNo);
    UpdateList(__pRoom->itemCount >= 1, false);
}

bool ChattingView::IsPortrait() const {
    Qel::Ui::OrientationStatus status = GetOrientationStatus();
    // Anything but the two landscape states counts as portrait, including a state that is not yet
    // known.
    return status != Qel::Ui::ORIENTATION_STATUS_LANDSCAPE && status != Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

void ChattingView::DrawShow() {
    Draw();
    Show();
}

// --- header ---

namespace {
// The room's names and its member count in the header's description line:
// names too long for it are shortened here, so that the count stays seen.
String NamesWithCount(const String& names, const String& count, int width) {
    constexpr int kDescriptionSize = 24;
    // The width is measured on one line, in a box 2000 wide and 34 high, so that wrapping does not
    // make a long text look narrow.
    auto fits = [&](const String& text) {
        return QMRSystemUtil::GetStringWidth(text, Qel::Graphics::Dimension(2000, kDescriptionSize + 10),
                                             kDescriptionSize) <= width;
    };
    if (fits(names + count)) return names + count;
    String shortened = names;
    // One character is taken off the end per round until the text fits. "Ann, Bob" with " (3)" is
    // tried as "Ann, Bo... (3)", then "Ann, B... (3)". The loop stops at one character, so for a
    // very small width the result may still be too wide.
    while (shortened.GetLength() > 1) {
        shortened.Remove(shortened.GetLength() - 1, 1);
        if (fits(shortened + String("...") + count)) break;
    }
    return shortened + String("...") + count;
}
}  // namespace

void ChattingView::HeaderTexts(String& title, String& description) const {
    // The bean must not be null here; UpdateChatTitle checks that before it calls.
    const ChatRoomInfoBean& room = *__pRoom->roomBean;
    // The header's middle between its two buttons, less a margin.
    const int descriptionWidth = GetWidth() - 2 * 111 - 16;
    String name = room.title.IsEmpty() ? GetString(String("IDS_COMMON_NOBUDDIES")) : room.title;
    // The longest int takes 11 characters, so " (%d)" needs at most 15 bytes with its end mark.
    char count[24];
    switch (__pRoom->chatType) {
    case 0:
        title = name;
        // NOTFOUND is a marker for a missing status message and is shown as an empty line.
        description = room.statusMessage == InitConst::NOTFOUND ? String() : room.statusMessage;
        break;
    case 1:
        title = GetString(String("IDS_COMMON_GROUPCHAT"));
        // A group shows one more than the stored count: 3 participants give " (4)". A broadcast
        // room with the same 3 shows " (3)".
        snprintf(count, sizeof count, " (%d)", room.participantCount + 1);
        // On a form 720 wide the line may take 720 - 222 - 16 = 482, count included.
        description = NamesWithCount(name, String(count), descriptionWidth);
        break;
    // Every type other than 0 and 1 is shown as a broadcast room.
    default:
        title = GetString(String("IDS_CAHTLIST_MORE_BTN_BROAD_CHAT"));
        snprintf(count, sizeof count, " (%d)", room.participantCount);
        description = NamesWithCount(name, String(count), descriptionWidth);
        break;
    }
}

void ChattingView::UpdateChatTitle(int mode, bool stopAnimation, bool textOnly) {
    if (__pRoom == nullptr || __pRoom->roomBean == nullptr) return;
    // While connecting, stopAnimation and textOnly have no effect: the texts are replaced and the
    // animation starts. The texts are also kept in the members, so the getters answer even when
    // there is no header.
    if (mode == 0) {
        __headerTitle = GetString(String("IDS_CHATVIEW_NETWORK_CONNECT"));
        __headerDescription = String();
        if (Qel::Ui::Controls::Header* header = GetHeader()) {
            header->SetTitleText(__headerTitle);
            header->SetDescriptionText(String());
        }
        PlayTitleAni();
        return;
    }
    if (stopAnimation) StopTitleAni();
    HeaderTexts(__headerTitle, __headerDescription);
    if (textOnly) {
        if (Qel::Ui::Controls::Header* header = GetHeader()) {
            header->SetTitleText(__headerTitle);
            header->SetDescriptionText(__headerDescription);
        }
    } else {
        SetHeaderStyle(HEADER_CHAT_ROOM, __headerTitle, __headerDescription);
    }
}

void ChattingView::SetTitleLoading(bool loading) {
    // This flag does more than describe the header: OnPushed reads it and does not reload the room
    // while it is false.
    __bInputEnabled = !loading;
    if (__pSendButton) {
        // The end of loading does not enable the button by itself; there must also be text to
        // send. The button is redrawn only if its state changes.
        bool enable = !loading && __pInput && __pInput->GetTextLength() > 0;
        if (__pSendButton->IsEnabled() != enable) {
            __pSendButton->SetEnabled(enable);
            __pSendButton->Draw();
        }
    }
    // Loading calls mode 0, which starts the animation; the end of loading calls mode 1 with
    // stopAnimation set, so the two calls must come in pairs.
    UpdateChatTitle(loading ? 0 : 1, !loading, true);
    DrawShow();
}

void ChattingView::UpdateChatRoomInfo(bool redraw) {
    if (__pRoom == nullptr) return;
    if (ChatRoomInfoBean* bean = GetChatRoomInfoN(__pRoom->chatNo)) {
        // The old bean is deleted only once a new one has been read. If the read fails, the room
        // keeps its last known details and roomBean stays usable.
        delete __pRoom->roomBean;
        __pRoom->roomBean = bean;
        UpdateChatTitle(1, false, true);
    }
    if (redraw) DrawShow();
}

void ChattingView::SetBackGroundLabel(bool create, bool portrait) {
    Qel::Graphics::Bitmap* picture =
        portrait ? ChatResourceManager::SetChatViewBgImage(InitConst::CHANGE_SKINPATH, false)
                 : ChatResourceManager::SetChatViewBgImage_Land(InitConst::CHANGE_SKINPATH_LAND, false);
    // Behind the list and the input, within the client area (smaller while
    // the keypad is open).
    const Rectangle area = GetClientRect();
    // The label starts at 0,0 and takes only the size of the client area, because its position
    // counts from that area's corner.
    Rectangle bounds(0, 0, area.width, area.height);
    if (create) {
        __pBackground = new Label();
        __pBackground->Construct(bounds, String());
        __pBackground->SetName(String("BGLabel"));
        if (picture) SetFittedBackground(*__pBackground, *picture, bounds);
        AddControl(*__pBackground);
    } else if (__pBackground) {
        // If no picture could be loaded, the label keeps the one it has and only its bounds
        // change.
        if (picture) SetFittedBackground(*__pBackground, *picture, bounds);
        __pBackground->SetBounds(bounds);
    }
}

// The argument is not used: the badge is set from the unread count of all rooms, read anew at each
// call.
void ChattingView::SetRightBtn(bool) { SetRightBtnBadge(GetAllUnreadCount()); }

bool ChattingView::NotiBlockBuddy() {
    String names = GetBlockBuddyName(__pRoom->chatNo);
    if (names.IsEmpty()) return false;
    bool oneToOne = __pRoom->chatType == 0;
    SetInputDisable();
    String format = GetString(String(oneToOne ? "IDS_UNABLE_TO_SEND" : "IDS_CHATVIEW_BLOCK_BUDDY_NOTI_POPUP"));
    String text;
    text.Format(500, format.GetPointer(), names.GetPointer());
    ErrorMessageBox(text, true);
    if (auto* app = dynamic_cast<Parlo*>(Qel::App::Application::GetInstance())) app->OnForeground();
    // A group or broadcast room answers false although the notice was shown, so OnInitializing
    // still enters it.
    return oneToOne;
}

void ChattingView::PreLeaveChat() {
    // __pRoom stays set, so OnTerminating will call LeaveChat for the same room again.
    if (__pRoom) LeaveChat(__pRoom->chatNo);
}

void ChattingView::PreDeleteNetworkElement() {
    ChatManagerUninitialize();
    AutoDelete();
}

void ChattingView::LeaveToChatList() {
    PreLeaveChat();
    TabbarSelected(1);
}

// --- user events ---

void ChattingView::OnUserEventReceivedN(Qel::Base::RequestId requestId, IList* args) {
    // An event already posted can arrive after the room was closed. Its arguments belong to this
    // handler all the same and are deleted.
    if (__bTerminated || __pRoom == nullptr) {
        DeleteArgs(args);
        return;
    }
    const int id = static_cast<int>(requestId);
    auto* a0 = Arg<Integer>(args, 0);
    auto* a1 = Arg<Integer>(args, 1);
    auto* a2 = Arg<Integer>(args, 2);
    // False as well when the event has no number in first place, so the cases that test thisRoom
    // can use a0 without a check of their own.
    bool thisRoom = a0 && a0->ToInt() == __pRoom->chatNo;
    // The arguments must be deleted exactly once on each path: a case that breaks leaves it to the
    // end of the method, and one that returns does it itself.
    switch (id) {
    case ChatManager::EVENT_RECEIVE_MESSAGE:
        // The chat number is passed on unchecked, so ReceiveChatMessage also gets messages of
        // other rooms.
        if (a0 && a1) ReceiveChatMessage(a0->ToInt(), a1->ToInt());
        break;
    case ChatManager::EVENT_RECEIVERS_ANSWER:
        if (a0 && a1 && a2) ReceiversAnswer(a0->ToInt(), a1->ToInt(), a2->ToInt());
        break;
    case ChatManager::EVENT_SENDING_STATUS:
        if (thisRoom && a1 && a2) {
            RemoveHash(a1->ToInt());
            SendingStatus(a0->ToInt(), a1->ToInt(), a2->ToInt());
        }
        break;
    case ChatManager::EVENT_USER_CHANGED: {
        auto* user = Arg<String>(args, 1);
        auto* change = Arg<Integer>(args, 2);
        auto* name = Arg<String>(args, 3);
        auto* time = Arg<DateTime>(args, 4);
        if (a0 && user && change && name && time) UserChanged(a0->ToInt(), *user, change->ToInt(), *name, *time);
        break;
    }
    case ChatManager::EVENT_INVITE_REPLY:
        if (auto* names = Arg<String>(args, 1); thisRoom && names) {
            // An empty name list is the sign of a failed invitation. It adds a failure line, and
            // the room's details are not read again.
            if (names->IsEmpty()) {
                ChangeParticipantBar(String(), BAR_INVITE_FAILED, String(), QMRSystemUtil::GetCurrentTime());
            } else {
                AddParticipantBar(*names, true, BAR_INVITE);
                UpdateChatRoomInfo(true);
            }
        }
        break;
    case ChatManager::EVENT_ROOM_CLOSED:
        OnRoomClosed(args);
        DeleteArgs(args);
        return;   // the room may be gone
    case ChatManager::EVENT_URGENT_EXIT:
        LeaveToChatList();
        break;
    case ChatManager::EVENT_BROADCAST_ANSWER:
        if (thisRoom) {
            // Null is passed because ReInitialize deletes what it is given, and args is deleted at
            // the end of this method; handing it over would delete it twice.
            ReInitialize(nullptr);
            DrawShow();
        }
        break;
    case ChatManager::EVENT_NICKNAME_CHANGED:
        // The number only has to be present, not to be this room's: a nickname changed elsewhere
        // may also appear in these rows.
        if (a0) {
            ReInitialize(nullptr);
            DrawShow();
        }
        break;
    case ChatManager::EVENT_INPUT_ENABLED:
        if (a0) SetTitleLoading(false);
        break;
    case ChatManager::EVENT_INPUT_DISABLED:
        if (a0) SetTitleLoading(true);
        break;
    case EVENT_DRAW_ARRIVED:
        DrawArrived();
        break;
    case EVENT_FETCH_MISSING:
        FetchMissingPictures();
        break;
    case ChatManager::EVENT_RECEIVE_ALL:
        if (thisRoom && a1 && a1->ToInt() > 0) UpdateChatRoomInfo(true);
        break;
    case EVENT_PUSH:
        if (args) OnPushed(*args);
        break;
    case EVENT_RECORDED:
        if (auto* path = Arg<String>(args, 1); a0 && path && a2 && a0->ToInt() == 1)
            AddMessage(1, a2->ToInt(), *path, String());
        break;
    case EVENT_BLOCKED:
        // The form has given its answer and is deleted first, since OnBlockDone may leave the
        // room.
        delete __pBlockForm;
        __pBlockForm = nullptr;
        if (a0 && a1) OnBlockDone(a0->ToInt(), a1->ToInt());
        break;
    case EVENT_SELECTED:
        if (a0 && a1) OnBlockDone(a0->ToInt(), a1->ToInt());
        break;
    case EVENT_LOCATION:
        if (auto* location = Arg<String>(args, 0)) {
            AddMessage(1, 6, *location, String());
            DrawShow();
        }
        break;
    case EVENT_UPLOADED:
    case EVENT_DOWNLOADED:
    case EVENT_PROGRESS:
    case EVENT_MAP_PICTURE:
    case EVENT_OPEN_FILE:
    case EVENT_THUMBNAIL:
    case EVENT_FILE_SAVED:
        if (args) OnTransferEvent(id, *args);
        break;
    case EVENT_POPUP_CLOSED:
        // The list holds the popup and deletes it.
        if (args && Arg<QMRChatMessagePopup>(args, 0) == __pPopup) __pPopup = nullptr;
        DeleteArgs(args);
        DrawShow();
        return;
    case EVENT_POPUP_RESULT:
        // The result is handled while the popup still exists, because DeleteArgs then deletes it
        // with the list. __pPopup is cleared only if it is this very popup, so another one opened
        // meanwhile stays known.
        ProcessPopupReturn(args);
        if (args && Arg<QMRChatMessagePopup>(args, 0) == __pPopup) __pPopup = nullptr;
        DeleteArgs(args);
        UpdateTextCountLabel(true);
        DrawShow();
        return;
    default:
        break;
    }
    DeleteArgs(args);
}

void ChattingView::OnRoomClosed(IList* args) {
    // The waiting popup goes away whatever the outcome, before a message box or the chat list
    // appears.
    if (__pWaitingPopup) {
        __pWaitingPopup->AnimationRemove();
        DrawShow();
        delete __pWaitingPopup;
        __pWaitingPopup = nullptr;
    }
    auto* chatNo = Arg<Integer>(args, 0);
    auto* status = Arg<Integer>(args, 1);
    // A missing argument is treated like a negative status: the room stays open and its files are
    // kept.
    if (chatNo == nullptr || status == nullptr || status->ToInt() < 0) {
        const bool unknown = status != nullptr && status->ToInt() == ChatManager::ROOM_CLOSE_UNKNOWN;
        // The unknown outcome gets a box with a button to confirm; a plain failure gets the one
        // that closes by itself.
        ErrorMessageBox(GetString(String(unknown ? "IDS_CHATTING_DELETE_CHAT_UNKNOWN" : "IDS_CHATTING_DELETE_CHAT_FAILED")),
                        unknown);
        return;
    }
    // The files are removed only after the room was closed, and before leaving, since this form
    // may be gone after LeaveToChatList.
    QMRSystemUtil::RemoveChatNoDirectory(chatNo->ToInt(), true);
    LeaveToChatList();
}

void ChattingView::OnPushed(IList& args) {
    for (int i = 0; i < args.GetCount(); ++i) {
        auto* chatNo = dynamic_cast<Integer*>(args.GetAt(i));
        if (chatNo == nullptr) continue;
        // Numbers of other rooms refresh the badge one by one until this room's own number ends
        // the loop. With 5 and 7 pushed to room 7, 5 updates the badge, then 7 enters the room
        // again and reloads it.
        if (chatNo->ToInt() == __pRoom->chatNo) {
            if (__bInputEnabled) {
                EnterChatRoom(__pRoom->chatNo, 0, false);
                ReInitialize(nullptr);
                DrawShow();
            }
            return;
        }
        SetRightBtn(__bBadge);
        DrawShow();
    }
}

void ChattingView::OnBlockDone(int done, int historyDeleted) {
    if (done == 1) BuddiesView::checkMoveTab = 1;
    if (historyDeleted == 1)
        LeaveToChatList();
    else if (__pRoom->chatType == 0)
        SetInputDisable();
    DrawShow();
}

// --- foreground and background ---

void ChattingView::OnBackgroundTask() {
    __bForeground = false;
    SetNotifyStatus(false);
    // The timer stops but __sendingIndex is kept, so that OnForegroundTask can tell whether to
    // start it again.
    if (__pSendingTimer) __pSendingTimer->Cancel();
}

void ChattingView::OnForegroundTask(long, IList*) {
    __bForeground = true;
    SetNotifyStatus(true);
    // With no message waiting there is nothing to animate or follow, and the timer stays off.
    if (__pSendingTimer && !__sendingIndex.empty()) __pSendingTimer->Start(10);
    if (FileManager* store = ChatMeidaManager::GetInstance()) store->ReStartFileLoad();
}

// --- owned menus ---

void ChattingView::DeleteMoreMenu() {
    delete __pMoreMenu;
    __pMoreMenu = nullptr;
}

void ChattingView::DeleteMessageMenu() {
    // The items are taken out before the menu itself is deleted; a null menu is accepted, as the
    // final clean-up may find none.
    if (__pMessageMenu) __pMessageMenu->RemoveAllItems();
    delete __pMessageMenu;
    __pMessageMenu = nullptr;
}

void ChattingView::DeletePopup() {
    // This must not run for a popup that also sits in an event's argument list. The popup events
    // clear __pPopup before deleting that list, which keeps one popup from being deleted twice.
    delete __pPopup;
    __pPopup = nullptr;
}
