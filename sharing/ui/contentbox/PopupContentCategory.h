/*
 * Declares a popup that is both item provider and listener for its own controls, so row choices
 * and the Cancel button come back to one object. The owner calls Show and Refresh; Choose and
 * Close are private and reached through the callbacks.
 */
#pragma once
// The content box's category choice: the seven categories with their item
// counts; a row makes it the content manager's current category.

#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Listeners.h"
#include "common/PopupBackKey.h"

class PelagoContentManager;

class PopupContentCategory : public Qel::Ui::Controls::Popup,
                             public Qel::Ui::IItemEventListener,
                             public Qel::Ui::IActionEventListener,
                             public Qel::Ui::Controls::IListViewItemEventListener,
                             public Qel::Ui::Controls::IListViewItemProvider {
public:
    // The constructor gives this id to the Cancel button, and OnActionPerformed closes the popup
    // on it alone.
    static constexpr int kActionCancel = 201;

    explicit PopupContentCategory(PelagoContentManager* manager);
    ~PopupContentCategory() override;

    result Show();
    void Refresh();

    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& listView, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override;

private:
    void Choose(int index);
    void Close();
    // Looks the control up on each call and gives null when it is not found, which callers test.
    Qel::Ui::Controls::ListView* List() const;

    // Not deleted here. It may be null: a choice then closes the popup without setting a category.
    PelagoContentManager* manager_;
    // Back closes it as Cancel does.
    PopupBackKey backKey_{*this, L"IDC_BTNCANCEL", *this};
};
