/*
 * Runs the open chat: one shared controller holds the bubble rows and does the sending, while the
 * screen owns the list, the entry row and the popups. Each visit starts with ResetMessages, and
 * the list's next request for its item count loads the stored messages and sets the title. A send
 * is saved to the store first, then handed to the request controller, then added as a bubble.
 * Model updates come back through onModelUpdate, which either changes the state of a sent bubble
 * or adds a new message. The controller takes ownership of the messages it shows, so the paths
 * that pass one on must not delete it.
 */
#include "screens/ChatScreen.h"

#include <algorithm>
#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "screen/BackKeyPopup.h"
#include "navigation/ScreenStates.h"
#include "runtime/IMSystemTime.h"
#include "seam/RequestController.h"
#include "emoticon/EmotIconListViewListener.h"
#include "screens/RestoreChatScreen.h"
#include "store/ContactModel.h"
#include "store/MessageModel.h"
#include "seam/Notification.h"

using Qel::Base::String;

// Chooses where the back key leads: 1 goes to the conversations, any other value to the buddy
// list.
int ChatController::isBuddyList = 0;

// One controller serves every chat visit, made on the first call. Its rows and picker state
// outlive a screen, which is why a visit has to begin with ResetMessages.
ChatController* ChatController::Get()
{
    static ChatController controller;
    return &controller;
}

// Handles the chat's buttons, popups and picker. The cases of the switch return by themselves;
// only the send action gets past it, and then runs its checks before anything is stored.
void ChatController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat == nullptr) return;
    switch (actionId) {
    case kMoreAction: chat->ShowMorePopup(); return;
    case kQuickTextItem:
    case kEmoticonItem: MorePopupListItemChange(actionId, view); return;
    case kInsertAction: InsertPicks(view); return;
    case kCancelPickerAction: ClosePicker(view); return;
    case kPreviousPageAction:
    case kNextPageAction:
        currPageNo += actionId == kNextPageAction ? 1 : -1;
        // Holds the page within 1 and totalPageNo: "next" on page 3 of 3 gives 4 and comes back to
        // 3, "previous" on page 1 gives 0 and comes back to 1.
        currPageNo = currPageNo < 1 ? 1 : (currPageNo > totalPageNo ? totalPageNo : currPageNo);
        if (GetPickerGrid() != nullptr) GetPickerGrid()->UpdateList();
        if (GetPickerPopup() != nullptr) GetPickerPopup()->Draw();
        return;
    case kResendAction:
    case kResendCancelAction: {
        chat->HideResendPopup();
        // The row number is taken and cleared before the answer is acted on, so one question leads
        // to one resend at most. Cancel and the back key clear it too.
        int index = resendIndex_;
        resendIndex_ = -1;
        if (actionId == kResendAction && Resend(index)) {
            if (Qel::Ui::Controls::ListView* bubbles = chat->GetBubbleList())
                bubbles->RefreshList(index, Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
        chat->RequestRedraw();
        return;
    }
    default: break;
    }
    if (actionId != kSendAction || chat->GetChatEditField() == nullptr) return;
    String text = chat->GetChatEditField()->GetText();
    Contact* contact = chat->GetChatContact();
    if (text.IsEmpty() || contact == nullptr) return;
    // A blocked contact gets a popup instead of a message, and the typed text stays in the field.
    if (contact->GetIsBlocked()) {
        chat->InitializeAndShowPopup(kBlockedPopup, String(contact->GetUserName()));
        return;
    }
    // Applies only in builds that refuse such sends, and only to contacts found in the stored
    // list. Someone outside that list is sent to whatever the presence says.
    if (ImBuild().refuseSendToOffline && IsOffline(contact->GetPresenceType()) && OnContactList(*contact)) {
        // The typed text stays in the field, to be sent once the buddy is
        // online (right after a sign-in, before the presences came, too).
        chat->InitializeAndShowPopup(
            kMessagePopup, IMManager::GetStringFromResource(String("IDS_IM_POP_UNABLE_TO_SEND_MESSAGE_TO_OFFLINE_CONTACT")));
        return;
    }
    // The field is emptied only once the message has been stored; after a failed save the text is
    // still there to send again.
    if (SendMessageToServer(text, contact)) chat->GetChatEditField()->Clear();
}

// Drops the rows, deleting their messages, and lets the next item count load from the store again.
// The list must be updated afterwards, as ShowLatest does, to follow the change.
void ChatController::ResetMessages()
{
    messages_.clear();
    loaded_ = false;
}

// Looks for a stored message among the rows by its hash code, to keep it from getting a second
// bubble. Notices are passed over, since they are made for display.
bool ChatController::HasMessage(int storeId) const
{
    for (const auto& m : messages_)
        if (m->GetMessageType() != kNoticeType && m->GetHashCode() == storeId) return true;
    return false;
}

// Finds the row whose state a send result should change. Only rows in a sent state are compared,
// by message id; -1 means there is none.
int ChatController::IndexOfSent(int messageId) const
{
    for (int i = 0; i < GetMessageCount(); ++i)
        if (IsSentState(messages_[i]->GetMessageType()) && messages_[i]->GetMessageId() == messageId) return i;
    return -1;
}

// A tap matters only on a bubble that counts as undelivered; other rows and indexes out of range
// are ignored. The row is remembered until the popup is answered.
void ChatController::processListViewItemStateChanged(Qel::Ui::Controls::ListView&, int index, int,
                                                     Qel::Ui::Controls::ListItemStatus, IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat == nullptr || index < 0 || index >= GetMessageCount() || !IsUndelivered(messages_[index]->GetMessageType()))
        return;
    // A message that was not sent, or may not have arrived: offered to be
    // sent again.
    resendIndex_ = index;
    chat->ShowResendPopup(messages_[index]->GetMessageType() == kUnconfirmedType);
}

// Sends a row again under its old message id. The row's state is checked once more, because a
// result may have arrived while the question was open. False means that nothing was sent and the
// row keeps its state.
bool ChatController::Resend(int index)
{
    MessageModel* model = IMManager::GetMessageModel();
    RequestController* controller = IMManager::GetRequestController();
    if (index < 0 || index >= GetMessageCount() || model == nullptr || controller == nullptr) return false;
    Message* shown = messages_[index].get();
    int failed = shown->GetMessageType();
    if (!IsUndelivered(failed)) return false;   // sent again already
    // The row goes back to type 1, the type a new send starts with, and the store is updated
    // before the message is handed on. If the store refuses, the former type is restored, so the
    // row can still be tapped and tried again.
    shown->SetMessageType(1);
    if (!model->updateByMessageId(shown)) {
        shown->SetMessageType(failed);
        return false;
    }
    // The binding takes its own copy, with the same id, so its outcome
    // marks this row.
    Message* copy = model->FindMessageById(shown->GetMessageId());
    if (copy != nullptr) controller->SendMessage(copy);
    return true;
}

// The controller owns the message from here on and deletes it with the rows; a null message is
// ignored.
void ChatController::AddMessageToArrayList(Message* message)
{
    if (message != nullptr) messages_.emplace_back(message);
}

// Gives the number of rows and, on the first call after ResetMessages, loads them. While the
// contact or the model is missing, loaded_ stays false and a later call tries again. Later calls
// just count.
int ChatController::processGetItemCount(IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    Contact* contact = chat ? chat->GetSelectedContact() : nullptr;
    MessageModel* model = IMManager::GetMessageModel();
    if (loaded_ || contact == nullptr || model == nullptr) return GetMessageCount();
    loaded_ = true;
    chat->ShowVisit();
    if (Qel::Base::Collection::ArrayList* stored = model->GetAllMessagesWithUser(String(contact->GetContactId()), false)) {
        // The stored messages move into messages_, which deletes them later. The list itself is
        // then emptied without deleting and freed.
        for (int i = 0; i < stored->GetCount(); ++i) messages_.emplace_back(static_cast<Message*>(stored->GetAt(i)));
        stored->RemoveAll(false);   // the messages are the list's now
        delete stored;
    }
    // The went-offline notice: for an offline buddy (-1, and -2 in the
    // builds that refuse to send to offline buddies), only on this load.
    int presence = contact->GetPresenceType();
    bool notice = ImBuild().refuseSendToOffline ? contact->GetOnBuddyList() && IsOffline(presence) : presence == -1;
    if (notice) {
        // The notice is a message that nothing here saves. It lives as a row until the next
        // ResetMessages, and a new load decides afresh whether to show it.
        Message* note = model->CreateMessage();
        String who = String(contact->GetUserName()).IsEmpty() ? String(contact->GetContactId()) : String(contact->GetUserName());
        note->SetMessage(IMString(IMManager::GetFormatString(
            IMManager::GetStringFromResource(String("IDS_BUDDY_WENT_OFFLINE")), who)));
        note->SetOtherUserId(contact->GetContactId());
        note->SetMessageType(kNoticeType);
        messages_.emplace_back(note);
    }
    return GetMessageCount();
}

// Builds the row for one message. An index out of range or a null view gives null.
Qel::Ui::Controls::ListItemBase* ChatController::processCreateItem(int index, int width, IMView* view)
{
    if (index < 0 || index >= GetMessageCount() || view == nullptr) return nullptr;
    Message* message = messages_[index].get();
    Qel::Graphics::Rectangle client(0, 0, width, view->GetClientAreaBounds().height);
    if (message->GetMessageType() != kNoticeType) {
        // The bubbles of the saved copy: wrapped, with the time, the partner's
        // picture and the build's emoticons.
        return RestoreChatController::Get()->LayoutChatListViewItem(
            String(message->GetMessage()), IMManager::GetTimeAsString(&message->GetTimeStamp()),
            message->GetMessageType(), client, view, String(message->GetOtherUserId()));
    }
    // A notice across the row in grey, on as many lines as it takes.
    using namespace Qel::Ui::Controls;
    String text(message->GetMessage());
    // The height is measured at the same width and text size the element is drawn with, 480 - 24 =
    // 456 on a 480 wide list. If the two differed, the text could wrap to more lines than the row
    // has room for. The 24 added to the height is 12 above and 12 below.
    int h = IMManager::GetWrappedTextHeight(text, 26, width - 24);
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(width, h + 24), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(RestoreChatController::kRowBackground);
    Qel::Graphics::Color grey(190, 190, 196, 255);
    item->AddElement(Qel::Graphics::Rectangle(12, 12, width - 24, h), kBubbleText, text, 26, grey, grey, grey, false);
    return item;
}

// The list hands back a row it no longer needs. Only the drawn item is deleted; its message stays
// in messages_.
bool ChatController::processDeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

bool ChatController::IsOffline(int presence) { return presence == -1 || presence == -2; }

// Tells whether the contact is in the stored contact list. The model hands over a list with its
// contacts, and both are freed here after the search. Without a model or a list the answer is
// false, so the offline refusal does not apply.
bool ChatController::OnContactList(Contact& contact)
{
    ContactModel* contacts = IMManager::GetContactModel();
    Qel::Base::Collection::ArrayList* all = contacts ? contacts->GetAllContacts() : nullptr;
    if (all == nullptr) return false;
    bool found = false;
    for (int i = 0; i < all->GetCount() && !found; ++i) {
        auto* stored = static_cast<Contact*>(all->GetAt(i));
        // Ids are compared exactly: ids differing in case are two contacts.
        found = stored != nullptr && String(stored->GetContactId()) == String(contact.GetContactId());
    }
    all->RemoveAll(true);
    delete all;
    return found;
}

void ChatController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(isBuddyList == 1 ? ImEvent::ToConversations : ImEvent::ToBuddyList));
}

// Stores a text as a new message, hands it on for sending and shows its bubble. True means it was
// stored, not that it arrived: the outcome comes later through onModelUpdate. Empty text, a null
// contact or a missing model gives false.
bool ChatController::SendMessageToServer(const String& text, Contact* contact)
{
    MessageModel* messages = IMManager::GetMessageModel();
    if (text.IsEmpty() || contact == nullptr || messages == nullptr) return false;
    std::unique_ptr<Message> message(messages->CreateMessage());
    message->SetMessage(IMString(text));
    message->SetOtherUserId(contact->GetContactId());
    message->SetMessageType(1);
    // The phone's wall-clock time, as the bindings stamp received messages:
    // one clock for both directions.
    IMDateTime now;
    IMSystemTime::GetCurrentTime(Qel::System::WALL_TIME, now);
    message->SetTimeStamp(now);
    // The message id is made equal to the hash code. That lets the same number serve HasMessage,
    // which compares hash codes, and IndexOfSent, which compares message ids.
    message->SetMessageId(message->GetHashCode());
    // Saved before it is sent, so that a result arriving early finds a stored message to mark. If
    // the save fails, the unique_ptr frees the message.
    if (!messages->SaveOrUpdate(message.get())) return false;
    // The id is read now because release() gives the message away on the next lines, and it must
    // not be touched after that.
    int id = message->GetMessageId();
    RequestController* controller = IMManager::GetRequestController();
    if (controller != nullptr) controller->SendMessage(message.release());   // the binding takes its copy
    // The sent message joins the bubbles at once.
    if (loaded_ && !HasMessage(id)) {
        // The bubble gets its own copy from the store, as the first one was given away. HasMessage
        // was asked before this because a model update may already have added the same message.
        AddMessageToArrayList(messages->FindMessageById(id));
        Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
        if (auto* chat = frame ? dynamic_cast<ChatScreen*>(frame->GetCurrentForm()) : nullptr)
            chat->DisplayReceievedChatMessage();
    }
    return true;
}

ChatScreen::ChatScreen() : PlainScreen("ChatScreen", "IDS_CHAT") {}

// Frees what the screen made outside its control tree. The bubble class's shared pictures are
// cleared only if they are still this screen's: sent_ and received_ free theirs right after this
// body, while a picture set by another view must stay.
ChatScreen::~ChatScreen()
{
    delete pushMessage_;
    delete sendBackground_;
    delete morePopup_;
    delete resendPopup_;
    if (RestoreChatMessageBubble::m_pBitmap_send == sent_.get()) RestoreChatMessageBubble::m_pBitmap_send = nullptr;
    if (RestoreChatMessageBubble::m_pBitmap_receive == received_.get())
        RestoreChatMessageBubble::m_pBitmap_receive = nullptr;
}

// Builds the popup on the first call and shows the same one afterwards. With emoticons it holds
// two buttons, at 40 and 120, and is 256 high; without them one button and 176.
void ChatScreen::ShowMorePopup()
{
    if (morePopup_ == nullptr) {
        auto* popup = new BackKeyPopup();
        // No button closes it: the back key does.
        popup->RunOnBack([this] {
            HideMorePopup();
            RequestRedraw();
        });
        morePopup_ = popup;
        bool emoticons = ImBuild().emoticonRowCount > 0;
        morePopup_->Construct(false, Qel::Graphics::Dimension(464, emoticons ? 256 : 176));
        morePopup_->SetName(String("IDC_CHAT_MORE_POPUP"));
        int y = 40;
        auto add = [&](const char* textId, int action) {
            auto* button = new Qel::Ui::Controls::Button();
            button->Construct(Qel::Graphics::Rectangle(52, y, 360, 68), IMManager::GetStringFromResource(String(textId)));
            button->SetActionId(action);
            button->AddActionEventListener(*this);
            morePopup_->AddControl(button);
            y += 80;
        };
        add("IDS_QUICK_TEXTS", ChatController::kQuickTextItem);
        if (emoticons) add("IDS_EMOTICONS", ChatController::kEmoticonItem);
    }
    morePopup_->SetShowState(true);
    morePopup_->Show();
    morePopup_->Draw();
}

// Asks whether to send a bubble again. The popup is kept between uses and rebuilt only when the
// wording has to change between the two questions.
void ChatScreen::ShowResendPopup(bool unconfirmed)
{
    // The question says what is known: not sent, or perhaps arrived.
    if (resendPopup_ != nullptr && resendUnconfirmed_ != unconfirmed) {
        delete resendPopup_;
        resendPopup_ = nullptr;
    }
    resendUnconfirmed_ = unconfirmed;
    if (resendPopup_ == nullptr) {
        String question =
            IMManager::GetStringFromResource(String(unconfirmed ? "IDS_RESEND_UNCONFIRMED_QUESTION" : "IDS_RESEND_QUESTION"));
        // The layout grows with the question: the text runs from 40 to h + 40, the buttons from h
        // + 64 to h + 136, and the popup is h + 200 high. The width of 400 must match the label's.
        int h = IMManager::GetWrappedTextHeight(question, 34, 400);
        auto* popup = new BackKeyPopup();
        // The back key answers as Cancel does, so processAction also forgets the remembered row.
        popup->PressOnBack(ChatController::kResendCancelAction, *this);
        resendPopup_ = popup;
        resendPopup_->Construct(false, Qel::Graphics::Dimension(464, h + 200));
        resendPopup_->SetName(String("IDC_CHAT_RESEND_POPUP"));
        auto* text = new Qel::Ui::Controls::Label();
        text->Construct(Qel::Graphics::Rectangle(16, 40, 400, h), question);
        text->SetTextConfig(34, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        text->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        resendPopup_->AddControl(text);
        auto add = [&](int x, const char* textId, int action, const char* name) {
            auto* button = new Qel::Ui::Controls::Button();
            button->Construct(Qel::Graphics::Rectangle(x, h + 64, 180, 72), IMManager::GetStringFromResource(String(textId)));
            button->SetName(String(name));
            button->SetActionId(action);
            button->AddActionEventListener(*this);
            resendPopup_->AddControl(button);
        };
        add(24, "IDS_SEND_AGAIN", ChatController::kResendAction, "IDC_CHAT_RESEND");
        add(224, "IDS_CANCEL", ChatController::kResendCancelAction, "IDC_CHAT_RESEND_CANCEL");
    }
    resendPopup_->SetShowState(true);
    resendPopup_->Show();
    resendPopup_->Draw();
}

// Only hides the popup; it is used again by the next ShowResendPopup and deleted with the screen.
void ChatScreen::HideResendPopup()
{
    if (resendPopup_ != nullptr) resendPopup_->SetShowState(false);
}

void ChatScreen::HideMorePopup()
{
    if (morePopup_ != nullptr) morePopup_->SetShowState(false);
}

// Puts the button's picture back and redraws it, for when the entry was changed by code, as after
// inserting emoticons. Without a picture the button keeps its standard look.
void ChatScreen::UpdateSendButton()
{
    if (send_ == nullptr) return;
    if (sendBackground_ != nullptr) send_->SetNormalBackgroundBitmap(*sendBackground_);
    send_->RequestRedraw();
}

// Makes the controls once and opens the chat at its latest message. The controls passed to
// AddControl belong to the form from then on.
result ChatScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    SetFormBackEventListener(this);
    // The shared controller may still hold the rows of an earlier chat. They go before the new
    // list gets its provider, or it would show them.
    ChatController::Get()->ResetMessages();
    bubbles_ = new Qel::Ui::Controls::ListView();
    bubbles_->Construct(Qel::Graphics::Rectangle(0, 120, GetClientAreaBounds().width, 430), false, false);
    bubbles_->SetName(String("IDC_CHAT_BUBBLES"));
    bubbles_->SetSweepEnabled(false);
    bubbles_->SetBackgroundColor(RestoreChatController::kRowBackground);
    // Loaded before the list is first filled, because that load calls ShowVisit, which passes
    // these pictures to the bubbles.
    sent_.reset(IMManager::GetBitmapN(String("02_message_sending.9.png")));
    received_.reset(IMManager::GetBitmapN(String("02_message_received.9.png")));
    bubbles_->SetItemProvider(*this);
    bubbles_->AddListViewItemEventListener(*this);
    AddControl(bubbles_);
    more_ = new Qel::Ui::Controls::Button();
    more_->Construct(Qel::Graphics::Rectangle(8, 560, 68, 72), String("+"));
    more_->SetName(String("IDC_CHAT_MORE"));
    more_->SetActionId(ChatController::kMoreAction);
    more_->AddActionEventListener(*this);
    AddControl(more_);
    entry_ = new Qel::Ui::Controls::ExpandableEditArea();
    entry_->Construct(Qel::Graphics::Rectangle(84, 560, 264, 72));
    entry_->SetName(String("IDC_CHAT_ENTRY"));
    entry_->SetLimitLength(ImBuild().chatTextLimit);
    entry_->AddKeypadEventListener(*this);
    AddControl(entry_);
    send_ = new Qel::Ui::Controls::Button();
    send_->Construct(Qel::Graphics::Rectangle(356, 560, 116, 72), IMManager::GetStringFromResource(String("IDS_SEND")));
    send_->SetName(String("IDC_CHAT_SEND"));
    send_->SetActionId(ChatController::kSendAction);
    send_->AddActionEventListener(*this);
    sendBackground_ = IMManager::GetBitmapN(String("send_button.png"));
    if (sendBackground_ != nullptr) send_->SetNormalBackgroundBitmap(*sendBackground_);
    AddControl(send_);
    // The bounds given above are for a 480 wide client; this sets them for the actual one.
    LayoutControls();
    // The first visit opens at the latest message too.
    ShowLatest();
    return r;
}

// Places the entry row first and gives the list what is left between title and row. Controls that
// do not exist yet are skipped, so it can run at any time.
void ChatScreen::LayoutControls()
{
    using Qel::Graphics::Rectangle;
    PlainScreen::LayoutControls();
    Rectangle client = GetClientAreaBounds();
    int w = client.width, h = client.height;
    // Portrait puts the row at 560 or, if the client is lower, 80 above its bottom: a height of
    // 800 gives 560, a height of 400 gives 320. Other widths always use the bottom. Below a height
    // of 80 the row stays at 0.
    int rowTop = std::max(0, w == 480 ? std::min(560, h - 80) : h - 80);
    int top = ContentTop();
    if (rowTop < top + 10) {
        // The keypad leaves room for the entry row and a short name only.
        top = rowTop;
        if (auto* title = GetControl(String("IDC_SCREEN_TITLE"), false))
            title->SetBounds(kMargin, 0, w - 2 * kMargin, top);
    }
    if (bubbles_ != nullptr) {
        // A gap of 10 stays above the entry row: top 120 and row 560 give a list 430 high. With no
        // room left the height is held at 0 and the list is hidden.
        bubbles_->SetBounds(0, top, w, std::max(0, rowTop - 10 - top));
        bubbles_->SetShowState(rowTop - 10 - top > 0);
    }
    if (more_ != nullptr) more_->SetBounds(8, rowTop, 68, 72);
    // The width leaves 84 on the left for the "+" button and 132 on the right for Send. At 480 the
    // entry is 264 wide and ends at 348, 8 before Send begins.
    if (entry_ != nullptr) entry_->SetBounds(84, rowTop, w - 216, 72);
    if (send_ != nullptr) send_->SetBounds(w - 124, rowTop, 116, 72);
}

void ChatController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    Relayout(view);
}

// Fits the open chat to a changed client area: controls first, then an open picker, then the
// bubbles. The view is measured again, so the orientation passed to processOrientation is not
// needed.
void ChatController::Relayout(IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat == nullptr) return;
    chat->LayoutControls();
    // An open picker is made again for the turned screen (its page size
    // follows the width); the picks stay.
    if (picker_ != nullptr && picker_->GetShowState() && map_ != nullptr) {
        // OpenPicker goes back to page 1, so the page is saved first and then limited to the new
        // count. With 30 entries, page 4 of 4 in landscape becomes page 2 of 2 in portrait. The
        // grid was filled for page 1 and has to be updated after that.
        int page = currPageNo;
        OpenPicker(view, 452, 4);
        currPageNo = std::min(page, totalPageNo);
        if (grid_ != nullptr) grid_->UpdateList();
    }
    // The bubbles wrap at the new width: rebuilt, the last one in view.
    if (Qel::Ui::Controls::ListView* bubbles = chat->GetBubbleList()) {
        bubbles->UpdateList();
        if (GetMessageCount() > 0) bubbles->ScrollToItem(GetMessageCount() - 1);
    }
    chat->Draw();
}

// Sets up what depends on the partner, called by processGetItemCount when it loads a visit. The
// title falls back from the nickname to the user name, then to the contact id, and to the general
// chat title if there is none of these.
void ChatScreen::ShowVisit()
{
    // The bubbles draw with this screen's pictures (the saved copy's view
    // uses its own).
    RestoreChatMessageBubble::m_pBitmap_send = sent_.get();
    RestoreChatMessageBubble::m_pBitmap_receive = received_.get();
    // The partner's name is the title.
    if (auto* title = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String("IDC_SCREEN_TITLE"), false))) {
        Contact* contact = GetChatContact();
        String name = contact ? String(contact->GetNickName()) : String();
        if (name.IsEmpty() && contact != nullptr) name = String(contact->GetUserName());
        if (name.IsEmpty() && contact != nullptr) name = String(contact->GetContactId());
        title->SetText(name.IsEmpty() ? IMManager::GetStringFromResource(String("IDS_CHAT")) : name);
    }
}

bool ChatScreen::updateScreen()
{
    // A new visit (maybe with another contact) loads its bubbles anew.
    ChatController::Get()->ResetMessages();
    ShowLatest();
    return PlainScreen::updateScreen();
}

// UpdateList comes before the count is read: it makes the list ask for its items, and that is what
// loads the messages after a reset. Read earlier, the count would still be 0 and nothing would be
// scrolled.
void ChatScreen::ShowLatest()
{
    if (bubbles_ == nullptr) return;
    bubbles_->UpdateList();
    int count = ChatController::Get()->GetMessageCount();
    if (count > 0) bubbles_->ScrollToItem(count - 1);
}

void ChatScreen::setModelDependency() { thisViewDependsOnModel(IMManager::GetMessageModel()); }

// Takes over the notification and has to dispose of it on every path. A state change is copied to
// its bubble, a new message for the open chat is kept as a row, and anything else is discarded
// together with its data.
void ChatScreen::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    auto* message = notification->getNotificationType() == NOTIFY_MESSAGE
                        ? static_cast<Message*>(notification->getNotificationData())
                        : nullptr;
    Contact* contact = GetChatContact();
    ChatController* controller = ChatController::Get();
    // Only the chat on screen shows a message: one handed here before the
    // chat was left stays unread for the buddy list, and the next visit
    // loads it from the store.
    // A message on screen changed its state (sent, failed): its bubble shows it.
    int shown = message != nullptr ? controller->IndexOfSent(message->GetMessageId()) : -1;
    if (shown >= 0 && IsSentState(message->GetMessageType())) {
        // Only the type is copied to the row's own message, and this happens before
        // DeleteNotification, after which the incoming message must not be used.
        controller->GetMessageAt(shown)->SetMessageType(message->GetMessageType());
        DeleteNotification(notification);
        if (bubbles_ != nullptr) bubbles_->RefreshList(shown, Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        RequestRedraw();
        return;
    }
    // A message becomes a bubble only if this chat is the current screen, the message belongs to
    // its contact and no row has it already. In that case only the notification is deleted,
    // because the row keeps the message.
    if (message != nullptr && contact != nullptr && IsShowing() &&
        message->GetOtherUserId() == contact->GetContactId() && !controller->HasMessage(message->GetHashCode())) {
        // Shown in the open chat: read, unless the application is behind another.
        bool unread = message->GetMessageType() == 0;
        controller->AddMessageToArrayList(message);   // the message is the controller's now
        delete notification;
        DisplayReceievedChatMessage();
        if (unread && !IMManager::GetIsAppInBackgroundState())
            if (MessageModel* model = IMManager::GetMessageModel()) model->UpdateMessageStatus(message);
        return;
    }
    DeleteNotification(notification);
}

// Adds the last row to the list and follows it only if the reader was at the end, so that someone
// reading older messages is not moved. Used for sent and received messages alike, after the
// message has joined the controller's rows.
void ChatScreen::DisplayReceievedChatMessage()
{
    if (bubbles_ == nullptr) return;
    // Read before the new row is added. With 10 messages now and row 8, the former last, at the
    // bottom, 10 - 8 = 2 scrolls down; with row 5 at the bottom the difference is 5 and the list
    // stays put.
    int bottom = bubbles_->GetBottomDrawnItemIndex();
    int count = ChatController::Get()->GetMessageCount();
    bubbles_->RefreshList(count - 1, Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    if (count - bottom <= 2) bubbles_->ScrollToItem(count - 1);
    Draw();
    Show();
}

// Messages that came while the application was behind another were shown but left unread by
// onModelUpdate. Coming back marks this contact's messages as read.
void ChatScreen::onForeground()
{
    IMScreen::onForeground();
    Contact* contact = GetChatContact();
    MessageModel* model = IMManager::GetMessageModel();
    if (contact != nullptr && model != nullptr) model->UpdateMessageStatus(String(contact->GetContactId()));
}

// Ends the model updates while the chat is left. What arrives meanwhile is not lost to the view,
// as updateScreen loads the rows from the store again.
void ChatScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

// The contact comes with the transition to this screen and can be null, which the callers check
// for.
Contact* ChatScreen::GetChatContact() const { return GetTransitionContact(); }

bool ChatScreen::IsShowing()
{
    ScreenStates* states = IMManager::GetScreenStatesObj();
    return states != nullptr && states->getCurrentScreen() == static_cast<StateTransitionHandler*>(this);
}

// Lets the base class handle the transition first and stops if that fails. The push branch runs
// only while isPushLaunch is set, and handlePushMessage clears it, so later push events pass
// straight through.
bool ChatScreen::onStateTransition(EVENT_T event, void* data)
{
    if (!PlainScreen::onStateTransition(event, data)) return false;
    // The sign-in's own push event (the message no longer waits) ends a
    // start for a push: the screens it held show from this chat on.
    if (ImBuild().fromBuild(event) == ImEvent::PushChat && IMManager::isPushLaunch &&
        !IMManager::GetIsPushMessagePresent())
        handlePushMessage();
    return true;
}

// The flag is cleared before the screen is made current, so the start for a push is already over
// when the chat shows.
void ChatScreen::handlePushMessage()
{
    IMManager::isPushLaunch = false;
    SetCurrentAndShow();
}

// Sends the typed text directly, without the blocked and offline questions that processAction asks
// first. As there, the field is emptied only if the message was stored.
void ChatScreen::SendOfflineMessage()
{
    if (entry_ == nullptr) return;
    if (ChatController::Get()->SendMessageToServer(entry_->GetText(), GetChatContact())) entry_->Clear();
}
