#pragma once
// The settings screen, named "SettingsView": nine entries in five groups
// (skins; about and help; blocked buddies, account deletion and hidden
// buddies; the push switch; contact sync and automatic sync). It switches
// push notifications through the push handler, runs a contact sync with an
// animated icon and deletes the account: deregistration, then the local
// wipe and a new registration.

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "IPushHandlerListener.h"
#include "InitialAppParent.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"
#include "SettingBase.h"

namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { namespace Controls { class GroupedListView; class Popup; } } }

class SettingsView : public InitialAppParent,
                     public SettingBase,
                     public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                     public Qel::Ui::Controls::IGroupedListViewItemProvider,
                     public IPushHandlerListener,
                     public IParloTaskListener,
                     public CommonPopup {
public:
    static constexpr int ACTION_DELETE_YES = 1101, ACTION_DELETE_NO = 1102;
    static constexpr int SYNC_IDLE = 0, SYNC_RUNNING = 1, SYNC_ENDED = 2;
    static constexpr int ANIMATION_MS = 50;
    static constexpr int ELEMENT_TITLE = 1, ELEMENT_DETAIL = 2, ELEMENT_ICON = 3;
    static SettingsView* inst;
    static bool __aniDuring;

    SettingsView() = default;
    ~SettingsView() override;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    int GetGroupCount() override { return 5; }
    int GetItemCount(int groupIndex) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;

    void OnPushRegisterCompleted(long state, unsigned long result, bool timedOut) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnCallBack(bool failed, bool flag) override;
    void OnForegroundTask(long requestId, Qel::Base::Collection::IList* args) override;
    void OnBackgroundTask() override;

    void ShowMessageBox(int unused);
    void MoveToForm(int groupIndex, int itemIndex, int status);
    void InitLoadAnimation();
    // Empties "/Home" except the file named like the application id; the
    // first file that cannot be removed ends it with that result.
    static result DeleteParloTempFolder();
    static void DeleteAddressManager();
    // The account the server deleted, wiped from the phone: the chats, the
    // push token, the files and the address book.
    static void WipeDeletedAccount();
    // The settings made anew and the start form shown, as on a first start.
    static void ResetApplication();
    // Back on the wait: while the push service is asked, nothing went to the
    // server and the deletion ends there; once the deletion went out, it
    // goes on.
    void OnProcessingBack() override;
    // The deletion failed after Back: the settings stay.
    void OnUnwaitedEnd() override;

    int GetSyncState() const { return __nSyncState; }
    int GetPushState() const { return __nPushState; }
    Qel::Ui::Controls::GroupedListView* GetList() const { return __pList; }
    Qel::Ui::Controls::Popup* GetDeletePopup() const { return __pDeletePopup; }

    // Redraws the sync entry (its last sync time, or that it failed).
    void ShowSyncEntry();

private:
    void RefreshAll();
    void StartAnimationTimer();
    void CloseDeletePopup();
    void SetPushSwitch(bool on);

    Qel::Ui::Controls::GroupedListView* __pList = nullptr;
    Qel::Base::Runtime::Timer* __pAniTimer = nullptr;
    Qel::Graphics::Bitmap* __pFrames[10] = {};
    Qel::Graphics::Bitmap* __pSyncIcon = nullptr;
    Qel::Base::DateTime __lastSync;
    Qel::Ui::Controls::Popup* __pDeletePopup = nullptr;
    PopupCancelKey __deleteNoKey;   // the back key answers No
    class ParloTaskManager* __pTaskManager = nullptr;
    int __nSyncState = SYNC_IDLE;
    int __nPushState = 0;
    bool __bFollowUp = false;
    bool __bDeleting = false;
    bool __bDeletionSent = false;   // the deletion's request went out
};
