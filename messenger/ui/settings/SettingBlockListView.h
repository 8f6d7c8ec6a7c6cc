#pragma once
// The blocked (mode 830) or hidden (831) buddies of the privacy settings.
// The list form lists them with Add (the buddies tab in its choosing mode)
// and Remove; the remove form (selectAllStatus set when it is made) checks
// buddies, with a select-all row, and unblocks them through the server or
// unhides them in the local store.

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "SettingBase.h"

namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { namespace Controls { class ListView; class GroupedListView; class Label; } } }

class SettingBlockListView : public SettingBase,
                             public Qel::Ui::Controls::IListViewItemEventListener,
                             public Qel::Ui::Controls::IListViewItemProvider,
                             public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                             public Qel::Ui::Controls::IGroupedListViewItemProvider,
                             public IParloTaskListener,
                             public CommonPopup {
public:
    static constexpr int MODE_BLOCKED = 830, MODE_HIDDEN = 831;
    static bool selectAllStatus;

    SettingBlockListView();
    ~SettingBlockListView() override;
    void Start(int mode) { __nMode = mode; }
    int GetMode() const { return __nMode; }
    bool IsRemoveForm() const { return __bRemoveForm; }
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    // The list form's list.
    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView&, int, int, Qel::Ui::Controls::ListItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // The remove form's list: the select-all row, then the buddies.
    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int, int itemWidth) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView&, int groupIndex, int itemIndex, int,
                                           Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnCallBack(bool failed, bool single) override;
    // The lists as the store now holds them.
    void OnUnwaitedEnd() override;
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    Qel::Base::Collection::LinkedList& GetBlockList() { return __blockList; }
    Qel::Base::Collection::LinkedList& GetHideList() { return __hideList; }
    int GetSelectedCount() const { return __nSelected; }
    void SetItemSeleted(bool checked, bool wholeGroup, bool refreshOnly);

private:
    Qel::Base::Collection::LinkedList& ModeList() { return __nMode == MODE_BLOCKED ? __blockList : __hideList; }
    void Reload();
    void BuildListForm();
    void BuildRemoveForm();
    void Place();
    void DisplayNoBuddyImage(bool show);
    void SetListFooter(int count);
    Qel::Ui::Controls::ListItemBase* BuddyRow(int index, int itemWidth, bool checkable);
    void SetUnBlockServer();
    void SetUnBlockDB();

    int __nMode = 0;
    bool __bRemoveForm = false;
    int __nSelected = 0;
    int __nBuddyCount = 0;
    Qel::Base::Collection::LinkedList __blockList, __hideList;
    Qel::Graphics::Bitmap* __pCheck = nullptr;
    Qel::Graphics::Bitmap* __pDefaultPicture = nullptr;
    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Ui::Controls::GroupedListView* __pGroupedList = nullptr;
    Qel::Ui::Controls::Label* __pNoBuddies = nullptr;
    Qel::Ui::Controls::Label* __pStatus = nullptr;
    class ParloTaskManager* __pTaskManager = nullptr;
};
