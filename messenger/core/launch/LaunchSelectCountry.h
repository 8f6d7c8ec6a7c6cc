#pragma once
// The country list: the distinct countries of the table grouped by their
// initial, with a fast-scroll index "A".."Z", and above it a search field
// whose hits (any part of the name, any case) show in a second list while
// it holds text. Choosing a country sets the registration's country and
// pops the list; 832 opens the manual calling-code entry.

#include <vector>

#include "BaseForm.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/ListView.h"

class LaunchSelectCountry : public BaseForm,
                            public Qel::Ui::Controls::IGroupedListViewItemProvider,
                            public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                            public Qel::Ui::Controls::IListViewItemProvider,
                            public Qel::Ui::Controls::IListViewItemEventListener,
                            public Qel::Ui::Controls::IFastScrollListener,
                            public Qel::Ui::ITextEventListener {
public:
    static constexpr int ACTION_ENTER_CODE = 832;
    bool Initialize() override;
    // The search field and the lists follow the client area.
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // Takes the distinct row at index and pops the form.
    void SelectedItemPop(int index);
    // Fills the search results; true when there is at least one.
    bool SearchText(const Qel::Base::String& text);
    int GetResultCount() const { return static_cast<int>(results_.size()); }

    // The grouped list.
    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override;
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView&, int groupIndex, int itemIndex, int,
                                           Qel::Ui::Controls::ListItemStatus) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    void OnFastScrollIndexSelected(Qel::Ui::Control& source, Qel::Base::String& index) override;

    // The search results.
    int GetItemCount() override { return static_cast<int>(results_.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}

private:
    std::vector<int> results_;   // positions in the distinct rows
    Qel::Ui::Controls::EditField* search_ = nullptr;
    Qel::Ui::Controls::GroupedListView* groups_ = nullptr;
    Qel::Ui::Controls::ListView* resultList_ = nullptr;
};
