// Blocking from the buddies tab: the confirmation popups, the block
// requests and their outcome. Several buddies are blocked by one request
// each; the outcome is told once every reply is in.
#include <algorithm>
#include <memory>

#include "BuddiesDefine.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#include "BuddyServerInfoBean.h"
#include "ButtonRow.h"
#include "ContentBeans.h"
#include "DbManager.h"
#include "ErrorCode.h"
#include "IHttpCallBack.h"
#include "Qel/Graphics/EnrichedText.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "ResultBean.h"
#include "SMSNetwork.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

namespace {

// Carries a block from the question to its result. BlockPopup asks, OnBlockAnswer gathers the ids
// and gives them to a new BuddyBlocker, and that object counts the replies. At the end it calls
// OnBlockDone, or OnUnwaitedBlockDone after Back, and deletes itself. The form and the blocker
// point at each other: the form clears __pBlocker when told the result, and DetachBlocker cuts the
// link when the form no longer wants one.
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }

// A message box without buttons that closes by itself, waited for.
void ResultBox(const String& text) {
    MessageBox box;
    // If the box cannot be built, the text is not shown and the caller carries on.
    if (box.Construct(String(), text, MSGBOX_STYLE_NONE, 2000) != E_SUCCESS) return;
    int answer = 0;
    box.ShowAndWait(answer);
}

}  // namespace

// The requests of one block: one per buddy id, told to the form (while it
// lives) once all have answered; the blocker then goes.
class BuddyBlocker : public IHttpCallBack {
public:
    BuddyBlocker(BuddiesView* form, int kind, bool deleteChats) : form_(form), kind_(kind), deleteChats_(deleteChats) {}
    // A request that could not be sent counts as failed at once. The counting needs replies to
    // arrive after this method has returned, as pending_ is raised one request at a time.
    void Send(const std::vector<String>& ids) {
        for (size_t i = 0; i < ids.size(); ++i) {
            long request = RequestId(i + 1 == ids.size());
            if (SMSNetwork::BlockBuddy(this, new GetHttpContent(ids[i]), request, ids[i]) == E_SUCCESS) ++pending_;
            else ++failed_;
        }
        // Nothing is on its way when ids is empty or no request went out, so no reply would ever
        // end the block. Finish deletes the object, so nothing may follow it.
        if (pending_ == 0) Finish();
    }
    // Handles one reply and owns its bean. A reply with status 200 still counts as failed if the
    // database cannot store the block.
    void OnReceiveNetN(long, ResultBean* bean) override {
        auto* content = dynamic_cast<GetHttpContent*>(bean);
        DbManager* db = Store();
        // Blocked only when the server agreed and the phone stored it.
        if (bean && bean->httpStatus == 200 && content && db &&
            db->SetBlockInfo(content->tag, true, deleteChats_) == E_SUCCESS) {
            db->GenerateRankSevenDays();
            ++blocked_;
        } else {
            ++failed_;
            // Keeps the first such status; later ones do not replace it.
            if (bean && unknown_ == 0 && ErrorCode::OutcomeUnknown(bean->httpStatus))
                unknown_ = static_cast<unsigned long>(bean->httpStatus);
        }
        delete bean;
        // The last step, because Finish deletes the object. The bean was freed before it for the
        // same reason.
        if (--pending_ == 0) Finish();
    }
    // Replies that come later are still stored in the database, but Finish then has no form to
    // tell.
    void Detach() { form_ = nullptr; }
    // Back ended the wait: the outcome is stored and drawn, not told.
    void Unwait() { waited_ = false; }

private:
    // Picks the number by the kind of block, and for several buddies marks the last request. Three
    // ids with chats kept get 41, 41 and 48; with chats deleted, 50, 50 and 51.
    long RequestId(bool last) const {
        if (kind_ == BuddiesView::BLOCK_CONTEXT) return deleteChats_ ? 49 : 40;
        if (kind_ == BuddiesView::BLOCK_ONE) return deleteChats_ ? 53 : 52;
        if (last) return deleteChats_ ? 51 : 48;
        return deleteChats_ ? 50 : 41;
    }
    void Finish() {
        if (form_ && !waited_) {
            form_->OnUnwaitedBlockDone(kind_, blocked_);
        } else if (form_) {
            // The outcome is set before OnBlockDone, which builds the failure text through
            // WriteFailureText.
            form_->SetWriteOutcome(unknown_);
            form_->OnBlockDone(kind_, blocked_, failed_, deleteChats_);
        }
        // The form may have closed itself in the call above, so it is not used after it.
        delete this;
    }

    BuddiesView* form_;
    int kind_;
    bool deleteChats_;
    int pending_ = 0, blocked_ = 0, failed_ = 0;
    unsigned long unknown_ = 0;   // the status of a failure the server may have carried out (blocked)
    bool waited_ = true;
};

// Does not delete the blocker: its requests are still running, and it deletes itself after the
// last reply.
void BuddiesView::DetachBlocker() {
    if (__pBlocker) __pBlocker->Detach();
    __pBlocker = nullptr;
}

void BuddiesView::BlockPopup(bool ticked) {
    // OnBlockAnswer just hides the popup, so the previous one is freed here.
    delete __pBlockPopup;
    __pBlockPopup = nullptr;
    String message;
    if (!ticked) {
        // The single buddy comes from globalSelectIndex, set when its context menu was used. If it
        // is gone, the question has an empty name.
        BuddyListInfoBean* buddy = BuddyAt(globalSelectIndex);
        message.Format(200, Text("IDS_POPUP_BLOCK_PS_BUDDY").GetPointer(), buddy ? buddy->name.GetPointer() : u"");
    } else if (__selectedBuddyNos.size() == 1) {
        message.Format(200, Text("IDS_POPUP_BLOCK_PS_BUDDY").GetPointer(), SetMarkBuddyName().GetPointer());
    } else {
        message.Format(23, Text("IDS_COMMON_BLOCKBUDDIES_Q").GetPointer(), static_cast<int>(__selectedBuddyNos.size()));
    }
    const int lines = std::max(1, QMRSystemUtil::TextLineCount(message, Dimension(340, 36), 36, Qel::Graphics::TEXT_ALIGNMENT_CENTER));
    // The visible text is limited to 6 lines, 216 high. Two lines give 72, and the check box and
    // buttons below are placed from this value.
    const int shown = std::min(lines, 6) * 36;
    // Yes and No side by side, or one under the other when a text does not fit half the row.
    const ButtonRow row({Text("IDS_COMMON_YES"), Text("IDS_COMMON_NO")},
                        BuddiesDefine::BUDDYLIST_COMMON_POPUP_W - 2 * Popup::BORDER - 120, 64, 12);
    __pBlockPopup = new Popup();
    __pBlockPopup->Construct(true, Dimension(BuddiesDefine::BUDDYLIST_COMMON_POPUP_W, shown + 186 + row.GetHeight()));
    __pBlockPopup->SetName(String("IDC_BLOCK_POPUP"));
    __pBlockPopup->SetTitleText(Text("IDS_CAHT_BLOCK_BUDDY"));
    const int width = __pBlockPopup->GetClientAreaBounds().width;
    auto* label = new Label();
    label->Construct(Rectangle(30, 0, width - 60, lines * 36 + 20), message);
    label->SetTextConfig(36, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    // From 7 lines on, the label is taller than the room for it and scrolls: 8 lines make a label
    // of 308 in a panel of 216.
    if (lines >= 7) {
        auto* panel = new ScrollPanel();
        panel->Construct(Rectangle(0, 0, width, 6 * 36));
        panel->AddControl(*label);
        __pBlockPopup->AddControl(*panel);
    } else {
        __pBlockPopup->AddControl(*label);
    }
    __pDeleteChats = new CheckButton();
    // The box ends 82 below the text area and the buttons begin at 88. With shown = 72 the box
    // covers 82 to 154 and the buttons start at 160.
    __pDeleteChats->Construct(Rectangle(30, shown + 10, width - 60, 72), CHECK_BUTTON_STYLE_MARK,
                              BACKGROUND_STYLE_DEFAULT, false, Text("IDS_CAHTVIEW_DELETE_CHAT_POPUP_LOWER"));
    __pDeleteChats->SetName(String("IDC_DELETE_CHATS"));
    __pDeleteChats->SetActionId(ticked ? 639 : 641, ticked ? 640 : 642);
    __pDeleteChats->AddActionEventListener(*this);
    __pBlockPopup->AddControl(*__pDeleteChats);
    // The ids differ for ticked buddies and the single one, as OnBlockAnswer learns from them
    // which it has to block.
    struct {
        const char* key;
        int action;
    } buttons[] = {{"IDS_COMMON_YES", ticked ? ACTION_BLOCK_TICKED_YES : ACTION_BLOCK_ONE_YES},
                   {"IDS_COMMON_NO", ticked ? ACTION_BLOCK_TICKED_NO : ACTION_BLOCK_ONE_NO}};
    for (int i = 0; i < 2; ++i) {
        auto* button = new Button();
        button->Construct(row.GetBounds(i, 60, shown + 88), Text(buttons[i].key));
        button->SetActionId(buttons[i].action);
        button->AddActionEventListener(*this);
        __pBlockPopup->AddControl(*button);
        if (i == 1) __blockNoKey.Attach(*__pBlockPopup, *button, *this);   // the back key answers No
    }
    Draw();
    __pBlockPopup->SetShowState(true);
    __pBlockPopup->Show();
}

void BuddiesView::OnBlockAnswer(int actionId) {
    bool yes = actionId == ACTION_BLOCK_TICKED_YES || actionId == ACTION_BLOCK_ONE_YES;
    // Read from the check box itself, which belongs to the popup and exists as long as it does.
    bool deleteChats = __pDeleteChats && __pDeleteChats->IsSelected();
    // Hidden and not deleted, because this call comes from one of the popup's own buttons.
    if (__pBlockPopup) __pBlockPopup->SetShowState(false);
    if (!yes) {
        Draw();
        Show();
        return;
    }
    // Must come before Send: if no request goes out, OnBlockDone runs inside Send and already
    // stops the waiting display.
    AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
    std::vector<String> ids;
    int kind = BLOCK_CONTEXT;
    if (actionId == ACTION_BLOCK_ONE_YES) {
        // A missing buddy leaves ids empty. The block then ends at once with 0 blocked and 0
        // failed, and the list is redrawn.
        if (BuddyListInfoBean* buddy = BuddyAt(globalSelectIndex)) ids.push_back(buddy->buddyID);
    } else {
        Qel::Base::Collection::ArrayList parts(Qel::Base::Collection::ElementOwnership::Owned);
        parts.Construct(10);
        QMRSystemUtil::GetTextByToken(SetMarkBuddyID(), String(","), &parts);
        for (int i = 0; i < parts.GetCount(); ++i) ids.push_back(*static_cast<String*>(parts.GetAt(i)));
        parts.RemoveAll(true);
        // The kind follows the ids found, not the number of ticks, so two ticks with one readable
        // buddy count as BLOCK_ONE.
        kind = ids.size() == 1 ? BLOCK_ONE : BLOCK_SEVERAL;
    }
    // An earlier block may still have replies to come. It is cut off first, so it cannot report to
    // the form in place of the new one.
    DetachBlocker();
    // Stored before Send, because OnBlockDone can clear the pointer during that call; assigning it
    // afterwards would bring back a deleted object.
    __pBlocker = new BuddyBlocker(this, kind, deleteChats);
    __pBlocker->Send(ids);
}

void BuddiesView::OnBlockDone(int kind, int blocked, int failed, bool deleteChats) {
    // Cleared first, since the blocker deletes itself as soon as this returns and the message
    // below is waited for.
    __pBlocker = nullptr;
    AnimationPopupStop_Setting(false);
    if (blocked > 0 && kind != BLOCK_CONTEXT) checkMoveTab = 1;
    if (blocked > 0) {
        if (kind == BLOCK_SEVERAL) {
            String text;
            text.Format(100, Text("IDS_CAHTVIEW_SEVERAL_BLOCK_BUDDY_RESULT_POPUP").GetPointer(), blocked);
            ResultBox(text);
        } else {
            // Runs before the list is redrawn, while globalSelectIndex still points at the blocked
            // buddy.
            BlockOneBuddyConfirmPopup(deleteChats, kind == BLOCK_CONTEXT);
        }
    }
    // Read by OnWarningOk. With 2 of 3 blocked, the user sees the result for 2, then the warning,
    // and the picker closes after OK.
    __bCloseAfterWarning = kind != BLOCK_CONTEXT;
    if (failed > 0) {
        WarningPopup(WriteFailureText("IDS_BUDDY_THIS_OPERATION_IS_FAIL"));
        return;
    }
    if (kind == BLOCK_CONTEXT) RedrawListView();
    else Pop();
}

// Ends the waiting display but not the requests. After Unwait the blocker reports through
// OnUnwaitedBlockDone instead of OnBlockDone.
void BuddiesView::OnProcessingBack() {
    if (__pBlocker == nullptr) return;
    QMRSystemUtil::WriteLog("[INFO] The block's wait ended by Back");
    __pBlocker->Unwait();
    AnimationPopupStop_Setting(true);
}

void BuddiesView::OnUnwaitedBlockDone(int kind, int blocked) {
    __pBlocker = nullptr;
    // Nothing changed, so there is nothing to redraw. Failures are not passed to this method, and
    // the form stays open.
    if (blocked == 0) return;
    if (kind != BLOCK_CONTEXT) checkMoveTab = 1;
    RedrawListView();
}

// The buddy comes from the list for a context menu block and from the database for a ticked one.
// The phone number is named only if it is marked visible; otherwise a text with just the name is
// used. If the buddy cannot be read, that text gets an empty name.
void BuddiesView::BlockOneBuddyConfirmPopup(bool deleteChats, bool fromContext) {
    String name, number;
    bool visible = false;
    if (fromContext) {
        if (BuddyListInfoBean* buddy = BuddyAt(globalSelectIndex)) {
            name = buddy->name;
            number = buddy->phoneNumber;
            visible = buddy->isPhoneNumberVisible;
        }
    } else if (!__selectedBuddyNos.empty() && Store()) {
        BuddyInfoBean info;
        if (Store()->GetBuddyInfo(__selectedBuddyNos.front(), &info) == E_SUCCESS) {
            name = info.name;
            number = info.phoneNumber;
            visible = info.phoneNumberVisible;
        }
    }
    String text;
    if (visible)
        text.Format(150, Text(deleteChats ? "IDS_COMMON_BLOCKED_CHAT_HISTORY" : "IDS_BUDDY_BLOCKED_LOW").GetPointer(),
                    name.GetPointer(), number.GetPointer());
    else
        text.Format(150,
                    Text(deleteChats ? "IDS_COMMON_BLOCKED_CHAT_HISTORY_NONUMBER" : "IDS_BUDDY_BLOCKED_LOW_NONUMBER")
                        .GetPointer(),
                    name.GetPointer());
    ResultBox(text);
}

void BuddiesView::WarningPopup(const String& text) {
    // OnWarningOk leaves the popup hidden, so the old one is freed here.
    delete __pWarningPopup;
    // The text as tall as its lines, above OK.
    constexpr int kOkHeight = 64, kMargin = 10;
    const int width = BuddiesDefine::BUDDYLIST_COMMON_POPUP_W;
    const int textWidth = width - 2 * Popup::BORDER - 2 * kMargin;
    // Measured for the exact width the label gets below, so that the lines break the same way.
    const int textHeight = QMRSystemUtil::LabelTextHeight(text, textWidth, Label::DEFAULT_TEXT_SIZE);
    __pWarningPopup = new Popup();
    __pWarningPopup->Construct(
        true, Dimension(width, Popup::TITLE_HEIGHT + Popup::BORDER + textHeight + kOkHeight + 3 * kMargin));
    __pWarningPopup->SetName(String("IDC_WARNING_POPUP"));
    __pWarningPopup->SetTitleText(Text("IDS_COMMON_WARNING"));
    const Rectangle inner = __pWarningPopup->GetClientAreaBounds();
    auto* label = new Label();
    label->Construct(Rectangle(kMargin, kMargin, textWidth, textHeight), text);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pWarningPopup->AddControl(*label);
    auto* ok = new Button();
    // The margins add up to the 3 * kMargin in the popup's height: a text 60 high lies from 10 to
    // 70, OK from 80 to 144, and 10 remain below.
    ok->Construct(Rectangle(60, textHeight + 2 * kMargin, inner.width - 120, kOkHeight), Text("IDS_COMMON_OK"));
    ok->SetActionId(ACTION_WARNING_OK);
    ok->AddActionEventListener(*this);
    __pWarningPopup->AddControl(*ok);
    __warningOkKey.Attach(*__pWarningPopup, *ok, *this);
    __pWarningPopup->SetShowState(true);
    __pWarningPopup->Show();
}

void BuddiesView::OnWarningOk() {
    if (__pWarningPopup) __pWarningPopup->SetShowState(false);
    // The flag is cleared before the form closes, so it serves one warning. Without it, as after a
    // context menu block, the form stays and redraws its list.
    if (__bCloseAfterWarning) {
        __bCloseAfterWarning = false;
        Pop();
        return;
    }
    RedrawListView();
}
