#pragma once
// One choice among radio entries for a privacy setting of the own profile:
// 901 who sees the phone number (on, off), 902 how much of the birthday
// (all, month and day, nothing). A choice takes effect at once, is sent
// through the my-page data manager and the form closes after the result
// message; a failure puts the previous choice back.

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"
#include "SettingBase.h"

namespace Qel { namespace Ui { namespace Controls { class GroupedListView; class Label; } } }

class SettingSelectItemForm : public SettingBase,
                              public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                              public Qel::Ui::Controls::IGroupedListViewItemProvider,
                              public IParloTaskListener,
                              public CommonPopup {
public:
    static constexpr int MODE_PHONE_NUMBER = 901, MODE_BIRTHDAY = 902;

    SettingSelectItemForm();
    ~SettingSelectItemForm() override;
    void SetTitleString(int mode);
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    void ReInitialize(Qel::Base::Collection::IList*) override {}
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int, Qel::Ui::Controls::ListItemStatus) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    int GetGroupCount() override { return 1; }
    int GetItemCount(int) override { return __nMode == MODE_PHONE_NUMBER ? 2 : 3; }
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int, int itemWidth) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;

    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;
    void OnCallBack(bool failed, bool flag) override;
    // The choice as the settings now hold it.
    void OnUnwaitedEnd() override;
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    void SaveItem(int index);
    // Who sees the phone number as the settings keep it: 0 on, 1 off.
    static void SetPhoneNumberChoice(int index);
    // A kept birthday (parts by "-" in the phone's date order) in the
    // server's form for the current birthday visibility.
    static Qel::Base::String GetDateTimeServerFormet(const Qel::Base::String& date);
    Qel::Base::String GetContentText(int index) const;
    int GetMode() const { return __nMode; }

private:
    int Current() const;
    void Place();
    int __nMode = 0;
    Qel::Base::String __title;
    int __nOpenBirthday;   // the choice when the form opened
    int __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    Qel::Ui::Controls::GroupedListView* __pList = nullptr;
    Qel::Ui::Controls::Label* __pHelp = nullptr;
    class ParloTaskManager* __pTaskManager = nullptr;
};
