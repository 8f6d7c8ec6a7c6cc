#pragma once
// The strip of picks above the picker: one row showing the last eight
// picked emoticons as 30 x 30 pictures, then the clear button, which takes
// the last pick back.

#include "Qel/Ui/Controls/ListView.h"

class ChatController;

class EmotIconListViewListener : public Qel::Ui::Controls::IListViewItemProvider,
                                 public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int kShownPicks = 8;
    static constexpr int kFirstPickElement = 1001;
    static constexpr int kClearElement = 1010;
    static constexpr int kHeight = 50;

    explicit EmotIconListViewListener(ChatController& controller) : controller_(controller) {}

    int GetItemCount() override { return 1; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

private:
    ChatController& controller_;
};
