/*
 * Turns row taps, footer actions and background progress into user events that a single handler
 * acts on. A tap posts an event to the active form, and OnUserEventReceivedN switches forms when
 * it comes back; progress events redraw the list and drive the header's waiting animation. Rows
 * keep no state of their own: they are built from what pApp reports at that moment, so RefreshList
 * is what brings a change onto the screen. OnInitializing loads the backgrounds and creates the
 * list before it posts the first event, because handling that event rebuilds rows that need both.
 */
#include "settings/FormSettings.h"

#include "common/TextLines.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/Pelago.h"
#include "buddy/BuddyManager.h"
#include "common/ScreenEvents.h"
#include "common/TextLines.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Nimbo::FormHelper;
using namespace Qel::Ui::Controls;

namespace {

// Ids posted with SendUserEvent or SendUserEventToActiveForm and matched in OnUserEventReceivedN.
// That switch also holds ScreenEvent ids, so a value added here must differ from those, or the
// duplicate case label stops the build.
enum : long {
    RefreshScreen = 9680,
    RegisterPushServiceProgressing = 9711,
    RegisterPushServiceFailure = 9712,
    RegisterPushServiceSuccess = 9713,
    SwitchToFormMyContent = 9910,
    SwitchToFormAbout = 9918,
    SwitchToFormVersioninfo = 9919,
    SwitchToFormMyaccount = 9920,
    SwitchToFormFacebook = 9921,
    SwitchToFormDebug = 9922,
    ProgressingNotificationChange = 9963,
    FailureNotificationChange = 9964,
    SuccessNotificationChange = 9965,
};

constexpr int kItemWidth = 456;
constexpr int kItemHeight = 100;
// Width and text size of the notice, used both to measure its wrapped height and to draw it. If
// the two uses differed, the row would come out too short or too tall for its text.
constexpr int kNoticeWidth = 432;
constexpr int kNoticeLine = 30;

// Kept in the order of the Background enum, which indexes it: entry 4 is the pressed centre
// picture and lands in backgrounds_[CenterPressed].
const wchar_t* const kBackgroundNames[] = {
    L"00_groupedlist_top_bg.9.png",       L"00_groupedlist_center_bg.9.png",
    L"00_groupedlist_bottom_bg_02.9.png", L"00_groupedlist_top_press_bg.9.png",
    L"00_groupedlist_center_press_bg.9.png", L"00_groupedlist_bottom_press_bg.9.png"};

FormMain* MainForm() { return pApp ? pApp->GetFormMain() : nullptr; }
String Text(const wchar_t* id) { return Nimbo::Util::GetStringRes(String(id)); }


}  // namespace

FormSettings::FormSettings(PelagoContentManager* manager, int a3) : manager_(manager), a3_(a3)
{
    Construct(String(L"IDF_FORMSETTINGS"));
}

FormSettings::~FormSettings() = default;

// The order of the tests matters: a running registration wins over the hint to enable
// notifications, and the network text is left for when neither holds, a null pApp included.
String FormSettings::NoticeText()
{
    if (pApp && pApp->IsProgressingPushRegistering()) return Text(L"IDS_COM_POP_INITIALIZING");
    if (pApp && pApp->IsNotificationChangePossible())
        return Text(L"IDS_AMBR_POP_ENABLE_THIS_NOTIFICATION_TO_RECEIVE_ALERTS_WHEN_NOT_USING_AMBREL");
    // Nothing to try here: the registration goes again by itself.
    return Text(L"IDS_AMBR_POP_CONNECT_TO_NETWORK_NOTIFICATIONS_FOLLOW");
}

result FormSettings::OnInitializing()
{
    SetBackgroundColor(Qel::Graphics::Color(0xFF, 0xFF, 0xFF));
    Nimbo::Util::CSmartImageResource* images = Nimbo::Util::CSmartImageResource::GetInstance();
    // Loaded ahead of the list, because CreateTextItem leaves out the picture of a slot that is
    // still empty.
    for (int i = 0; i < BackgroundCount; ++i)
        backgrounds_[i].reset(images->GetNinePatchedBitmapN(String(kBackgroundNames[i]),
                                                            Qel::Graphics::Dimension(kItemWidth, kItemHeight)));
    CreateListView();
    InitializeLayout();
    UpdateBadges();
    if (pApp) pApp->SettingsOpened();
    // One event sets the opening state. Push registration is tested first, so with both jobs
    // running the form starts with RegisterPushServiceProgressing; with neither it is a plain
    // RefreshScreen.
    long first = RefreshScreen;
    if (pApp && pApp->IsProgressingPushRegistering()) first = RegisterPushServiceProgressing;
    else if (pApp && pApp->IsProgressingNotificationChange()) first = ProgressingNotificationChange;
    SendUserEvent(first, nullptr);
    return E_SUCCESS;
}

result FormSettings::OnTerminating()
{
    for (auto& bitmap : backgrounds_) bitmap.reset();
    return E_SUCCESS;
}

// Puts the list into the scroll panel of the form's layout. On an early return list_ stays null,
// which the methods using it test for, and the unique_ptr frees a list that failed to construct or
// that the panel did not take.
void FormSettings::CreateListView()
{
    auto* panel = dynamic_cast<ScrollPanel*>(GetControl(String(L"IDC_SCROLLPANEL_SETTINGS"), false));
    if (panel == nullptr) return;
    panel->AddScrollEventListener(*this);
    panel->SetBackgroundColor(Qel::Graphics::Color(0xFF, 0xFF, 0xFF));
    auto list = std::make_unique<ListView>();
    // The list starts 12 pixels down, so 12 come off the height to keep its end within the client
    // area: 800 gives 788. A client area of 12 or less gives height 1 instead of zero or a
    // negative number.
    int height = GetClientAreaBounds().height - 12;
    if (IsFailed(list->Construct(Qel::Graphics::Rectangle(12, 12, kItemWidth, height > 0 ? height : 1), false, false)))
        return;
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    if (IsFailed(panel->AddControl(*list))) return;
    list_ = list.release();   // the panel owns it
}

result FormSettings::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    String title = Text(L"IDS_COM_BODY_SETTINGS");
    if (pApp && pApp->IsDebugMode()) title.Append(L"(Debug)");
    return FormHelper::UpdateHeaderTitle(this, title, String(L""));
}

result FormSettings::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, 1, FormHelper::TAB_SETTINGS);
}

// Row 6, the debug log, exists in debug mode alone. This count, the cases in CreateItem and the
// kEvents table use the same row numbers and have to change together.
int FormSettings::GetItemCount() { return pApp && pApp->IsDebugMode() ? 7 : 6; }

// Makes one standard row. The text box sits centred in the 100-pixel row, 28 above and 28 below
// its 44. textWidth decides the room left at the right: 370 ends at 382 of 456, while the 336 of
// the switch row ends at 348.
ListItemBase* FormSettings::CreateTextItem(int index, ListAnnexStyle annex, const String& text, Background normal,
                                           int textWidth)
{
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(kItemWidth, kItemHeight), annex);
    if (backgrounds_[normal]) item->SetBackgroundBitmap(*backgrounds_[normal]);
    // The pressed pictures lie TopPressed, that is 3, behind the normal ones: Center (1) gives 4,
    // CenterPressed. So normal must be Top, Center or Bottom; a higher value would index past the
    // array.
    if (backgrounds_[normal + TopPressed])
        item->SetBackgroundBitmap(*backgrounds_[normal + TopPressed], LIST_ITEM_DRAWING_STATUS_PRESSED);
    Qel::Graphics::Color black(0, 0, 0);
    item->AddElement(Qel::Graphics::Rectangle(12, 28, textWidth, 44), kTextElement, text, 38, black, black, black);
    item->SetRichTextEnabled(true);
    (void)index;
    return item;
}

ListItemBase* FormSettings::CreateNoticeItem()
{
    String notice = NoticeText();
    // As high as its lines are as the row wraps them; the list keeps the
    // panel's height and scrolls its rows.
    int height = Screens::ToolkitTextHeight(notice, kNoticeLine, false, kNoticeWidth);
    auto* item = new CustomItem();
    // The text starts 12 pixels down and keeps 12 below it: a text 90 high makes a row of 114.
    item->Construct(Qel::Graphics::Dimension(kItemWidth, height + 24), LIST_ANNEX_STYLE_NORMAL);
    item->SetBackgroundColor(Qel::Graphics::Color(0xFF, 0xFF, 0xFF));
    // Grey while the switch can be used, red while it cannot. NoticeText tests for a running
    // registration first, so its initializing text can appear in either colour.
    Qel::Graphics::Color colour = pApp && pApp->IsNotificationChangePossible() ? Qel::Graphics::Color(112, 112, 112)
                                                                              : Qel::Graphics::Color(0xD0, 0, 0);
    item->AddElement(Qel::Graphics::Rectangle(15, 12, kNoticeWidth, height), kTextElement, notice, kNoticeLine, colour,
                     colour, colour, false);
    item->SetRichTextEnabled(true);
    return item;
}

// Makes the row for an index from the state at that moment. DeleteItem deletes what is returned
// here, so each call must give a newly allocated item, not one kept elsewhere.
ListItemBase* FormSettings::CreateItem(int index, int)
{
    bool debug = pApp && pApp->IsDebugMode();
    switch (index) {
    case 0: return CreateTextItem(index, LIST_ANNEX_STYLE_DETAILED, Text(L"IDS_MSG_ABOUT_AMBREL"), Top, 370);
    case 1:
        return CreateTextItem(index, LIST_ANNEX_STYLE_DETAILED, Text(L"IDS_AMBR_BODY_APP_INFORMATION_ABB"), Center, 370);
    case 2:
        return CreateTextItem(index, LIST_ANNEX_STYLE_DETAILED, Text(L"IDS_AMBR_HEADER_PROFILE_AND_PRIVACY"), Center,
                              370);
    case kNotificationItem: {
        // The notice shows once, whole, in the row below.
        ListItemBase* item = CreateTextItem(index, LIST_ANNEX_STYLE_ONOFF_SLIDING,
                                            Text(L"IDS_AMBR_BODY_NOTIFICATIONS_ABB"), Center, 336);
        bool possible = pApp && pApp->IsNotificationChangePossible();
        if (pApp && list_) {
            // Starts at 0, so the switch shows off unless a positive value is read. Checked comes
            // from the stored setting and enabled from whether a change is possible, so the switch
            // can be on and locked at once.
            int value = 0;
            pApp->GetNotificationFromReg(value);
            list_->SetItemChecked(kNotificationItem, value > 0);
            list_->SetItemEnabled(kNotificationItem, possible);
        }
        return item;
    }
    case kNoticeItem: {
        ListItemBase* item = CreateNoticeItem();
        // The row is there to be read; if a tap does arrive, OnListViewItemStateChanged drops row
        // 4 as well.
        if (list_) list_->SetItemEnabled(kNoticeItem, false);
        return item;
    }
    case 5:
        // Whichever row comes last takes the bottom picture: this one normally, the debug row in
        // debug mode.
        return CreateTextItem(index, LIST_ANNEX_STYLE_DETAILED, Text(L"IDS_AMBR_BODY_FACEBOOK_ACCOUNT_ABB"),
                              debug ? Center : Bottom, 370);
    case 6:
        // Outside debug mode index 6 falls to the empty row, so the list gets an item and not null
        // for an index beyond GetItemCount.
        if (debug) return CreateTextItem(index, LIST_ANNEX_STYLE_DETAILED, String(L"DEBUG : Log View"), Bottom, 370);
        [[fallthrough]];
    default: {
        auto* empty = new CustomItem();
        empty->Construct(Qel::Graphics::Dimension(kItemWidth, kItemHeight), LIST_ANNEX_STYLE_NORMAL);
        return empty;
    }
    }
}

bool FormSettings::DeleteItem(int, ListItemBase* item, int)
{
    delete item;
    return true;
}

void FormSettings::RefreshList()
{
    if (list_ == nullptr) return;
    list_->UpdateList();
    list_->Invalidate(true);
}

// Without a content manager the content badge keeps its last number, while a missing buddy manager
// sets the friends badge to 0.
void FormSettings::UpdateBadges()
{
    PelagoContentManager* contents = PelagoContentManager::GetInstance();
    if (contents) FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::TAB_MY_CONTENT, contents->GetUnreadCounts());
    BuddyManager* buddies = pApp ? pApp->GetBuddyManager() : nullptr;
    FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::TAB_FRIENDS, buddies ? buddies->GetNewBuddyCount() : 0);
}

void FormSettings::Waiting(bool on)
{
    Header* header = GetHeader();
    if (header == nullptr) return;
    if (on) header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    else header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    header->Invalidate(true);
}

void FormSettings::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status)
{
    static const long kEvents[] = {SwitchToFormAbout, SwitchToFormVersioninfo, SwitchToFormMyaccount, 0, 0,
                                   SwitchToFormFacebook, SwitchToFormDebug};
    // The row number indexes kEvents, so the range check has to come first. Row 5 posts
    // SwitchToFormFacebook; rows 3 and 4 hold 0 and go on to the code below.
    if (index < 0 || index > 6 || pApp == nullptr) return;
    if (kEvents[index] != 0) {
        // The switch happens when the event comes back, outside the list's callback.
        pApp->SendUserEventToActiveForm(kEvents[index], nullptr);
        return;
    }
    if (index != kNotificationItem) return;
    // A status other than plain selection counts as a flip of the switch, and ChangeNotification
    // gets the state the list now shows. The animation started here is stopped by the success or
    // failure event once no change is running.
    if (status != LIST_ITEM_STATUS_SELECTED && list_) {
        pApp->ChangeNotification(list_->IsItemChecked(kNotificationItem));
        if (GetHeader()) GetHeader()->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
    }
    RefreshList();
}

void FormSettings::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (pApp == nullptr) return;
    if (actionId == 24577) pApp->SendUserEventToActiveForm(SwitchToFormMyContent, nullptr);
    else if (actionId == 24578) pApp->SendUserEventToActiveForm(ScreenEvent::SwitchToFormFriends, nullptr);
}

void FormSettings::SwitchTo(int formId)
{
    if (FormMain* main = MainForm()) main->SwitchForm(formId, nullptr, -1, -1);
}

void FormSettings::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    // The handler owns args and frees them before the switch, so no case may read them.
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
    // Read when the event is handled, not when it was posted. A late progress event then starts no
    // animation for work that has ended, and an end event leaves it playing if the same work has
    // begun again.
    bool pushRunning = pApp && pApp->IsProgressingPushRegistering();
    bool changeRunning = pApp && pApp->IsProgressingNotificationChange();
    switch (requestId) {
    case RefreshScreen: UpdateBadges(); RefreshList(); break;
    case RegisterPushServiceProgressing:
        if (pushRunning && GetHeader()) GetHeader()->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
        RefreshList();
        break;
    case RegisterPushServiceFailure:
    case RegisterPushServiceSuccess:
        if (!pushRunning) Waiting(false);
        RefreshList();
        break;
    case ScreenEvent::FailureGetBuddyList:
    case ScreenEvent::SuccessGetBuddyList:
    case ScreenEvent::ContentsUpdated: UpdateBadges(); break;
    case SwitchToFormMyContent: SwitchTo(FormId::ContentBox); break;
    case ScreenEvent::SwitchToFormFriends: SwitchTo(FormId::Friends); break;
    case SwitchToFormAbout: SwitchTo(FormId::AboutAmbrel); break;
    case SwitchToFormVersioninfo: SwitchTo(FormId::Versioninfo); break;
    case SwitchToFormMyaccount: SwitchTo(FormId::Myaccount); break;
    case SwitchToFormFacebook:
        // Decided when the event arrives, so a sign-in state that changed after the tap is
        // respected.
        SwitchTo(pApp && pApp->IsFacebookSignedIn() ? FormId::Facebook : FormId::FacebookSignin);
        break;
    case SwitchToFormDebug: SwitchTo(FormId::Debug); break;
    case ProgressingNotificationChange:
        if (changeRunning) Waiting(true);
        RefreshList();
        break;
    case FailureNotificationChange:
    case SuccessNotificationChange:
        if (!changeRunning) Waiting(false);
        // Goes back through the event queue, and RefreshScreen then updates the badges along with
        // the list.
        SendUserEvent(RefreshScreen, nullptr);
        break;
    default: break;
    }
}
