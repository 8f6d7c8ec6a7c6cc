/*
 * Shows the profile of one person, as a buddy with chat and call buttons and a details list, or as
 * a non-buddy with a short text. SetProfileNo stores who is shown and from where the form was
 * opened, and OnInitializing then builds one of the two layouts from the fields that ReadBuddy
 * copies out of the database. Controls are created with provisional bounds, and LayOut gives them
 * their real ones, again after each turn of the screen. Adding and blocking go out through a
 * MypageDataManager while a waiting popup shows; OnCallBack_BuddyStatus turns the answer into a
 * message, and OnTimerExpired decides whether the form then closes.
 */
#include "BuddyProfileView.h"

#include <algorithm>
#include <string>

#include "BuddiesView.h"
#include "BuddyServerInfoBean.h"
#include "ButtonRow.h"
#include "ChattingView.h"
#include "DbManager.h"
#include "MypageDataManager.h"
#include "ParloTaskManager.h"
#include "PreViewImage.h"
#include "ProfileItem.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/CalEvent.h"
#include "Qel/Social/Calendarbook.h"
#include "Qel/Social/Contact.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "SettingScreens.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

// Set in OnInitializing. OnTerminating and the destructor clear it only while it still points to
// the form that is going, so a late destruction cannot wipe out the pointer to a newer form.
BuddyProfileView* BuddyProfileView::instance = nullptr;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
// Null when there is no application object, so callers test the result before using it.
DbManager* Store() {
    SingleTone* app = SingleTone::GetInstance();
    return app ? app->__pDbManager : nullptr;
}
// The header takes the top 90 pixels and a buddy's buttons the next 72, so the details start at
// 162. kLine is both text size and line height in the block popup, whose text area stops growing
// at 6 lines, or 216 pixels.
constexpr int kHeaderHeight = 90, kButtonHeight = 72, kLine = 36, kMaxLines = 6;
// The footer items of the three footer styles, by index.
constexpr int kStyleContact = 24, kStyleBlock = 25, kStyleNonBuddy = 26;
}  // namespace

BuddyProfileView::~BuddyProfileView() {
    SingleTone* app = SingleTone::GetInstance();
    // Unregisters only if the application still holds the manager this form registered with; a
    // manager that has since been replaced is not touched through the old pointer.
    if (__pTaskManager && app && app->__pTaskManager == __pTaskManager) __pTaskManager->RemoveListener(this);
    if (instance == this) instance = nullptr;
    delete __pBlockPopup;
}

// Only stores its arguments, and ignores the second. It has to run before OnInitializing, which
// reads the person by __nBuddyNo and picks the layout by __bIsBuddy.
void BuddyProfileView::SetProfileNo(int buddyNo, int, bool isBuddy, bool fromChatRoom, bool fromOneToOneChat) {
    __nBuddyNo = buddyNo;
    __bIsBuddy = isBuddy;
    __bFromChatRoom = fromChatRoom;
    __bFromOneToOne = fromOneToOneChat;
}

bool BuddyProfileView::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String(FORM_NAME));
    SetOrientationType();
    return true;
}

// Overwrites all the person's fields from a fresh bean, so nothing of an earlier read survives.
// Without a store they take the values of a newly made bean. Controls are not touched; callers
// refresh those they need.
void BuddyProfileView::ReadBuddy() {
    BuddyInfoBean bean;
    if (DbManager* db = Store()) {
        // Runs before the read, so that the ranks in the bean are taken after the seven-day
        // ranking has been generated.
        db->GenerateRankSevenDays();
        db->GetBuddyInfo(__nBuddyNo, &bean);
    }
    __name = bean.name;
    __statusMessage = bean.statusMsg;
    __profileImage = bean.profilePath;
    __phoneNumber = bean.phoneNumber;
    __buddyId = bean.buddyID;
    __birthday = bean.birthday;
    __nReceived = bean.receivedTotal;
    __nSent = bean.sentTotal;
    __nRank = bean.rank;
    __nLastRank = bean.lastRank;
    __bFavorite = bean.favorite;
    __bBlocked = bean.blocked;
    __bPhoneVisible = bean.phoneNumberVisible;
}

String BuddyProfileView::DisplayName() const { return __name.IsEmpty() ? Text("IDS_COMMON_UNKNOWN") : __name; }

// Returns 0 for an empty number, a failed search or no match, and the rest of the form takes 0 to
// mean that there is no contact. With several matches the first one counts.
long long BuddyProfileView::GetContactRecordID(const String& phoneNumber) {
    if (phoneNumber.IsEmpty()) return 0;
    Qel::Social::Addressbook book;
    if (book.Construct(nullptr) != E_SUCCESS) return 0;
    Qel::Base::Collection::IList* found = book.SearchContactsByPhoneNumberN(phoneNumber);
    if (!found) return 0;
    long long id = 0;
    // The record id is copied out here because RemoveAll(true) below destroys the contacts along
    // with the list's entries.
    if (GetLastResult() == E_SUCCESS && found->GetCount() > 0)
        if (const auto* contact = dynamic_cast<const Qel::Social::Contact*>(found->GetAt(0))) id = contact->GetRecordId();
    found->RemoveAll(true);
    delete found;
    return id;
}

result BuddyProfileView::OnInitializing() {
    instance = this;
    if (__bIsBuddy) BuildBuddy();
    else BuildNonBuddy();
    // Kept in a field so that the destructor can compare it with the application's manager and
    // unregister from the same one.
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    return E_SUCCESS;
}

// The scroll panel over the client area with the header panel and list on top.
void BuddyProfileView::BuildHeader(bool dividers) {
    // The width of 1 given to the panel and list is provisional; LayOut replaces it at the end of
    // BuildBuddy and BuildNonBuddy. The list asks this form for its items, so the person's fields
    // must have been read before.
    __pScrollPanel = new ScrollPanel();
    __pScrollPanel->Construct(GetClientRect());
    __pScrollPanel->SetBackgroundColor(ProfileItem::ROW_COLOUR);
    AddControl(*__pScrollPanel);
    __pHeaderPanel = new Panel();
    __pHeaderPanel->Construct(Rectangle(0, 0, 1, kHeaderHeight));
    __pScrollPanel->AddControl(*__pHeaderPanel);
    __pHeaderList = new ListView();
    __pHeaderList->Construct(Rectangle(0, 0, 1, kHeaderHeight), dividers, false);
    __pHeaderList->SetName(String("IDC_PROFILE_HEADER"));
    __pHeaderList->SetBackgroundColor(ProfileItem::ROW_COLOUR);
    __pHeaderList->SetItemProvider(*this);
    __pHeaderList->AddListViewItemEventListener(*this);
    __pHeaderPanel->AddControl(*__pHeaderList);
}

void BuddyProfileView::BuildBuddy() {
    // The read comes first because the contact lookup needs the phone number it delivers.
    ReadBuddy();
    __contactId = GetContactRecordID(__phoneNumber);
    // With a contact the footer has two items and Block is item 1; without one Block stands alone
    // as item 0. OnUserEventReceivedN works out the same index, so the two must change together.
    if (__contactId != 0) {
        SetFooterStyle(kStyleContact, Text("IDS_PROFILE_OPENCONTACT"), Text("IDS_BUDDY_BLOCK"));
        if (Footer* footer = GetFooter()) footer->SetItemEnabled(1, !__bBlocked);
    } else {
        SetFooterStyle(kStyleBlock, Text("IDS_BUDDY_BLOCK"), String());
        if (Footer* footer = GetFooter()) footer->SetItemEnabled(0, !__bBlocked);
    }
    static const char* const kImages[6] = {"/setting/parlo_log_parlo.png",      "/setting/parlo_log_parlo_press.png",
                                           "/buddy/parlo_log_call.png",         "/buddy/parlo_log_call_press.png",
                                           "/setting/parlo_log_v_call_icon.png", "/setting/parlo_log_v_call_icon_press.png"};
    // The pictures come in pairs of normal and pressed, so button i uses entries 2 * i and 2 * i +
    // 1. One that is already loaded is kept.
    for (int i = 0; i < 6; ++i)
        if (!__pButtonImages[i]) __pButtonImages[i].reset(QMRImageConverter::GetResourceBitmapN(String(kImages[i])));

    BuildHeader(true);
    __pButtonPanel = new Panel();
    __pButtonPanel->Construct(Rectangle(0, kHeaderHeight, 1, kButtonHeight));
    __pScrollPanel->AddControl(*__pButtonPanel);
    const int actions[3] = {ACTION_MESSAGE, ACTION_CALL, ACTION_VIDEO_CALL};
    for (int i = 0; i < 3; ++i) {
        __pButtons[i] = new Button();
        __pButtons[i]->Construct(Rectangle(0, 6, 1, 60), String());
        __pButtons[i]->SetName(String(("IDC_PROFILE_BUTTON_" + std::to_string(actions[i])).c_str()));
        __pButtons[i]->SetActionId(actions[i]);
        __pButtons[i]->AddActionEventListener(*this);
        __pButtonPanel->AddControl(*__pButtons[i]);
    }
    // Both kinds of call need a number the person lets others see. The message button is off when
    // the form was opened from a chat room.
    __pButtons[1]->SetEnabled(__bPhoneVisible);
    __pButtons[2]->SetEnabled(__bPhoneVisible);
    __pButtons[0]->SetEnabled(!__bFromChatRoom);
    __pDetailsPanel = new Panel();
    __pDetailsPanel->Construct(Rectangle(0, kHeaderHeight + kButtonHeight, 1, 1));
    __pScrollPanel->AddControl(*__pDetailsPanel);
    __pDetailsList = new GroupedListView();
    __pDetailsList->Construct(Rectangle(0, 6, 1, 1), GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
    __pDetailsList->SetName(String("IDC_PROFILE_DETAILS"));
    __pDetailsList->SetBackgroundColor(ProfileItem::ROW_COLOUR);
    __pDetailsList->SetItemProvider(*this);
    __pDetailsList->AddGroupedListViewItemEventListener(*this);
    __pDetailsList->SetTextOfEmptyList(Text("IDS_PROFILE_NON_BUDDY_CONTENT"));
    __pDetailsPanel->AddControl(*__pDetailsList);
    // Comes last because it places the controls made above and fills both lists.
    LayOut();
}

void BuddyProfileView::BuildNonBuddy() {
    ReadBuddy();
    SetFooterStyle(kStyleNonBuddy, Text("IDS_COMMON_ADD_BUDDY"), Text("IDS_BUDDY_BLOCK"));
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(1, !__bBlocked);
        // Without a name neither adding nor blocking is offered. Both items stay off until
        // EVENT_NICKNAME brings a new read that finds a name.
        if (__name.IsEmpty()) {
            footer->SetItemEnabled(0, false);
            footer->SetItemEnabled(1, false);
        }
    }
    BuildHeader(false);
    __pTextPanel = new Panel();
    __pTextPanel->Construct(Rectangle(0, kHeaderHeight, 1, 1));
    __pScrollPanel->AddControl(*__pTextPanel);
    __pNonBuddyLabel = new Label();
    __pNonBuddyLabel->Construct(Rectangle(0, 0, 1, 1),
                                QMRSystemUtil::GetFormattedStr("IDS_PROFILE_NON_BUDDY_CONTENT", 110,
                                                               DisplayName().GetPointer()));
    __pNonBuddyLabel->SetName(String("IDC_PROFILE_NON_BUDDY"));
    __pNonBuddyLabel->SetTextConfig(32, LABEL_TEXT_STYLE_NORMAL);
    __pNonBuddyLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pNonBuddyLabel->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    __pTextPanel->AddControl(*__pNonBuddyLabel);
    LayOut();
}

int BuddyProfileView::ClientWidth() const { return GetClientRect().width; }

// Every panel, list and button placed for the current client area; the
// lists are built anew since the relationship item follows the orientation.
void BuddyProfileView::LayOut() {
    // Serves both layouts, so each control is tested for null before it is placed. On an area 700
    // high, a buddy's details panel gets 700 - 90 - 72 = 538 and the list in it, 6 lower, gets
    // 532. The lower limit of 1 keeps the sizes positive on a very small area.
    const Rectangle area = GetClientRect();
    if (__pScrollPanel) __pScrollPanel->SetBounds(area);
    if (__pHeaderPanel) __pHeaderPanel->SetBounds(Rectangle(0, 0, area.width, kHeaderHeight));
    if (__pHeaderList) __pHeaderList->SetBounds(Rectangle(0, 0, area.width, kHeaderHeight));
    if (__bIsBuddy) {
        const int detailsHeight = std::max(area.height - kHeaderHeight - kButtonHeight, 1);
        if (__pButtonPanel) __pButtonPanel->SetBounds(Rectangle(0, kHeaderHeight, area.width, kButtonHeight));
        if (__pDetailsPanel)
            __pDetailsPanel->SetBounds(Rectangle(0, kHeaderHeight + kButtonHeight, area.width, detailsHeight));
        if (__pDetailsList) __pDetailsList->SetBounds(Rectangle(0, 6, area.width, std::max(detailsHeight - 6, 1)));
        PlaceButtons();
        if (__pDetailsList) __pDetailsList->UpdateList();
    } else {
        const Rectangle text(0, kHeaderHeight, area.width, std::max(area.height - kHeaderHeight, 1));
        if (__pTextPanel) __pTextPanel->SetBounds(text);
        if (__pNonBuddyLabel) __pNonBuddyLabel->SetBounds(Rectangle(0, 0, text.width, text.height));
    }
    if (__pHeaderList) __pHeaderList->UpdateList();
}

// Three equal buttons with gaps of 12 between them and at both edges, 48 in all. A panel 480 wide
// gives w = 144 and x positions 12, 168 and 324, so the last button ends at 468. The picture
// starts at 144 / 2 - 24 = 48 inside the button.
void BuddyProfileView::PlaceButtons() {
    if (!__pButtonPanel || !__pButtons[0]) return;
    const int w = (__pButtonPanel->GetBounds().width - 48) / 3;
    __nButtonWidth = w;
    __nIconOffset = w / 2 - 24;
    const int xs[3] = {12, w + 24, 2 * (w + 18)};
    for (int i = 0; i < 3; ++i) {
        __pButtons[i]->SetBounds(Rectangle(xs[i], 6, std::max(w, 1), 60));
        const Qel::Graphics::Point at(__nIconOffset, i == 2 ? 11 : 9);
        if (__pButtonImages[2 * i]) __pButtons[i]->SetNormalBitmap(at, *__pButtonImages[2 * i]);
        if (__pButtonImages[2 * i + 1]) __pButtons[i]->SetPressedBitmap(at, *__pButtonImages[2 * i + 1]);
    }
}

// Null for an id that none of the three buttons has, and for a non-buddy, whose layout creates
// none of them.
Button* BuddyProfileView::GetButton(int actionId) const {
    for (Button* button : __pButtons)
        if (button && button->GetActionId() == actionId) return button;
    return nullptr;
}

String BuddyProfileView::GetMessageText() const { return __pMessageLabel ? __pMessageLabel->GetText() : String(); }

result BuddyProfileView::OnTerminating() {
    // A second call returns here, so the release below runs once.
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    for (auto& image : __pButtonImages) image.reset();
    __pDefaultPicture.reset();
    __pBirthdayEvent.reset();
    __pCalendar.reset();
    if (instance == this) instance = nullptr;
    return E_SUCCESS;
}

void BuddyProfileView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    // Only a buddy's layout has the details list that is refreshed here.
    if (!__bIsBuddy) return;
    ReadBuddy();
    if (__pDetailsList) __pDetailsList->UpdateList();
}

void BuddyProfileView::RefreshHeader() {
    if (__pHeaderList) __pHeaderList->UpdateList();
    Draw();
    Show();
}

// Reads the person anew but redraws only the header; the footer, the buttons and the details list
// keep their state.
void BuddyProfileView::SyncUpdate() {
    ReadBuddy();
    RefreshHeader();
}

// The argument list belongs to this method and is freed with its elements before the id is looked
// at, so ignored events do not leak it. Nothing in it is used, since the new name comes from the
// database.
void BuddyProfileView::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) {
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
    if (requestId != EVENT_NICKNAME) return;
    ReadBuddy();
    if (Footer* footer = GetFooter()) {
        // The block item is the second one, or the only one of the plain
        // block footer; it stays off for a person already blocked.
        const bool single = __bIsBuddy && __contactId == 0;
        const int blockIndex = single ? 0 : 1;
        // The order counts. Both items first follow the name alone, then the block item is set
        // again with the blocked state added. For a named, blocked person with the single footer,
        // item 0 goes on here and off in the last call.
        footer->SetItemEnabled(0, !__name.IsEmpty());
        if (!single) footer->SetItemEnabled(1, !__name.IsEmpty());
        footer->SetItemEnabled(blockIndex, !__name.IsEmpty() && !__bBlocked);
    }
    if (__pNonBuddyLabel)
        __pNonBuddyLabel->SetText(
            QMRSystemUtil::GetFormattedStr("IDS_PROFILE_NON_BUDDY_CONTENT", 100, DisplayName().GetPointer()));
    RefreshHeader();
}

void BuddyProfileView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    switch (actionId) {
    case ACTION_MESSAGE: OpenChat(); break;
    case ACTION_CALL: AppControlCall(__phoneNumber, true); break;
    case ACTION_VIDEO_CALL: AppControlCall(__phoneNumber, false); break;
    case ACTION_OPEN_CONTACT:
        // OpenContact puts __contactId into its request, so it must not run with the 0 that means
        // no contact.
        if (__contactId != 0) OpenContact();
        break;
    case ACTION_BLOCK: BlockOneBuddyPopup(DisplayName()); break;
    case ACTION_ADD: SendAdd(); break;
    case ACTION_BLOCK_YES:
        // SendBlock reads the history check box inside the popup. Closing only hides the popup, so
        // the box still exists whichever way it was answered.
        SendBlock();
        CloseBlockPopup();
        break;
    case ACTION_BLOCK_NO: CloseBlockPopup(); break;
    default: break;
    }
    // The base class sees each action as well, including those already handled above.
    MypageBase::OnActionPerformed(source, actionId);
}

void BuddyProfileView::OpenChat() {
    auto* chat = new ChattingView();
    // A chat that fails to initialise is deleted here, as it never reaches PushForm; the profile
    // then simply stays open.
    if (chat->Init(0, String(std::to_string(__nBuddyNo).c_str())) != E_SUCCESS) {
        delete chat;
        return;
    }
    PushForm(chat);
}

void BuddyProfileView::OpenContact() {
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(10);
    args->Add(new String("viewType:contact"));
    String id;
    // A record id of 42 becomes "contactId:42"; %lld matches the long long that GetContactRecordID
    // returns.
    id.Format(256, L"contactId:%lld", __contactId);
    args->Add(new String(id));
    SettingScreens::StartAppControl(Qel::App::APPCONTROL_CONTACT, Qel::App::OPERATION_VIEW, args);
}

// The waiting popup goes up before the request and stays until OnCallBack_BuddyStatus stops it.
void BuddyProfileView::SendAdd() {
    AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
    auto* manager = new MypageDataManager();
    manager->SetCommonPopupInstance(this);
    manager->SetValueAddBuddy_Profile(__buddyId);
}

void BuddyProfileView::SendBlock() {
    AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
    auto* manager = new MypageDataManager();
    manager->SetCommonPopupInstance(this);
    // The second argument asks for the chat history to be deleted too, and is true only if the box
    // in the popup was ticked.
    manager->SetBlockBuddy(__buddyId, __pHistoryCheck && __pHistoryCheck->IsSelected());
}

void BuddyProfileView::BlockOneBuddyPopup(const String& name) {
    const String text = QMRSystemUtil::GetFormattedStr("IDS_POPUP_BLOCK_PS_BUDDY", 200, name.GetPointer());
    const int lines = QMRSystemUtil::TextLineCount(text, Qel::Graphics::Dimension(340, kLine), kLine,
                                                   Qel::Graphics::TEXT_ALIGNMENT_CENTER);
    // The text area grows with the text up to the limit: 3 lines give 108 pixels, 8 lines give
    // 216. The check box, the buttons and the popup's own height are all placed from v, so they
    // move with it.
    const int v = std::min(lines, kMaxLines) * kLine;
    // Yes and No side by side, or one under the other when a text does not fit half the row.
    const ButtonRow row({Text("IDS_COMMON_YES"), Text("IDS_COMMON_NO")}, 448 - 2 * Popup::BORDER - 120, 64, 12);
    // The popup of an earlier question was only hidden when it closed, so it is deleted here
    // before its pointer is replaced.
    delete __pBlockPopup;
    __pBlockPopup = new Popup();
    __pBlockPopup->Construct(true, Qel::Graphics::Dimension(448, v + 186 + row.GetHeight()));
    __pBlockPopup->SetTitleText(Text("IDS_CAHT_BLOCK_BUDDY"));
    const int w = __pBlockPopup->GetClientAreaBounds().width;
    __pBlockScroll = nullptr;
    __pBlockLabel = new Label();
    __pBlockLabel->Construct(Rectangle(30, 0, w - 60, lines * kLine + 20), text);
    __pBlockLabel->SetName(String("IDC_PROFILE_BLOCK_TEXT"));
    __pBlockLabel->SetTextConfig(kLine, LABEL_TEXT_STYLE_NORMAL);
    __pBlockLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    __pBlockLabel->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    // From 7 lines on, the label is taller than the text area and goes into a scroll panel. At 8
    // lines it is 8 * 36 + 20 = 308 high in a panel of 216.
    if (lines >= kMaxLines + 1) {
        __pBlockScroll = new ScrollPanel();
        __pBlockScroll->Construct(Rectangle(0, 0, w, v));
        __pBlockPopup->AddControl(*__pBlockScroll);
        __pBlockScroll->AddControl(*__pBlockLabel);
    } else {
        __pBlockPopup->AddControl(*__pBlockLabel);
    }
    __pHistoryCheck = new CheckButton();
    __pHistoryCheck->Construct(Rectangle(30, v + 10, w - 60, 72), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT,
                               false, Text("IDS_CAHTVIEW_DELETE_CHAT_POPUP_LOWER"));
    __pHistoryCheck->SetName(String("IDC_PROFILE_BLOCK_HISTORY"));
    __pHistoryCheck->SetActionId(ACTION_HISTORY_ON, ACTION_HISTORY_OFF);
    __pHistoryCheck->AddActionEventListener(*this);
    __pBlockPopup->AddControl(*__pHistoryCheck);
    const struct { int action; const char* text; const char* name; } buttons[] = {
        {ACTION_BLOCK_YES, "IDS_COMMON_YES", "IDC_PROFILE_BLOCK_YES"},
        {ACTION_BLOCK_NO, "IDS_COMMON_NO", "IDC_PROFILE_BLOCK_NO"}};
    for (const auto& b : buttons) {
        auto* button = new Button();
        // Yes takes place 0 and No place 1 in the row. If the row stacks them, its greater height
        // is already part of the popup's, through row.GetHeight() above.
        button->Construct(row.GetBounds(b.action == ACTION_BLOCK_YES ? 0 : 1, 60, v + 88), Text(b.text));
        button->SetName(String(b.name));
        button->SetActionId(b.action);
        button->AddActionEventListener(*this);
        __pBlockPopup->AddControl(*button);
        if (b.action == ACTION_BLOCK_NO) __blockNoKey.Attach(*__pBlockPopup, *button, *this);   // the back key answers No
    }
    Draw();
    __pBlockPopup->SetShowState(true);
    __pBlockPopup->Show();
}

// Hidden now and deleted when the next one opens or the form goes: the
// button whose action closed it is still reporting.
void BuddyProfileView::CloseBlockPopup() {
    if (__pBlockPopup) __pBlockPopup->SetShowState(false);
    __pBlockScroll = nullptr;
    Draw();
    Show();
}

// The picture opens for buddies only, while the star toggles whenever the list reports it.
void BuddyProfileView::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus) {
    if (elementId == ELEMENT_PICTURE && __bIsBuddy) OpenPicture();
    else if (elementId == ELEMENT_STAR) ToggleFavorite();
    (void)index;
}

void BuddyProfileView::OpenPicture() {
    auto* preview = new PreViewImage();
    preview->StartForm(PreViewImage::MODE_BUDDY);
    preview->SetImagePath(__profileImage, __buddyId);
    preview->GetPreFormOrientationStatus(__nOrientation);
    PushForm(preview);
}

void BuddyProfileView::ToggleFavorite() {
    DbManager* db = Store();
    // Taking the mark away is always allowed; setting it needs a free place, so with MAX_FAVORITES
    // - 1 favourites one more fits and with MAX_FAVORITES the message appears instead. The
    // database and the field change together, so the header can be redrawn without another read.
    if (__bFavorite || (db && db->GetFavoriteCount() <= MAX_FAVORITES - 1)) {
        if (db) db->SetFavorite(__nBuddyNo, !__bFavorite);
        __bFavorite = !__bFavorite;
        if (__pHeaderList) __pHeaderList->RefreshList(0, LIST_REFRESH_TYPE_ITEM_MODIFY);
        BuddiesView::checkMoveTab = 1;
        Draw();
        Show();
        return;
    }
    MessagePopupView_Start(false, QMRSystemUtil::GetFormattedStr("IDS_COMMON_MAXIMUM_NUMBER", 40, MAX_FAVORITES),
                           MESSAGE_MS);
}

String BuddyProfileView::AddFailureText(const String& fault) const {
    const std::string code = fault.ToUtf8();
    for (const char* notUser : {"KCV-25001", "KCV-25002", "KCV-25003", "KCV-25051", "KCV-25052", "KCV-25901"})
        if (code == notUser) return QMRSystemUtil::GetFormattedStr("IDS_PARLO_NOT_USER", 100, __name.GetPointer());
    if (code.empty()) {
        const String name = __name.IsEmpty() ? Text("IDS_COMMON_UNKNOWN") : __name;
        return QMRSystemUtil::GetFormattedStr("IDS_CHATVIEW_UNREGISTERED_USER", 100, name.GetPointer());
    }
    if (code == "KCV-25004") return Text("IDS_IM_POP_YOU_CANNOT_ADD_YOURSELF");
    if (code == "KCV-25005") return __name + String(" ") + Text("IDS_IM_POP_BUDDY_ALREADY_EXISTS_IN_BUDDIES");
    if (code == "KCV-25007") return __name + String(" ") + Text("IDS_IM_POP_ALREADY_BLOCKED");
    if (code == "KCV-25008") return Text("IDS_COMMON_INVALID_PHONE_NUMBER");
    if (code == "KCV-25900") return Text("IDS_COM_POP_SERVER_ERROR");
    return QMRSystemUtil::GetFormattedStr("IDS_COM_POP_NETWORK_ERROR_D", 100, fault.GetPointer());
}

void BuddyProfileView::OnCallBack_BuddyStatus(bool failed, bool addResult, bool blockResult, bool historyDeleted,
                                              const String& faultCode) {
    // The waiting popup is taken down first, whatever the answer, including one that is neither
    // for an add nor for a block and ends without a message.
    AnimationPopupStop_Setting(false);
    Draw();
    Show();
    String message;
    if (addResult) {
        // Tells OnTimerExpired what to do once the message has been shown: after a failed add the
        // form stays, so the user can try again; after a successful one it closes.
        __bStayAfterMessage = failed;
        if (failed) {
            if (!faultCode.IsEmpty()) QMRSystemUtil::WriteLog("serverFailtCode = %ls", faultCode.GetPointer());
            message = AddFailureText(faultCode);
        } else {
            message = Text("IDS_COMMON_ADDED_TO_BUDDY_LIST");
        }
    } else if (blockResult) {
        if (failed) {
            WriteFailureMessage("IDS_PROFILE_BLOCK_FAIL", MESSAGE_MS);
            return;
        }
        // The number appears in the message only if the person lets it be seen. Otherwise a text
        // is chosen that is given the name alone, so the arguments have to change together with
        // the key.
        if (__bPhoneVisible)
            message = QMRSystemUtil::GetFormattedStr(
                historyDeleted ? "IDS_COMMON_BLOCKED_CHAT_HISTORY" : "IDS_BUDDY_BLOCKED_LOW", 100, __name.GetPointer(),
                __phoneNumber.GetPointer());
        else
            message = QMRSystemUtil::GetFormattedStr(historyDeleted ? "IDS_COMMON_BLOCKED_CHAT_HISTORY_NONUMBER"
                                                                    : "IDS_BUDDY_BLOCKED_LOW_NONUMBER",
                                                     100, __name.GetPointer());
    } else {
        return;
    }
    MessagePopupView_Start(failed, message, MESSAGE_MS);
}

// Ends the message on show and picks what follows. After a calendar message or a failed add the
// form stays, and the flag is reset so that the next message starts afresh. Otherwise the form
// leaves, through RemoveForm(1) if it was opened from a one-to-one chat and through Pop if not.
void BuddyProfileView::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (__bCalendarMessage) {
        MessagePopupView_Stop(true);
        __bCalendarMessage = false;
        return;
    }
    MessagePopupView_Stop(false);
    if (__bStayAfterMessage) {
        __bStayAfterMessage = false;
        Draw();
        Show();
        return;
    }
    if (__bFromChatRoom && __bFromOneToOne) RemoveForm(1);
    else Pop(nullptr);
}

void BuddyProfileView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    // Stored before LayOut, which rebuilds the lists, so their items are made with the new
    // orientation. OpenPicture later passes the same value on to the preview.
    __nOrientation = status;
    LayOut();
    Draw();
    Show();
}
