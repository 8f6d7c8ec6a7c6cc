// Header icon and waiting animation, enriched text with pictures, the
// slidable list, context items with pictures, list scrolling by alignment
// and the element under a point, motions, touch effects and popups from
// layout files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Controls/SimpleItem.h"
#include "Qel/Ui/Controls/SlidableList.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "Qel/Uix/Motion.h"
#include "Qel/Uix/TouchEffect.h"
#include "StoredPicture.h"
#include "UiTestScreen.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::EnrichedText;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using Qel::Graphics::TextElement;

namespace {

// A square of one colour with a white cross, so a stretched or moved
// picture shows in the stored screen.
std::unique_ptr<Bitmap> Square(int side, const Color& colour) {
    // The bitmap is built from the canvas before the canvas goes out of scope, and the caller owns
    // what comes back.
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, side, side));
    canvas.FillRectangle(colour, Rectangle(0, 0, side, side));
    // Two bars of 2 pixels cross in the middle and stop 2 pixels short of the edge. For side 24
    // the upright bar starts at x 11 and covers y 2 to 21, so a ring of plain colour stays around
    // the cross.
    canvas.FillRectangle(Color::COLOR_WHITE, Rectangle(side / 2 - 1, 2, 2, side - 4));
    canvas.FillRectangle(Color::COLOR_WHITE, Rectangle(2, side / 2 - 1, side - 4, 2));
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->Construct(canvas, Rectangle(0, 0, side, side));
    return bitmap;
}

class ToolkitTest : public qeltest::HostRootTest, protected UiTestScreen {
protected:
    // The header flag matters here: the header tests call form->GetHeader() and use the result
    // without a null check.
    ToolkitTest() : UiTestScreen(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) {}
};

TEST_F(ToolkitTest, HeaderTitleIconAndWaitingAnimation) {
    Header* header = form->GetHeader();
    header->SetTitleText("Chats");
    auto icon = Square(40, Color(0xE0, 0x60, 0x20));
    ASSERT_EQ(E_SUCCESS, header->SetTitleIcon(icon.get()));
    icon.reset();   // the header keeps its own copy
    EXPECT_EQ(HEADER_ANIMATION_STATUS_STOPPED, header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE));
    ASSERT_EQ(E_SUCCESS, header->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE));
    // The status is compared with the bare number, so renumbering the enum breaks this check even
    // if the named constants still agree.
    EXPECT_EQ(2, header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE));
    // The dump has to be taken while the animation plays, because the waiting entry is expected to
    // be gone once it stops.
    std::string tree = driver.DumpTree();
    EXPECT_NE(std::string::npos, tree.find(" icon")) << tree;
    EXPECT_NE(std::string::npos, tree.find("waiting=title")) << tree;

    std::string shot = HostPath("header.png");
    // Saved before the animation is stopped, since the stored picture belongs to the waiting
    // state.
    ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
    UiTest::ExpectMatchesStoredPicture(shot, "header_icon_waiting.png");

    ASSERT_EQ(E_SUCCESS, header->StopWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE));
    EXPECT_EQ(HEADER_ANIMATION_STATUS_STOPPED, header->GetWaitingAnimationStatus(HEADER_ANIMATION_POSITION_TITLE));
    EXPECT_EQ(std::string::npos, driver.DumpTree().find("waiting="));
}

// A background picture covers the bar under the title and buttons; taking
// it away brings the bar's colour back.
TEST_F(ToolkitTest, HeaderBackgroundPicture) {
    Header* header = form->GetHeader();
    header->SetTitleText("Title");
    auto picture = Square(24, Color(0x20, 0x90, 0x40));
    ASSERT_EQ(E_SUCCESS, header->SetBackgroundBitmap(picture.get()));
    picture.reset();   // the header keeps its own copy
    EXPECT_TRUE(header->HasBackgroundBitmap());
    EXPECT_NE(std::string::npos, driver.DumpTree().find(" background"));
    std::string shot = HostPath("header_background.png");
    ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
    UiTest::ExpectMatchesStoredPicture(shot, "header_background.png");
    // Null is a valid argument that takes the picture away, so it answers success rather than an
    // argument error.
    ASSERT_EQ(E_SUCCESS, header->SetBackgroundBitmap(nullptr));
    EXPECT_FALSE(header->HasBackgroundBitmap());
    EXPECT_EQ(std::string::npos, driver.DumpTree().find(" background"));
}

// An enriched text of text, a picture, text: the picture counts as one
// character and makes its line as high as itself.
TEST(EnrichedTextImages, PicturesFlowAsOneCharacter) {
    // Lengths used below: "Hi " is 3, the picture 1 and " there" 6, which gives the 10 that
    // GetTextLength must return.
    EnrichedText text;
    ASSERT_EQ(E_SUCCESS, text.Construct(Dimension(300, 400)));
    auto* before = new TextElement();
    before->Construct(String("Hi "));
    auto* after = new TextElement();
    after->Construct(String(" there"));
    auto picture = Square(48, Color(0x20, 0x80, 0xC0));
    ASSERT_EQ(E_SUCCESS, text.Add(*before));
    ASSERT_EQ(E_SUCCESS, text.Add(*picture));
    ASSERT_EQ(E_SUCCESS, text.Add(*after));
    // Dropped before anything is measured, so the counts and sizes below can't depend on the
    // caller's bitmap.
    picture.reset();
    EXPECT_EQ(2, text.GetTextElementCount());
    EXPECT_EQ(1, text.GetImageElementCount());
    EXPECT_EQ(10, text.GetTextLength());
    EXPECT_EQ(1, text.GetTotalLineCount());
    EXPECT_EQ(54, text.GetTotalLineHeight());   // the picture on the baseline, the text's descent below it

    Dimension whole, picOnly;
    int fit = 0;
    ASSERT_EQ(E_SUCCESS, text.GetTextExtent(3, 1, picOnly, fit));
    EXPECT_EQ(48, picOnly.width);
    EXPECT_EQ(48, picOnly.height);
    EXPECT_EQ(1, fit);
    // Start 0, length 10 spans both texts and the picture, so the width has to exceed the
    // picture's 48.
    ASSERT_EQ(E_SUCCESS, text.GetTextExtent(0, 10, whole, fit));
    EXPECT_GT(whole.width, 48);

    // This bitmap was never constructed and must be refused. The refresh that follows lays the
    // text out again, and an unchanged height of 54 shows that the refused picture left no trace.
    Bitmap empty;
    EXPECT_EQ(E_INVALID_ARG, text.Add(empty));
    EXPECT_EQ(E_SUCCESS, text.Refresh());
    EXPECT_EQ(54, text.GetTotalLineHeight());   // the picture on the baseline, the text's descent below it
    // A narrow box wraps; the picture stays whole on a line of its own height.
    text.SetSize(60, 400);
    // A width of 60 holds the 48-pixel picture but not the words beside it. Where the words break
    // depends on the font, hence a lower bound instead of an exact count.
    EXPECT_GE(text.GetTotalLineCount(), 2);
    ASSERT_EQ(E_SUCCESS, text.RemoveAll(true));
    EXPECT_EQ(0, text.GetImageElementCount());
    EXPECT_EQ(0, text.GetTextLength());
}

// Rows of a slidable list: mixed heights, loaded in batches through the
// listener, unloaded when far away.
struct SlideSource : ISlidableListEventListener, ICustomItemEventListener {
    // Must be set before the listener is registered, because the callbacks use it without a null
    // check.
    SlidableList* list = nullptr;
    int count = 40;
    // Requests from the list go here and taps go into the other log, so a test can clear one
    // without losing the other.
    std::vector<std::string> calls;
    std::vector<std::string> taps;
    // Built once in the constructor and applied to each row that Row() makes.
    CustomListItemFormat format;

    SlideSource() {
        format.Construct();
        format.AddElement(1, Rectangle(16, 10, 300, 40), 28, Color::COLOR_BLACK, Color::COLOR_WHITE);
        // This element sits at the right, x 380 to 459, clear of the first one, which ends at 315.
        // Its id 2 is the number that a tap on it reports.
        format.AddElement(2, Rectangle(380, 10, 80, 40), 24, Color(0x30, 0x60, 0xA0), Color::COLOR_WHITE);
    }
    // Rows 0, 3, 6 and so on are 120 high and the rest 70. Row() and the total in
    // OnListPropertyRequested both use this function, which keeps the announced height equal to
    // the sum of the rows.
    static int Height(int index) { return index % 3 == 0 ? 120 : 70; }
    // The row is created with new and passed on to the list by the load callbacks; this struct
    // keeps no pointer to it.
    CustomListItem* Row(int index) {
        auto* item = new CustomListItem();
        item->Construct(Height(index));
        item->SetItemFormat(format);
        item->SetElement(1, String(("Row " + std::to_string(index)).c_str()));
        item->SetElement(2, String("Open"));
        return item;
    }
    void OnListPropertyRequested(const Control&) override {
        calls.push_back("property");
        // With 40 rows, 14 are 120 high and 26 are 70 high: 1680 + 1820 = 3500.
        int total = 0;
        for (int i = 0; i < count; ++i) total += Height(i);
        list->SetItemCountAndHeight(count, total);
    }
    void OnLoadToTopRequested(const Control&, int index, int numItems) override {
        calls.push_back("top " + std::to_string(index) + " " + std::to_string(numItems));
        // Loading to the top runs backwards, because each row goes above the one before it. Index
        // 9 with 3 items loads 9, 8, 7; index 1 with 3 items loads 1 and 0 and stops there.
        for (int i = index; i > index - numItems && i >= 0; --i) list->LoadItemToTop(*Row(i), 1000 + i);
    }
    void OnLoadToBottomRequested(const Control&, int index, int numItems) override {
        calls.push_back("bottom " + std::to_string(index) + " " + std::to_string(numItems));
        // Loading to the bottom runs forwards and is cut at the row count: index 38 with 5 items
        // loads only 38 and 39. Ids are the index plus 1000, so a log entry that mixes up index
        // and id is easy to spot.
        for (int i = index; i < index + numItems && i < count; ++i) list->LoadItemToBottom(*Row(i), 1000 + i);
    }
    void OnUnloadItemRequested(const Control&, int itemIndex) override {
        // Only the index is logged; the callback deletes no row.
        calls.push_back("unload " + std::to_string(itemIndex));
    }
    void OnItemStateChanged(const Control&, int index, int itemId, ItemStatus) override {
        // A tap on row 1 as a whole reads "1#1001".
        taps.push_back(std::to_string(index) + "#" + std::to_string(itemId));
    }
    void OnItemStateChanged(const Control&, int index, int itemId, int elementId, ItemStatus) override {
        // A tap on an element adds its id after a slash: element 2 of row 2 reads "2#1002/2".
        taps.push_back(std::to_string(index) + "#" + std::to_string(itemId) + "/" + std::to_string(elementId));
    }
    // Compares only the start of each entry, so "top " matches whatever numbers follow. A bare
    // number is a prefix too: "unload 1" would also match "unload 12", while "unload 0" can only
    // be row 0.
    bool Saw(const std::string& prefix) const {
        for (const auto& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

TEST_F(ToolkitTest, SlidableListLoadsAndUnloadsRowsAsItScrolls) {
    SlideSource source;
    auto* list = new SlidableList();
    ASSERT_EQ(E_SUCCESS, list->Construct(Rectangle(0, 0, 480, form->GetClientAreaBounds().height)));
    list->SetName("IDC_SLIDE");
    // Comes before the listener is added and before the list joins the form, since the first
    // property request already goes through this pointer.
    source.list = list;
    list->AddSlidableListEventListener(source);
    list->AddCustomItemEventListener(source);
    form->AddControl(*list);

    std::string shot = HostPath("slidable.png");
    ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
    ASSERT_FALSE(source.calls.empty());
    // The row count and total height have to be asked for before the first load, as the list can't
    // place rows without them.
    EXPECT_EQ("property", source.calls[0]);
    // Searching backwards from position 0 is a starts-with test. The batch must begin at row 0,
    // but its size is left open.
    EXPECT_EQ(0, source.calls[1].rfind("bottom 0 ", 0)) << source.calls[1];
    EXPECT_EQ(40, list->GetItemCount());
    EXPECT_EQ(0, list->GetFirstLoadedItemIndex());
    // Loading stops short of the full 40 rows; otherwise the unloading checked below would prove
    // little.
    EXPECT_LT(list->GetLoadedItemCount(), 40);
    UiTest::ExpectMatchesStoredPicture(shot, "slidable_list_rows.png");

    // Taps on a row and on its element carry the item id.
    ASSERT_EQ(E_SUCCESS, driver.ChooseListItem(*list, 1));
    // The third argument is the element id, so this tap arrives at the longer of the two
    // OnItemStateChanged overloads.
    ASSERT_EQ(E_SUCCESS, driver.ChooseListItem(*list, 2, 2));
    EXPECT_EQ((std::vector<std::string>{"1#1001", "2#1002/2"}), source.taps);

    // Far down: rows at the top are unloaded, rows below loaded to the bottom.
    for (int i = 0; i < 12; ++i) driver.Drag(Point(240, 600), Point(240, 200));
    // Twelve drags of 400 pixels add up to 4800, more than the 3500 pixels of rows, so row 0 ends
    // up far outside the view.
    EXPECT_TRUE(source.Saw("unload 0"));
    EXPECT_GT(list->GetFirstLoadedItemIndex(), 0);
    int top = list->GetTopDrawnItemIndex();
    EXPECT_GT(top, 10);
    EXPECT_TRUE(list->IsLoadedItem(top));
    // Back up: rows come back through loads to the top.
    source.calls.clear();
    // The log was emptied just before, so a "top" entry found afterwards must come from these two
    // drags and not from earlier scrolling.
    driver.Drag(Point(240, 200), Point(240, 700));
    driver.Drag(Point(240, 200), Point(240, 700));
    EXPECT_TRUE(source.Saw("top ")) << source.calls.size();

    // A jump starts a new window; RefreshItem keeps the row loaded.
    ASSERT_EQ(E_SUCCESS, list->ScrollToTop(5));
    EXPECT_EQ(5, list->GetTopDrawnItemIndex());
    EXPECT_EQ(E_SUCCESS, list->RefreshItem(5));
    EXPECT_TRUE(list->IsLoadedItem(5));
    // Valid indexes run from 0 to 39, which makes 40 the first one refused.
    EXPECT_EQ(E_OUT_OF_RANGE, list->RefreshItem(40));
    ASSERT_EQ(E_SUCCESS, list->UnloadAllItems());
    EXPECT_EQ(0, list->GetLoadedItemCount());
    // With nothing loaded, row 0 can start a new window. That puts the window's first row at 0,
    // which is why the next load to the top has no index left to fill.
    EXPECT_EQ(E_SUCCESS, list->LoadItemToTop(*source.Row(0), 1000));
    EXPECT_EQ(E_OUT_OF_RANGE, list->LoadItemToTop(*source.Row(0), 1000));   // nothing above the first row
    std::string tree = driver.DumpTree();
    EXPECT_NE(std::string::npos, tree.find("SlidableList")) << tree;

    // The list may be deleted from its own tap callback.
    struct Deleter : ICustomItemEventListener {
        // Form and list are handed over as plain pointers after construction, because a local
        // struct can't reach the variables of the test around it.
        Form* form = nullptr;
        SlidableList* list = nullptr;
        void OnItemStateChanged(const Control&, int, int, ItemStatus) override {
            form->RemoveControl(*list);
            // Cleared after the removal so that the test can tell the callback ran; the outer list
            // pointer must not be used from then on.
            list = nullptr;
        }
        void OnItemStateChanged(const Control&, int, int, int, ItemStatus) override {}
    } deleter;
    deleter.form = form;
    deleter.list = list;
    list->AddCustomItemEventListener(deleter);
    // The driver call itself has to return normally although the list disappears in the middle of
    // it.
    ASSERT_EQ(E_SUCCESS, driver.ChooseListItem(*list, 1));
    EXPECT_EQ(nullptr, deleter.list);
    EXPECT_EQ(nullptr, driver.FindByName(String("IDC_SLIDE")));
}

// Rows of a list view with pictures in their context menus, and an
// alignment table for ScrollToItem and the element under a point.
struct PictureRows : IListViewItemProvider {
    // One context item serves the rows of this provider. Rows get only its address, so the
    // provider has to outlive them.
    ListContextItem context;
    std::unique_ptr<Bitmap> normal = Square(60, Color(0x30, 0xA0, 0x50));
    std::unique_ptr<Bitmap> pressed = Square(60, Color(0x10, 0x50, 0x20));
    std::unique_ptr<Bitmap> dimmed = Square(60, Color(0x90, 0x90, 0x90));
    PictureRows() {
        // The bitmaps exist by now, because member initialisers run before the constructor body.
        context.Construct(3);
        context.AddElement(11, *normal, *pressed, dimmed.get(), true);
        // Elements 11 and 12 use the same pictures and differ only in id and in the last flag, so
        // the stored picture shows both settings of the flag side by side.
        context.AddElement(12, *normal, *pressed, dimmed.get(), false);
        context.AddElement(13, String("Delete"), true);
    }
    int GetItemCount() override { return 30; }
    ListItemBase* CreateItem(int index, int width) override {
        auto* item = new CustomItem();
        // The fixed height of 100 is what the scroll and point tables in the test count with: row
        // i starts at 100 * i, and 30 rows make 3000.
        item->Construct(Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL);
        item->AddElement(Rectangle(20, 10, 300, 40), 1, String(("Entry " + std::to_string(index)).c_str()), 30,
                         Color::COLOR_BLACK, Color::COLOR_WHITE, Color::COLOR_BLACK);
        item->AddElement(Rectangle(20, 55, 200, 35), 2, String("details"), 22, Color(0x70, 0x70, 0x70),
                         Color::COLOR_WHITE, Color::COLOR_BLACK);
        item->SetContextItem(&context);
        return item;
    }
    // Rows made with new in CreateItem are deleted here, and true is returned once that is done.
    bool DeleteItem(int, ListItemBase* item, int) override {
        delete item;
        return true;
    }
};

TEST_F(ToolkitTest, ContextItemPicturesAndScrollAlignment) {
    PictureRows rows;
    auto* list = new ListView();
    // Taken from the form instead of written as a number, because the expected scroll positions
    // depend on how much of the list is visible.
    int height = form->GetClientAreaBounds().height;
    ASSERT_EQ(E_SUCCESS, list->Construct(Rectangle(0, 0, 480, height)));
    list->SetItemProvider(rows);
    form->AddControl(*list);
    // The sweep has to come before the picture is saved, so that the row's context item is showing
    // in it.
    ASSERT_EQ(E_SUCCESS, driver.SweepListItem(*list, 1));
    std::string shot = HostPath("context.png");
    ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
    UiTest::ExpectMatchesStoredPicture(shot, "context_item_pictures.png");

    // Top alignment gives index * 100, bottom alignment (index + 1) * 100 - height, and both are
    // held between 0 and 3000 - height. Row 10 is in the free range; rows 0 and 29 hit the limits.
    const struct {
        int index;
        ListScrollItemAlignment alignment;
        int scroll;   // expected scroll position
    } cases[] = {
        {10, LIST_SCROLL_ITEM_ALIGNMENT_TOP, 1000},
        {10, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM, 1100 - height},
        {0, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM, 0},                   // cannot scroll above the first row
        {29, LIST_SCROLL_ITEM_ALIGNMENT_TOP, 3000 - height},         // nor past the last one
        {29, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM, 3000 - height},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(E_SUCCESS, list->ScrollToItem(c.index, c.alignment)) << c.index;
        EXPECT_EQ(c.scroll, list->GetScrollPosition()) << c.index << " " << c.alignment;
    }
    EXPECT_EQ(E_OUT_OF_RANGE, list->ScrollToItem(30, LIST_SCROLL_ITEM_ALIGNMENT_TOP));

    // Puts the scroll position at 400, which the point table below relies on.
    ASSERT_EQ(E_SUCCESS, list->ScrollToItem(4, LIST_SCROLL_ITEM_ALIGNMENT_TOP));
    // Add 400 to y to get the place in the list. For (30, 275) that is 675: row 6, 75 pixels down,
    // inside element 2, which covers 55 to 89. At x 400 neither element is hit, so the row is
    // found but the element is -1.
    const struct {
        Point at;
        int index;
        int element;
    } points[] = {
        {Point(30, 20), 4, 1}, {Point(30, 70), 4, 2}, {Point(400, 20), 4, -1}, {Point(30, 120), 5, 1},
        {Point(30, 275), 6, 2},
    };
    for (const auto& p : points) {
        // Starts at -2, a value no case expects, so an output the call leaves unwritten can't pass
        // as the -1 for no element.
        int index = -2, element = -2;
        EXPECT_EQ(E_SUCCESS, list->GetItemIndexFromPosition(p.at, index, element)) << p.at.x << "," << p.at.y;
        EXPECT_EQ(p.index, index) << p.at.y;
        EXPECT_EQ(p.element, element) << p.at.x << "," << p.at.y;
    }
    int index = 0, element = 0;
    // The point is 5 pixels below the list's lower edge. Rows do continue there in scroll terms,
    // but a point outside the visible area must not find one; index starts at 0, so -1 has to be
    // written by the call.
    EXPECT_EQ(E_OBJ_NOT_FOUND, list->GetItemIndexFromPosition(Point(30, height + 5), index, element));
    EXPECT_EQ(-1, index);
}

// One list row holding an enriched text with two pictures among its words.
struct EnrichedRow : IListViewItemProvider {
    EnrichedText text;
    // Keeps the text elements alive as long as the enriched text that was given references to
    // them.
    std::vector<std::unique_ptr<TextElement>> parts;
    EnrichedRow() {
        text.Construct(Dimension(440, 280));
        // These bitmaps die at the end of the constructor, yet the text is drawn later, so it
        // can't rely on them still being there.
        std::unique_ptr<Bitmap> pictures[] = {Square(36, Color(0xE0, 0x40, 0x40)), Square(36, Color(0x40, 0x40, 0xE0))};
        const char* words[] = {"Good ", "morning to you all, ", "see you very ", "soon", " at the station"};
        for (int i = 0; i < 5; ++i) {
            parts.push_back(std::make_unique<TextElement>());
            parts.back()->Construct(String(words[i]));
            text.Add(*parts.back());
            // Pictures follow only the first two words, giving the order "Good ", red, "morning to
            // you all, ", blue, and then the last three texts.
            if (i < 2) text.Add(*pictures[i]);
        }
    }
    int GetItemCount() override { return 1; }
    ListItemBase* CreateItem(int, int width) override {
        auto* item = new CustomItem();
        item->Construct(Dimension(width, 300), LIST_ANNEX_STYLE_NORMAL);
        item->AddElement(Rectangle(20, 10, 440, 280), 1, text);
        return item;
    }
    bool DeleteItem(int, ListItemBase* item, int) override {
        delete item;
        return true;
    }
};

TEST_F(ToolkitTest, EnrichedTextDrawsItsPicturesInTheLine) {
    EnrichedRow row;
    auto* list = new ListView();
    ASSERT_EQ(E_SUCCESS, list->Construct(Rectangle(0, 0, 480, 400)));
    list->SetItemProvider(row);
    form->AddControl(*list);
    std::string shot = HostPath("enriched.png");
    ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
    UiTest::ExpectMatchesStoredPicture(shot, "enriched_text_pictures.png");

    // The same text drawn on its own: the first picture follows "Good ".
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, 480, 320));
    canvas.FillRectangle(Color::COLOR_WHITE, Rectangle(0, 0, 480, 320));
    ASSERT_EQ(E_SUCCESS, canvas.DrawText(Point(20, 20), row.text));
    Dimension head;
    int fit = 0;
    // "Good " is 5 characters, so this width is the distance from the start of the line to the
    // first picture.
    row.text.GetTextExtent(0, 5, head, fit);
    Color at;
    // Four pixels into a 36-pixel square lies between the edge and the cross bars at 17 and 18, so
    // plain colour is read. Red 0xE0 with blue 0x40 tells the first picture from the second, where
    // the two are swapped; green is equal in both.
    ASSERT_EQ(E_SUCCESS, canvas.GetPixel(Point(20 + head.width + 4, 20 + 4), at));
    EXPECT_EQ(0xE0, at.GetRed());
    EXPECT_EQ(0x40, at.GetBlue());
}

struct MotionRecorder : Qel::Uix::IMotionEventListener {
    std::vector<std::string> seen;
    // When set, the next shake deletes this detector from inside its own callback.
    Qel::Uix::Motion* deleteOnShake = nullptr;
    void OnSnapDetected(Qel::Uix::MotionSnapType t) override { seen.push_back("snap " + std::to_string(t)); }
    void OnShakeDetected(Qel::Uix::MotionState s) override {
        // Logged before the deletion, so the event that triggers it is still recorded.
        seen.push_back("shake " + std::to_string(s));
        if (deleteOnShake) {
            delete deleteOnShake;
            // Cleared so that a later shake can't delete the same object twice.
            deleteOnShake = nullptr;
        }
    }
    void OnDoubleTapDetected() override { seen.push_back("doubletap"); }
};

TEST_F(ToolkitTest, MotionsReachEnabledDetectorsOnly) {
    using namespace Qel::Uix;
    MotionRecorder shaking, snapping, deleting;
    Motion a, b;
    ASSERT_EQ(E_SUCCESS, a.Construct(shaking));
    ASSERT_EQ(E_SUCCESS, b.Construct(snapping));
    // A second Construct on the same object is refused, and the first one stays in force, as the
    // shakes recorded later show.
    EXPECT_EQ(E_INVALID_STATE, a.Construct(shaking));
    ASSERT_EQ(E_SUCCESS, a.SetEnabled(MOTION_TYPE_SHAKE));
    ASSERT_EQ(E_SUCCESS, b.SetEnabled(MOTION_TYPE_SNAP | MOTION_TYPE_DOUBLETAP));
    // A bit outside the known motion types is an argument error. The recorder still gets its snap
    // and double tap afterwards, so the refused call leaves the earlier setting alone.
    EXPECT_EQ(E_INVALID_ARG, b.SetEnabled(0x100));
    auto* c = new Motion();
    c->Construct(deleting);
    c->SetEnabled(MOTION_TYPE_SHAKE);
    // The test has no delete of its own for this object; the first shake event frees it.
    deleting.deleteOnShake = c;   // deleted from inside its own callback

    // One shake is delivered as two events, state 1 and state 2. The third detector is deleted
    // during the first, so it must miss the second while the others go on receiving.
    ASSERT_EQ(E_SUCCESS, driver.Shake());
    ASSERT_EQ(E_SUCCESS, driver.Snap(MOTION_SNAP_Y_POSITIVE));
    ASSERT_EQ(E_SUCCESS, driver.DoubleTap());
    EXPECT_EQ(E_INVALID_ARG, driver.Snap(9));
    EXPECT_EQ((std::vector<std::string>{"shake 1", "shake 2"}), shaking.seen);
    EXPECT_EQ((std::vector<std::string>{"snap 3", "doubletap"}), snapping.seen);
    EXPECT_EQ((std::vector<std::string>{"shake 1"}), deleting.seen);

    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui shake"));
    // The command sends another full shake, adding two events to the two already recorded.
    EXPECT_EQ(4u, shaking.seen.size());
    a.SetEnabled(MOTION_TYPE_NONE);
    // No detector is left to take a shake: this one is switched off, the second listens for snaps
    // and double taps, and the third is gone.
    EXPECT_EQ(0, Motion::InjectShake());

    TouchEffect effect;
    // The play count belongs to the class, not to one object, so it is reset to keep earlier plays
    // out of the total.
    TouchEffect::ResetPlayCount();
    EXPECT_EQ(E_INVALID_STATE, effect.PlayDefaultEffect());
    ASSERT_EQ(E_SUCCESS, effect.Construct());
    EXPECT_EQ(E_SUCCESS, effect.PlayDefaultEffect());
    EXPECT_EQ(E_SUCCESS, effect.Play(TOUCH_EFFECT_SOUND));
    EXPECT_EQ(E_INVALID_ARG, effect.Play(TOUCH_EFFECT_NONE));
    // Only the default effect and the sound count. The call before Construct and the one with no
    // effect failed and add nothing.
    EXPECT_EQ(2, TouchEffect::GetPlayCount());
}

TEST_F(ToolkitTest, PopupComesFromItsLayoutFile) {
    std::string res = Qel::Host::GetResourceRoot();
    std::filesystem::create_directories(res + "/layout");
    // The stream is a temporary that closes at the end of the statement, so the file is completely
    // written before the popup reads it. The name given to Construct is the file name without
    // folder and extension.
    std::ofstream(res + "/layout/IDP_CONFIRM.xml")
        << "<popup width=\"400\" height=\"300\" title=\"Confirm\">"
           "<label name=\"IDC_MSG\" x=\"0\" y=\"0\" width=\"380\" height=\"60\" text=\"Delete it?\"/>"
           "<button name=\"IDC_YES\" x=\"20\" y=\"100\" width=\"160\" height=\"70\" text=\"Yes\" actionId=\"7\"/>"
           "</popup>";
    // Readable XML with the wrong root element, so the failure is about the format and not about a
    // missing file.
    std::ofstream(res + "/layout/IDP_BAD.xml") << "<form style=\"0\"/>";
    Popup popup;
    ASSERT_EQ(E_SUCCESS, popup.Construct(String("IDP_CONFIRM")));
    EXPECT_EQ(String("Confirm"), popup.GetTitleText());
    EXPECT_EQ(400, popup.GetWidth());
    ASSERT_NE(nullptr, popup.GetControl(String("IDC_YES")));
    EXPECT_EQ(2, popup.GetControlCount());
    // Each failing case gets a fresh popup, so that one failed Construct can't influence the next.
    Popup wrongRoot, missing, badId;
    EXPECT_EQ(E_INVALID_FORMAT, wrongRoot.Construct(String("IDP_BAD")));
    EXPECT_EQ(E_FILE_NOT_FOUND, missing.Construct(String("IDP_NONE")));
    // A name with path parts is rejected as an argument, which keeps it distinct from a plain name
    // that has no file.
    EXPECT_EQ(E_INVALID_ARG, badId.Construct(String("../x")));
}

}  // namespace

namespace {

// Both interfaces write into one log, so the order of events across them can be checked as well.
struct PanelEvents : IScrollPanelEventListener, ISearchBarEventListener {
    std::vector<std::string> seen;
    void OnOverlayControlCreated(const Control&) override { seen.push_back("created"); }
    void OnOverlayControlOpened(const Control&) override { seen.push_back("opened"); }
    void OnOverlayControlClosed(const Control&) override { seen.push_back("closed"); }
    void OnOtherControlSelected(const Control&) override { seen.push_back("other"); }
    void OnSearchBarModeChanged(SearchBar&, SearchBarMode mode) override { seen.push_back("mode " + std::to_string(mode)); }
    void OnSearchBarContentAreaResized(SearchBar&, Dimension& size) override {
        seen.push_back("resized " + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
};

// Reads what was last drawn, so the frame has to be drawn again after a change before the pixel
// means anything. Coordinates are those of the screen, not of the form's client area.
Color ScreenPixel(Frame& frame, int x, int y) {
    Color c;
    frame.GetScreenCanvas()->GetPixel(Point(x, y), c);
    return c;
}

TEST_F(ToolkitTest, EditControlsTellTheirScrollPanelsEventsAndKeepTheirSwitches) {
    auto* panel = new ScrollPanel();
    panel->Construct(Rectangle(0, 0, 480, 400));
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 20, 480, 80));
    edit->SetName("IDC_EDIT");
    auto* other = new EditField();
    other->Construct(Rectangle(0, 120, 480, 80));
    panel->AddControl(*edit);
    panel->AddControl(*other);
    form->AddControl(*panel);
    PanelEvents events;
    // Only the first field has the listener, so the log holds what happens to its overlay and
    // nothing about the second field's own.
    edit->AddScrollPanelEventListener(events);
    edit->SetAutoLinkMask(Qel::Graphics::LINK_TYPE_URL | Qel::Graphics::LINK_TYPE_EMAIL);
    edit->SetTextPredictionEnabled(false);
    EXPECT_EQ(3u, edit->GetAutoLinkMask());
    EXPECT_FALSE(edit->IsTextPredictionEnabled());
    ASSERT_EQ(E_SUCCESS, driver.Tap(*edit));
    ASSERT_EQ(E_SUCCESS, driver.Tap(*other));   // another control takes the touch
    // The touch on the other control is reported before the overlay closes; listeners may depend
    // on that order.
    EXPECT_EQ((std::vector<std::string>{"created", "opened", "other", "closed"}), events.seen);
    std::string tree = driver.DumpTree();
    EXPECT_NE(std::string::npos, tree.find("links=3")) << tree;
    EXPECT_NE(std::string::npos, tree.find("prediction=off")) << tree;

    // An expandable area grows with its lines unless resizing is off.
    auto* area = new ExpandableEditArea();
    area->Construct(Rectangle(0, 420, 480, 60), EXPANDABLE_EDIT_AREA_STYLE_NORMAL, INPUT_STYLE_OVERLAY, 3);
    form->AddControl(*area);
    area->SetText("one\ntwo");
    // The given height of 60 already covers the first line, so two lines add one line height.
    EXPECT_EQ(60 + area->GetLineHeight(), area->GetHeight());
    area->SetText("one\ntwo\nthree\nfour\nfive");
    EXPECT_EQ(60 + 2 * area->GetLineHeight(), area->GetHeight());   // at most 3 lines
    ASSERT_EQ(E_SUCCESS, area->SetAutoResizingEnabled(false));
    // Switching resizing off brings the given height back at once, without waiting for new text.
    EXPECT_EQ(60, area->GetHeight());
    area->SetText("a\nb");
    EXPECT_EQ(60, area->GetHeight());
    // Lines are still counted while the height stays fixed.
    EXPECT_EQ(2, area->GetTextLineCount());

    // A maximum size bounds the growth and the given bounds; a smaller one
    // shrinks the area at once, lines still counted.
    ASSERT_EQ(E_SUCCESS, area->SetAutoResizingEnabled(true));
    EXPECT_FALSE(area->HasMaximumSize());
    EXPECT_EQ(E_INVALID_ARG, area->SetMaximumSize(Dimension(-1, 100)));
    // Two lines would need a full line height on top of 60, so a limit of half a line cuts the
    // height, and 400 cuts the width of 480.
    ASSERT_EQ(E_SUCCESS, area->SetMaximumSize(Dimension(400, 60 + area->GetLineHeight() / 2)));
    EXPECT_EQ(Dimension(400, 60 + area->GetLineHeight() / 2), area->GetSize());
    area->SetText("one\ntwo\nthree");
    EXPECT_EQ(3, area->GetTextLineCount());
    EXPECT_EQ(60 + area->GetLineHeight() / 2, area->GetHeight());
    area->SetBounds(0, 0, 480, 30);
    // Bounds set by hand go through the same limit: the width drops to 400, while the height of 30
    // is below the limit and is kept even with three lines of text.
    EXPECT_EQ(Dimension(400, 30), area->GetSize());
    ASSERT_EQ(E_SUCCESS, area->SetMaximumSize(Dimension(480, 800)));
    area->SetText("one\ntwo");
    // With the wider limit, new text is again measured from the constructed height of 60 and not
    // from the 30 set in between.
    EXPECT_EQ(60 + area->GetLineHeight(), area->GetHeight());
    EXPECT_EQ(Dimension(480, 800), area->GetMaximumSize());
}

TEST_F(ToolkitTest, SearchBarContentAreaSizeAndHiding) {
    auto* bar = new SearchBar();
    bar->Construct(Rectangle(0, 0, 480, 90));
    form->AddControl(*bar);
    PanelEvents events;
    bar->AddSearchBarEventListener(events);
    // Without content there is nothing to size, so the call is refused on state although the
    // dimension itself is valid.
    EXPECT_EQ(E_INVALID_STATE, bar->SetContentAreaSize(Dimension(480, 300)));
    auto* content = new Panel();
    content->Construct(Rectangle(0, 0, 480, 200));
    content->SetBackgroundColor(Color(0x10, 0x90, 0x10));
    bar->SetContent(content);
    bar->SetMode(SEARCH_BAR_MODE_INPUT);
    // The size differs from the panel's own 480 by 200 in both directions, so the bounds read back
    // can only come from this call.
    ASSERT_EQ(E_SUCCESS, bar->SetContentAreaSize(Dimension(400, 300)));
    EXPECT_EQ(400, bar->GetContentAreaBounds().width);
    EXPECT_EQ(300, bar->GetContentAreaBounds().height);
    // Only the last entry is checked, because the mode change may have logged entries before it.
    EXPECT_EQ("resized 400x300", events.seen.back());
    driver.Settle();
    Rectangle area = form->GetClientAreaBounds();
    // 100 pixels from the left edge and 150 below the 90-pixel bar, which is inside the 400 by 300
    // content area. The client area's origin is added because pixels are read in screen
    // coordinates.
    Point inside(area.x + 100, area.y + 90 + 150);
    frame.Draw();
    EXPECT_EQ(0x90, ScreenPixel(frame, inside.x, inside.y).GetGreen());
    ASSERT_EQ(E_SUCCESS, bar->SetContentAreaVisible(false));
    EXPECT_FALSE(bar->IsContentAreaVisible());
    frame.Draw();
    // Checked only for not being the panel's green, since what shows through once the content is
    // hidden is not the point here.
    EXPECT_NE(0x90, ScreenPixel(frame, inside.x, inside.y).GetGreen());
}

TEST_F(ToolkitTest, CheckButtonTextBoxAndRowsTakeTheirColoursPerStatus) {
    auto* check = new CheckButton();
    check->Construct(Rectangle(0, 0, 480, 90), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false, "Sound");
    auto* box = new TextBox();
    box->Construct(Rectangle(0, 100, 480, 90), TEXT_BOX_BORDER_NONE);
    box->SetText("Body");
    form->AddControl(*check);
    form->AddControl(*box);
    // Each check below reads a channel whose value changes with the status: red 0xC0 for normal,
    // blue 0xC0 for selected, 0x60 in any channel for disabled, green 0xA0 for the text box.
    const Color red(0xC0, 0x20, 0x20), blue(0x20, 0x20, 0xC0), grey(0x60, 0x60, 0x60), green(0x20, 0xA0, 0x20);
    ASSERT_EQ(E_SUCCESS, check->SetColor(CHECK_BUTTON_STATUS_NORMAL, red));
    ASSERT_EQ(E_SUCCESS, check->SetColor(CHECK_BUTTON_STATUS_SELECTED, blue));
    ASSERT_EQ(E_SUCCESS, check->SetColor(CHECK_BUTTON_STATUS_DISABLED, grey));
    ASSERT_EQ(E_SUCCESS, box->SetColor(TEXT_BOX_STATUS_NORMAL, green));
    ASSERT_EQ(E_SUCCESS, box->SetColor(TEXT_BOX_STATUS_DISABLED, grey));
    Rectangle area = form->GetClientAreaBounds();
    // Draws first on each call, so a status changed just before is on the canvas. The y argument
    // is the top of the control, 0 for the check button and 100 for the text box, and the pixel
    // lies 2 in from its corner.
    auto corner = [&](int y) {
        frame.Draw();
        return ScreenPixel(frame, area.x + 2, area.y + y + 2);
    };
    EXPECT_EQ(0xC0, corner(0).GetRed());
    check->SetSelected(true);
    EXPECT_EQ(0xC0, corner(0).GetBlue());
    check->SetEnabled(false);
    // The button is still selected at this point, so the disabled colour must win over the
    // selected one.
    EXPECT_EQ(0x60, corner(0).GetRed());
    EXPECT_EQ(0xA0, corner(100).GetGreen());
    box->SetEnabled(false);
    EXPECT_EQ(0x60, corner(100).GetGreen());

    // A row's description line and rich-text switch.
    SimpleItem item;
    item.Construct(Dimension(480, 120), LIST_ANNEX_STYLE_NORMAL);
    item.SetElement("Title");
    ASSERT_EQ(E_SUCCESS, item.SetDescriptionText("Second line"));
    ASSERT_EQ(E_SUCCESS, item.SetDescriptionTextColor(red));
    // Title and description come back as one string joined by a bar, so tests can read the row
    // without drawing it.
    EXPECT_EQ(String("Title | Second line"), item.GetText());
    EXPECT_FALSE(item.IsRichTextEnabled());
    item.SetRichTextEnabled(true);
    EXPECT_TRUE(item.IsRichTextEnabled());
}

}  // namespace
