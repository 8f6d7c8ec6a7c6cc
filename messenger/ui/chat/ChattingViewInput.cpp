// What the user does in the chat room besides reading: the input panel
// (text with its remaining-character count, the emoticon and send buttons)
// following the keypad and the orientation, every action of the room's
// controls and menus, the message menu, what the menus hand back, and what
// a tap on a message opens.
#include "ChattingView.h"

#include <memory>

#include "AppControlStarter.h"
#include "ArrayListBean.h"
#include "BuddiesView.h"
#include "BuddyListInfoBean.h"
#if __has_include("BuddyProfileView.h")
#include "BuddyProfileView.h"
#endif
#include "ChatAnimationPopup.h"
#include "ChatBlockBuddy.h"
#include "ChatInfoBeans.h"
#include "ChatMessageViewer.h"
#include "ChatResourceManager.h"
#include "ChatRoomInfo.h"
#include "ChatSelectBuddy.h"
#include "ChattingViewDelete.h"
#include "QMRChatGeoView.h"
#include "QMRChatMessagePopup.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Double.h"
#include "Qel/Base/Integer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Panel.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::IList;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

// Media types as ExecuteMediaFile switches on them. kText doubles as the type SendText gives a new
// message and as the message type that earns a Copy entry in the message menu.
constexpr int kText = 0, kPicture = 1, kVideo = 2, kVoice = 3, kCalendar = 4, kContact = 5, kLocation = 6;

// Takes ownership of the bitmap that StretchedResourceN hands over, so a caller's if block both
// tests for null and frees it on leaving.
std::unique_ptr<Bitmap> Stretched(int index, const Dimension& size) {
    return std::unique_ptr<Bitmap>(ChattingView::StretchedResourceN(index, size));
}

// Either landscape direction counts; any other status is treated as portrait by the callers.
bool Landscape(Qel::Ui::OrientationStatus status) {
    return status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}

}  // namespace

// --- the input panel ---

void ChattingView::DrawSearchLableDraw() {
    // The panel lies along the bottom edge and its children use panel coordinates. With W = 480
    // the field runs from x = 64 to 382, the right-hand column (send button and count) from 388 to
    // 474, which leaves 6 pixels on either side of that column.
    Rectangle area = GetClientRect();
    const int W = area.width, H = area.height;
    __pInputPanel = new Panel();
    __pInputPanel->Construct(Rectangle(0, H - PANEL_HEIGHT, W, PANEL_HEIGHT));
    __pInputPanel->SetName(String("InputPanel"));
    AddControl(*__pInputPanel);
    __pInputBackground = new Label();
    __pInputBackground->Construct(Rectangle(0, 0, W, PANEL_HEIGHT), String());
    if (auto back = Stretched(ChatResourceManager::IMG_INPUT_BG, Dimension(W, PANEL_HEIGHT)))
        __pInputBackground->SetBackgroundBitmap(*back);
    // Added before the field and the buttons so that it lies beneath them.
    __pInputPanel->AddControl(*__pInputBackground);
    __pInput = new ExpandableEditArea();
    __pInput->Construct(Rectangle(64, 6, W - 162, 60), EXPANDABLE_EDIT_AREA_STYLE_NORMAL,
                        INPUT_STYLE_OVERLAY, 10);
    __pInput->SetName(String("Input"));
    if (auto field = Stretched(ChatResourceManager::IMG_INPUT, Dimension(W - 162, 60))) {
        __pInput->SetBackgroundBitmap(EDIT_STATUS_NORMAL, *field);
        __pInput->SetBackgroundBitmap(EDIT_STATUS_HIGHLIGHTED, *field);
    }
    __pInput->SetTextColor(EDIT_TEXT_COLOR_NORMAL, Color(0, 0, 0));
    __pInput->SetTextColor(EDIT_TEXT_COLOR_HIGHLIGHTED, Color(0, 0, 0));
    __pInput->SetLimitLength(INPUT_LIMIT);
    __pInput->SetTextSize(35);
    // The field grows and shrinks with its lines. That raises the line added and removed events,
    // where ReDrawInputPanel fits the panel, the buttons and the list to the new height.
    __pInput->SetAutoResizingEnabled(true);
    __pInput->AddKeypadEventListener(*this);
    __pInput->AddExpandableEditAreaEventListener(*this);
    __pInput->AddTextEventListener(*this);
    __pInputPanel->AddControl(*__pInput);
    __pCountLabel = new Label();
    __pCountLabel->Construct(Rectangle(W - 92, 12, 86, 20), String(std::to_string(INPUT_LIMIT).c_str()));
    __pCountLabel->SetName(String("CountLabel"));
    __pCountLabel->SetTextColor(Color(0x40, 0x40, 0x40));   // dark on the panel's pale face (white read 1.3:1)
    __pCountLabel->SetTextConfig(20, LABEL_TEXT_STYLE_BOLD);
    // Starts hidden because the label shares its place with the send button while the field has
    // one line. UpdateTextCountLabel reveals it once a second line has pushed the button down.
    __pCountLabel->SetShowState(false);
    __pInputPanel->AddControl(*__pCountLabel);
    __pEmoticonButton = new Button();
    __pEmoticonButton->Construct(Rectangle(3, 8, 58, 58), String());
    __pEmoticonButton->SetName(String("EmoticonButton"));
    // Unlike the stretched bitmaps, those from GetResourceBitmap are held by plain pointer and not
    // deleted here; a null one simply leaves the button without that picture.
    if (Bitmap* normal = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_EMO_BTN))
        __pEmoticonButton->SetNormalBackgroundBitmap(*normal);
    if (Bitmap* pressed = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_EMO_BTN_PRESS))
        __pEmoticonButton->SetPressedBackgroundBitmap(*pressed);
    __pEmoticonButton->SetActionId(ACTION_EMOTICON);
    __pEmoticonButton->AddActionEventListener(*this);
    __pInputPanel->AddControl(*__pEmoticonButton);
    __pSendButton = new Button();
    __pSendButton->Construct(Rectangle(W - 92, 4, 86, 63), GetString(String("IDS_COMMON_SEND")));
    __pSendButton->SetName(String("SendButton"));
    __pSendButton->SetTextColor(Color(0, 0, 0));
    __pSendButton->SetPressedTextColor(Color(0, 0, 0));
    __pSendButton->SetDisabledTextColor(Color(0x60, 0x60, 0x60));   // still readable on its pale face
    if (Bitmap* normal = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_SEND_BTN_FOCUS))
        __pSendButton->SetNormalBackgroundBitmap(*normal);
    if (Bitmap* pressed = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_SEND_BTN_PRESS))
        __pSendButton->SetPressedBackgroundBitmap(*pressed);
    if (Bitmap* disabled = ChatResourceManager::GetResourceBitmap(ChatResourceManager::IMG_SEND_BTN))
        __pSendButton->SetDisabledBackgroundBitmap(*disabled);
    __pSendButton->SetActionId(ACTION_SEND);
    __pSendButton->AddActionEventListener(*this);
    // The field is still empty, so there is nothing to send; ChangeSendButton turns the button on
    // once there is text.
    __pSendButton->SetEnabled(false);
    __pInputPanel->AddControl(*__pSendButton);
}

void ChattingView::ReDrawInputPanel(bool redraw) {
    // The whole layout follows from the field's current height e, so this must run after any
    // change to that height or to the client area. With H = 800 and e = 60 the panel is 72 high at
    // y = 728 and the list gets the 728 above it; at e = 100 the panel is 112 high at y = 688.
    if (__pInputPanel == nullptr || __pInput == nullptr) return;
    Rectangle area = GetClientRect();
    const int W = area.width, H = area.height;
    const int e = __pInput->GetHeight();
    __pInputPanel->SetBounds(Rectangle(__pInputPanel->GetX(), H - 12 - e, W, e + 12));
    FitBackground();
    const int ph = e + 12;
    __pInputBackground->SetBounds(Rectangle(0, 0, W, ph));
    if (auto back = Stretched(ChatResourceManager::IMG_INPUT_BG, Dimension(W, ph)))
        __pInputBackground->SetBackgroundBitmap(*back);
    // The picture is stretched to the field's exact size, so it has to be made again whenever the
    // field is resized.
    if (auto field = Stretched(ChatResourceManager::IMG_INPUT, __pInput->GetSize())) {
        __pInput->SetBackgroundBitmap(EDIT_STATUS_NORMAL, *field);
        __pInput->SetBackgroundBitmap(EDIT_STATUS_HIGHLIGHTED, *field);
    }
    UpdateTextCountLabel(false);
    // Both buttons keep their distance from the panel's lower edge while the field grows upward.
    // At ph = 72 the send button is at y = 3, and at ph = 112 it is at y = 43, which frees the
    // strip from 12 to 32 for the count.
    __pEmoticonButton->SetPosition(3, ph - 67);
    __pSendButton->SetPosition(W - 92, ph - 69);
    if (__pList) {
        // A tall field above an open keypad can use up the whole client area, so the list height
        // stops at zero instead of going negative.
        __pList->SetBounds(Rectangle(0, 0, W, std::max(H - ph, 0)));
        if (__pRoom->itemCount > 1) __pList->ScrollToItem(__pRoom->itemCount - 1, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
    }
    // Line changes pass true and are drawn at once. The keypad and orientation handlers pass false
    // and draw the whole form themselves with DrawShow; the count is then moved to the right-hand
    // column of the new width.
    if (redraw) {
        __pInputPanel->Draw();
        if (__pList) __pList->Draw();
    } else {
        __pCountLabel->SetPosition(W - 92, 12);
    }
}

void ChattingView::FitBackground() {
    if (__pBackground == nullptr) return;
    const Rectangle area = GetClientRect();
    // Rebuilding the background is skipped while its size still matches, as this runs on each
    // panel layout, including those caused by a new line of text.
    if (__pBackground->GetWidth() == area.width && __pBackground->GetHeight() == area.height) return;
    SetBackGroundLabel(false, !Landscape(GetOrientationStatus()));
}

void ChattingView::ResizeInputPanel() {
    // Moves the panel without changing its height, which is enough when the keypad closes and the
    // text is the same. With a client height of 800 and a panel of 112, the panel goes to y = 688
    // and the list takes the 688 above.
    if (__pInputPanel == nullptr) return;
    Rectangle area = GetClientRect();
    int y = std::max(area.height - __pInputPanel->GetHeight(), 0);
    __pInputPanel->SetPosition(__pInputPanel->GetX(), y);
    FitBackground();
    if (__pList) {
        __pList->SetBounds(Rectangle(0, 0, area.width, y));
        if (__pRoom->itemCount > 0) __pList->ScrollToItem(__pRoom->itemCount - 1, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM);
    }
    DrawShow();
}

void ChattingView::UpdateTextCountLabel(bool redraw) {
    if (__pCountLabel == nullptr || __pInput == nullptr) return;
    // Shows what is left, not what is used: after 30 characters the label reads INPUT_LIMIT minus
    // 30.
    __pCountLabel->SetText(String(std::to_string(INPUT_LIMIT - __pInput->GetTextLength()).c_str()));
    // Typing takes this path, which refreshes the number and returns before visibility is decided.
    // Visibility is settled on the other path, which ReDrawInputPanel takes when the line count or
    // the layout changes.
    if (redraw) {
        __pCountLabel->Draw();
        __pCountLabel->Show();
        return;
    }
    // With a single line the send button covers the label's place, so the count appears from the
    // second line on.
    bool show = __pInput->GetTextLineCount() > 1;
    if (__pCountLabel->GetShowState() != show) __pCountLabel->SetShowState(show);
}

void ChattingView::ChangeSendButton() {
    // Brings the send button in line with the text, and redraws it only when its state really
    // changes, so that ordinary typing costs no drawing. An empty field always disables it, while
    // text enables it only if the room still accepts input.
    if (__pSendButton == nullptr || __pInput == nullptr) return;
    if (__pInput->GetTextLength() > 0) {
        if (__bInputEnabled && !__pSendButton->IsEnabled()) {
            __pSendButton->SetEnabled(true);
            __pSendButton->Draw();
        }
    } else if (__pSendButton->IsEnabled()) {
        __pSendButton->SetEnabled(false);
        __pSendButton->Draw();
    }
}

void ChattingView::SetInputDisable() {
    // Set before the button is checked, so the flag holds even if the panel has not been built.
    // Besides sending, it closes the participants popup, most entries of the More menu, sender
    // profiles and the opening of media.
    __bInputEnabled = false;
    if (__pSendButton == nullptr) return;
    __pSendButton->SetEnabled(false);
    __pSendButton->Draw();
    __pSendButton->Show();
}

void ChattingView::SetEmotiText(const String& code) {
    // Receives the code picked in the emoticon popup by way of ProcessPopupReturn and puts it at
    // the end of the text. The send button is refreshed here directly, without waiting for a text
    // event.
    if (__pInput == nullptr) return;
    __pInput->AppendText(code);
    ChangeSendButton();
    __pInput->Draw();
}

void ChattingView::OnTextValueChanged(const Qel::Ui::Control&) {
    ChangeSendButton();
    UpdateTextCountLabel(true);
}

void ChattingView::OnExpandableEditAreaLineAdded(ExpandableEditArea&, int) { ReDrawInputPanel(true); }
void ChattingView::OnExpandableEditAreaLineRemoved(ExpandableEditArea&, int) { ReDrawInputPanel(true); }

void ChattingView::OnKeypadOpened(Qel::Ui::Control&) {
    // In landscape the header gives up its space to the conversation while the keypad is open. It
    // is hidden before the client area is measured, since the sizes below depend on that area.
    if (Landscape(GetOrientationStatus())) SetHeaderShowState(false);
    // The input grows with its lines no further than the form's height.
    Rectangle area = GetClientRect();
    // The 12 is the margin ReDrawInputPanel adds around the field. In an area 400 high the field
    // may reach 388, which makes the panel exactly 400 and the list 0.
    __pInput->SetMaximumSize(Dimension(area.width, std::max(area.height - 12, 0)));
    __bKeypadOpen = true;
    ReDrawInputPanel(false);
    DrawShow();
}

void ChattingView::OnKeypadBoundsChanged(Qel::Ui::Control&) {
    // The event may arrive while the room is being taken down or before the field exists.
    // Otherwise the limits are worked out again, because the client area may have changed with the
    // keypad.
    if (__bTerminated || __pInput == nullptr) return;
    Rectangle area = GetClientRect();
    __pInput->SetMaximumSize(Dimension(area.width, std::max(area.height - 12, 0)));
    ReDrawInputPanel(false);
    DrawShow();
}

void ChattingView::OnKeypadClosed(Qel::Ui::Control&) {
    __bKeypadOpen = false;
    // Undoes the hiding done for landscape in OnKeypadOpened, and comes before ResizeInputPanel so
    // that the panel is placed in the area that remains with the header shown.
    SetHeaderShowState(true);
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    // The layout is left alone only when the application reports UI state 4; without an
    // application instance the panel is still resized.
    if (app == nullptr || static_cast<int>(app->GetAppUiState()) != 4) ResizeInputPanel();
}

void ChattingView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    if (__bTerminated || __pInput == nullptr) return;
    // Portrait always shows the header. Landscape hides it only while the keypad is open, in
    // keeping with OnKeypadOpened, and uses a slightly smaller text. An open popup is told of the
    // change first, with true for portrait.
    if (!Landscape(status)) {
        if (__pPopup) __pPopup->RedrawEmoticonsPopup(true);
        __pInput->SetTextSize(35);
        SetHeaderShowState(true);
        SetBackGroundLabel(false, true);
    } else {
        if (__pPopup) __pPopup->RedrawEmoticonsPopup(false);
        if (__bKeypadOpen) SetHeaderShowState(false);
        __pInput->SetTextSize(33);
        SetBackGroundLabel(false, false);
    }
    SetRightBtn(__bBadge);
    // Measured only after the header and text size are settled, as both affect the layout that
    // follows.
    Rectangle area = GetClientRect();
    __pInput->SetMaximumSize(Dimension(area.width, std::max(area.height - 12, 0)));
    // The width follows the same W - 162 rule as at construction, while the height is kept.
    // ReDrawInputPanel then reads this size to restretch the pictures and place the rest.
    __pInput->SetSize(area.width - 162, __pInput->GetHeight());
    __pInput->Draw();
    UpdateTextCountLabel(false);
    ReDrawInputPanel(false);
    DrawShow();
}

// --- actions ---

void ChattingView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (__bTerminated || __pRoom == nullptr) return;
    switch (actionId) {
    case ACTION_HEADER:
        if (source.GetName() == String("ChatView") && __bInputEnabled) OpenPopup(QMRChatMessagePopup::KIND_PARTICIPANTS);
        break;
    case ACTION_BACK: {
        // The draft is read and stored before PreLeaveChat. A refusal is reported only when there
        // was text to lose, and the case returns instead of breaking, so the base class does not
        // see the action after the room has been left.
        const String draft = __pInput ? __pInput->GetText() : String();
        // A draft the store refuses is kept for this run, and said so.
        if (!UpdateTempMessage(__pRoom->chatNo, draft) && !draft.IsEmpty()) StoreRefused(GetLastResult());
        PreLeaveChat();
        TabbarSelected(1);
        return;
    }
    case ACTION_MORE: ChatMessageMoreContextMenu(); break;
    case ACTION_INVITED: Invite(); return;   // a one-to-one room has handed over
    case ACTION_SEND: SendText(); break;
    case ACTION_EMOTICON: OpenEmoticonPicker(); break;
    case ACTION_MORE_INVITE:
        // The buddy list opens only if someone is left to invite; the view gets this room as its
        // callback and the choice comes back as ACTION_INVITED.
        if (CheckAvailableForInvite(__pRoom->chatNo)) {
            auto* buddies = new BuddiesView();
            buddies->Start(BuddiesView::MODE_INVITE);
            buddies->SetCallBackForInvite(this);
            PushForm(buddies);
        } else {
            ErrorMessageBox(GetString(String("IDS_CHATVIEW_ALL_BUDDY_IN_THIS_CHAT")), false);
        }
        break;
    case ACTION_MORE_DELETE_CHAT: DeleteChat(); break;
    case ACTION_MORE_DELETE: OpenDeleteForm(); break;
    case ACTION_MORE_BLOCK: BlockBuddies(); break;
    case ACTION_MORE_INSERT: OpenPopup(QMRChatMessagePopup::KIND_INSERT); break;
    case ACTION_MESSAGE_DELETE:
        // The row was stored by the long press that opened the menu and is -1 when that press hit
        // no item.
        if (__nSelectedRow >= 0) DeleteOneMessage(__nSelectedRow, true, true);
        DeleteMessageMenu();
        break;
    case ACTION_MESSAGE_COPY: SetClipBoard(__nSelectedRow); break;
    default: break;
    }
    // A case above may have ended the room, for instance while DeleteChat waited in its message
    // box, so the base class hears of the action only if the room is still running.
    if (!__bTerminated) ChatBase::OnActionPerformed(source, actionId);
}

// The back key takes the same path as the back button, so the draft is saved here too.
void ChattingView::OnFormBackRequested(Qel::Ui::Controls::Form&) { OnActionPerformed(*this, ACTION_BACK); }

void ChattingView::SendText() {
    if (__pInput == nullptr) return;
    String text = __pInput->GetText();
    // Disabled before the message is handed over, so that a second tap cannot send the same text
    // again.
    __pSendButton->SetEnabled(false);
    __pSendButton->Draw();
    // The input is emptied only for a text the store has taken; a refused
    // one stays there to be sent again.
    if (!AddMessage(kText, 0, text, String())) {
        // The refused text is still in the field, so this enables the button again, provided input
        // is still allowed.
        ChangeSendButton();
        DrawShow();
        return;
    }
    __pInput->Clear();
    __pInput->Draw();
    // Overwrites the stored draft with an empty one, or the text just sent could come back as a
    // draft.
    UpdateTempMessage(__pRoom->chatNo, String());
    DrawShow();
}

void ChattingView::OpenPopup(int kind) {
    // One popup is held at a time, so the previous one goes before its pointer is overwritten.
    DeletePopup();
    __pPopup = new QMRChatMessagePopup();
    __pPopup->InitPopup(this, kind);
}

void ChattingView::OpenEmoticonPicker() {
    DeletePopup();
    __pPopup = new QMRChatMessagePopup();
    // The picker is given its orientation and the length of the text already typed before
    // InitPopup runs. A picked code returns as RESULT_EMOTICON.
    __pPopup->SetOrientation(!Landscape(GetOrientationStatus()));
    __pPopup->SetInputTextLen(__pInput ? __pInput->GetTextLength() : 0);
    __pPopup->InitPopup(this, QMRChatMessagePopup::KIND_EMOTICONS);
}

void ChattingView::ChatMessageMoreContextMenu() {
    // The menu is built afresh each time because its entries depend on the room's present state. A
    // room with input disabled and three rows, for example, offers only the deletion of messages.
    DeleteMoreMenu();
    __pMoreMenu = new ContextMenu();
    __pMoreMenu->Construct(Point(42, 95), CONTEXT_MENU_STYLE_LIST, CONTEXT_MENU_ANCHOR_DIRECTION_UPWARD);
    __pMoreMenu->SetName(String("MoreMenu"));
    auto add = [this](const char* id, int action) { __pMoreMenu->AddItem(GetString(String(id)), action); };
    if (__bInputEnabled) {
        add("IDS_COMMON_INSERT", ACTION_MORE_INSERT);
        add("IDS_CAHTVIEW_OPTION_BTN_INVITE_BUDDY", ACTION_MORE_INVITE);
        add("IDS_CAHT_DELETE_CHAT", ACTION_MORE_DELETE_CHAT);
    }
    if (__pRoom->itemCount >= 1) add("IDS_COMMON_DELETE", ACTION_MORE_DELETE);
    // roomBean may be null, so it is tested before its participants are read. Blocking is offered
    // only if at least one participant is not blocked yet.
    if (__bInputEnabled && __pRoom->roomBean && GetNonBlockedBuddyListCount(__pRoom->roomBean->participants) >= 1)
        add("IDS_CAHT_BLOCK_BUDDY", ACTION_MORE_BLOCK);
    __pMoreMenu->AddActionEventListener(*this);
    __pMoreMenu->SetShowState(true);
    __pMoreMenu->Show();
}

void ChattingView::SelectedMessageContextMenu(const Point& at, int row) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    // Notice bars and date lines are rows of the same list but not messages, so they get no menu.
    if (bean == nullptr || bean->msgType == MSG_TYPE_BAR || bean->msgType == MSG_TYPE_DATE) return;
    DeleteMessageMenu();
    __pMessageMenu = new ContextMenu();
    __pMessageMenu->Construct(at, CONTEXT_MENU_STYLE_LIST);
    __pMessageMenu->SetName(String("MessageMenu"));
    __pMessageMenu->AddItem(GetString(String("IDS_COMMON_DELETE")), ACTION_MESSAGE_DELETE);
    if (bean->msgType == kText)
        __pMessageMenu->AddItem(GetString(String("IDS_CHATVIEW_MESSAGE_COPY")), ACTION_MESSAGE_COPY);
    __pMessageMenu->AddActionEventListener(*this);
    __pMessageMenu->SetShowState(true);
    __pMessageMenu->Show();
}

void ChattingView::DeleteChat() {
    MessageBox box;
    box.Construct(GetString(String("IDS_CAHT_DELETE_CHAT")), GetString(String("IDS_CAHTVIEW_DELETE_CHAT_POPUP")),
                  MSGBOX_STYLE_OKCANCEL, 0);
    int answer = 0;
    box.ShowAndWait(answer);
    // ShowAndWait holds this method until the box closes, and the room may have ended meanwhile,
    // so the flag is checked before any member is used.
    if (answer != MSGBOX_RESULT_OK || __bTerminated) return;
    // Deleting a null pointer does nothing, so the first deletion needs no check. The new popup
    // stays up while ExitChatRoom does its work.
    delete __pWaitingPopup;
    __pWaitingPopup = new ChatAnimationPopup();
    __pWaitingPopup->AnimationStart(GetString(String("IDS_CAHT_DELETE_CHAT")), GetString(String("IDS_COMMON_WAITING")));
    ExitChatRoom(__pRoom->chatNo, __pRoom->chatType);
}

void ChattingView::OpenDeleteForm() {
    // The form offers the whole history, so the pages not yet shown come first.
    LoadOlderMessages(-1);
    auto* form = new ChattingViewDelete();
    form->Init(__pRoom->chatNo, __pMessages);
    form->GetFileManagerInstance(ChatMeidaManager::GetInstance());
    form->GetPreFormOrientationStatus(GetOrientationStatus());
    PushForm(form);
    __bDeleteFormOpen = true;
}

void ChattingView::BlockBuddies() {
    // The list returned belongs to this method and is freed on each way out; without a roomBean
    // there is no list and the case ends like an empty one.
    std::unique_ptr<ArrayListBean> members(
        __pRoom->roomBean ? GetNonBlockedBuddyListN(__pRoom->roomBean->participants) : nullptr);
    if (!members || members->GetCount() == 0) {
        ErrorMessageBox(String("not exist block buddy !"), false);
        return;
    }
    // With a single candidate there is nothing to choose, so blocking starts at once; two or more
    // lead to the selection form.
    if (members->GetCount() == 1) {
        auto* buddy = dynamic_cast<BuddyListInfoBean*>(members->GetAt(0));
        if (buddy != nullptr) StartBlockBuddy(buddy->buddyNO);
        return;
    }
    auto* select = new ChatSelectBuddy(static_cast<Qel::Ui::Control*>(this));
    select->SetFormType(7311, members.get());
    PushForm(select);
}

void ChattingView::StartBlockBuddy(int buddyNo) {
    // Any earlier block form is dropped first. The number is passed on as text, so 12345 becomes
    // "12345".
    delete __pBlockForm;
    __pBlockForm = new ChatBlockBuddy();
    __pBlockForm->Init(static_cast<Qel::Ui::Control*>(this), String(std::to_string(buddyNo).c_str()));
}

void ChattingView::Invite() {
    // What an invitation does depends on the room type. Type 0, one-to-one, is left and replaced
    // by a new room; type 1 invites into the same room; any other type adds the people, shows a
    // bar about it and refreshes the room's information.
    if (__pRoom->chatType == 0) {
        // The new buddies come before the present ones: an invite list "12,15" and participants
        // "7" give "12,15,7".
        String participants = __inviteList + String(",") + (__pRoom->roomBean ? __pRoom->roomBean->participants : String());
        // This room leaves the chat and gives up its network side before the new one is created,
        // so the two are not active together.
        PreLeaveChat();
        PreDeleteNetworkElement();
        auto* room = new ChattingView();
        // A room that fails to initialise is never pushed, so it is deleted here.
        if (room->Init(1, participants) != E_SUCCESS) {
            delete room;
            return;
        }
        room->SetCheckInvalidUser(true);
        PushForm(room);
    } else if (__pRoom->chatType == 1) {
        InviteChatBuddy(__pRoom->chatNo, __inviteList);
    } else {
        AddParticipants(__pRoom->chatNo, __inviteList);
        AddParticipantBar(__inviteList, true, BAR_BROADCAST_ADD);
        UpdateChatRoomInfo(true);
    }
}

void ChattingView::ProcessPopupReturn(IList* args) {
    // Expected order: the popup itself, the result kind, then the row or the emoticon code, then
    // the buddies for sending via. Lists that do not begin with a message popup come from
    // elsewhere and are ignored.
    if (args == nullptr || args->GetCount() < 2 || dynamic_cast<QMRChatMessagePopup*>(args->GetAt(0)) == nullptr)
        return;
    auto* kind = dynamic_cast<Integer*>(args->GetAt(1));
    if (kind == nullptr) return;
    // Stays null when the third entry is missing or is not a number, as with an emoticon, whose
    // third entry is a string. The cases that need a row test it first.
    auto* row = args->GetCount() > 2 ? dynamic_cast<Integer*>(args->GetAt(2)) : nullptr;
    switch (kind->ToInt()) {
    case QMRChatMessagePopup::RESULT_RESEND:
        if (row) ReSendMessage(row->ToInt());
        break;
    case QMRChatMessagePopup::RESULT_SEND_VIA:
        if (auto* buddies = args->GetCount() > 3 ? dynamic_cast<String*>(args->GetAt(3)) : nullptr; row && buddies)
            SendViaMessage(row->ToInt(), *buddies);
        break;
    case QMRChatMessagePopup::RESULT_DELETE:
        if (row) DeleteOneMessage(row->ToInt(), true, true);
        break;
    case QMRChatMessagePopup::RESULT_EMOTICON:
        if (auto* code = args->GetCount() > 2 ? dynamic_cast<String*>(args->GetAt(2)) : nullptr) SetEmotiText(*code);
        break;
    default: break;
    }
}

// Where SendText passes kText and 0, a file passes 1 and the attribute that CheckFileAttribute
// finds for its path.
void ChattingView::AddMultiMediaFile(const String& path) { AddMessage(1, CheckFileAttribute(path), path, String()); }

void ChattingView::MoveToProfileForm(int buddyNo) { OpenBuddyProfile(buddyNo, IsMyBuddy(buddyNo)); }

void ChattingView::OpenBuddyProfile(int buddyNo, bool isBuddy) {
#if __has_include("BuddyProfileView.h")
    auto* profile = new BuddyProfileView();
    profile->SetProfileNo(buddyNo, 2502, isBuddy, true, __pRoom->chatType == 0);
    profile->GetPreFormOrientationStatus(GetOrientationStatus());
    PushForm(profile);
#else
    // The buddy profile comes with the profile screens; until then a tap on
    // a sender opens nothing.
    (void)buddyNo;
    (void)isBuddy;
#endif
}

void ChattingView::ErrorMessageBox(const String& text, bool withButton) {
    MessageBox box;
    // With a button the box waits for the user and has no time limit; without one it closes by
    // itself after BOX_MS. Either way the caller goes on only once it is gone.
    box.Construct(String(), text, withButton ? MSGBOX_STYLE_OK : MSGBOX_STYLE_NONE, withButton ? 0 : BOX_MS);
    int answer = 0;
    box.ShowAndWait(answer);
}

void ChattingView::PushFormToTextViewer(const String& text) {
    auto* viewer = new ChatMessageViewer();
    viewer->InitMessageViewer(__headerTitle, __headerDescription, text);
    PushForm(viewer);
}

// --- taps on the list ---

void ChattingView::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus) {
    ChatMessageInfoBean* bean = GetMessageAt(index);
    if (bean == nullptr) return;
    switch (elementId) {
    case ELEMENT_TEXT:
        // A text opens in the viewer only when it is too tall for the list; tapping a shorter one
        // does nothing.
        if (CheckMessageMaxHeight(bean->message)) PushFormToTextViewer(bean->message);
        break;
    case ELEMENT_BUBBLE: ExecuteMediaFile(index); break;
    case ELEMENT_PICTURE:
        if (__bInputEnabled) OpenBuddyProfile(bean->buddyNO, bean->isBuddy);
        break;
    case ELEMENT_CANCEL: CancelTransfer(index); break;
    case ELEMENT_RETRY:
        DeletePopup();
        __pPopup = new QMRChatMessagePopup();
        __pPopup->InitPopup(this, QMRChatMessagePopup::KIND_FAILED);
        // Tells the popup which row failed, so that its answer can carry the row back to
        // ProcessPopupReturn for resending or deleting.
        __pPopup->SetSelectedItem(index);
        break;
    default: break;
    }
}

void ChattingView::OnTouchPressed(const Qel::Ui::Control& source, const Point&, const Qel::Ui::TouchEventInfo&) {
    // Each press starts a new gesture. A move before the release marks it as a drag, and
    // OnTouchReleased then does not treat it as a tap.
    __bTouchMoved = false;
    if (&source == __pList) __bListPressed = true;
}

void ChattingView::OnTouchMoved(const Qel::Ui::Control&, const Point&, const Qel::Ui::TouchEventInfo&) {
    __bTouchMoved = true;
}

void ChattingView::OnTouchReleased(const Qel::Ui::Control& source, const Point& at, const Qel::Ui::TouchEventInfo&) {
    if (&source == __pList) __bListPressed = false;
    if (__bTouchMoved) {
        __bTouchMoved = false;
        return;
    }
    if (&source != __pList || __pInput == nullptr) return;
    int row = -1, element = -1;
    __pList->GetItemIndexFromPosition(at, row, element);
    // Taps on these elements have their own handling in OnListViewItemStateChanged and leave the
    // keypad open. A tap on empty space leaves element at -1 and goes on to hide the keypad.
    if (element == ELEMENT_RETRY || element == ELEMENT_BUBBLE || element == ELEMENT_PICTURE || element == ELEMENT_TEXT)
        return;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    if (app && static_cast<int>(app->GetAppUiState()) == 4) return;
    if (__pInput->IsKeypadOpen()) __pInput->HideKeypad();
}

void ChattingView::OnTouchLongPressed(const Qel::Ui::Control& source, const Point& at, const Qel::Ui::TouchEventInfo&) {
    if (&source != __pList) return;
    int row = -1, element = -1;
    __pList->GetItemIndexFromPosition(at, row, element);
    // Kept for the menu's delete and copy actions, which arrive later and carry no row. A press
    // outside the items stores -1 and so clears an older choice.
    __nSelectedRow = row;
    if (row >= 0 && (element == ELEMENT_BUBBLE || element == ELEMENT_TEXT)) {
        Rectangle list = __pList->GetAbsoluteBounds();
        // The touch point is relative to the list while the menu is placed in screen coordinates.
        // With the list at (0, 100), a press at (200, 50) gives (200, 265).
        SelectedMessageContextMenu(Point(list.x + at.x, list.y + at.y + 115), row);
    }
}

// --- opening a message ---

void ChattingView::ExecuteMediaFile(int row) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (!__bInputEnabled || bean == nullptr) return;
    // Copied out of the bean because the row's status is changed before the download starts, and
    // the download should not depend on the bean after that.
    const String path = bean->mediaPath;
    const int msgNo = bean->chatMsgNO;
    switch (bean->mediaType) {
    case kPicture: ExecuteImageFile(row); break;
    case kVideo:
        if (CheckFileExist(path)) {
            MessageAppControlVideo(path);
        } else if (bean->isReceived) {
            // A received video without a local file is fetched through the reference held in its
            // message text; with no reference the tap does nothing. A sent video has nowhere to be
            // fetched from, so the user is told.
            if (!bean->message.IsEmpty()) {
                String reference = bean->message;
                ChangeMessageStatus(row, STATUS_TRANSFER, true);
                DownLoadFile(kVideo, reference, msgNo, 0, path, this);
            }
        } else {
            ErrorMessageBox(GetString(String("IDS_FILE_DOES_NOT_EXIST")), false);
        }
        break;
    case kVoice:
    case kCalendar:
    case kContact:
        if (CheckFileExist(path)) {
            if (bean->mediaType == kVoice)
                MessageAppControlAudio(path);
            else if (bean->mediaType == kCalendar)
                CalendarAppControlView(path);
            else
                ContactAppControlViewVcard(path);
        } else {
            // The type is copied along with the reference for the same reason as the path:
            // ChangeMessageStatus comes before their use.
            int mediaType = bean->mediaType;
            String reference = bean->message;
            ChangeMessageStatus(row, STATUS_TRANSFER, true);
            DownLoadFile(mediaType, reference, msgNo, 0, path, this);
        }
        break;
    case kLocation: ExecuteGpsTag(row); break;
    default: break;
    }
}

void ChattingView::ExecuteImageFile(int row) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    const int msgNo = bean->chatMsgNO, mediaType = bean->mediaType;
    const String path = bean->mediaPath, reference = bean->message, thumbnail = bean->thumbPath;
    if (bean->isReceived) {
        if (!path.IsEmpty() && CheckFileExist(path)) {
            AppControlImage(path);
            return;
        }
        // A received picture can be fetched only through a web reference, so any other text ends
        // here, before the row is marked as in transfer.
        if (!reference.StartsWith(String("http"), 0)) return;
        ChangeMessageStatus(row, STATUS_TRANSFER, true);
        // A missing thumbnail is requested first, at THUMBNAIL_EDGE; the picture itself follows
        // with size 0, as in the other full downloads.
        if (thumbnail.IsEmpty() || !CheckFileExist(thumbnail))
            DownLoadFile(mediaType, reference, msgNo, THUMBNAIL_EDGE, reference, this);
        DownLoadFile(mediaType, reference, msgNo, 0, reference, this);
        return;
    }
    if (path.IsEmpty()) {
        ErrorMessageBox(GetString(String("IDS_FILE_DOES_NOT_EXIST")), false);
        return;
    }
    // For a picture sent from here the thumbnail is made again locally from the original when it
    // has gone missing.
    if (thumbnail.IsEmpty() || !CheckFileExist(thumbnail)) MakeThumbnail(path, msgNo);
    if (CheckFileExist(path))
        AppControlImage(path);
    else
        ErrorMessageBox(GetString(String("IDS_FILE_DOES_NOT_EXIST")), false);
}

void ChattingView::ExecuteGpsTag(int row) {
    ChatMessageInfoBean* bean = GetMessageAt(row);
    if (bean == nullptr) return;
    bool gps = false, wps = false;
    Qel::System::SettingInfo::GetValue(String("GPSEnabled"), gps);
    Qel::System::SettingInfo::GetValue(String("WPSEnabled"), wps);
    const String text = bean->message;
    // The list owns the parts, so the strings are freed with it on each return.
    Qel::Base::Collection::ArrayList parts(Qel::Base::Collection::ElementOwnership::Owned);
    parts.Construct(4);
    QMRSystemUtil::GetTextByToken(text, String(","), &parts);
    if (bean->thumbPath.IsEmpty() || !CheckFileExist(bean->thumbPath)) GetGPSThumbnail(this, text, bean->chatMsgNO);
    // Cleared first so that a message that cannot be read does not leave the position of an
    // earlier one. They are members because OnAppControlCompleted needs them after the settings
    // screen closes.
    __latitude = __longitude = 0;
    double latitude = 0, longitude = 0;
    // The count is tested first, as the two GetAt calls rely on it. "37.5,127.0" passes, "37.5"
    // fails on the count and "95,10" on the latitude range. The range is written as a negated
    // condition so that a NaN, which fails every comparison, is refused too.
    if (parts.GetCount() != 2 ||
        Qel::Base::Double::Parse(*static_cast<String*>(parts.GetAt(0)), latitude) != E_SUCCESS ||
        Qel::Base::Double::Parse(*static_cast<String*>(parts.GetAt(1)), longitude) != E_SUCCESS ||
        !(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180)) {
        ErrorMessageBox(GetString(String("IDS_GPS_LOCATION_FAILED")), false);
        return;
    }
    __latitude = latitude;
    __longitude = longitude;
    // Either positioning source is enough to open the map. With both off the location settings
    // open instead, and their result comes back to OnAppControlCompleted.
    if (gps || wps) {
        PushForm(new QMRChatGeoView(static_cast<Qel::Ui::Control*>(this), __latitude, __longitude, true));
        return;
    }
    AppControlStarter::Start(Qel::App::APPCONTROL_SETTINGS, L"", {String("category:Location")}, this);
}

void ChattingView::OnAppControlCompleted(const String& appControlId, const String&, const IList* results) {
    // Gives an empty string for a missing list, a short list or an entry of another type, so the
    // comparisons below simply fail instead of reading past the end.
    auto at = [results](int i) -> String {
        auto* s = results && i < results->GetCount() ? dynamic_cast<const String*>(results->GetAt(i)) : nullptr;
        return s ? *s : String();
    };
    if (appControlId == String(Qel::App::APPCONTROL_SETTINGS) &&
        at(0) == String(Qel::App::APPCONTROL_RESULT_SUCCEEDED) && at(1) == String("category:Location") &&
        at(2) == String("GPSEnabled") && at(3) == String("WPSEnabled")) {
        // Uses the position that ExecuteGpsTag stored before it opened the settings.
        PushForm(new QMRChatGeoView(static_cast<Qel::Ui::Control*>(this), __latitude, __longitude, true));
        return;
    }
    // Any other outcome, a null result list included, ends in this box, which closes by itself
    // after GPS_BOX_MS.
    MessageBox box;
    box.Construct(String(), QMRSystemUtil::GetStringTableStr(String("IDS_CAM_POP_TURN_ON_GPS_IN_SETTINGS_TO_USE_GPS_TAG")),
                  MSGBOX_STYLE_NONE, GPS_BOX_MS);
    int answer = 0;
    box.ShowAndWait(answer);
}

void ChattingView::OnLinkClicked(const Qel::Ui::Control&, const String&, Qel::Ui::LinkType linkType,
                                 const String& link) {
    // Type 1 goes to the browser, 2 to email and 4 to a phone call; links of other types are
    // ignored.
    switch (static_cast<int>(linkType)) {
    case 1: AppControlBrowser(link); break;
    case 2: MessageAppControlEmailSample(link); break;
    case 4: QMRChatMessagePopup::AppControlCall(link, true); break;
    default: break;
    }
}
