/*
 * Shows the settings as a grouped list and runs three lengthy jobs from it: switching push
 * notices, syncing contacts and deleting the account. A chosen row goes through MoveToForm, which
 * opens another form, starts a job or puts up the delete question. Answers arrive later in
 * OnPushRegisterCompleted and OnCallBack, while OnTimerExpired both steps the sync icon and
 * finishes what follows a result message. These callbacks are shared, so a job's flag is set
 * before its request goes out. Deletion keeps a fixed order: push unregistration, account request,
 * local wipe, message, application reset.
 */
#include "SettingsView.h"

#include <cstdio>
#include <memory>

#include "BuddiesView.h"
#include "ButtonRow.h"
#include "BuddiesSync.h"
#include "ContactManager.h"
#include "DbManager.h"
#include "InitConst.h"
#include "InitialApp.h"
#include "LaunchPopups.h"
#include "ParloTaskManager.h"
#include "PushHandler.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/DirEnumerator.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Social/AddressbookManager.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Popup.h"
#include "SGetPhoneInfo.h"
#include "SMSConst.h"
#include "SettingDataManager.h"
#include "SettingScreens.h"
#include "SingleTone.h"
#include "StartForm.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

// The view initialised last. A view clears it only while it still points to itself, so an older
// view that goes away does not wipe out a newer one's entry.
SettingsView* SettingsView::inst = nullptr;
// Static because a sync can outlive the view that started it; the next view finds it set in
// OnInitializing and takes up the animation.
bool SettingsView::__aniDuring = false;

namespace {
constexpr int ITEM_HEIGHT = 112;
constexpr int GROUP_HEIGHT = 56;

String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }

// The group index selects the same row in all three tables, and the count says how many of the
// three entry slots are filled; the rest are null. RefreshAll, CreateItem and MoveToForm use these
// positions as plain numbers, so moving an entry means changing them too.
const char* const kGroupKeys[5] = {"IDS_SETTINGS_DISPLAYSETTINGS", "IDS_SETTINGS_GENERALSETTINGS",
                                   "IDS_SETTINGS_PRIVACYSETTINGS", "IDS_SETTINGS_NOTIFICATIONSETTINGS",
                                   "IDS_SETTINGS_SYNC"};
const int kGroupCounts[5] = {1, 2, 3, 1, 2};
const char* const kEntryKeys[5][3] = {
    {"IDS_SETTINGS_CHANGESKIN"},
    {"IDS_SETTINGS_ABOUTPARLO", "IDS_SETTINGS_HELP"},
    {"IDS_SETTINGS_BLOCKLIST", "IDS_SETTINGS_DELETEACCOUNT", "IDS_SETTINGS_HIDELIST"},
    {"IDS_SETTINGS_NOTIFICATIONPUSH"},
    {"IDS_SETTINGS_SYNCCONTACTS", "IDS_SETTINGS_AUTOSYNC"},
};

// The push failure's message by the platform result.
const char* PushFailureKey(unsigned long r) {
    // Reached for a nonzero result only, as the caller treats zero as success. Codes not listed
    // share the default text.
    switch (r) {
    case 0xA0000B61: return "IDS_COMMON_SYSTEM_ERROR";
    case 0xA0000B5A: return "IDS_COMMON_FAIL_PUSH_NOTI";
    case 0xA0000516: return "IDS_COMMON_CONNECTION_FAIL";
    case 0xA0000B56: return "IDS_COMON_POP_SERVER_ERROR";
    default: return "IDS_CAHTVIEW_MESSAGE_STATUS";
    }
}

// Can be null, so each caller tests it.
PushHandler* Push() { return SingleTone::GetInstance()->__pPushHandler; }
}  // namespace

SettingsView::~SettingsView() {
    // Without this the push service could report to a view that no longer exists.
    if (PushHandler* push = Push()) push->RemoveListener(this);
    if (inst == this) inst = nullptr;
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
    delete __pAniTimer;
    for (auto*& frame : __pFrames) {
        delete frame;
        frame = nullptr;
    }
    delete __pSyncIcon;
    CloseDeletePopup();
}

bool SettingsView::Initialize() {
    inst = this;
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingsView"));
    SetOrientationType();
    return true;
}

result SettingsView::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, Text("IDS_SETTINGS_SETTINGS"));
    SetFooterStyle(FOOTER_BACK, String(), String());
    __pList = new GroupedListView();
    __pList->Construct(GetClientRect(), GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    __pList->SetName(String("IDC_SETTINGS_LIST"));
    __pList->SetItemProvider(*this);
    __pList->AddGroupedListViewItemEventListener(*this);
    AddControl(*__pList);
    // The push switch starts from whether a push token is held, not from an earlier position of
    // the switch.
    __nPushState = InitConst::PUSH_TOKEN != InitConst::NOTFOUND ? 1 : 0;
    RefreshAll();
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    // A sync begun in an earlier view is still running: the new view has neither frames nor timer
    // yet, so it loads them and marks itself as running. The second RefreshAll redraws the sync
    // entry with an animation frame.
    if (__aniDuring && InitConst::SYNC_LOADING_CHECK == 1) {
        if (__pAniTimer == nullptr) InitLoadAnimation();
        __nSyncState = SYNC_RUNNING;
        StartAnimationTimer();
        RefreshAll();
    }
    return E_SUCCESS;
}

result SettingsView::OnTerminating() {
    if (__pAniTimer) {
        __pAniTimer->Cancel();
        delete __pAniTimer;
        // Cleared because the destructor deletes this pointer as well.
        __pAniTimer = nullptr;
    }
    CloseDeletePopup();
    if (inst == this) inst = nullptr;
    return E_SUCCESS;
}

void SettingsView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    RefreshAll();
}

void SettingsView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) {
    if (__pList) __pList->SetBounds(GetClientRect());
    RefreshAll();
    Draw();
    Show();
}

void SettingsView::RefreshAll() {
    if (__pList == nullptr) return;
    // Updating rebuilds the rows through CreateItem, so the check marks have to be set afterwards.
    __pList->UpdateList();
    // The two switches show the settings they stand for.
    __pList->SetItemChecked(3, 0, __nPushState == 1);
    __pList->SetItemChecked(4, 1, InitConst::INTERVAL == 1);
}

void SettingsView::ShowSyncEntry() {
    if (__pList) __pList->RefreshList(4, 0, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void SettingsView::InitLoadAnimation() {
    for (int i = 0; i < 10; ++i) {
        // Frames already loaded are kept and a missing one is tried again. The names run from 00
        // to 09: i = 3 gives parlo_processing_ani_03.png.
        if (__pFrames[i]) continue;
        char name[64];
        std::snprintf(name, sizeof name, "/common/Processing/middle/parlo_processing_ani_%02d.png", i);
        __pFrames[i] = QMRImageConverter::GetResourceBitmapN(String(name));
    }
    if (__pAniTimer == nullptr) {
        __pAniTimer = new Qel::Base::Runtime::Timer();
        __pAniTimer->Construct(*this);
    }
}

void SettingsView::StartAnimationTimer() {
    // One start gives one expiry; OnTimerExpired starts the timer again for the next frame.
    if (__pAniTimer) __pAniTimer->Start(ANIMATION_MS);
}

int SettingsView::GetItemCount(int groupIndex) {
    return groupIndex >= 0 && groupIndex < 5 ? kGroupCounts[groupIndex] : 0;
}

GroupItem* SettingsView::CreateGroupItem(int groupIndex, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, GROUP_HEIGHT));
    item->SetElement(groupIndex >= 0 && groupIndex < 5 ? Text(kGroupKeys[groupIndex]) : String());
    return item;
}

bool SettingsView::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

ListItemBase* SettingsView::CreateItem(int groupIndex, int itemIndex, int itemWidth) {
    // Advances each time the sync entry is built while a sync runs, so refreshing that one row is
    // what moves the animation. A count of 23 shows frame 3.
    static int frameCounter = 0;
    bool isSwitch = (groupIndex == 3 && itemIndex == 0) || (groupIndex == 4 && itemIndex == 1);
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ITEM_HEIGHT),
                    isSwitch ? LIST_ANNEX_STYLE_ONOFF_SLIDING : LIST_ANNEX_STYLE_NORMAL);
    // An index outside the tables gets a blank row instead of null, and the table lookups below
    // stay in range.
    if (groupIndex < 0 || groupIndex >= 5 || itemIndex < 0 || itemIndex >= kGroupCounts[groupIndex]) return item;
    String title = Text(kEntryKeys[groupIndex][itemIndex]);
    int titleWidth = itemWidth - 40;
    // With a row 720 wide the title covers 20 to 580 and the badge 590 to 700, so they do not
    // overlap. The badge is red for a critical version, even if both flags are set, and orange
    // otherwise.
    if (groupIndex == 1 && itemIndex == 0 && (SMSConst::VM_UPTODATE || SMSConst::VM_CRITICAL)) {
        // A newer version: a badge after a shortened title.
        titleWidth = itemWidth - 160;
        item->AddElement(Rectangle(itemWidth - 130, 30, 110, 52), ELEMENT_ICON, Text("IDS_SETTINGS_NOTICE_NEW"), 30,
                         SMSConst::VM_CRITICAL ? Qel::Graphics::Color(255, 0, 0)
                                               : Qel::Graphics::Color(239, 135, 30),
                         Qel::Graphics::Color(255, 255, 255), Qel::Graphics::Color(255, 255, 255));
    }
    if (groupIndex == 4 && itemIndex == 0) {
        item->AddElement(Rectangle(20, 8, itemWidth - 140, 56), ELEMENT_TITLE, title);
        // A failed sync takes precedence over the stored time. Both "0" and an empty value mean
        // that no sync has been recorded.
        String when = ContactManager::LastSyncFailed ? Text("IDS_SETTINGS_LAST_SYNC_FAILED")
                      : InitConst::SYNC_LASTTIME == String("0") || InitConst::SYNC_LASTTIME.IsEmpty()
                          ? Text("IDS_SETTINGS_NO_SYNCTIME")
                          : InitConst::SYNC_LASTTIME;
        item->AddElement(Rectangle(20, 64, itemWidth - 140, 40), ELEMENT_DETAIL, when);
        Qel::Graphics::Bitmap* icon = nullptr;
        if (__nSyncState == SYNC_RUNNING) {
            icon = __pFrames[frameCounter % 10];
            ++frameCounter;
        } else {
            // Loaded on first need, then reused for later rebuilds of the row until the destructor
            // frees it.
            if (__pSyncIcon == nullptr) __pSyncIcon = QMRImageConverter::GetResourceBitmapN(String("/setting/parlo_sync.png"));
            icon = __pSyncIcon;
        }
        // A picture that failed to load leaves the row without an icon.
        if (icon) item->AddElement(Rectangle(itemWidth - 100, 26, 60, 60), ELEMENT_ICON, *icon, nullptr, nullptr);
        return item;
    }
    item->AddElement(Rectangle(20, 0, titleWidth, ITEM_HEIGHT), ELEMENT_TITLE, title);
    return item;
}

bool SettingsView::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

void SettingsView::OnGroupedListViewItemStateChanged(GroupedListView&, int groupIndex, int itemIndex, int,
                                                     ListItemStatus status) {
    MoveToForm(groupIndex, itemIndex, status);
}

void SettingsView::SetPushSwitch(bool on) {
    if (__pList) __pList->SetItemChecked(3, 0, on);
}

void SettingsView::MoveToForm(int groupIndex, int itemIndex, int status) {
    // Only the two switch rows look at these; the other entries act on any status.
    bool checked = status == LIST_ITEM_STATUS_CHECKED, unchecked = status == LIST_ITEM_STATUS_UNCHECKED;
    if (groupIndex == 0 && itemIndex == 0) return SettingScreens::OpenSkinChooser(GetOrientationStatus());
    if (groupIndex == 1 && itemIndex == 0) return SettingScreens::OpenAbout(GetOrientationStatus());
    if (groupIndex == 1 && itemIndex == 1) return SettingScreens::OpenHelp();
    if (groupIndex == 2 && itemIndex == 0) return SettingScreens::OpenBuddyList(830);
    if (groupIndex == 2 && itemIndex == 2) return SettingScreens::OpenBuddyList(831);
    if (groupIndex == 2 && itemIndex == 1) return ShowMessageBox(1002);
    if (groupIndex == 3 && itemIndex == 0) {
        if (checked && __nPushState == 0) {
            // The state is changed ahead of the answer; OnPushRegisterCompleted confirms it or
            // sets it back. The unregister branch below works the same way.
            __nPushState = 1;
            AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
            if (PushHandler* push = Push()) push->PushServiceRegister(this, false);
        } else if (checked) {
            __nPushState = 0;
            SetPushSwitch(false);
        } else if (unchecked && __nPushState == 1) {
            __nPushState = 0;
            AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
            if (PushHandler* push = Push()) push->PushServiceUnregister(this);
        } else if (unchecked) {
            __nPushState = 1;
            SetPushSwitch(true);
        }
        return;
    }
    if (groupIndex == 4 && itemIndex == 0) {
        // While a sync runs, its timer and flags are left alone. The row is also disabled, and is
        // enabled again when the sync's result message ends.
        if (__nSyncState != SYNC_RUNNING) {
            if (__pAniTimer == nullptr) InitLoadAnimation();
            __nSyncState = SYNC_RUNNING;
            __aniDuring = true;
            InitConst::SYNC_LOADING_CHECK = 1;
            StartAnimationTimer();
            if (__pList) __pList->SetItemEnabled(4, 0, false);
        }
        BuddiesView::checkMoveTab = 1;
        (new ContactManager())->SyncConstacts();
        return;
    }
    if (groupIndex == 4 && itemIndex == 1) {
        // The automatic sync: its timer runs while the switch is on.
        if (checked) InitConst::INTERVAL = 1;
        else if (unchecked) InitConst::INTERVAL = 0;
        // A status that is neither checked nor unchecked changes nothing, neither the setting nor
        // the timer.
        if (checked || unchecked) BuddiesSync::SetAutoSync(InitConst::INTERVAL == 1);
    }
}

void SettingsView::OnPushRegisterCompleted(long state, unsigned long r, bool timedOut) {
    // Deleting the account begins with a push unregistration, whose answer lands here. The waiting
    // popup stays up until OnCallBack has the result, and __bDeletionSent keeps Back from
    // withdrawing a request already made.
    if (__bDeleting) {
        // Whatever the push service says, the deletion goes on.
        __bDeletionSent = true;
        auto* manager = new SettingDataManager();
        manager->SetCommonPopupInstance(this);
        manager->DeleteAccount();
        return;
    }
    AnimationPopupStop_Setting(true);
    // Marks the next timer expiry as the end of the message shown below rather than a step of the
    // sync animation.
    __bFollowUp = true;
    // Brings the visible switch, the view's state and the stored notification setting to the same
    // value.
    auto settle = [&](bool on) {
        SetPushSwitch(on);
        __nPushState = on ? 1 : 0;
        InitConst::NOTIFICATION = on ? 1 : 0;
    };
    if (state == PushHandler::REGISTERED || state == PushHandler::NOT_REGISTERED) {
        bool on = state == PushHandler::REGISTERED;
        // Even after a timeout the reported state is a final one, so the switch follows it:
        // REGISTERED gives on, NOT_REGISTERED gives off.
        if (timedOut) {
            MessagePopupView_Start(true, Text("IDS_COMMON_TIME_OUT"), 1500);
            settle(on);
        } else if (r == 0) {
            __nPushState = on ? 1 : 0;
            InitConst::NOTIFICATION = on ? 1 : 0;
            // Success shows no message, so there is no expiry to wait for; left set, the flag
            // would swallow the next animation step.
            __bFollowUp = false;
        } else {
            MessagePopupView_Start(true, Text(PushFailureKey(r)), 1500);
            settle(on);
        }
    } else if (state == PushHandler::REGISTERING || state == PushHandler::UNREGISTERING) {
        MessagePopupView_Start(true, Text("IDS_COMMON_TIME_OUT"), 1500);
        // An unfinished request counts as not done: still unregistering means push is on, still
        // registering means it is off.
        settle(state == PushHandler::UNREGISTERING);
    }
}

void SettingsView::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (__bFollowUp) {
        __bFollowUp = false;
        // Still set here only after a successful deletion, because OnCallBack clears it on
        // failure. That is how the end of the message leads either to the application reset or to
        // a plain refresh.
        if (__bDeleting) {
            MessagePopupView_Stop(false);
            __bDeleting = false;
            ResetApplication();
        } else {
            RefreshAll();
            MessagePopupView_Stop(true);
        }
        return;
    }
    // The refresh makes the list build the sync row anew, which picks the next frame.
    if (__pList) __pList->RefreshList(4, 0, LIST_REFRESH_TYPE_ITEM_MODIFY);
    if (__nSyncState != SYNC_ENDED) {
        StartAnimationTimer();
        if (__pList) __pList->SetItemEnabled(4, 0, false);
    } else {
        // OnCallBack has removed the animation timer by the time the state is ended, so this
        // expiry belongs to the result message: the row can be chosen again and the message goes
        // away.
        if (__pList) __pList->SetItemEnabled(4, 0, true);
        MessagePopupView_Stop(true);
    }
}

void SettingsView::OnCallBack(bool failed, bool) {
    // One callback serves both jobs. A running sync is settled first, a deletion further down, and
    // a call that belongs to neither just redraws the form.
    if (__aniDuring && !__bDeleting) {
        if (__nSyncState == SYNC_RUNNING) {
            if (failed) {
                MessagePopupView_Start(true, Text("IDS_SETTINGS_SYNCFAIL"), 2000);
            } else {
                MessagePopupView_Start(false, Text("IDS_SETTINGS_SYNCFINISHED"), 2000);
                // The time is recorded on success only, so after a failure the last good time is
                // still stored.
                __lastSync = QMRSystemUtil::GetCurrentTime();
                InitConst::SYNC_LASTTIME = QMRSystemUtil::GetNativeDateTimeFommat(__lastSync, true);
            }
        }
        InitConst::SYNC_LOADING_CHECK = 0;
        __aniDuring = false;
        __nSyncState = SYNC_ENDED;
        if (__pAniTimer) {
            __pAniTimer->Cancel();
            delete __pAniTimer;
            // The next sync tests for null to know that it has to create the timer again.
            __pAniTimer = nullptr;
        }
        return;
    }
    if (!__bDeleting || __aniDuring) {
        Draw();
        Show();
        return;
    }
    AnimationPopupStop_Setting(true);
    if (failed) {
        // Cleared before the message, so that its expiry refreshes the list and does not reset the
        // application.
        __bDeleting = false;
        __bFollowUp = true;
        WriteFailureMessage("IDS_SETTINGS_DELETEACCOUNT_FAIL", 1500);
        return;
    }
    // Local data goes only after the deletion has been reported as successful. __bDeleting stays
    // set so that the message's expiry runs ResetApplication.
    WipeDeletedAccount();
    MessagePopupView_Start(false, Text("IDS_SETTINGS_DELETEACCOUNT_SUCCESS"), 1500);
    __bFollowUp = true;
}

void SettingsView::WipeDeletedAccount() {
    if (DbManager* db = SingleTone::GetInstance()->__pDbManager) db->ClearAllChatHistory();
    InitialApp::IdentifyPush();
    DeleteParloTempFolder();
    DeleteAddressManager();
}

void SettingsView::OnProcessingBack() {
    // Back can withdraw the deletion only while the push unregistration is pending. With the flag
    // cleared, a late push answer is handled like that of the push switch and does not start the
    // deletion.
    if (__bDeleting && !__bDeletionSent) {
        QMRSystemUtil::WriteLog("[INFO] The account deletion ended by Back before it went out");
        __bDeleting = false;
    }
    EndWait();
}

void SettingsView::OnUnwaitedEnd() {
    __bDeleting = false;
    RefreshAll();
}

void SettingsView::ResetApplication() {
    InitialApp::IdentifyDB();
    if (!IdentifyfyFile()) InitalReg();
    InitalReg();
    RegisterSaveToStatic();
    SGetPhoneInfo::StartPhone();
    StartForm().FormInit(1);
}

void SettingsView::OnForegroundTask(long, Qel::Base::Collection::IList*) {
    // OnBackgroundTask cancelled the timer, so a sync still running needs a new start; otherwise
    // its icon would stand still.
    if (__nSyncState == SYNC_RUNNING && __pAniTimer) StartAnimationTimer();
    AniTimerOnOff(true);
}

void SettingsView::OnBackgroundTask() {
    if (__pAniTimer) __pAniTimer->Cancel();
    AniTimerOnOff(false);
}

void SettingsView::ShowMessageBox(int) {
    // A question still open is removed first, since the pointer below is about to be overwritten.
    CloseDeletePopup();
    String number = String("+") + InitConst::MSISDN;
    // The resource text takes the number in its one directive, never as a
    // printf format; at most 50 characters.
    String first = FillIn(Text("IDS_SETTINGS_DELETEACCOUNT_CONTENT_1"), number);
    // The limit applies to the first line with the number filled in: of 60 characters the first 50
    // stay. The second line is not cut.
    if (first.GetLength() > 50) {
        String cut;
        first.SubString(0, 50, cut);
        first = cut;
    }
    const String question = first + String("\n") + Text("IDS_SETTINGS_DELETEACCOUNT_CONTENT_2");
    // The question as tall as its lines, above Yes and No (one under the
    // other when a text does not fit half the width).
    constexpr int kWidth = 440, kButtonHeight = 80;
    const int textWidth = kWidth - 2 * Popup::BORDER - 20;
    // The popup's height follows from the measured text. With a text height of 120 the label
    // covers 10 to 130 and the buttons start at 140; the extra 30 are the gaps of 10 above the
    // label, between label and buttons, and below the buttons.
    const int textHeight = QMRSystemUtil::LabelTextHeight(question, textWidth, Label::DEFAULT_TEXT_SIZE);
    const ButtonRow row({Text("IDS_COMMON_YES"), Text("IDS_COMMON_NO")}, textWidth, kButtonHeight);
    __pDeletePopup = new Popup();
    __pDeletePopup->Construct(true, Qel::Graphics::Dimension(kWidth, Popup::TITLE_HEIGHT + Popup::BORDER + textHeight +
                                                                          row.GetHeight() + 30));
    __pDeletePopup->SetTitleText(Text("IDS_SETTINGS_DELETEACCOUNT"));
    auto* label = new Label();
    label->Construct(Rectangle(10, 10, textWidth, textHeight), question);
    __pDeletePopup->AddControl(*label);
    const std::pair<int, const char*> buttons[] = {{ACTION_DELETE_YES, "IDS_COMMON_YES"},
                                                   {ACTION_DELETE_NO, "IDS_COMMON_NO"}};
    for (int i = 0; i < 2; ++i) {
        auto* button = new Button();
        button->Construct(row.GetBounds(i, 10, textHeight + 20), Text(buttons[i].second));
        button->SetActionId(buttons[i].first);
        button->AddActionEventListener(*this);
        __pDeletePopup->AddControl(*button);
        if (buttons[i].first == ACTION_DELETE_NO) __deleteNoKey.Attach(*__pDeletePopup, *button, *this);
    }
    __pDeletePopup->SetShowState(true);
    __pDeletePopup->Show();
}

void SettingsView::CloseDeletePopup() {
    // Can be called at any time, since the destructor, OnTerminating and ShowMessageBox do so
    // without knowing whether a question is open.
    if (__pDeletePopup == nullptr) return;
    __pDeletePopup->SetShowState(false);
    __pDeletePopup->RemoveAllControls();
    delete __pDeletePopup;
    __pDeletePopup = nullptr;
}

void SettingsView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_DELETE_NO || actionId == ACTION_DELETE_YES) {
        CloseDeletePopup();
        Draw();
        Show();
        if (actionId == ACTION_DELETE_YES) {
            // Both flags come before the unregister request, because OnPushRegisterCompleted reads
            // __bDeleting to tell a deletion from a use of the push switch.
            __bDeleting = true;
            __bDeletionSent = false;
            AnimationPopupStart_Setting(Text("IDS_COMMON_WAITING"));
            if (PushHandler* push = Push()) push->PushServiceUnregister(this);
            else OnPushRegisterCompleted(PushHandler::NOT_REGISTERED, 0, false);
        }
    }
    SettingBase::OnActionPerformed(source, actionId);
}

result SettingsView::DeleteParloTempFolder() {
    Qel::Io::Directory home;
    // A home directory that cannot be opened or listed counts as having nothing to remove, not as
    // a failure.
    if (home.Construct(String("/Home")) != E_SUCCESS) return E_SUCCESS;
    std::unique_ptr<Qel::Io::DirEnumerator> entries(home.ReadN());
    if (!entries) return E_SUCCESS;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    String appId = app ? app->GetAppId() : String();
    while (entries->MoveNext() == E_SUCCESS) {
        Qel::Io::DirEntry entry = entries->GetCurrentDirEntry();
        String name = entry.GetName();
        // These two entries stand for the directory itself and its parent; the recursive removal
        // below must not reach them.
        if (name == String(".") || name == String("..")) continue;
        String path = String("/Home/") + name;
        if (entry.IsDirectory()) {
            // Removes the directory with all its contents; the result is not examined and the loop
            // goes on.
            Qel::Io::Directory::Remove(path, true);
        } else if (name != appId) {
            result r = Qel::Io::File::Remove(path);
            // The first file that cannot be removed ends the run with its error, and the entries
            // after it stay.
            if (r != E_SUCCESS) return r;
        }
    }
    return E_SUCCESS;
}

void SettingsView::DeleteAddressManager() {
    Qel::Social::AddressbookManager manager;
    if (manager.Construct() != E_SUCCESS) return;
    Qel::Social::AddressbookId id = manager.GetAddressbookId(String("Parlo"), String("user"));
    // Without a positive id there is no address book to delete, and the call ends quietly.
    if (id > 0) manager.DeleteAddressbook(id);
}
