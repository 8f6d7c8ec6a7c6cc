#pragma once
// The country list: every distinct country of the table with its calling
// code, narrowed by the search field (any part of the name, any case);
// choosing one sets the registration's country and pops the list. 832
// opens the manual calling-code entry.

#include <vector>

#include "BaseForm.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/ListView.h"

class LaunchSelectCountry : public BaseForm,
                            public Qel::Ui::Controls::IListViewItemProvider,
                            public Qel::Ui::Controls::IListViewItemEventListener,
                            public Qel::Ui::ITextEventListener {
public:
    static constexpr int ACTION_ENTER_CODE = 832;
    bool Initialize() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // Takes the distinct row at index and pops the form.
    void SelectedItemPop(int index);
    // Fills the results; true when there is at least one.
    bool SearchText(const Qel::Base::String& text);

    int GetItemCount() override { return static_cast<int>(shown_.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override {
        delete item;
        return true;
    }
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}

private:
    std::vector<int> shown_;   // positions in the distinct rows
    Qel::Ui::Controls::EditField* search_ = nullptr;
    Qel::Ui::Controls::ListView* list_ = nullptr;
};
