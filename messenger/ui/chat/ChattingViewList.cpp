// The chat room's message list model: the newest page of the history loaded
// at opening and older pages put in front as the list reaches its top (a
// room of thousands of messages opens as fast as a short one), date
// separators made by the room (never stored), bar lines of member
// changes, the index from message numbers to rows, received messages
// appended as they arrive, and single messages deleted with their day's
// separator when it is left empty. Times are the handset's wall-clock time,
// so a calendar day is always 86,400,000 ms long from its midnight, also
// on the days the clock moves for daylight saving.
#include "ChattingView.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

#include "ArrayListBean.h"
#include "ChatInfoBeans.h"
#include "ChatRoomInfo.h"
#include "QMRSystemUtil.h"
#include "Qel/App/Application.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"

using Qel::Base::DateTime;
using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int kMedia = 1, kPicture = 1, kLocation = 6;

bool StartsDay(const ChatMessageInfoBean& bean) {
    return bean.isReceived || bean.status == 0 || bean.status == 2 || bean.status == 3;
}

}  // namespace

ChatMessageInfoBean* ChattingView::GetMessageAt(int row) const {
    if (__pMessages == nullptr || row < 0 || row >= __pMessages->GetCount()) return nullptr;
    return dynamic_cast<ChatMessageInfoBean*>(__pMessages->GetAt(row));
}

int ChattingView::GetItemCount() { return __pRoom ? __pRoom->itemCount : 0; }

ListItemBase* ChattingView::CreateItem(int index, int) {
    ChatMessageInfoBean* bean = GetMessageAt(index);
    return bean ? SetListViewItem(*bean) : nullptr;
}

bool ChattingView::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void ChattingView::CreatChatList() {
    Rectangle area = GetClientRect();
    __pList = new ListView();
    __pList->Construct(Rectangle(0, 0, area.width, area.height - PANEL_HEIGHT), false, false);
    __pList->AddTouchEventListener(*this);
    __pList->AddListViewItemEventListener(*this);
    __pList->SetItemProvider(*this);
    __pList->AddUiLinkEventListener(*this);
    __pList->AddScrollEventListener(*this);
    __pList->SetName(String("List"));
    __pList->SetTextOfEmptyList(String());
    AddControl(*__pList);
}

void ChattingView::GetChatHistory() {
    InitSendingHash();
    // What was cut off when the room was last left fails in the whole
    // history, also in the pages not loaded yet, and its unread lines are
    // read: the page loaded now at once, the older pages after the drawing.
    SettleOpenedRoom(__pRoom->chatNo, HISTORY_PAGE + 1);
    if (GetArrayMessageInfo(__pRoom->chatNo) != E_SUCCESS) return;
    UpdateStatusToFailed(__pMessages);
    // After the opening: a fetch without room tells so in a box.
    if (SendUserEvent(EVENT_FETCH_MISSING, nullptr) != E_SUCCESS) FetchMissingPictures();
    if (__pRoom->itemCount >= 1) {
        if (__pList) __pList->Draw();
        UpdateList(true, false);
        // The room loads while it is being added, before it is the current
        // form, where UpdateList does nothing: the list (which counted its
        // rows when it was made) takes the loaded rows and shows the last.
        if (__pList && __pList->GetTopDrawnItemIndex() < 0) {
            __pList->UpdateList();
            __pList->ScrollToItem(__pRoom->itemCount - 1, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
        }
    } else if (__pInput) {
        __pInput->ShowKeypad();
    }
}

result ChattingView::GetArrayMessageInfo(int chatNo) {
    // A reload keeps the older pages that were loaded.
    ArrayListBean* rows = LoadNewestRows(chatNo, __pMessages != nullptr);
    if (rows == nullptr) return E_FAILURE;
    delete __pHistoryRows;
    __pHistoryRows = rows;
    delete __pMessages;
    __pMessages = CreateMessageBeanArrayN(__pHistoryRows);
    InitMsgHash(__pMessages);
    ReInitialzeSendingHash();
    __pRoom->itemCount = __pMessages->GetCount();
    return E_SUCCESS;
}

ArrayListBean* ChattingView::LoadNewestRows(int chatNo, bool keepLoaded) {
    if (keepLoaded && __nOldestLoadedMsgNo > 0) return NoteOldest(LoadMessagesFrom(chatNo, __nOldestLoadedMsgNo));
    // One row more than a page tells whether older ones are left.
    ArrayListBean* rows = LoadMessagesBefore(chatNo, std::numeric_limits<int>::max(), HISTORY_PAGE + 1);
    if (rows == nullptr) return nullptr;
    __bOlderLeft = rows->GetCount() > HISTORY_PAGE;
    if (__bOlderLeft) rows->RemoveAt(0, true);
    return NoteOldest(rows);
}

ArrayListBean* ChattingView::NoteOldest(ArrayListBean* rows) {
    auto* first = rows && rows->GetCount() > 0 ? dynamic_cast<ChatMessageInfoBean*>(rows->GetAt(0)) : nullptr;
    if (first) __nOldestLoadedMsgNo = first->chatMsgNO;
    return rows;
}

int ChattingView::LoadOlderMessages(int count) {
    if (__pMessages == nullptr || __pRoom == nullptr || !__bOlderLeft || __bLoadingOlder) return 0;
    const int before = __nOldestLoadedMsgNo > 0 ? __nOldestLoadedMsgNo : std::numeric_limits<int>::max();
    SettleOlderLines(__pRoom->chatNo, before, count < 0 ? -1 : count + 1);
    std::unique_ptr<ArrayListBean> rows(LoadMessagesBefore(__pRoom->chatNo, before, count < 0 ? -1 : count + 1));
    if (!rows) return 0;
    __bOlderLeft = count >= 0 && rows->GetCount() > count;
    if (__bOlderLeft) rows->RemoveAt(0, true);
    NoteOldest(rows.get());
    // The rows shown are kept as they are (their states may have moved on
    // since they were read); only older message numbers come in front, so a
    // page read twice or a row that moved adds nothing twice.
    int oldest = -1;
    for (int i = 0; oldest < 0 && i < __pMessages->GetCount(); ++i)
        if (ChatMessageInfoBean* bean = GetMessageAt(i); bean && bean->msgType != MSG_TYPE_DATE) oldest = bean->chatMsgNO;
    ArrayListBean history;
    history.arrayType = LIST_KIND_CHAT_MESSAGE_INFO;
    int added = 0;
    std::set<int> addedMsgNos;
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* row = dynamic_cast<ChatMessageInfoBean*>(rows->GetAt(i));
        if (row == nullptr || (oldest >= 0 && row->chatMsgNO >= oldest)) continue;
        history.Add(new ChatMessageInfoBean(*row));
        addedMsgNos.insert(row->chatMsgNO);
        if (__pHistoryRows) __pHistoryRows->InsertAt(new ChatMessageInfoBean(*row), added);
        ++added;
    }
    if (added == 0) return 0;
    // The first message row shown anchors the list, so that what is on the
    // screen stays there.
    int anchor = -1, anchorBelowTop = 0;
    const int top = __pList ? std::max(0, __pList->GetTopDrawnItemIndex()) : 0;
    for (int i = top; anchor < 0 && i < __pMessages->GetCount(); ++i)
        if (ChatMessageInfoBean* bean = GetMessageAt(i); bean && bean->msgType != MSG_TYPE_DATE) {
            anchor = bean->chatMsgNO;
            anchorBelowTop = i - top;
        }
    for (int i = 0; i < __pMessages->GetCount(); ++i)
        if (ChatMessageInfoBean* bean = GetMessageAt(i); bean && bean->msgType != MSG_TYPE_DATE)
            history.Add(new ChatMessageInfoBean(*bean));
    // The separators are laid again over the whole model (a day may now
    // begin in the older page); the tick that decides the next arrival's
    // separator belongs to the end of the list, which has not changed.
    const long long lastDateTick = __lastDateTick;
    __lastDateTick = 0;
    ArrayListBean* messages = CreateMessageBeanArrayN(&history);
    __lastDateTick = lastDateTick;
    const int shift = messages->GetCount() - __pMessages->GetCount();
    delete __pMessages;
    __pMessages = messages;
    __pRoom->itemCount = __pMessages->GetCount();
    InitMsgHash(__pMessages);
    ReInitialzeSendingHash();
    if (__nSelectedRow >= 0) __nSelectedRow += shift;
    if (__pList) {
        __bLoadingOlder = true;
        int row = anchor >= 0 ? GetMsgHashFromIndex(anchor) - anchorBelowTop : top + shift;
        __pList->UpdateList();
        __pList->ScrollToItem(std::clamp(row, 0, __pRoom->itemCount - 1), LIST_SCROLL_ITEM_ALIGNMENT_TOP);
        __bLoadingOlder = false;
        __pList->Draw();
        __pList->Show();
    }
    for (int msgNo : addedMsgNos) FetchMissingPicture(GetMessageAt(GetMsgHashFromIndex(msgNo)));
    return added;
}

void ChattingView::LoadOlderNearTop() {
    if (!HasOlderMessages() || __bLoadingOlder || __pList == nullptr) return;
    if (__pList->GetTopDrawnItemIndex() < OLDER_PAGE_ROWS) LoadOlderMessages(HISTORY_PAGE);
}

void ChattingView::OnScrollEndReached(Qel::Ui::Control& source, ScrollEndEvent type) {
    // While a finger drags the list the page waits for the drag's end: the
    // drag goes on from where it was pressed, which the new rows would move.
    if (&source == __pList && type == SCROLL_END_EVENT_END_TOP && !__bListPressed) LoadOlderNearTop();
}

void ChattingView::OnScrollStopped(Qel::Ui::Control& source) {
    if (&source == __pList) LoadOlderNearTop();
}

ArrayListBean* ChattingView::CreateMessageBeanArrayN(ArrayListBean* rows) {
    auto* messages = new ArrayListBean();
    messages->arrayType = 6;
    for (int i = 0; rows && i < rows->GetCount(); ++i) {
        auto* row = dynamic_cast<ChatMessageInfoBean*>(rows->GetAt(i));
        if (row == nullptr || row->msgType == MSG_TYPE_DATE) continue;
        if (StartsDay(*row) && row->regDate.GetTicks() - __lastDateTick > DAY_MS) {
            __lastDateTick = GetDateBarTimeTick(row->regDate);
            messages->Add(GetDateBarDataBean(row->regDate));
        }
        messages->Add(new ChatMessageInfoBean(*row));
    }
    return messages;
}

void ChattingView::InitMsgHash(ArrayListBean* messages) {
    __messageIndex.clear();
    for (int i = 0; messages && i < messages->GetCount(); ++i) {
        auto* bean = dynamic_cast<ChatMessageInfoBean*>(messages->GetAt(i));
        if (bean && bean->msgType != MSG_TYPE_DATE) __messageIndex[bean->chatMsgNO] = i;
    }
}

void ChattingView::SetMsgHash(int msgNo, int row) { __messageIndex[msgNo] = row; }

int ChattingView::GetMsgHashFromIndex(int msgNo) const {
    auto it = __messageIndex.find(msgNo);
    return it == __messageIndex.end() ? -1 : it->second;
}

void ChattingView::RemoveMsgHashFromIndex(int msgNo) { __messageIndex.erase(msgNo); }

void ChattingView::RefreshList(int row, ListRefreshType type, bool scroll) {
    if (__pList == nullptr) return;
    if (__pList->RefreshList(row, type) == E_SUCCESS && scroll) {
        __pList->ScrollToItem(row, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
        __pList->Draw();
        __pList->Show();
    }
}

void ChattingView::UpdateList(bool scrollToEnd, bool redraw) {
    if (__pList == nullptr) return;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Frame* frame = app && app->GetAppFrame() ? app->GetAppFrame()->GetFrame() : nullptr;
    if (frame == nullptr || frame->GetCurrentForm() != this || !IsVisible()) return;
    __pList->UpdateList();
    if (scrollToEnd && __pRoom->itemCount > 0)
        __pList->ScrollToItem(__pRoom->itemCount - 1, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
    if (redraw) {
        __pList->Draw();
        __pList->Show();
    }
}

void ChattingView::AppendBean(ChatMessageInfoBean* bean) {
    __pMessages->Add(bean);
    __pRoom->itemCount = __pMessages->GetCount();
}

void ChattingView::ReplaceBean(int row, ChatMessageInfoBean* bean) {
    if (bean == nullptr) return;
    if (GetMessageAt(row) == nullptr) {
        delete bean;
        return;
    }
    __pMessages->RemoveAt(row, true);
    __pMessages->InsertAt(bean, row);
}

void ChattingView::FetchMissingPictures() {
    for (int row = 0; row < GetItemCount(); ++row) FetchMissingPicture(GetMessageAt(row));
}

void ChattingView::FetchMissingPicture(const ChatMessageInfoBean* bean) {
    if (bean == nullptr || bean->msgType != kMedia) return;
    if (!bean->thumbPath.IsEmpty() && CheckFileExist(bean->thumbPath)) return;
    if (bean->mediaType == kPicture && bean->isReceived && bean->message.StartsWith(String("http"), 0))
        DownLoadFile(kPicture, bean->message, bean->chatMsgNO, THUMBNAIL_EDGE, bean->mediaPath, this);
    else if (bean->mediaType == kLocation)
        GetGPSThumbnail(this, bean->mediaPath.IsEmpty() ? bean->message : bean->mediaPath, bean->chatMsgNO);
}

// --- arriving rows ---

void ChattingView::ReceiveChatMessage(int chatNo, int msgNo) {
    if (chatNo != __pRoom->chatNo || __pMessages == nullptr) return;
    std::unique_ptr<ChatMessageInfoBean> bean(GetChatMessageInfoN(msgNo));
    if (!bean || bean->msgType == MSG_TYPE_DATE) return;
    AddDateIndicator(bean->regDate);
    if (bean->msgType == kMedia && bean->thumbPath.IsEmpty()) {
        if (bean->mediaType == kPicture)
            DownLoadFile(kPicture, bean->message, msgNo, THUMBNAIL_EDGE, bean->mediaPath, this);
        else if (bean->mediaType == kLocation)
            GetGPSThumbnail(this, bean->mediaPath.IsEmpty() ? bean->message : bean->mediaPath, msgNo);
    }
    int row = GetMsgHashFromIndex(msgNo);
    if (row >= 0 && GetMessageAt(row)) {
        ReplaceBean(row, bean.release());
        RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
        return;
    }
    int at = __pRoom->itemCount;
    SetMsgHash(msgNo, at);
    AppendBean(bean.release());
    // A backlog arrives as a run of events: the list shows each row at its
    // bottom at once and is drawn once behind the run.
    if (__pList && __pList->RefreshList(at, LIST_REFRESH_TYPE_ITEM_ADD) == E_SUCCESS)
        __pList->ScrollToItem(at, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
    DrawArrivedLater();
}

void ChattingView::DrawArrivedLater() {
    if (__bDrawPending) return;
    __bDrawPending = SendUserEvent(EVENT_DRAW_ARRIVED, nullptr) == E_SUCCESS;
    if (!__bDrawPending) DrawArrived();
}

void ChattingView::DrawArrived() {
    __bDrawPending = false;
    if (__pList == nullptr) return;
    __pList->Draw();
    __pList->Show();
}

void ChattingView::UserChanged(int chatNo, const String& user, int change, const String& name, const DateTime& time) {
    if (chatNo != __pRoom->chatNo) return;
    BarType type = change > 0 ? BAR_ENTER : change == 0 ? BAR_LEAVE : BAR_UNREGISTERED;
    ChangeParticipantBar(user, type, name, time);
    UpdateChatRoomInfo(true);
}

void ChattingView::ChangeParticipantBar(const String& user, BarType type, const String& name, const DateTime& time) {
    if (__pMessages == nullptr) return;
    AddDateIndicator(time);
    ChatMessageInfoBean* bean = SaveBarMessage(__pRoom->chatNo, user, name, type, time);
    if (bean == nullptr) return;
    int at = __pRoom->itemCount;
    SetMsgHash(bean->chatMsgNO, at);
    AppendBean(bean);
    RefreshList(at, LIST_REFRESH_TYPE_ITEM_ADD, true);
}

void ChattingView::AddParticipantBar(const String& names, bool refresh, BarType type) {
    if (__pMessages == nullptr) return;
    DateTime now = QMRSystemUtil::GetCurrentTime();
    AddDateIndicator(now);
    ChatMessageInfoBean* bean = SaveBarMessage(__pRoom->chatNo, names, String(), type, now);
    if (bean == nullptr) return;
    int at = __pRoom->itemCount;
    SetMsgHash(bean->chatMsgNO, at);
    AppendBean(bean);
    if (refresh) RefreshList(at, LIST_REFRESH_TYPE_ITEM_ADD, true);
}

// --- date separators ---

long long ChattingView::GetDateBarTimeTick(const DateTime& time) {
    return time.GetTicks() - time.GetTimeOfDay().GetTicks();
}

ChatMessageInfoBean* ChattingView::GetDateBarDataBean(const DateTime& time) {
    auto* bean = new ChatMessageInfoBean();
    bean->msgType = MSG_TYPE_DATE;
    bean->regDate.SetValue(time.GetYear(), time.GetMonth(), time.GetDay());
    return bean;
}

void ChattingView::AddDateIndicator(const DateTime& time) {
    if (__pMessages == nullptr || time.GetTicks() - __lastDateTick <= DAY_MS) return;
    __lastDateTick = GetDateBarTimeTick(time);
    AppendBean(GetDateBarDataBean(time));
    RefreshList(__pRoom->itemCount - 1, LIST_REFRESH_TYPE_ITEM_ADD, false);
}

void ChattingView::InsertDateIndicator(const DateTime& time) {
    if (time.GetTicks() - __lastDateTick <= DAY_MS) return;
    ReInitialize(nullptr);
    DrawShow();
}

// --- deleting ---

result ChattingView::DeleteOneMessage(int row, bool update, bool deleteThumbnail) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return E_FAILURE;
    auto isDate = [this](int r) {
        ChatMessageInfoBean* b = GetMessageAt(r);
        return b && b->msgType == MSG_TYPE_DATE;
    };
    bool separatorGoes = isDate(row - 1) && (row == __pMessages->GetCount() - 1 || isDate(row + 1));
    if (bean->msgType == kMedia && bean->mediaType == kPicture && deleteThumbnail) DeleteThumbnail(bean->thumbPath);
    if (bean->status == STATUS_SENDING) RemoveSendingHash(bean->chatMsgNO);
    // Its transfers stop, and a missed thumbnail is no longer asked again.
    if (bean->msgType == kMedia) StopFileLoad(bean->chatMsgNO);
    DeleteChatMessage(bean->chatMsgNO);
    __pMessages->RemoveAt(row, true);
    RefreshList(row, LIST_REFRESH_TYPE_ITEM_REMOVE, false);
    if (separatorGoes) {
        __pMessages->RemoveAt(row - 1, true);
        RefreshList(row - 1, LIST_REFRESH_TYPE_ITEM_REMOVE, false);
    }
    __pRoom->itemCount = __pMessages->GetCount();
    InitMsgHash(__pMessages);
    ReInitialzeSendingHash();
    SetLastMessage();
    if (update) UpdateList(false, true);
    return E_SUCCESS;
}

void ChattingView::SetLastMessage() {
    if (__pMessages && __pMessages->GetCount() > 0) {
        auto* last = dynamic_cast<ChatMessageInfoBean*>(__pMessages->GetAt(__pMessages->GetCount() - 1));
        if (last == nullptr) return;
        __lastDateTick = GetDateBarTimeTick(last->regDate);
        if (__pRoom->roomBean) __pRoom->roomBean->lastTime = last->regDate;
        UpdateLastMessage(last->chatMsgNO, false);
        return;
    }
    __lastDateTick = 0;
    DateTime now = QMRSystemUtil::GetCurrentTime();
    if (__pRoom->roomBean) __pRoom->roomBean->lastTime = now;
    UpdateLastMessage(__pRoom->chatNo, String(), now);
}
