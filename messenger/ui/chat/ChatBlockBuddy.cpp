/*
 * Asks whether to block the listed buddies, sends a request for each one that has a server id, and
 * posts one result to the owner. Init splits the numbers and shows the question; Yes opens the
 * waiting popup and sends, while No posts at once. A list entry ends as either a success or a
 * failure, and when both counters together reach the list's count, the result box is shown and the
 * event posted. __ids maps the server id of each open request to the local buddy number, which is
 * how a reply finds its buddy.
 */
#include "ChatBlockBuddy.h"

#include <algorithm>
#include <string>

#include "BuddyServerInfoBean.h"
#include "ButtonRow.h"
#include "ChatAnimationPopup.h"
#include "ContentBeans.h"
#include "DbManager.h"
#include "ErrorCode.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/Form.h"
#include "SMSNetwork.h"
#include "SingleTone.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int kPopupWidth = 448, kLineHeight = 36, kMaxLines = 6, kTextBox = 340;

// ShowAndWait returns only when the box has closed, so a result posted after this call reaches the
// owner once the text has been shown.
void ShowBox(const String& title, const String& text) {
    MessageBox box;
    box.Construct(title, text, MSGBOX_STYLE_NONE, ChatBlockBuddy::RESULT_MS);
    int answer = 0;
    box.ShowAndWait(answer);
}

}  // namespace

// The map owns the String keys and Integer values put into it, so requests still open at the end
// need no separate cleanup.
ChatBlockBuddy::ChatBlockBuddy() : __ids(Qel::Base::Collection::ElementOwnership::Owned) {}

ChatBlockBuddy::~ChatBlockBuddy() { OnTerminating(); }

String ChatBlockBuddy::GetString(const String& id) { return QMRSystemUtil::GetStringTableStr(id); }

void ChatBlockBuddy::Init(void* owner, const String& buddyNos) {
    __pOwner = static_cast<Qel::Ui::Control*>(owner);
    InitBlockBuddy(buddyNos);
}

// Can be called ahead of the destructor, which calls it too; the flag turns the second call into a
// no-op.
void ChatBlockBuddy::OnTerminating() {
    if (__bTerminated) return;
    __bTerminated = true;
    delete __pWaiting;
    __pWaiting = nullptr;
    if (__pBuddyNos) {
        __pBuddyNos->RemoveAll(true);
        delete __pBuddyNos;
        __pBuddyNos = nullptr;
    }
    ReleasePopup();
}

void ChatBlockBuddy::ReleasePopup() {
    if (__pPopup == nullptr) return;
    __pPopup->SetShowState(false);
    __pPopup->RemoveAllControls();
    delete __pPopup;
    __pPopup = nullptr;
    // The panel is a child of the popup and went with its controls, so its pointer is only
    // cleared. It stays null when the next message fits without scrolling.
    __pScrollPanel = nullptr;
}

void ChatBlockBuddy::InitBlockBuddy(const String& buddyNos) {
    __pBuddyNos = new Qel::Base::Collection::ArrayList();
    __pBuddyNos->Construct(10);
    __pDbManager = SingleTone::GetInstance()->__pDbManager;
    QMRSystemUtil::GetTextByToken(buddyNos, String(","), __pBuddyNos);
    String message;
    // A list such as "12" names the buddy in the question, while "12,15,18" gives only the count,
    // 3. The name and phone number are kept in members because the result text needs them again
    // after the replies.
    if (__pBuddyNos->GetCount() == 1) {
        BuddyInfoBean buddy;
        int number = 0;
        Integer::Parse(*static_cast<String*>(__pBuddyNos->GetAt(0)), number);
        if (__pDbManager) __pDbManager->GetBuddyInfo(number, &buddy);
        // A buddy without a name is shown by phone number, here and in the result text.
        __names.Append(buddy.name.IsEmpty() ? buddy.phoneNumber : buddy.name);
        __phoneNumbers.Append(buddy.phoneNumber);
        message = QMRSystemUtil::GetFormattedStr("IDS_POPUP_BLOCK_PS_BUDDY", 200, __names.GetPointer());
    } else {
        message = QMRSystemUtil::GetFormattedStr("IDS_COMMON_BLOCKBUDDIES_Q", 100, __pBuddyNos->GetCount());
    }
    BlockBuddyPopup(message);
}

void ChatBlockBuddy::BlockBuddyPopup(const String& message) {
    ReleasePopup();
    // The height of 65535 leaves the measurement practically unlimited. The visible part is then
    // capped at six lines: 3 lines give h = 108, 9 lines give 216.
    int lines = QMRSystemUtil::TextLineCount(message, Qel::Graphics::Dimension(kTextBox, 65535), kLineHeight,
                                             Qel::Graphics::TEXT_ALIGNMENT_CENTER);
    int h = std::min(lines, kMaxLines) * kLineHeight;
    // The label as tall as its own wrap needs, which may take a line more.
    const int textWidth = kPopupWidth - 2 * Popup::BORDER - 60;
    const int textHeight =
        std::max(lines * kLineHeight + 20, QMRSystemUtil::LabelTextHeight(message, textWidth, kLineHeight));
    // Yes and No side by side, or one under the other when a text does not fit half the row.
    const ButtonRow row({GetString(String("IDS_COMMON_YES")), GetString(String("IDS_COMMON_NO"))},
                        kPopupWidth - 2 * Popup::BORDER - 120, 64, 12);
    __pPopup = new Popup();
    // The layout hangs on h. With h = 108 the check box covers y 118 to 190 and the buttons start
    // at 196; adding the row's height lets the popup grow when the buttons are stacked.
    __pPopup->Construct(true, Qel::Graphics::Dimension(kPopupWidth, h + 186 + row.GetHeight()));
    __pPopup->SetTitleText(GetString(String("IDS_CAHT_BLOCK_BUDDY")));
    int w = __pPopup->GetClientAreaBounds().width;
    auto* label = new Label();
    label->Construct(Rectangle(30, 0, w - 60, textHeight), message);
    label->SetTextConfig(kLineHeight, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    // The second test catches a message measured at six lines whose label wraps to more: seven
    // lines need 252, above the limit of 236, so it scrolls too.
    if (lines > kMaxLines || textHeight > kMaxLines * kLineHeight + 20) {
        __pScrollPanel = new ScrollPanel();
        __pScrollPanel->Construct(Rectangle(0, 0, w, h));
        __pPopup->AddControl(*__pScrollPanel);
        __pScrollPanel->AddControl(*label);
    } else {
        __pPopup->AddControl(*label);
    }
    auto* check = new CheckButton();
    check->Construct(Rectangle(30, h + 10, w - 60, 72), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false,
                     GetString(String("IDS_CAHTVIEW_DELETE_CHAT_POPUP_LOWER")));
    // The two actions only set the delete-history flag. The box starts unchecked, which agrees
    // with the flag's initial false, so an untouched box keeps the history.
    check->SetActionId(ACTION_CHECKED, ACTION_UNCHECKED);
    check->AddActionEventListener(*this);
    __pPopup->AddControl(*check);
    auto* yes = new Button();
    yes->Construct(row.GetBounds(0, 60, h + 88), GetString(String("IDS_COMMON_YES")));
    yes->SetActionId(ACTION_YES);
    yes->AddActionEventListener(*this);
    __pPopup->AddControl(*yes);
    auto* no = new Button();
    no->Construct(row.GetBounds(1, 60, h + 88), GetString(String("IDS_COMMON_NO")));
    no->SetActionId(ACTION_NO);
    no->AddActionEventListener(*this);
    __pPopup->AddControl(*no);
    __noKey.Attach(*__pPopup, *no, *this);   // the back key answers No
    __pPopup->SetShowState(true);
    __pPopup->Show();
}

void ChatBlockBuddy::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case ACTION_CHECKED: __bDeleteHistory = true; break;
    case ACTION_UNCHECKED: __bDeleteHistory = false; break;
    case ACTION_YES:
        // The popup is hidden rather than deleted, since the event being handled comes from one of
        // its own buttons. ReleasePopup deletes it later.
        __pPopup->SetShowState(false);
        delete __pWaiting;
        __pWaiting = new ChatAnimationPopup();
        __pWaiting->AnimationStart(GetString(String("IDS_CAHT_BLOCK_BUDDY")), GetString(String("IDS_COMMON_WAITING")));
        RequestBlockBuddy();
        break;
    case ACTION_NO:
        __pPopup->SetShowState(false);
        PostResult(false, false);
        break;
    default: break;
    }
}

void ChatBlockBuddy::RequestBlockBuddy() {
    __ids.Construct(16, 0.75f);
    for (int i = 0; __pBuddyNos && i < __pBuddyNos->GetCount(); ++i) {
        auto* text = dynamic_cast<String*>(__pBuddyNos->GetAt(i));
        int number = 0;
        String id;
        if (text && Integer::Parse(*text, number) == E_SUCCESS && __pDbManager) id = __pDbManager->GetBuddyID(number);
        // A buddy without a server id cannot be asked for: it counts as failed.
        if (id.IsEmpty() || __ids.GetValue(id) != nullptr) {
            // Also reached by a number listed twice while its first request is open. Counting the
            // entry here keeps the sum able to reach the list's count, without which the run would
            // not end.
            ++__nFailures;
            continue;
        }
        // Entered before the request goes out, so the id is already known whenever the reply
        // arrives. If sending is refused, the entry is taken out again and the failure counted
        // here.
        __ids.Add(new String(id), new Integer(number));
        if (SMSNetwork::BlockBuddy(this, new GetHttpContent(id), REQUEST_BLOCK, id) != E_SUCCESS) {
            __ids.Remove(id, true);
            ++__nFailures;
        }
    }
    // Ends the run when there is nothing to wait for: with three buddies and no server ids, 0 + 3
    // reaches 3 and no reply would come to do it.
    if (__pBuddyNos == nullptr || __nSuccesses + __nFailures >= __pBuddyNos->GetCount()) Answered();
}

void ChatBlockBuddy::OnReceiveNetN(long requestId, ResultBean* result) {
    // This object owns the reply from here on, so it is freed on the early return as well. Replies
    // for another request, or after the result was posted, change no counter.
    std::unique_ptr<ResultBean> owned(result);
    if (requestId != REQUEST_BLOCK || __bPosted) return;
    auto* content = dynamic_cast<GetHttpContent*>(result);
    // A reply for no buddy asked for counts as a failure, as a missing one does.
    auto* number = content ? dynamic_cast<Integer*>(__ids.GetValue(content->tag)) : nullptr;
    if (content && content->httpStatus == 200 && number) {
        // An answer of 200 is not enough: the buddy counts as blocked only when the local store
        // has taken the change too.
        if (__pDbManager && __pDbManager->BlockBuddy(number->ToInt(), __bDeleteHistory) == E_SUCCESS) {
            __pDbManager->GenerateRankSevenDays();
            ++__nSuccesses;
            __lastServerId = content->tag;
        } else {
            ++__nFailures;
        }
        // Deletes the Integer behind number, so this must follow its last use. A second reply with
        // the same tag would then find no buddy and take the failure branch.
        __ids.Remove(content->tag, true);
    } else {
        ++__nFailures;
        if (content && number) __ids.Remove(content->tag, true);
        int kind = 0;
        // Runs for each failed reply, ahead of the final box; a missing result is reported as
        // status 0.
        ErrorCode::ShowWriteError(result ? static_cast<unsigned long>(result->httpStatus) : 0, true, kind);
    }
    if (__pBuddyNos && __nSuccesses + __nFailures >= __pBuddyNos->GetCount()) Answered();
}

void ChatBlockBuddy::Answered() {
    // One success is enough for the normal result: with 1 blocked of 3, the text gives the count 1
    // and the event says done.
    if (__nSuccesses > 0)
        NormalOperationPopup();
    else
        NullCheckPopup();
}

void ChatBlockBuddy::NormalOperationPopup() {
    String text;
    if (__pBuddyNos && __pBuddyNos->GetCount() > 1) {
        text = QMRSystemUtil::GetFormattedStr("IDS_CAHTVIEW_SEVERAL_BLOCK_BUDDY_RESULT_POPUP", 200, __nSuccesses);
    } else {
        BuddyInfoBean buddy;
        // Goes from server id to local number to record, only to learn whether the phone number
        // may be shown. The texts themselves are the ones saved by InitBlockBuddy.
        if (__pDbManager) __pDbManager->GetBuddyInfo(__pDbManager->GetBuddyNO(__lastServerId), &buddy);
        String phone = buddy.phoneNumberVisible ? __phoneNumbers : String();
        // Two choices give four texts: history deleted with a hidden number, for example, takes
        // IDS_COMMON_BLOCKED_CHAT_HISTORY_NONUMBER.
        const char* key = __bDeleteHistory ? (phone.IsEmpty() ? "IDS_COMMON_BLOCKED_CHAT_HISTORY_NONUMBER"
                                                              : "IDS_COMMON_BLOCKED_CHAT_HISTORY")
                                           : (phone.IsEmpty() ? "IDS_BUDDY_BLOCKED_LOW_NONUMBER" : "IDS_BUDDY_BLOCKED_LOW");
        text = QMRSystemUtil::GetFormattedStr(key, 200, __names.GetPointer(), phone.GetPointer());
    }
    if (__pWaiting) __pWaiting->AnimationRemove();
    // Redraws the owner before the box opens over it; an owner that is a control but not a form is
    // skipped.
    if (auto* form = dynamic_cast<Form*>(__pOwner)) {
        form->Draw();
        form->Show();
    }
    ShowBox(String(), text);
    PostResult(true, __bDeleteHistory);
}

void ChatBlockBuddy::NullCheckPopup() {
    if (__pWaiting) __pWaiting->AnimationRemove();
    ShowBox(GetString(String("IDS_COMMON_WARNING")), GetString(String("IDS_FAILED_SERVER_ERROR")));
    PostResult(false, false);
}

// The owner deletes this object on receiving the event, so callers make this their last step and
// touch no member afterwards. The flag is set before sending, which means a refused event is not
// tried again.
void ChatBlockBuddy::PostResult(bool done, bool deleteHistory) {
    if (__bPosted) return;
    __bPosted = true;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(2);
    args->Add(new Integer(done ? 1 : 0));
    args->Add(new Integer(deleteHistory ? 1 : 0));
    // An accepted event hands the list and its two Integers to the receiver, such as (1, 0) for
    // blocked with the history kept. Without an owner, or when sending fails, they are freed here.
    if (__pOwner == nullptr || __pOwner->SendUserEvent(EVENT_DONE, args) != E_SUCCESS) {
        args->RemoveAll(true);
        delete args;
    }
}
