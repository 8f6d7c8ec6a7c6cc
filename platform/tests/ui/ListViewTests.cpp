// A list view asks its provider only for rows it shows, gives them back when
// they leave the view, and asks again after a refresh; taps report the row,
// the element and the check state.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/TextFinding.h"
#include "Qel/Ui/UiDriver.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

// Runs a ListView against a provider that records each row it is asked to make or delete and each
// event it hears. The fixture puts the list on a form in a frame and registers the one provider
// object both as the source of rows and as listener. Rows are made when the list is laid out, so
// many tests redraw first, then touch the frame or call the list, and compare the records. A
// change in what the provider would answer reaches rows already made through UpdateList or
// RefreshList.
constexpr int kRowHeight = 100;
// The id that events carry when the title is hit; a touch elsewhere on the row reports -1 instead.
constexpr int kTitleElement = 7;

class CountingProvider : public IListViewItemProvider, public IListViewItemEventListener {
public:
    // The list keeps its own count once it has asked, so a new value here takes effect at the next
    // UpdateList.
    int count = 1000;
    int height = kRowHeight;
    ListAnnexStyle annex = LIST_ANNEX_STYLE_NORMAL;
    // Not owned. The rows made while it is set refer to it; with null they get no context item.
    ListContextItem* context = nullptr;
    std::vector<int> created;
    std::vector<int> deleted;
    std::vector<std::string> events;
    std::map<int, std::string> labels;

    int GetItemCount() override { return count; }
    // Makes the row with new and leaves it with the list until DeleteItem gets it back. The title
    // covers x 10 to 310, so a touch at x 50 hits it and one at x 400 misses it.
    ListItemBase* CreateItem(int index, int itemWidth) override {
        created.push_back(index);
        auto* item = new CustomItem();
        item->Construct(Dimension(itemWidth, height), annex);
        // A row without an entry in labels falls back to its index: row 42 reads "row 42".
        std::string label = labels.count(index) ? labels[index] : "row " + std::to_string(index);
        item->AddElement(Rectangle(10, 10, 300, height - 20), kTitleElement, Qel::Base::String(label.c_str()));
        if (context) item->SetContextItem(context);
        return item;
    }
    // Frees the row the provider made, so the list must not touch the pointer after this call.
    bool DeleteItem(int index, ListItemBase* item, int) override {
        deleted.push_back(index);
        delete item;
        return true;
    }
    // Writes index, element and status as numbers: "state 2 7 0" is row 2, element 7, status 0.
    void OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus status) override {
        events.push_back("state " + std::to_string(index) + " " + std::to_string(elementId) + " " + std::to_string(status));
    }
    void OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus) override {
        events.push_back("context " + std::to_string(index) + " " + std::to_string(elementId));
    }
    void OnListViewItemLongPressed(ListView&, int index, int elementId, bool&) override {
        events.push_back("long " + std::to_string(index) + " " + std::to_string(elementId));
    }
    void OnListViewItemSwept(ListView&, int index, SweepDirection direction) override {
        events.push_back("swept " + std::to_string(index) + " " + std::to_string(direction));
    }
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.Construct();
        form = new Form();
        // This style has no bars, so the client area starts at y 0 and touch points can be worked
        // out from the row heights alone.
        form->Construct(FORM_STYLE_NORMAL);
        frame.AddControl(*form);
        list = new ListView();
        // A height of 700 px holds exactly seven rows of 100 px.
        list->Construct(Rectangle(0, 0, 480, 700));
        list->SetItemProvider(provider);
        list->AddListViewItemEventListener(provider);
        form->AddControl(*list);
    }

    // Declared before the frame and so destroyed after it, because the list goes on using this
    // provider as long as it lives.
    CountingProvider provider;
    Frame frame;
    Form* form = nullptr;
    ListView* list = nullptr;
};

TEST_F(ListViewTest, CreatesOnlyTheRowsThatAreVisible) {
    ASSERT_EQ(E_SUCCESS, frame.Redraw());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), provider.created);
    EXPECT_EQ(0, list->GetTopDrawnItemIndex());
    EXPECT_EQ(6, list->GetBottomDrawnItemIndex());
    // The whole count is known although just seven rows exist.
    EXPECT_EQ(1000, list->GetItemCount());
}

TEST_F(ListViewTest, ScrollingHandsBackRowsThatLeaveTheView) {
    frame.Redraw();
    provider.created.clear();
    // Scrolls no further than needed to bring row 20 in at the bottom: its lower edge is at 2100,
    // so the view starts at 1400, which is row 14.
    ASSERT_EQ(E_SUCCESS, list->ScrollToItem(20));
    EXPECT_EQ(20, list->GetBottomDrawnItemIndex());
    EXPECT_EQ(14, list->GetTopDrawnItemIndex());
    // The old rows 0 to 6 and the new rows 14 to 20 do not overlap, so all seven old ones go back.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), provider.deleted);
    EXPECT_EQ(7, list->GetCreatedRowCount());
}

TEST_F(ListViewTest, RefreshListAsksTheProviderAgainForThatRow) {
    frame.Redraw();
    provider.created.clear();
    provider.labels[2] = "changed";
    // Replaces this one row at once, without a redraw; the other six stay as they are.
    ASSERT_EQ(E_SUCCESS, list->RefreshList(2, LIST_REFRESH_TYPE_ITEM_MODIFY));
    EXPECT_EQ((std::vector<int>{2}), provider.deleted);
    EXPECT_EQ((std::vector<int>{2}), provider.created);
    EXPECT_EQ("changed", list->GetRowText(2).ToUtf8());
    // Valid indexes run from 0 to 999, so 1000 is one past the end.
    EXPECT_EQ(E_OUT_OF_RANGE, list->RefreshList(1000, LIST_REFRESH_TYPE_ITEM_MODIFY));
}

TEST_F(ListViewTest, RefreshAddKeepsItsOwnCountAndUpdateListAsksAgain) {
    provider.count = 0;
    list->UpdateList();
    frame.Redraw();
    EXPECT_TRUE(provider.created.empty());
    provider.count = 1;   // the provider would say so, but the list counts adds itself
    ASSERT_EQ(E_SUCCESS, list->RefreshList(0, LIST_REFRESH_TYPE_ITEM_ADD));
    // The provider still says 1, yet the list takes a second row, which shows that it does not ask
    // for the count on an add.
    ASSERT_EQ(E_SUCCESS, list->RefreshList(1, LIST_REFRESH_TYPE_ITEM_ADD));
    EXPECT_EQ(2, list->GetRowCount());
    EXPECT_EQ((std::vector<int>{0, 1}), provider.created);
    provider.count = 5;
    // Throws away the list's own count of 2 and takes the provider's 5.
    list->UpdateList();
    frame.Redraw();
    EXPECT_EQ(5, list->GetRowCount());
}

// Rows counted again take the estimated height until they are made, so the
// same scroll position shows other rows; the list put at the place it
// showed (its top row and how far into it) shows the same rows again.
TEST_F(ListViewTest, AListPutAtThePlaceItShowedShowsTheSameRowsAfterACount) {
    provider.height = 60;
    list->UpdateList();
    // Steps of 300 px are shorter than the 700 px view, so no row is jumped over and each one
    // above the target has its real height of 60.
    for (int y = 0; y <= 1500; y += 300) {   // the rows above, made and measured
        ASSERT_EQ(E_SUCCESS, list->SetScrollPosition(y));
        list->EnsureLayout();
    }
    ASSERT_EQ(E_SUCCESS, list->SetScrollPosition(1530));
    const ListViewBase::ShownPlace place = list->GetShownPlace();
    // 1530 is 25 rows of 60 px plus 30 px into the next.
    EXPECT_EQ(25, place.row);
    EXPECT_EQ(30, place.into);
    list->UpdateList();
    // With estimated heights the same 1530 px fall elsewhere; an estimate of 100 px, for example,
    // would give row 15.
    EXPECT_NE(25, list->GetShownPlace().row) << "the estimates moved the rows";
    list->ShowPlace(place);
    EXPECT_EQ(25, list->GetShownPlace().row);
    EXPECT_EQ(30, list->GetShownPlace().into);
}

TEST_F(ListViewTest, RemovingARowShiftsTheRowsAndTheirChecks) {
    frame.Redraw();
    list->SetItemChecked(3, true);
    ASSERT_EQ(E_SUCCESS, list->RefreshList(1, LIST_REFRESH_TYPE_ITEM_REMOVE));
    EXPECT_EQ(999, list->GetRowCount());
    // The check belongs to the row, not to the index: the row checked at 3 moves up to 2 when row
    // 1 goes.
    EXPECT_TRUE(list->IsItemChecked(2));
    EXPECT_FALSE(list->IsItemChecked(3));
}

TEST_F(ListViewTest, TapOnAnElementReportsRowAndElement) {
    frame.Redraw();
    // Row 2 spans y 200..300 of the client area; the element sits at (10, 10).
    frame.InjectTouch(TOUCH_PRESSED, Point(50, 250));
    frame.InjectTouch(TOUCH_RELEASED, Point(50, 250));
    // The same row, but right of the title's edge at x 310, so the element is -1.
    frame.InjectTouch(TOUCH_PRESSED, Point(400, 250));
    frame.InjectTouch(TOUCH_RELEASED, Point(400, 250));
    EXPECT_EQ((std::vector<std::string>{"state 2 7 0", "state 2 -1 0"}), provider.events);
}

TEST_F(ListViewTest, LongPressReportsTheRowAndNoTap) {
    frame.Redraw();
    frame.InjectTouch(TOUCH_PRESSED, Point(50, 350));
    // The long press uses up the touch, so the release after it adds no state event.
    frame.InjectTouch(TOUCH_LONG_PRESSED, Point(50, 350));
    frame.InjectTouch(TOUCH_RELEASED, Point(50, 350));
    EXPECT_EQ((std::vector<std::string>{"long 3 7"}), provider.events);
}

TEST_F(ListViewTest, DriverChoosesARowByItsText) {
    Qel::Ui::UiDriver driver(&frame);
    list->SetName("IDC_LIST");
    // Nothing has been drawn yet and row 42 is far below the first seven, so the driver cannot
    // rely on rows that already exist.
    ASSERT_EQ(E_SUCCESS, driver.ChooseListItemByText(*list, "row 42"));
    // The same choice as a text command, which finds the list by its name. The row text is in
    // quotes because it has a space in it.
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui choose IDC_LIST \"row 7\""));
    EXPECT_EQ("error E_OBJ_NOT_FOUND", Qel::Host::ControlChannel::Dispatch("ui choose IDC_LIST nothing"));
    // Stops the test before the two lookups below could read past the end.
    ASSERT_GE(provider.events.size(), 2u);
    EXPECT_EQ("state 42 -1 0", provider.events[0]);
    EXPECT_EQ("state 7 -1 0", provider.events[1]);
}

TEST_F(ListViewTest, MarkRowsToggleTheirCheckState) {
    provider.annex = LIST_ANNEX_STYLE_MARK;
    // The annex style is read when a row is made, so the list has to drop its rows and ask for new
    // ones.
    list->UpdateList();
    frame.Redraw();
    ASSERT_TRUE(list->TapRow(1));
    ASSERT_TRUE(list->TapRow(1));
    // The first tap checks the row and reports 2, the second unchecks it and reports 3.
    EXPECT_EQ((std::vector<std::string>{"state 1 -1 2", "state 1 -1 3"}), provider.events);
    EXPECT_FALSE(list->IsItemChecked(1));
}

// A list reloaded after it was drawn (its rows dropped until the next
// layout) still takes a touch on the row under the finger: a switch flips,
// a long press is reported.
TEST_F(ListViewTest, ATouchRightAfterAReloadReachesItsRow) {
    provider.annex = LIST_ANNEX_STYLE_ONOFF_SLIDING;
    frame.Redraw();
    list->UpdateList();
    // No redraw comes between the reload and this touch, so the list has to make its rows again by
    // itself to find row 2 at y 250.
    frame.InjectTouch(TOUCH_PRESSED, Point(400, 250));
    frame.InjectTouch(TOUCH_RELEASED, Point(400, 250));
    EXPECT_TRUE(list->IsItemChecked(2));
    list->UpdateList();
    frame.InjectTouch(TOUCH_PRESSED, Point(50, 350));
    frame.InjectTouch(TOUCH_LONG_PRESSED, Point(50, 350));
    frame.InjectTouch(TOUCH_RELEASED, Point(50, 350));
    EXPECT_EQ((std::vector<std::string>{"state 2 -1 2", "long 3 7"}), provider.events);
}

TEST_F(ListViewTest, DragScrollsInsteadOfTapping) {
    struct Scrolls : Qel::Ui::Controls::IScrollEventListener {
        std::vector<std::string> seen;
        void OnScrollEndReached(Control&, ScrollEndEvent e) override { seen.push_back("end " + std::to_string(e)); }
        void OnScrollStopped(Control&) override { seen.push_back("stopped"); }
    } scrolls;
    list->AddScrollEventListener(scrolls);
    frame.Redraw();
    frame.InjectTouch(TOUCH_PRESSED, Point(200, 600));
    // The finger moves up by 200 px, so the list scrolls by 200 and row 2 comes to the top. The
    // release then ends a scroll and is not a tap.
    frame.InjectTouch(TOUCH_MOVED, Point(200, 400));
    frame.InjectTouch(TOUCH_RELEASED, Point(200, 400));
    EXPECT_TRUE(provider.events.empty());
    EXPECT_EQ(200, list->GetScrollPosition());
    EXPECT_EQ(2, list->GetTopDrawnItemIndex());
    EXPECT_EQ((std::vector<std::string>{"stopped"}), scrolls.seen);
    list->ScrollToItem(999);
    // Jumping to the last row reports the end reached, but no further "stopped".
    EXPECT_EQ((std::vector<std::string>{"stopped", "end 1"}), scrolls.seen);
}

TEST_F(ListViewTest, SweptRowShowsItsContextItemAndReportsTheChoice) {
    ListContextItem context;
    context.Construct();
    context.AddElement(501, "Delete");
    context.AddElement(502, "Share");
    provider.context = &context;
    // The context item is attached as a row is made, so it has to be set before the rows are asked
    // for again.
    list->UpdateList();
    frame.Redraw();
    frame.InjectTouch(TOUCH_PRESSED, Point(400, 150));
    // A move of 300 px sideways at one height sweeps row 1; it neither scrolls the list nor counts
    // as a tap.
    frame.InjectTouch(TOUCH_MOVED, Point(100, 150));
    frame.InjectTouch(TOUCH_RELEASED, Point(100, 150));
    EXPECT_EQ(1, list->GetSweptRow());
    ASSERT_TRUE(list->TapContextElement(1, 502));
    EXPECT_EQ((std::vector<std::string>{"swept 1 0", "context 1 502"}), provider.events);
    // Choosing an element closes the swept row, and -1 means that none is open.
    EXPECT_EQ(-1, list->GetSweptRow());
}

TEST_F(ListViewTest, FastScrollIndexReportsTheEntryTapped) {
    struct Index : IFastScrollListener {
        std::vector<std::string> seen;
        void OnFastScrollIndexSelected(Control&, Qel::Base::String& index) override { seen.push_back(index.ToUtf8()); }
    } index;
    list->SetFastScrollIndex("ABCDEFG", false);
    list->AddFastScrollListener(index);
    frame.Redraw();
    // Seven entries over 700 px: "C" covers y 200..300 at the right edge.
    frame.InjectTouch(TOUCH_PRESSED, Point(470, 250));
    frame.InjectTouch(TOUCH_RELEASED, Point(470, 250));
    EXPECT_TRUE(list->ChooseFastScrollIndex("G"));
    // An entry that is not in the index is refused, and the listener is not called.
    EXPECT_FALSE(list->ChooseFastScrollIndex("Z"));
    EXPECT_EQ((std::vector<std::string>{"C", "G"}), index.seen);
    // The index lies over the rows, so a touch on it must not reach the row beneath.
    EXPECT_TRUE(provider.events.empty());
}

TEST_F(ListViewTest, AFastScrollIndexTooLongForAShortListShowsEveryFewEntriesReadably) {
    struct Index : IFastScrollListener {
        std::vector<std::string> seen;
        void OnFastScrollIndexSelected(Control&, Qel::Base::String& index) override { seen.push_back(index.ToUtf8()); }
    } index;
    list->SetBounds(Rectangle(0, 0, 480, 156));   // a list in landscape: 6 px an entry
    list->SetFastScrollIndex("ABCDEFGHIJKLMNOPQRSTUVWXYZ", false);
    list->AddFastScrollListener(index);
    UiDriver driver(&frame);
    std::string shown;
    for (const TextFinding& f : driver.TextReport()) {
        // The report covers all texts on the screen; the path picks out those of the index.
        if (f.path.find("/index") == std::string::npos) continue;
        shown += f.text.ToUtf8();
        EXPECT_TRUE(f.IsReadable()) << f.ToLine();
        EXPECT_GE(f.size, TextFinding::MIN_TEXT_SIZE) << f.ToLine();
    }
    // Each third letter is shown, which gives a letter 18 px of height instead of 6.
    EXPECT_EQ("ADGJMPSVY", shown);
    // A tap still finds the entry at its height, shown or not: "N" is the 14th of 26.
    frame.InjectTouch(TOUCH_PRESSED, Point(470, 156 * 13 / 26 + 2));
    // The point is y 80, 2 px into the 14th entry, which spans 78 to 84. N itself is not among the
    // letters shown.
    frame.InjectTouch(TOUCH_RELEASED, Point(470, 156 * 13 / 26 + 2));
    EXPECT_EQ((std::vector<std::string>{"N"}), index.seen);
}

// Choosing a row often rebuilds the list from inside the callback: the rows,
// the tapped one among them, go back to the provider meanwhile.
TEST_F(ListViewTest, UpdateListFromInsideTheTapCallback) {
    struct Rebuilding : IListViewItemEventListener {
        ListView* list = nullptr;
        CountingProvider* provider = nullptr;
        void OnListViewItemStateChanged(ListView&, int, int, ListItemStatus) override {
            provider->count = 3;
            // Row 5 is dropped here while its own tap is still being reported, so the list must
            // not use that row once the callback returns.
            list->UpdateList();
        }
        void OnListViewContextItemStateChanged(ListView&, int, int, ListContextItemStatus) override {}
        void OnListViewItemSwept(ListView&, int, SweepDirection) override {}
    } rebuilding;
    rebuilding.list = list;
    rebuilding.provider = &provider;
    list->AddListViewItemEventListener(rebuilding);
    frame.Redraw();
    ASSERT_TRUE(list->TapRow(5, kTitleElement));
    EXPECT_EQ(3, list->GetRowCount());
    // The reload does not repeat the tap: the provider heard it once.
    EXPECT_EQ(1u, provider.events.size());
    EXPECT_EQ(E_SUCCESS, frame.Redraw());
    // Seven rows would fit, but the new count allows three.
    EXPECT_EQ(3, list->GetCreatedRowCount());
}

TEST_F(ListViewTest, EmptyListCreatesNothing) {
    provider.count = 0;
    list->UpdateList();
    list->SetTextOfEmptyList("Nothing here");
    EXPECT_EQ(E_SUCCESS, frame.Redraw());
    EXPECT_TRUE(provider.created.empty());
    EXPECT_EQ(-1, list->GetTopDrawnItemIndex());
    // A tap on a row that does not exist is refused without an event.
    EXPECT_FALSE(list->TapRow(0));
}

// A custom part draws at (0, 0) of the canvas it is handed: that is the
// element's own corner on the screen, and nothing leaks past the list.
TEST_F(ListViewTest, CustomElementsDrawOnACanvasOfTheirOwnRectangle) {
    struct Square : ICustomElement {
        Rectangle seen;
        bool OnDraw(Qel::Graphics::Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus) override {
            seen = rect;
            // Fills far more than the 40 by 40 element on purpose, so the pixel checks show
            // whether the canvas cuts it off.
            canvas.FillRectangle(Qel::Graphics::Color::COLOR_RED, Rectangle(0, 0, 500, 500));
            return true;
        }
    } square;
    struct SquareRows : CountingProvider {
        Square* square;
        ListItemBase* CreateItem(int index, int width) override {
            // The cast holds because the base class makes its rows as CustomItem.
            auto* item = static_cast<CustomItem*>(CountingProvider::CreateItem(index, width));
            item->AddElement(Rectangle(400, 20, 40, 40), 9, *square);
            return item;
        }
    } rows;
    rows.square = &square;
    // Shows row 0 whole and the upper half of row 1.
    list->SetBounds(Rectangle(0, 0, 480, 150));
    list->SetItemProvider(rows);
    frame.Redraw();
    // The rectangle handed over starts at 0, 0 and not at the element's place in the row.
    EXPECT_EQ(Rectangle(0, 0, 40, 40), square.seen);
    Qel::Graphics::Canvas* screen = frame.GetScreenCanvas();
    // Row 0's part covers x 400 to 439 and y 20 to 59: its two opposite corners are red, and the
    // pixels just outside are not.
    EXPECT_EQ(0xFFFF0000u, screen->GetRawPixel(400, 20));
    EXPECT_EQ(0xFFFF0000u, screen->GetRawPixel(439, 59));
    EXPECT_NE(0xFFFF0000u, screen->GetRawPixel(440, 60));
    EXPECT_NE(0xFFFF0000u, screen->GetRawPixel(399, 20));
    // Row 1's part is cut at the list's bottom edge (y 150).
    EXPECT_EQ(0xFFFF0000u, screen->GetRawPixel(400, 149));
    // The part would reach from y 120 to 159, so y 149 is its last visible line and y 150 must
    // stay untouched.
    EXPECT_NE(0xFFFF0000u, screen->GetRawPixel(400, 150));
}

}  // namespace
