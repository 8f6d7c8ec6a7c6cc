#pragma once
// A section of the settings screen: one group with its title and one row
// whose tap posts the section's event. The sections give the row.

#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ListItemBase.h"
#include "build/BuildProfile.h"

class SettingsSection : public Qel::Ui::Controls::IGroupedListViewItemProvider,
                        public Qel::Ui::Controls::IGroupedListViewItemEventListener {
public:
    // The group's title text id and the event (Yahoo value) its row posts.
    SettingsSection(const char* titleId, EVENT_T event) : titleId_(titleId), event_(event) {}

    int GetGroupCount() override { return 1; }
    int GetItemCount(int) override { return 1; }
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

protected:
    // The client width of the current form (480 in portrait).
    static int ClientWidth();

private:
    const char* titleId_;
    EVENT_T event_;
};
