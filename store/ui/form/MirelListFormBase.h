#pragma once
// Base of every store screen whose body is a list. On the form base's
// frame it builds a search bar (two labels that open the search form),
// two list controls of which a deriving form uses one (a custom list,
// visible, and a list view, hidden, whose rows the form provides), the
// get-more and loading rows at the end of the custom list that page by 25
// items, two no-data displays (a label for the custom list, a panel with a
// picture for the list view) and the dispatch of the four sort buttons.
// Main thread.

#include <vector>

#include "form/MirelFormBase.h"

#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls {
class CustomList;
class CustomListItemFormat;
class Label;
class Panel;
} } }

class MirelListFormBase : public MirelFormBase,
                          public Qel::Ui::ICustomItemEventListener,
                          public Qel::Ui::Controls::IListViewItemEventListener,
                          public Qel::Ui::Controls::IListViewItemProvider,
                          public Qel::Ui::ITouchEventListener {
public:
    static constexpr int PAGE_SIZE = 25;
    static constexpr int SEARCH_BAR_HEIGHT = 72;
    // The search entry's name (its text over the bar; one control has it).
    static const char* const SEARCH_LABEL_NAME;  // "SEARCH_LABEL_NAME"

    MirelListFormBase();
    ~MirelListFormBase() override;

    MIResult Create() override;
    MIResult Load() override;
    MIResult Redraw() override;
    MIResult Clean() override;
    MIResult CleanControls() override;
    void HandleButtonAction(int actionId) override;
    MIResult FillError(CMirelRespErrorBase* error) override;

    virtual MIResult CreateList();
    // The form's custom list of that style below the top offset.
    MIResult CreateCustomList(Qel::Ui::Controls::CustomListStyle style);
    virtual MIResult CreateNoDataPanel();
    virtual MIResult CreateListItemFormat(int height);
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, int, Qel::Ui::ItemStatus) override {}
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus) override {}
    // Draws the rows of the arrived picture again, each by RowOfImage.
    MIResult FillImage(CMirelRespImgBase* response) override;
    // The list row that shows the picture of image slot `slot`.
    virtual int RowOfImage(int slot) const { return slot; }
    virtual MIResult SendMoreRequest();
    virtual MIResult AddMoreButton(int height);
    virtual MIResult AddRetrievingButton();
    virtual MIResult RemoveMoreRetrievingButton();
    virtual int StartNum();
    virtual int EndNum();
    virtual MIResult SetShowNoData(bool show);
    virtual MIResult SetShowNodata(bool show);
    virtual MIResult SetShowNodataPosition(bool lowered);
    virtual MIResult CreateListView();
    virtual int ProductListRequestStartNum();
    virtual int ProductListRequestEndNum();
    virtual MIResult CreateSearchItem();
    virtual MIResult SendBestSellingRequest() { return E_SUCCESS; }
    virtual MIResult SendLowPriceRequest() { return E_SUCCESS; }
    virtual MIResult SendRecentRequest() { return E_SUCCESS; }
    virtual MIResult SendHighratingRequest() { return E_SUCCESS; }

    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView&, int, int, Qel::Ui::Controls::ListItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    Qel::Ui::Controls::ListItemBase* CreateItem(int, int) override { return nullptr; }
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override { return listViewItemCount_; }

    void OnTouchDoublePressed(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchFocusIn(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchFocusOut(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchLongPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchMoved(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& position,
                        const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}

    Qel::Ui::Controls::CustomList* GetCustomList() const { return customList_; }
    Qel::Ui::Controls::ListView* GetListView() const { return listView_; }
    Qel::Ui::Controls::Label* NoDataLabel() const { return noDataLabel_; }
    Qel::Ui::Controls::Panel* NoDataPanel() const { return noDataPanel_; }
    bool MoreRowShown() const { return moreRowShown_; }
    const std::vector<MIString>& RowKeys() const { return rowKeys_; }

protected:
    // Adds one end-of-list row of the custom list with the text of `textId`.
    MIResult AddEndRow(int height, const char* textId, bool enabled);

    Qel::Ui::Controls::CustomList* customList_ = nullptr;
    Qel::Ui::Controls::ListView* listView_ = nullptr;
    int listViewItemCount_ = 0;
    int listViewItemStyle_ = 0;
    int topOffset_ = 0;
    Qel::Ui::Controls::CustomListItemFormat* rowFormat_ = nullptr;
    std::vector<MIString> rowKeys_;
    bool moreRowShown_ = false;
    Qel::Ui::Controls::Label* noDataLabel_ = nullptr;
    // The search entry: its bar picture and, over it, its named text.
    Qel::Ui::Controls::Label* searchBar_ = nullptr;
    Qel::Ui::Controls::Label* searchText_ = nullptr;
    Qel::Ui::Controls::Panel* noDataPanel_ = nullptr;
};
