/*
 * Declares a form that provides the rows of its own grouped list and reacts to taps on them. The
 * list pulls counts and items from it, and the task manager tells it when the application changes
 * between foreground and background. Orientation may be handed in before the form is shown and is
 * passed on to the next one.
 */
#pragma once
// The my-page privacy screen: whether the phone number is shown and how the
// birthday is shown (disabled while no own birthday is set). A tap opens
// the one-choice settings form, which stores and sends the choice; coming
// back shows the new values.

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "MypageBase.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"

namespace Qel { namespace Ui { namespace Controls { class GroupedListView; class Panel; } } }
class ParloTaskManager;

class InfoPrivacySettings : public MypageBase,
                            public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                            public Qel::Ui::Controls::IGroupedListViewItemProvider,
                            public IParloTaskListener,
                            public CommonPopup {
public:
    // Ids of the two texts in a row, the caption and its current value.
    static constexpr int ELEMENT_TITLE = 1001, ELEMENT_VALUE = 1002;

    InfoPrivacySettings() = default;
    ~InfoPrivacySettings() override;
    // Meant for the form that opens this one; without the call portrait is assumed.
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    // Nothing is released here; the listener is removed in the destructor.
    result OnTerminating() override { return E_SUCCESS; }
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    int GetGroupCount() override { return 1; }
    // Fixed at two. CreateItem and the tap handler accept just indexes 0 and 1, so a new row needs
    // changes in all three.
    int GetItemCount(int) override { return 2; }
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    bool DeleteGroupItem(int group, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int index, int itemWidth) override;
    bool DeleteItem(int group, int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {}
    void OnCallBack(bool, bool) override {}
    // The animation timer runs only while the application is in front: on with the foreground
    // call, off with the background one.
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    Qel::Ui::Controls::GroupedListView* GetList() const { return __pList; }

private:
    // Null until OnInitializing creates them, hence the checks in the rotation and refresh code.
    Qel::Ui::Controls::Panel* __pPanel = nullptr;
    Qel::Ui::Controls::GroupedListView* __pList = nullptr;
    // Not owned. Kept so that the destructor can compare it with the application's current manager
    // before using it.
    ParloTaskManager* __pTaskManager = nullptr;
    Qel::Ui::OrientationStatus __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
};
