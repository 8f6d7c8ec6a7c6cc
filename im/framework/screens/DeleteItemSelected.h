#pragma once
// The bar under a multi-select list: one row whose drawing says how many
// entries are selected ("3 items selected"). The count comes from the
// controller of the form on show, which implements ItemSelected.

#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/ICustomElement.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"

class DeleteItemSelectedDraw : public Qel::Ui::Controls::ICustomElement {
public:
    explicit DeleteItemSelectedDraw(int count) : count_(count) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    int GetCount() const { return count_; }

private:
    int count_;
};

class DeleteItemSelectedListener : public Qel::Ui::Controls::IListViewItemProvider,
                                   public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int kBarHeight = 38;
    static constexpr int kCountElement = 981;
    static constexpr Qel::Graphics::Color kBarColor{48, 84, 164, 255};

    int GetItemCount() override { return 1; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                    Qel::Ui::Controls::ListItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // The drawing of the bar row built last (the row owns it), or null.
    DeleteItemSelectedDraw* GetLastDraw() const { return last_; }

private:
    DeleteItemSelectedDraw* last_ = nullptr;
};
