#pragma once
// The chat-skin chooser, as far as it is built: the built-in backgrounds
// (and the own photo once one was set) as a list; choosing one makes it the
// chat background and saves the settings. Picking or taking a photo and the
// preview come with the skin preview screen.

#include "CommonPopup.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "SettingBase.h"

namespace Qel { namespace Ui { namespace Controls { class ListView; } } }

class SettingChangeSkin : public SettingBase,
                          public Qel::Ui::Controls::IListViewItemEventListener,
                          public Qel::Ui::Controls::IListViewItemProvider,
                          public CommonPopup {
public:
    static Qel::Base::String __pBitmapPath[3], __pBitmapPath_Land[3];

    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }
    bool Initialize() override;
    result OnInitializing() override;
    // Fills the two skin lists from the settings values.
    static void SetSkinPath();
    // Makes skin index of the lists the current one; false (nothing
    // changed) when its picture does not load.
    static bool ApplySkin(int index);

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView&, int index, int,
                                    Qel::Ui::Controls::ListItemStatus) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override { MessagePopupView_Stop(true); }
    void OnCallBack(bool, bool) override {}

private:
    int __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    Qel::Ui::Controls::ListView* __pList = nullptr;
};
