// Sending from the chat room and following each message's state: texts
// and locations go to the chat client and wait in the sending index
// (animated) for its answer; other media are stored locally, uploaded by
// the file store and, once uploaded, replaced by a new message that the
// client sends. Receipts, failures, transfers, resending, sending through
// the phone's messaging and copying are here too.
#include "ChattingView.h"

#include <memory>

#include "ArrayListBean.h"
#include "AudioView.h"
#include "ChatInfoBeans.h"
#include "ChatRoomInfo.h"
#include "FileManager.h"
#include "ImageView.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Clipboard.h"
#include "Qel/Ui/ClipboardItem.h"
#include "Qel/Ui/Controls/Frame.h"
#include "ThumbnailRemake.h"
#include "VideoView.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::IList;
using namespace Qel::Ui::Controls;

namespace {

// Two numberings share these values: kText and kMedia tell message kinds apart, the others tell
// media types apart. The value 1 is both kMedia and kPicture, so a number must be compared with
// the constant of its own field, msgType or mediaType.
constexpr int kText = 0, kMedia = 1, kPicture = 1, kVideo = 2, kVoice = 3, kCalendar = 4, kContact = 5,
              kLocation = 6;

}  // namespace

// Stores the message first and shows it second, so a row never appears for something the store
// refused. Text and locations then wait for the client's answer, while other media start an upload
// and are replaced in UpLoadFileCompleted. For a location, content is its text; for other media it
// is the file's path. The result is false only when there is no room or no message was stored: an
// upload that fails to start still gives true, with the row marked as failed.
bool ChattingView::AddMessage(int kind, int mediaType, const String& content, const String& thumbnailPath,
                              long long keptMsgId) {
    if (__pRoom == nullptr || __pMessages == nullptr) return false;
    const int chatNo = __pRoom->chatNo;
    const bool waitsForClient = kind == kText || mediaType == kLocation;
    int msgNo = -1;
    if (kind == kText) {
        msgNo = SendTextMessage(chatNo, 0, content, keptMsgId);
    } else if (mediaType == kLocation) {
        msgNo = SendGpsTagMessage(chatNo, 0, content, keptMsgId);
        if (msgNo > 0) GetGPSThumbnail(this, content, msgNo);
    } else {
        msgNo = SaveMediaMessage(chatNo, mediaType, content);
        // Without this the id would be lost between the upload and the message that replaces this
        // one, because UpLoadFileCompleted reads it back by message number.
        if (msgNo > 0) KeepMsgID(msgNo, keptMsgId);   // carried on to the message sent after the upload
        if (msgNo > 0 && !thumbnailPath.IsEmpty()) UpdateThumbnail(msgNo, thumbnailPath);
    }
    // The follow-up calls above run only for a positive number, so after a refusal the last result
    // still belongs to the call that failed to store the message.
    if (msgNo <= 0) {
        StoreRefused(GetLastResult());
        return false;
    }
    ChatMessageInfoBean* bean = GetChatMessageInfoN(msgNo);
    if (bean == nullptr) return true;   // stored: the next load shows it
    if (__pRoom->roomBean) __pRoom->roomBean->lastTime = bean->regDate;
    // The count before appending is the index of the new row: with 12 messages, rows 0 to 11 are
    // taken and the new one becomes row 12. Both indexes below record this value, so it must be
    // read before AppendBean.
    const int row = __pRoom->itemCount;
    AppendBean(bean);
    SetMsgHash(msgNo, row);
    if (waitsForClient) {
        SetSendingHash(msgNo, row);
        if (__pSendingTimer) __pSendingTimer->Start(10);
    } else {
        // No redraw is asked for here because the row is not in the list yet; the RefreshList
        // below adds it with this status already set.
        ChangeMessageStatus(row, STATUS_TRANSFER, false);
    }
    RefreshList(row, LIST_REFRESH_TYPE_ITEM_ADD, true);
    if (waitsForClient) return true;
    MakeThumbnail(content, msgNo);
    // The row is looked up again by message number instead of reusing the local one. A negative
    // result means that the upload did not start, so no upload event can be relied on to mark the
    // failure.
    if (UpLoadFile(mediaType, content, msgNo, this) < 0) ChangeMessageStatus(GetMsgHashFromIndex(msgNo), STATUS_FAILED, true);
    if (__pList && __pRoom->itemCount > 0) {
        __pList->ScrollToItem(__pRoom->itemCount - 1, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
        __pList->Draw();
        __pList->Show();
    }
    return true;
}

// Tells the user why nothing was stored: a full storage gets its own text asking to delete items,
// any other result the general one. ShowAndWait blocks until the box is answered, so callers go on
// only afterwards.
void ChattingView::StoreRefused(result r) {
    QMRSystemUtil::WriteLog("[EXCEPTION] The store refused a message: %s", GetErrorMessage(r));
    MessageBox box;
    const char* key = r == E_STORAGE_FULL ? "IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS" : "IDS_COMMON_NOT_SAVE";
    if (box.Construct(String(), QMRSystemUtil::GetStringTableStr(String(key)), MSGBOX_STYLE_OK, 0) != E_SUCCESS) return;
    int answer = 0;
    box.ShowAndWait(answer);
}

// Takes the client's answer for one message. An error is written to the store first, and only then
// is the bean read again, so that the row shows the failed state.
void ChattingView::SendingStatus(int chatNo, int msgNo, int error) {
    if (chatNo != __pRoom->chatNo) return;
    int row = GetMsgHashFromIndex(msgNo);
    if (row < 0) return;
    if (error != 0) FailUnfinishedMessage(msgNo);
    ChatMessageInfoBean* bean = GetChatMessageInfoN(msgNo);
    Qel::Base::DateTime time;
    if (bean) {
        // The date is copied before ReplaceBean takes the bean over, since InsertDateIndicator
        // needs it after that point.
        time = bean->regDate;
        ReplaceBean(row, bean);
    }
    RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
    if (bean) InsertDateIndicator(time);
}

// Updates the count of receivers who have not answered yet; when it reaches 0 the status becomes 3
// as well. Both are changed in the loaded bean only, and nothing is written to the store here.
void ChattingView::ReceiversAnswer(int chatNo, int msgNo, int unansweredCount) {
    if (chatNo != __pRoom->chatNo) return;
    int row = GetMsgHashFromIndex(msgNo);
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    bean->unansweredCount = unansweredCount;
    if (unansweredCount == 0) bean->status = 3;
    RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
}

// Keeps the loaded bean and the store in step. A row without a bean is ignored, and callers lean
// on this when they pass the negative row of a message that is no longer listed.
void ChattingView::ChangeMessageStatus(int row, int status, bool redraw) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    bean->status = status;
    UpdateMessageStatus(bean->chatMsgNO, status);
    if (redraw) RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
}

// --- the sending index ---

void ChattingView::InitSendingHash() { __sendingIndex.clear(); }

void ChattingView::SetSendingHash(int msgNo, int row) { __sendingIndex[msgNo] = row; }

void ChattingView::RemoveSendingHash(int msgNo) { __sendingIndex.erase(msgNo); }

// Takes the current row of each waiting message from the message index, which must therefore be up
// to date before this call. If message 57 waited at row 12 and row 3 was deleted, its entry
// becomes 11. Messages that are no longer listed drop out. A second map is filled and swapped in,
// so the loop never changes the map it walks.
void ChattingView::ReInitialzeSendingHash() {
    std::map<int, int> rebuilt;
    for (const auto& [msgNo, row] : __sendingIndex) {
        int now = GetMsgHashFromIndex(msgNo);
        if (now >= 0) rebuilt[msgNo] = now;
    }
    __sendingIndex.swap(rebuilt);
}

void ChattingView::DeleteSendingHash() {
    // An answer that never came: the message shows as failed next time.
    for (const auto& [msgNo, row] : __sendingIndex) UpdateMessageStatus(msgNo, STATUS_FAILED);
    __sendingIndex.clear();
}

// Redraws by the recorded rows, without looking them up again. After rows have moved,
// ReInitialzeSendingHash has to run first or the wrong rows are refreshed.
void ChattingView::UpdateSendingHash() {
    for (const auto& [msgNo, row] : __sendingIndex) RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
}

// The timer is started along with the entry because OnTimerExpired cancels it once the index is
// empty.
void ChattingView::SetHash(int msgNo, int row, bool) {
    SetSendingHash(msgNo, row);
    if (__pSendingTimer) __pSendingTimer->Start(10);
}

void ChattingView::RemoveHash(int msgNo, bool) { RemoveSendingHash(msgNo); }

// Each run draws one frame and starts the timer for the next, so the animation goes on only as
// long as this method renews it. In the background or during termination it returns without doing
// so, and something else must start the timer again.
void ChattingView::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (!__bForeground || __bTerminated) return;
    if (__sendingIndex.empty()) {
        __nAnimationFrame = 0;
        if (__pSendingTimer) __pSendingTimer->Cancel();
        return;
    }
    // Frames run from 0 to 9 and then start over: after 8 comes 9, after 9 comes 0.
    __nAnimationFrame = __nAnimationFrame >= 9 ? 0 : __nAnimationFrame + 1;
    UpdateSendingHash();
    if (__pSendingTimer) __pSendingTimer->Start(100);
}

// --- transfers ---

void ChattingView::OnTransferEvent(int id, IList& args) {
    // Gives null both for a list that is too short and for an element of another type, so one null
    // check per argument covers either case.
    auto integer = [&args](int i) -> Integer* {
        return i < args.GetCount() ? dynamic_cast<Integer*>(args.GetAt(i)) : nullptr;
    };
    auto text = [&args](int i) -> String* {
        return i < args.GetCount() ? dynamic_cast<String*>(args.GetAt(i)) : nullptr;
    };
    if (id == EVENT_PROGRESS) {
        Integer *percent = integer(1), *msgNo = integer(2);
        if (integer(0) == nullptr || percent == nullptr || msgNo == nullptr) return;
        __nTransferPercent = percent->ToInt();
        __nTransferMsgNo = msgNo->ToInt();
        int row = GetMsgHashFromIndex(__nTransferMsgNo);
        if (row >= 0) RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
        return;
    }
    if (id == EVENT_OPEN_FILE || id == EVENT_FILE_SAVED) {
        String* path = text(0);
        Integer *mediaType = integer(1), *msgNo = integer(2);
        if (path == nullptr || mediaType == nullptr || msgNo == nullptr) return;
        int row = GetMsgHashFromIndex(msgNo->ToInt());
        // A saved file only changes the stored path and the row. It leaves the transfer progress
        // alone and opens no viewer.
        if (id == EVENT_FILE_SAVED) {
            if (row >= 0) {
                ReplaceBean(row, UpdateMediaMessage(msgNo->ToInt(), *path, MEDIA_PATH_FILE));
                RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
            }
            return;
        }
        // The progress is cleared before the status changes, so the redraw does not show an old
        // percentage.
        __nTransferMsgNo = __nTransferPercent = 0;
        ChangeMessageStatus(row, 0, true);
        FileManager* store = ChatMeidaManager::GetInstance();
        switch (mediaType->ToInt()) {
        case kPicture: PushForm(new ImageView(this, store, *path, msgNo->ToInt(), kPicture)); break;
        case kVideo: PushForm(new VideoView(this, store, *path, msgNo->ToInt(), kVideo)); break;
        case kVoice: PushForm(new AudioView(this, store, *path, msgNo->ToInt(), kVoice)); break;
        case kCalendar:
        case kContact:
            // These two have no viewer form here: the new path is recorded if the row is still
            // listed, and the file goes to the matching application either way.
            if (row >= 0) {
                ReplaceBean(row, UpdateMediaMessage(msgNo->ToInt(), *path, MEDIA_PATH_FILE));
                RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
            }
            if (mediaType->ToInt() == kCalendar)
                CalendarAppControlView(*path);
            else
                ContactAppControlViewVcard(*path);
            break;
        default: break;
        }
        return;
    }
    Integer *ok = integer(0), *msgNo = integer(3);
    String* value = text(1);
    if (ok == nullptr || msgNo == nullptr || value == nullptr) return;
    int row = GetMsgHashFromIndex(msgNo->ToInt());
    switch (id) {
    case EVENT_UPLOADED:
        __nTransferMsgNo = __nTransferPercent = 0;
        // A negative row means the message left the list during the upload. Nothing is sent for it
        // then, and the status change has no bean to work on.
        if (ok->ToInt() == 0 || row < 0)
            ChangeMessageStatus(row, STATUS_FAILED, true);
        else
            UpLoadFileCompleted(msgNo->ToInt(), row, *value);
        break;
    case EVENT_DOWNLOADED:
        __nTransferMsgNo = __nTransferPercent = 0;
        if (ok->ToInt() == 0 || row < 0) {
            ChangeMessageStatus(row, STATUS_FAILED, true);
            break;
        }
        ChangeMessageStatus(row, 0, true);
        // The new path must be in the row before ExecuteMediaFile runs, since that call is given
        // only the row.
        ReplaceBean(row, UpdateMediaMessage(msgNo->ToInt(), *value, MEDIA_PATH_FILE));
        RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
        ExecuteMediaFile(row);
        break;
    case EVENT_MAP_PICTURE:
    case EVENT_THUMBNAIL:
        if (ok->ToInt() == 0 || row < 0) break;
        ReplaceBean(row, UpdateMediaMessage(msgNo->ToInt(), *value, MEDIA_PATH_THUMBNAIL));
        // The last argument is true only for the last row: with 20 messages, for row 19 and no
        // other.
        RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, row == __pRoom->itemCount - 1);
        break;
    default: break;
    }
}

// Replaces the uploaded message by a new one at the end of the room and sends that one. The kept
// id goes over to the new number before SendMediaMessage is called, and the new row joins the
// sending index to wait for the client's answer.
void ChattingView::UpLoadFileCompleted(int msgNo, int row, const String& url) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) {
        ChangeMessageStatus(row, STATUS_FAILED, true);
        return;
    }
    // Everything needed later is copied out now, because DeleteOneMessage removes the row this
    // bean belongs to.
    const String mediaPath = bean->mediaPath, thumbnail = bean->thumbPath;
    const int mediaType = bean->mediaType;
    const Qel::Base::DateTime time = bean->regDate;
    const String contentType = MediaTypeTest(mediaPath), fileName = GetFileName(mediaPath);
    // The uploaded file's message goes with the id of the row it replaces
    // (only the row sent again has an id the server may know).
    const long long keptMsgId = GetMsgID(msgNo);
    DeleteOneMessage(row, false, false);
    const int chatNo = __pRoom->chatNo;
    int newMsgNo = SaveMediaMessage(chatNo, mediaType, mediaPath);
    if (newMsgNo <= 0) return;
    KeepMsgID(newMsgNo, keptMsgId);
    UpdateThumbnail(newMsgNo, thumbnail);
    SendMediaMessage(chatNo, newMsgNo, mediaType, url, fileName, contentType, false);
    ChatMessageInfoBean* sent = GetChatMessageInfoN(newMsgNo);
    if (sent == nullptr) return;
    if (__pRoom->roomBean) __pRoom->roomBean->lastTime = time;
    // Read after the old row is gone and before the new one is appended, so it is the index the
    // new message gets.
    const int last = __pRoom->itemCount;
    AppendBean(sent);
    SetMsgHash(newMsgNo, last);
    SetSendingHash(newMsgNo, last);
    if (__pSendingTimer) __pSendingTimer->Start(10);
    // The uploaded file's message is the room's last: it is shown there, under
    // what was sent or came while it went up.
    UpdateList(true, true);
    SendEventChangedMsgId(row, msgNo, newMsgNo);
}

// Tells an open delete form that a message has changed its number, so that it does not go on
// working with the old one. The row passed is the one the old message had.
void ChattingView::SendEventChangedMsgId(int row, int oldMsgNo, int newMsgNo) {
    if (!__bDeleteFormOpen) return;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Frame* frame = app && app->GetAppFrame() ? app->GetAppFrame()->GetFrame() : nullptr;
    Form* current = frame ? frame->GetCurrentForm() : nullptr;
    if (current == nullptr) return;
    auto* args = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct(3);
    args->Add(new Integer(row));
    args->Add(new Integer(oldMsgNo));
    args->Add(new Integer(newMsgNo));
    // The receiver takes over the list only if the event was accepted. Otherwise it is still owned
    // here and must be freed.
    if (current->SendUserEvent(EVENT_RENUMBERED, args) != E_SUCCESS) {
        args->RemoveAll(true);
        delete args;
    }
}

// Records the thumbnail in the store even when the message has no row in the list. ReplaceBean
// takes the new bean over; without a row nobody does, so it is deleted here.
void ChattingView::UpdateThumbnailImage(const String& thumbnailPath, int msgNo) {
    if (msgNo < 1) return;
    int row = GetMsgHashFromIndex(msgNo);
    ChatMessageInfoBean* bean = UpdateMediaMessage(msgNo, thumbnailPath, MEDIA_PATH_THUMBNAIL);
    if (row < 0) {
        delete bean;
        return;
    }
    ReplaceBean(row, bean);
    RefreshList(row, LIST_REFRESH_TYPE_ITEM_MODIFY, false);
}

// Failing to make a thumbnail does not stop the message. The user hears of it only if the storage
// is full and the remake object, asked last, agrees that it should be shown.
void ChattingView::MakeThumbnail(const String& picture, int msgNo) {
    result failure = E_SUCCESS;
    const String made = GetThumbnailImage(picture, __pRoom->chatNo, &failure);
    if (!made.IsEmpty()) {
        UpdateThumbnailImage(made, msgNo);
        return;
    }
    if (failure == E_STORAGE_FULL && __pThumbnailRemake && __pThumbnailRemake->Refused()) StoreRefused(failure);
}

// Goes through the loaded rows and makes thumbnails for sent pictures that have none, or whose
// thumbnail file is gone, provided the picture itself still exists. It stops with false at the
// first full storage, leaving later rows for another run. Other failures are passed over, so true
// does not mean that each picture now has a thumbnail.
bool ChattingView::MakeMissingThumbnails() {
    for (int row = 0; row < GetItemCount(); ++row) {
        const ChatMessageInfoBean* bean = GetMessageAt(row);
        if (bean == nullptr || bean->msgType != kMedia || bean->mediaType != kPicture || bean->isReceived) continue;
        if (!bean->thumbPath.IsEmpty() && CheckFileExist(bean->thumbPath)) continue;
        if (bean->mediaPath.IsEmpty() || !CheckFileExist(bean->mediaPath)) continue;
        const int msgNo = bean->chatMsgNO;
        result failure = E_SUCCESS;
        const String made = GetThumbnailImage(bean->mediaPath, __pRoom->chatNo, &failure);
        if (!made.IsEmpty())
            UpdateThumbnailImage(made, msgNo);
        else if (failure == E_STORAGE_FULL)
            return false;
    }
    return true;
}

// Leaves the sending index first, so the timer no longer animates the row, then stops the
// transfer. The message stays in the list as failed and can be sent again.
void ChattingView::CancelTransfer(int row) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    RemoveSendingHash(bean->chatMsgNO);
    StopFileLoad(bean->chatMsgNO);
    ChangeMessageStatus(row, STATUS_FAILED, true);
}

// --- again, elsewhere, copied ---

void ChattingView::ReSendMessage(int row) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    // The bean goes away with the deleted row, so its fields are copied before that.
    const int msgType = bean->msgType, mediaType = bean->mediaType;
    const String text = bean->message, mediaPath = bean->mediaPath, thumbnail = bean->thumbPath;
    // The first copy may have arrived (its answer was lost): the copy at
    // the end keeps its id, and the server drops it as a repeat.
    const long long keptMsgId = GetMsgID(bean->chatMsgNO);
    DeleteOneMessage(row, false, false);
    UpdateList(false, true);
    // A location is rebuilt from its text and passes no thumbnail, because AddMessage requests a
    // new map picture. Other media pass their path and reuse the thumbnail they had.
    if (msgType == kText || mediaType == kLocation)
        AddMessage(msgType, mediaType, text, String(), keptMsgId);
    else
        AddMessage(msgType, mediaType, mediaPath, thumbnail, keptMsgId);
}

// Hands the message to the phone's messaging instead of the chat client. The limits are inclusive:
// a text of exactly SMS_LIMIT still goes as SMS, one character more goes as MMS, and only a text
// longer than MMS_TEXT_LIMIT is refused. A file of exactly MMS_FILE_LIMIT is accepted too.
void ChattingView::SendViaMessage(int row, const String& buddyNos) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    String recipients = GetOriginNumList(buddyNos);
    if (bean->msgType == kText) {
        int length = bean->message.GetLength();
        if (length <= SMS_LIMIT)
            MessageAppControlSmsSample(bean->message, recipients);
        else if (length > MMS_TEXT_LIMIT)
            ErrorMessageBox(GetString(String("IDS_CHATVIEW_EXCEED_TEXT_LIMIT")), false);
        else
            MessageAppControlMMS(bean->message, recipients, 0);
    } else if (bean->msgType == kMedia) {
        // Existence is checked before size, so a deleted file gets its own error text.
        if (!CheckFileExist(bean->mediaPath))
            ErrorMessageBox(GetString(String("IDS_FILE_DOES_NOT_EXIST")), false);
        else if (QMRSystemUtil::GetSizeFile(bean->mediaPath) > MMS_FILE_LIMIT)
            ErrorMessageBox(GetString(String("IDS_CHATVIEW_FILE_SIZE_TOO_LARGE")), false);
        else
            MessageAppControlMMS(bean->mediaPath, recipients, bean->mediaType);
    }
}

// Copies the message text whatever the message's kind. If the item cannot be built, the clipboard
// keeps what it had.
void ChattingView::SetClipBoard(int row) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    Qel::Ui::ClipboardItem item;
    if (item.Construct(Qel::Ui::CLIPBOARD_DATA_TYPE_TEXT, bean->message) == E_SUCCESS)
        Qel::Ui::Clipboard::GetInstance()->CopyItem(item);
}
