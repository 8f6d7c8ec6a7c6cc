#pragma once
// The MSN build's login screen: the login form with an account-type row on
// top. The row opens a popup listing four account kinds; choosing one puts
// that service's domain after the name part of the ID.

#include <memory>

#include "screens/LoginScreen.h"

namespace Qel { namespace Ui { namespace Controls { class ListView; } } }

// The account-type list of the popup: its items and its taps.
class PopupListListener : public Qel::Ui::Controls::IListViewItemProvider,
                          public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int kRowCount = 4;
    int GetItemCount() override { return kRowCount; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
};

class MsnLoginScreen : public LoginScreen {
public:
    static constexpr int kTypeRowHeight = 100;

    MsnLoginScreen();
    ~MsnLoginScreen() override;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    IMController* getController() override;

    Qel::Ui::Controls::ListView* TypeRow() const { return typeRow_; }
    Qel::Ui::Controls::Popup* TypePopup() const { return typePopup_; }
    Qel::Ui::Controls::ListView* TypeList() const { return typeList_; }
    Qel::Ui::Controls::Button* TypeCancel() const { return typeCancel_; }

private:
    void MoveFieldsBelowRow();
    void DeleteTypePopup();

    Qel::Ui::Controls::ListView* typeRow_ = nullptr;
    std::unique_ptr<PopupListListener> typeProvider_;
    Qel::Ui::Controls::ListView* typeList_ = nullptr;
    Qel::Ui::Controls::Popup* typePopup_ = nullptr;
    Qel::Ui::Controls::Button* typeCancel_ = nullptr;
};
