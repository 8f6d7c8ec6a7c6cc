#pragma once
// The settings screen's backup section: one group ("IDS_BACKUP") with one
// row that opens the saved conversations, drawn by the settings-row
// element of kind 3.

#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ListItemBase.h"

// A settings-row drawing: kind 1 the own presence (its picture and text),
// kind 2 the personal message, kind 3 "IDS_RESTORE_CONVERSATIONS", in white.
class MyProfileSettings : public Qel::Ui::Controls::ICustomElement {
public:
    enum { kPresence = 1, kMessage = 2, kRestore = 3 };
    // The picture and text of an own presence value.
    static const char* PresenceImage(int presence);
    static const char* PresenceTextId(int presence);
    explicit MyProfileSettings(int kind) : kind_(kind) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    int GetKind() const { return kind_; }

private:
    int kind_;
};

class SettingsRestoreConversationsListener : public Qel::Ui::Controls::IGroupedListViewItemProvider,
                                             public Qel::Ui::Controls::IGroupedListViewItemEventListener {
public:
    static constexpr int kRowElement = 951;

    int GetGroupCount() override { return 1; }
    int GetItemCount(int) override { return 1; }
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
};
