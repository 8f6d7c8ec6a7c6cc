// Behaviour of the individual controls: grouped, older and icon lists,
// galleries, animations, check buttons, growing edit areas, search bars,
// softkeys, date pickers, user events, the clipboard and custom drawing.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Clipboard.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/DatePicker.h"
#include "qeltest/QelTest.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/List.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Controls/SimpleItem.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "Qel/Ui/TextFinding.h"
#include "Qel/Ui/UiDriver.h"
#include "DatesSeen.h"
#include "UiTestScreen.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

// The caller owns the returned bitmap. Tests keep it as a local, and the icon and gallery
// providers as a member, so that it is still there whenever an item is made from it. One flat
// colour lets a test tell by a single pixel whose picture was drawn.
std::unique_ptr<Bitmap> Picture(int w, int h, const Color& color) {
    auto b = std::make_unique<Bitmap>();
    b->Construct(Dimension(w, h), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixel(x, y, color);
    return b;
}

// Googletest builds a new fixture for each test, so the events start empty and the screen objects
// that the tests use from the base (form, frame, driver, loop) are not shared between tests.
class ControlsTest : public ::testing::Test, protected UiTestScreen {
protected:
    // Filled by listeners that hold a reference to it, in the order of the calls, so one
    // comparison checks what was reported, in what order, and that nothing else was.
    std::vector<std::string> events;
};

// ---- grouped list -----------------------------------------------------------

class Groups : public IGroupedListViewItemProvider, public IGroupedListViewItemEventListener {
public:
    // A reference to the fixture's vector: the provider is a local of the test and goes first, so
    // the reference stays good for its whole life.
    std::vector<std::string>& events;
    int created = 0;
    explicit Groups(std::vector<std::string>& e) : events(e) {}
    int GetGroupCount() override { return 3; }
    // Group 1 is empty on purpose, which makes a header with no rows part of the layout. With
    // headers of 50 and items of 100, the three groups are 450, 50 and 450 high, 950 in all.
    int GetItemCount(int group) override { return group == 1 ? 0 : 4; }
    ListItemBase* CreateItem(int g, int i, int width) override {
        // Counts headers as well as items and is not lowered on deletion, so it tells how many
        // rows were ever asked for, not how many exist.
        ++created;
        auto* item = new SimpleItem();
        item->Construct(Dimension(width, 100), LIST_ANNEX_STYLE_ONOFF_SLIDING);
        item->SetElement(String(("item " + std::to_string(g) + "." + std::to_string(i)).c_str()));
        return item;
    }
    GroupItem* CreateGroupItem(int g, int width) override {
        ++created;
        auto* item = new GroupItem();
        item->Construct(Dimension(width, 50));
        item->SetElement(String(("group " + std::to_string(g)).c_str()));
        return item;
    }
    // Rows are allocated with new in the create methods and come back here to be deleted, so the
    // provider decides on both ends of a row's life.
    bool DeleteItem(int, int, ListItemBase* item, int) override { delete item; return true; }
    bool DeleteGroupItem(int, GroupItem* item, int) override { delete item; return true; }
    void OnGroupedListViewItemStateChanged(GroupedListView&, int g, int i, int, ListItemStatus status) override {
        // The status goes in as its number: item 1 of group 2 with status 2 reads "state 2.1 2".
        events.push_back("state " + std::to_string(g) + "." + std::to_string(i) + " " + std::to_string(status));
    }
    void OnGroupedListViewContextItemStateChanged(GroupedListView&, int, int, int, ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(GroupedListView&, int, int, SweepDirection) override {}
};

TEST_F(ControlsTest, GroupedListBuildsHeadersAndItemsAndReportsGroupAndItem) {
    Groups groups(events);
    // Controls are allocated with new and added to the form; the tests do not delete a control
    // they have added.
    auto* list = new GroupedListView();
    list->Construct(Rectangle(0, 0, 480, 400), GROUPED_LIST_VIEW_STYLE_SECTION);
    list->SetItemProvider(groups);
    list->AddGroupedListViewItemEventListener(groups);
    form->AddControl(*list);
    frame.Redraw();
    // Group 0 header (50) and four items of 100 reach past 400: five rows.
    EXPECT_EQ(5, groups.created);
    EXPECT_EQ(3, list->GetGroupCount());
    // By the provider's sizes item 2.1 lies at 650 to 750 (450 for group 0, 50 for group 1, 50 for
    // its own header, 100 for item 2.0), outside the view of 400, so choosing it has to bring it
    // into view as well.
    ASSERT_EQ(E_SUCCESS, driver.ChooseGroupedListItem(*list, 2, 1));
    EXPECT_TRUE(list->IsItemChecked(2, 1));
    // Choosing the same item again undoes the check. That is why the expected events hold status 2
    // for the first choice and status 3 for this one.
    driver.ChooseGroupedListItem(*list, 2, 1);
    driver.ChooseGroupedListItem(*list, 1, -1);   // a header: no event
    EXPECT_EQ((std::vector<std::string>{"state 2.1 2", "state 2.1 3"}), events);
    int g = -1, i = -1;
    // The view has moved down to the chosen item, so the last row drawn belongs to group 2, where
    // before the choice it was still in group 0.
    list->GetBottomDrawnItemIndex(g, i);
    EXPECT_EQ(2, g);
    // Once collapsed, a group has only its header to scroll to: item 0.1 is out of range, while
    // index -1, which stands for the header, still works.
    list->CollapseGroup(0);
    EXPECT_EQ(E_OUT_OF_RANGE, list->ScrollToItem(0, 1));
    EXPECT_EQ(E_SUCCESS, list->ScrollToItem(0, -1));
}

// A search list hides its only group header by giving it no height.
TEST_F(ControlsTest, GroupHeadersOfNoHeightTakeNoSpace) {
    // Keeps the four items of 100 from the base and changes only the number of groups and the
    // header. The base's counter and listener still serve, and the events still go to the
    // fixture's vector.
    struct Flat : Groups {
        using Groups::Groups;
        int GetGroupCount() override { return 1; }
        GroupItem* CreateGroupItem(int g, int width) override {
            ++created;
            auto* item = new GroupItem();
            // Checked here because a refusal of height 0 would otherwise show up only as a wrong
            // tap result further down.
            EXPECT_EQ(E_SUCCESS, item->Construct(Dimension(width, 0)));
            return item;
        }
    } flat(events);
    auto* list = new GroupedListView();
    list->Construct(Rectangle(0, 0, 480, 400), GROUPED_LIST_VIEW_STYLE_INDEXED);
    list->SetItemProvider(flat);
    list->AddGroupedListViewItemEventListener(flat);
    form->AddControl(*list);
    frame.Redraw();
    // The first item row starts at the very top.
    driver.Tap(Point(240, 50));
    EXPECT_EQ((std::vector<std::string>{"state 0.0 2"}), events);
}

// ---- older lists ----------------------------------------------------------

struct ItemEvents : IItemEventListener, ICustomItemEventListener {
    // Both kinds of list write into the same vector, so the test can check the order of their
    // events across the two lists.
    std::vector<std::string>& events;
    explicit ItemEvents(std::vector<std::string>& e) : events(e) {}
    // This one override serves both listener interfaces: the plain list reports through it, and so
    // does the custom list when a row is chosen without naming an element.
    void OnItemStateChanged(const Control&, int index, int itemId, ItemStatus status) override {
        events.push_back("item " + std::to_string(index) + " #" + std::to_string(itemId) + " " + std::to_string(status));
    }
    // Called when an element within a custom row is hit. The extra "e" part keeps such an event
    // apart from one for the whole row.
    void OnItemStateChanged(const Control&, int index, int itemId, int elementId, ItemStatus status) override {
        events.push_back("element " + std::to_string(index) + " #" + std::to_string(itemId) + " e" +
                         std::to_string(elementId) + " " + std::to_string(status));
    }
};

TEST_F(ControlsTest, OlderListsReportItemIdsAndToggleMarks) {
    ItemEvents listener(events);
    auto* list = new List();
    list->Construct(Rectangle(0, 0, 480, 300), LIST_STYLE_MARK, LIST_ITEM_DOUBLE_TEXT_FULLTEXT, 60, 40);
    String a("Alpha"), b("Beta"), second("sub");
    list->AddItem(&a, &second, nullptr, nullptr, 500);
    // The second text and the bitmaps are optional: null leaves them out, even in a list whose
    // format has two texts.
    list->AddItem(&b, nullptr, nullptr, nullptr, 501);
    list->AddItemEventListener(listener);
    form->AddControl(*list);
    driver.ChooseListItem(*list, 1);
    EXPECT_TRUE(list->IsItemChecked(1));
    EXPECT_EQ(1, list->GetItemIndexFromItemId(501));
    EXPECT_EQ("Beta", list->GetItemTextAt(1).ToUtf8());
    // Removal shifts the indexes but not the ids: item 501 moves from index 1 to index 0. Code
    // that has to remember an item should therefore keep its id.
    EXPECT_EQ(E_SUCCESS, list->RemoveItemAt(0));
    EXPECT_EQ(501, list->GetItemIdAt(0));

    // The format is the layout of a row: each element id gets a rectangle within the row and a
    // text size. Rows then supply only the texts for those ids.
    CustomListItemFormat format;
    format.Construct();
    format.AddElement(10, Rectangle(10, 10, 200, 60), 30);
    format.AddElement(11, Rectangle(300, 10, 100, 60), 24);
    auto* custom = new CustomList();
    custom->Construct(Rectangle(0, 300, 480, 300), CUSTOM_LIST_STYLE_NORMAL);
    auto* row = new CustomListItem();
    row->Construct(100);
    // The format has to be set before the elements, since it says which ids exist. Ids 10 and 11
    // are in it and are accepted; 12 is not and gives E_OBJ_NOT_FOUND.
    row->SetItemFormat(format);
    row->SetElement(10, String("Title"));
    row->SetElement(11, String("More"));
    EXPECT_EQ(E_OBJ_NOT_FOUND, row->SetElement(12, String("none")));
    custom->AddItem(*row, 700);
    custom->AddCustomItemEventListener(listener);
    form->AddControl(*custom);
    // The third argument aims at an element, here 11, and yields the element event. The next call
    // leaves it out and yields the event for the row.
    driver.ChooseListItem(*custom, 0, 11);
    driver.ChooseListItem(*custom, 0);
    // The marking list reports status 2 for an item that became checked, whereas the custom list
    // in normal style reports 0 for a plain selection.
    EXPECT_EQ((std::vector<std::string>{"item 1 #501 2", "element 0 #700 e11 0", "item 0 #700 0"}), events);
}

// ---- icon list --------------------------------------------------------------

class Icons : public IIconListViewItemProvider, public IIconListViewItemEventListener {
public:
    // All sixty icons are constructed from this one bitmap; only their texts differ.
    std::unique_ptr<Bitmap> picture = Picture(100, 100, Color::COLOR_BLUE);
    // Created and deleted list the indexes in the order of the calls, so a test can check which
    // icons were asked for and handed back, not just how many.
    std::vector<int> created, deleted, tapped;
    int GetItemCount() override { return 60; }
    IconListViewItem* CreateItem(int index) override {
        created.push_back(index);
        auto* item = new IconListViewItem();
        String text(std::to_string(index).c_str());
        item->Construct(*picture, &text);
        return item;
    }
    bool DeleteItem(int index, IconListViewItem* item) override {
        deleted.push_back(index);
        delete item;
        return true;
    }
    void OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus status) override {
        // Packs index and status into one number: icon 41 with status 2 gives 412. This reads back
        // clearly as long as the status is a single digit.
        tapped.push_back(index * 10 + status);
    }
};

TEST_F(ControlsTest, IconListCreatesVisibleIconsOnly) {
    Icons icons;
    auto* view = new IconListView();
    view->Construct(Rectangle(0, 0, 480, 400), Dimension(100, 100));
    view->SetItemProvider(icons);
    view->AddIconListViewItemEventListener(icons);
    form->AddControl(*view);
    frame.Redraw();
    // 4 columns of 110 px; rows of 140 px: three rows are (partly) visible.
    EXPECT_EQ(12u, icons.created.size());
    // With four columns, icon 41 is in row 10 (10 * 4 + 1), which starts about 1400 px down at 140
    // px a row. It was not among the twelve created, so the view must scroll there and ask for it.
    ASSERT_EQ(E_SUCCESS, driver.ChooseListItem(*view, 41));
    EXPECT_EQ((std::vector<int>{412}), icons.tapped);
    // Scrolling that far leaves the first rows behind, and their icons must go back to the
    // provider rather than pile up.
    EXPECT_FALSE(icons.deleted.empty());
    EXPECT_EQ(60, view->GetItemCount());
}

TEST_F(ControlsTest, HorizontalIconStripScrollsSideways) {
    Icons icons;
    auto* strip = new IconListView();
    strip->Construct(Rectangle(0, 0, 480, 200), Dimension(150, 100), ICON_LIST_VIEW_STYLE_NORMAL,
                     ICON_LIST_VIEW_SCROLL_DIRECTION_HORIZONTAL);
    strip->SetItemProvider(icons);
    strip->AddIconListViewItemEventListener(icons);
    form->AddControl(*strip);
    frame.Redraw();
    // One row of 160-px cells from x 10: three icons fit.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), icons.created);
    // The finger moves 320 px to the left, which is two cells of 160, so the strip comes to rest
    // with icon 2 where icon 0 was.
    driver.Drag(Point(400, 60), Point(80, 60));
    // Scrolled by 320: icons 2 to 4 are in view, 0 and 1 went back.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), icons.created);
    EXPECT_EQ((std::vector<int>{0, 1}), icons.deleted);
    // The last icon is the far end of the scroll range: it must still be reachable and report its
    // own index.
    ASSERT_EQ(E_SUCCESS, driver.ChooseListItem(*strip, 59));
    EXPECT_EQ((std::vector<int>{592}), icons.tapped);
}

// ---- gallery ----------------------------------------------------------------

class Pictures : public IGalleryItemProvider, public IGalleryEventListener {
public:
    std::unique_ptr<Bitmap> picture = Picture(64, 48, Color::COLOR_RED);
    // Goes up on creation and down on deletion, so it is the number of items the gallery holds at
    // the moment.
    int live = 0;
    std::vector<std::string> events;
    int GetItemCount() override { return 3; }
    GalleryItem* CreateItem(int) override {
        ++live;
        auto* item = new GalleryItem();
        item->Construct(*picture);
        return item;
    }
    bool DeleteItem(int, GalleryItem* item) override {
        --live;
        delete item;
        return true;
    }
    void OnGalleryCurrentItemChanged(Gallery&, int index) override { events.push_back("current " + std::to_string(index)); }
    void OnGalleryItemClicked(Gallery&, int index) override { events.push_back("clicked " + std::to_string(index)); }
    void OnGallerySlideShowStarted(Gallery&) override { events.push_back("started"); }
    void OnGallerySlideShowStopped(Gallery&) override { events.push_back("stopped"); }
};

TEST_F(ControlsTest, GalleryKeepsOnePictureAndFollowsSwipesAndSlideShows) {
    Pictures pictures;
    auto* gallery = new Gallery();
    gallery->Construct(Rectangle(0, 0, 480, 600));
    gallery->SetItemProvider(pictures);
    gallery->AddGalleryEventListener(pictures);
    form->AddControl(*gallery);
    frame.Redraw();
    // A drag of 300 px to the left moves on from picture 0 to picture 1, and the tap after it must
    // then report 1 as clicked.
    driver.Drag(Point(400, 300), Point(100, 300));
    driver.Tap(Point(240, 300));
    // Two pictures have been shown by now, yet only one item is alive: the gallery gave the first
    // one back when it moved on.
    EXPECT_EQ(1, pictures.live);
    // The short duration keeps the wait below brief; the ten seconds there are only a limit for a
    // show that fails to end.
    gallery->SetSlideShowViewDuration(1);
    // Started on picture 1 with false, the show moves on to picture 2, the last of the three, and
    // then stops by itself. The loop has to run for that, since the steps come through it.
    gallery->StartSlideShow(false);
    ASSERT_TRUE(loop.RunUntil([&]() { return !gallery->IsSlideShowStarted(); }, std::chrono::seconds(10)));
    EXPECT_EQ((std::vector<std::string>{"current 1", "clicked 1", "started", "current 2", "stopped"}), pictures.events);
    EXPECT_EQ(2, gallery->GetCurrentItemIndex());
}

// ---- animation ----------------------------------------------------------------

TEST_F(ControlsTest, AnimationPlaysItsFramesAndReportsTheEnd) {
    struct Stopped : IAnimationEventListener {
        int count = 0;
        void OnAnimationStopped(const Control&) override { ++count; }
    } stopped;
    auto red = Picture(20, 20, Color::COLOR_RED);
    auto green = Picture(20, 20, Color::COLOR_GREEN);
    // The list owns its frames, so the ones allocated below need no delete here.
    Qel::Base::Collection::ArrayList frames(Qel::Base::Collection::ElementOwnership::Owned);
    frames.Construct();
    frames.Add(new AnimationFrame(*red, 1));
    frames.Add(new AnimationFrame(*green, 1));
    auto* animation = new Animation();
    ASSERT_EQ(E_SUCCESS, animation->Construct(Rectangle(0, 0, 40, 40), frames));
    // The two frames are played through twice. The listener must hear of the end only after both
    // rounds, when the repeated count stands at 2.
    animation->SetRepeatCount(2);
    animation->AddAnimationEventListener(stopped);
    form->AddControl(*animation);
    ASSERT_EQ(E_SUCCESS, animation->Play());
    // Waits for the listener rather than for the status, so the checks after it also prove that
    // the end was reported.
    ASSERT_TRUE(loop.RunUntil([&]() { return stopped.count > 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(ANIMATION_STOPPED, animation->GetStatus());
    EXPECT_EQ(2, animation->GetCurrentRepeatedCount());
    // An animation needs at least one frame: an empty list is refused at construction with
    // E_INVALID_ARG.
    Qel::Base::Collection::ArrayList empty;
    empty.Construct();
    Animation none;
    EXPECT_EQ(E_INVALID_ARG, none.Construct(Rectangle(0, 0, 10, 10), empty));
}

// ---- check buttons, edit areas, search bars ------------------------------------

struct Actions : IActionEventListener {
    // Action ids in the order they were performed. A test gives each button or key its own id, so
    // the numbers alone tell what was pressed.
    std::vector<int> ids;
    void OnActionPerformed(const Control&, int actionId) override { ids.push_back(actionId); }
};

TEST_F(ControlsTest, CheckButtonsToggleAndRadioMarksOnlyTurnOn) {
    Actions actions;
    auto* check = new CheckButton();
    check->Construct(Rectangle(0, 0, 480, 100), CHECK_BUTTON_STYLE_ONOFF_SLIDING, BACKGROUND_STYLE_NONE, false, "Sound");
    // The first id is sent when the button turns on, the second when it turns off, so two taps on
    // this one give 11 and then 12.
    check->SetActionId(11, 12);
    check->AddActionEventListener(actions);
    auto* radio = new CheckButton();
    radio->Construct(Rectangle(0, 100, 480, 100), CHECK_BUTTON_STYLE_RADIO, BACKGROUND_STYLE_DEFAULT, false, "One");
    radio->SetActionId(21, 22);
    radio->AddActionEventListener(actions);
    form->AddControl(*check);
    form->AddControl(*radio);
    driver.Tap(*check);
    driver.Tap(*check);
    driver.Tap(*radio);
    driver.Tap(*radio);
    // The radio button's second tap leaves it on and reports nothing, so 21 appears once and its
    // off id 22 not at all.
    EXPECT_EQ((std::vector<int>{11, 12, 21}), actions.ids);
    EXPECT_TRUE(radio->IsSelected());
}

// A check text too wide for one line wraps onto the lines the button holds
// and reads whole; a short one stays on one line; in a button of one line
// the long one is shortened, not wrapped out of sight.
TEST_F(ControlsTest, ACheckButtonsLongTextWrapsOntoItsLines) {
    auto* check = new CheckButton();
    check->Construct(Rectangle(30, 100, 368, 72), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false,
                     "Delete the chat history too");
    auto* shortOne = new CheckButton();
    shortOne->Construct(Rectangle(30, 200, 368, 72), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false, "Sound");
    auto* low = new CheckButton();
    low->Construct(Rectangle(30, 300, 368, 50), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false,
                   "Delete the chat history too");
    form->AddControl(*check);
    form->AddControl(*shortOne);
    form->AddControl(*low);
    // The report reads the texts as they are laid out on the screen, in the order in which the
    // buttons were added, so the expected lines follow that order too.
    std::vector<TextFinding> found = driver.TextReport();
    std::vector<std::string> lines;
    for (const TextFinding& f : found) {
        // Other texts on the screen may be in the report as well; only those whose path leads
        // through a check button count here.
        if (f.path.find("CheckButton") == std::string::npos) continue;
        // Builds one line from the text, its states and, for a cut text, what cut it. The text
        // comes out in full even where the screen shows it shortened, so only the states tell the
        // tall button from the low one.
        lines.push_back(f.text.ToUtf8() + " " + f.States() + (f.cut ? " " + f.cutBy : ""));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Delete the chat history too ok", "Sound ok",
                                               "Delete the chat history too cut ellipsis"}));
}

TEST_F(ControlsTest, ExpandableEditAreaGrowsByLinesUpToItsMaximum) {
    struct Lines : IExpandableEditAreaEventListener {
        // Each entry is the number of lines after the change, not the number of lines added or
        // removed.
        std::vector<int> added, removed;
        void OnExpandableEditAreaLineAdded(ExpandableEditArea&, int n) override { added.push_back(n); }
        void OnExpandableEditAreaLineRemoved(ExpandableEditArea&, int n) override { removed.push_back(n); }
    } lines;
    auto* area = new ExpandableEditArea();
    // Starts 60 high with room for one line and may grow to three.
    area->Construct(Rectangle(0, 600, 480, 60), EXPANDABLE_EDIT_AREA_STYLE_NORMAL, INPUT_STYLE_OVERLAY, 3);
    area->SetLimitLength(400);
    area->AddExpandableEditAreaEventListener(lines);
    form->AddControl(*area);
    driver.Type(*area, String("line one\nline two"));
    EXPECT_EQ(2, area->GetTextLineCount());
    // The area grows by exactly one line height for its second line. Measured against the area's
    // own line height, the check does not depend on the font.
    EXPECT_EQ(60 + area->GetLineHeight(), area->GetHeight());
    // Typing goes on after the text already there, which then has five lines. The area stops at
    // three, so it reports one more line, not three.
    driver.Type(*area, String("\nthree\nfour\nfive"));
    EXPECT_EQ(3, area->GetTextLineCount());
    // Clearing drops from three lines to one in a single step, so there is one removal event,
    // carrying 1, and no event for the two-line state in between.
    area->Clear();
    EXPECT_EQ((std::vector<int>{2, 3}), lines.added);
    EXPECT_EQ((std::vector<int>{1}), lines.removed);
}

TEST_F(ControlsTest, EditFieldsKeepOneLineAndOfferKeypadCommands) {
    Actions actions;
    struct Keypad : IKeypadEventListener {
        std::vector<std::string> seen;
        void OnKeypadWillOpen(Control&) override { seen.push_back("will-open"); }
        void OnKeypadOpened(Control&) override { seen.push_back("opened"); }
        void OnKeypadClosed(Control&) override { seen.push_back("closed"); }
        void OnKeypadActionPerformed(Control&, KeypadAction a) override { seen.push_back("action " + std::to_string(a)); }
    } keypad;
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 0, 480, 80), EDIT_FIELD_STYLE_PASSWORD);
    // The action set here is what the keypad's action key reports: it arrives at the keypad
    // listener as number 3.
    edit->SetKeypadAction(KEYPAD_ACTION_SEND);
    // A command button is separate from the action key: it performs an action id and reports to
    // the action listener, not to the keypad listener.
    edit->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT, "Done", 3001);
    edit->AddActionEventListener(actions);
    edit->AddKeypadEventListener(keypad);
    form->AddControl(*edit);
    driver.Type(*edit, String("a\nb"));
    // The field has a single line, so the line break is turned into a space rather than dropped.
    // The text keeps its three characters, and the mask shows three dots, one of them for the
    // space.
    EXPECT_EQ("a b", edit->GetText().ToUtf8());
    EXPECT_EQ(String(u"\u2022\u2022\u2022"), edit->GetDisplayText());
    driver.PressKeypadAction(*edit);
    ASSERT_EQ(E_SUCCESS, edit->PressKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT));
    // Only the left command button was set up, so pressing the right one is refused and adds no id
    // to the list.
    EXPECT_EQ(E_INVALID_OPERATION, edit->PressKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT));
    edit->HideKeypad();
    // The keypad opens without a call to show it, through the driver's work on the field, and it
    // opens only once although the driver acts on the field twice.
    EXPECT_EQ((std::vector<std::string>{"will-open", "opened", "action 3", "closed"}), keypad.seen);
    EXPECT_EQ((std::vector<int>{3001}), actions.ids);
}

TEST_F(ControlsTest, CursorPositionIsWhereTypingInsertingAndBackspaceWork) {
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 0, 480, 80));
    form->AddControl(*edit);
    edit->SetText(String("helo"));
    // Setting a text puts the cursor behind its last character.
    EXPECT_EQ(4, edit->GetCursorPosition());
    ASSERT_EQ(E_SUCCESS, edit->SetCursorPosition(3));
    EXPECT_EQ(3, edit->GetCursorPosition());
    // The cursor stands between the "l" and the "o", so the letter goes in there and "helo"
    // becomes "hello". The cursor moves along with it from 3 to 4.
    driver.Type(*edit, String("l"));
    EXPECT_EQ("hello", edit->GetText().ToUtf8());
    EXPECT_EQ(4, edit->GetCursorPosition());
    ASSERT_EQ(E_SUCCESS, edit->SetCursorPosition(0));
    // Position 0 is a valid place to insert: the text lands in front of everything and the cursor
    // ends up just behind it, at 1.
    ASSERT_EQ(E_SUCCESS, edit->InsertTextAtCursorPosition(String(">")));
    EXPECT_EQ(">hello", edit->GetText().ToUtf8());
    EXPECT_EQ(1, edit->GetCursorPosition());
    // ">hello" has six characters, so 7 lies beyond its end. A refused position must leave the
    // cursor where it was, which the check for 1 below confirms.
    EXPECT_EQ(E_OUT_OF_RANGE, edit->SetCursorPosition(7));
    EXPECT_EQ(E_OUT_OF_RANGE, edit->SetCursorPosition(-1));
    EXPECT_EQ(1, edit->GetCursorPosition());
    // Appending goes to the end of the text wherever the cursor is, and takes the cursor there:
    // from 1 to 7, the new length.
    edit->AppendText(String("!"));
    EXPECT_EQ(7, edit->GetCursorPosition());
    edit->Clear();
    EXPECT_EQ(0, edit->GetCursorPosition());
}

TEST_F(ControlsTest, ClearButtonEmptiesTheField) {
    struct Changes : ITextEventListener {
        int n = 0;
        void OnTextValueChanged(const Control&) override { ++n; }
        void OnTextValueChangeCanceled(const Control&) override {}
    } changes;
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 0, 480, 80));
    edit->SetClearButtonEnabled(true);
    edit->AddTextEventListener(changes);
    form->AddControl(*edit);
    driver.Type(*edit, String("typed"));
    // The clear button sits at the right end of the field, and 10 px in from the edge at half
    // height hits it.
    driver.Tap(Point(470, 40));
    EXPECT_TRUE(edit->GetText().IsEmpty());
    // One change for the word typed by the driver as a whole, one for the clearing.
    EXPECT_EQ(2, changes.n);
    frame.Redraw();
}

TEST_F(ControlsTest, TapsOnTheOverlayKeypadTypeAndPerform) {
    struct Keypad : IKeypadEventListener {
        int actions = 0;
        void OnKeypadOpened(Control&) override {}
        void OnKeypadClosed(Control&) override {}
        void OnKeypadActionPerformed(Control&, KeypadAction) override { ++actions; }
    } keypad;
    // The panel reaches down to the bottom of the screen, where the keypad opens over it. Taps on
    // the keys must go to the keypad and not to the control beneath.
    auto* button = new Qel::Ui::Controls::Panel();
    button->Construct(Rectangle(0, 500, 480, 300));
    form->AddControl(*button);
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 0, 480, 80));
    edit->AddKeypadEventListener(keypad);
    form->AddControl(*edit);
    driver.Tap(*edit);
    ASSERT_TRUE(edit->IsKeypadOpen());
    Rectangle pad = edit->GetKeypadBounds();
    // The keypad spans the width of the screen and ends at its bottom edge, 800. The taps below
    // are placed from its top, so they move with it if its height changes.
    ASSERT_EQ(Rectangle(0, 800 - TextEditBase::KEYPAD_HEIGHT, 480, TextEditBase::KEYPAD_HEIGHT), pad);
    // First letter row starts 70 px below the keypad's top; "q" is the first key.
    driver.Tap(Point(20, pad.y + 100));
    driver.Tap(Point(70, pad.y + 100));
    driver.Tap(Point(20, pad.y + 290));    // Del
    driver.Tap(Point(420, pad.y + 290));   // the action key
    // Two letters are typed and the Del key takes the second one back. The action key then adds
    // nothing to the text; it only reports to the listener.
    EXPECT_EQ("q", edit->GetText().ToUtf8());
    EXPECT_EQ(1, keypad.actions);
    // Tapping keys outside the field's own bounds must not take the focus away from it.
    EXPECT_TRUE(edit->HasFocus());
}

// A field that takes numbers only opens the digit keypad, and takes digits only.
TEST_F(ControlsTest, AFieldThatTakesNumbersOnlyOpensTheDigitKeypad) {
    struct Case {
        const char* name;
        EditFieldStyle style;
        unsigned long modes;   // set after construction; 0: as the style sets them
        KeypadLayout layout;
        const char* keys;      // the keypad's texts in the report, in drawing order
    };
    const char* digits = "1 2 3 4 5 6 7 8 9 Del 0 Enter";
    const char* letters = "q w e r t y u i o p a s d f g h j k l z x c v b n m Del Enter";
    // The first three cases show what each style gives by itself. The last two set modes that go
    // against the style, and there the modes decide the keypad.
    const Case cases[] = {
        {"number", EDIT_FIELD_STYLE_NUMBER, 0, KEYPAD_LAYOUT_DIGITS, digits},
        {"masked digits", EDIT_FIELD_STYLE_PASSWORD_NUMBER, 0, KEYPAD_LAYOUT_DIGITS, digits},
        {"normal", EDIT_FIELD_STYLE_NORMAL, 0, KEYPAD_LAYOUT_LETTERS, letters},
        {"normal taking numbers", EDIT_FIELD_STYLE_NORMAL, EDIT_INPUTMODE_NUMERIC, KEYPAD_LAYOUT_DIGITS, digits},
        {"number taking letters too", EDIT_FIELD_STYLE_NUMBER,
         EDIT_INPUTMODE_ALPHA | EDIT_INPUTMODE_NUMERIC | EDIT_INPUTMODE_SYMBOL, KEYPAD_LAYOUT_LETTERS, letters},
    };
    // Each round uses a new field and removes it at the end, so the next one takes the same place
    // and the same name in the report.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = new EditField();
        edit->Construct(Rectangle(0, 0, 480, 80), c.style);
        edit->SetName("IDC_FIELD");
        if (c.modes) edit->SetInputModeCategory(c.modes, true);
        form->AddControl(*edit);
        EXPECT_EQ(c.layout, edit->GetKeypadLayout());
        driver.Tap(*edit);
        ASSERT_TRUE(edit->IsKeypadOpen());
        std::string keys;
        for (const TextFinding& f : driver.TextReport()) {
            // The path pins the texts to this field's keypad, so the field's own text and anything
            // else on the form stay out of the list of keys.
            if (f.path != "Form/EditField:IDC_FIELD/keypad") continue;
            keys += (keys.empty() ? "" : " ") + f.text.ToUtf8();
            EXPECT_TRUE(f.IsReadable()) << f.ToLine();
        }
        EXPECT_EQ(c.keys, keys);
        const bool dumped = driver.DumpTree().find("keypad-open keypad=digits") != std::string::npos;
        // Works in both directions: the tree must name the digit keypad when it is open and must
        // not do so when the letter keypad is.
        EXPECT_EQ(c.layout == KEYPAD_LAYOUT_DIGITS, dumped) << driver.DumpTree();
        if (c.layout == KEYPAD_LAYOUT_DIGITS) {
            // "1", "5", "0" and "9", then Del: a third of the width a key,
            // rows of 62 under the 70-pixel strip.
            Rectangle pad = edit->GetKeypadBounds();
            // With keys 160 wide, x 80, 240 and 400 are the middles of the three columns. The rows
            // start at 70, 132, 194 and 256, so y 162 is in the second: 240 there is "5". The keys
            // hit give "1509", and Del leaves "150".
            for (Point p : {Point(80, pad.y + 100), Point(240, pad.y + 162), Point(240, pad.y + 286),
                            Point(400, pad.y + 224), Point(80, pad.y + 286)})
                driver.Tap(p);
            EXPECT_EQ("150", edit->GetText().ToUtf8());
        }
        // Typing is held to the keys a person has: a text with anything but
        // digits is refused whole on the digit keypad.
        const std::string before = edit->GetText().ToUtf8();
        // The check goes by the layout that is open and not by the style, so the number field that
        // also takes letters accepts the mixed text.
        const bool digitKeys = c.layout == KEYPAD_LAYOUT_DIGITS;
        EXPECT_EQ(digitKeys ? E_INVALID_ARG : E_SUCCESS, driver.Type(*edit, String("12ab34")));
        EXPECT_EQ(before + (digitKeys ? "" : "12ab34"), edit->GetText().ToUtf8());
        // A refusal must not leave the field blocked. For the number case the text goes from "150"
        // through the refused try to "15042"; for the letter cases it goes from nothing to
        // "12ab3442".
        EXPECT_EQ(E_SUCCESS, driver.Type(*edit, String("42")));
        EXPECT_EQ(before + (digitKeys ? "" : "12ab34") + "42", edit->GetText().ToUtf8());
        form->RemoveControl(*edit);
    }
}

TEST_F(ControlsTest, SearchBarSwitchesModesAndShowsItsContent) {
    struct Modes : ISearchBarEventListener {
        std::vector<int> seen;
        void OnSearchBarModeChanged(SearchBar&, SearchBarMode mode) override { seen.push_back(mode); }
    } modes;
    auto* bar = new SearchBar();
    bar->Construct(Rectangle(0, 0, 480, 90));
    bar->AddSearchBarEventListener(modes);
    auto* content = new Panel();
    content->Construct(Rectangle(0, 0, 480, 300));
    content->SetName("results");
    // The content is given to the bar and not added to the form. That it can be found by name
    // afterwards shows that the bar makes it part of the control tree.
    bar->SetContent(content);
    form->AddControl(*bar);
    EXPECT_EQ(content, driver.FindByName("results"));
    driver.Tap(*bar);
    EXPECT_EQ(SEARCH_BAR_MODE_INPUT, bar->GetMode());
    EXPECT_TRUE(bar->IsKeypadOpen());
    // The content was constructed at y 0 but appears at 90: its position counts from the lower
    // edge of the bar, which is 90 high.
    EXPECT_EQ(Rectangle(0, 90, 480, 300), content->GetAbsoluteBounds());
    driver.Type(*bar, String("jazz"));
    EXPECT_EQ("jazz", bar->GetText().ToUtf8());
    driver.Tap(Point(470, 45));   // the cancel button
    // Input mode is 1 and normal mode 0, so tapping the bar and then cancelling gives one change
    // each way. Typing in between causes none.
    EXPECT_EQ((std::vector<int>{1, 0}), modes.seen);
    EXPECT_FALSE(bar->IsKeypadOpen());
}

TEST_F(ControlsTest, TappingALinkInATextBoxReportsIt) {
    struct Links : IUiLinkEventListener {
        std::vector<std::string> seen;
        void OnLinkClicked(const Control&, const String& text, LinkType type, const String& link) override {
            seen.push_back(text.ToUtf8() + " " + std::to_string(type) + " " + link.ToUtf8());
        }
    } links;
    auto* box = new TextBox();
    box->Construct(Rectangle(0, 0, 480, 200), TEXT_BOX_BORDER_NONE);
    box->SetTextSize(30);
    box->SetText("www.example.org is the page");
    // Links are found in the plain text by the kinds in the mask; the text itself carries no
    // markup. The mask may be set after the text.
    box->SetAutoLinkMask(LINK_TYPE_URL | LINK_TYPE_EMAIL);
    box->AddUiLinkEventListener(links);
    form->AddControl(*box);
    driver.Tap(Point(30, 20));    // on the address at the start of the first line
    driver.Tap(Point(400, 20));   // on plain text
    ASSERT_TRUE(box->ClickFirstLink());
    EXPECT_EQ((std::vector<std::string>{"www.example.org 1 http://www.example.org", "www.example.org 1 http://www.example.org"}),
              links.seen);
}

// A box made as tall as GetTextHeight says shows every line of its text; a
// shorter one ends its last line shown in "...".
TEST_F(ControlsTest, ATextBoxAsTallAsItsTextHeightShowsItWhole) {
    auto* box = new TextBox();
    box->Construct(Rectangle(0, 0, 480, 60), TEXT_BOX_BORDER_NONE);
    box->SetTextSize(31);
    box->SetText("The first paragraph runs over more than one line of the box.\n\nA second one.\n\nThe last line.");
    form->AddControl(*box);
    // The height the text needs at the box's width, whatever the box's present height: here the
    // box is only 60 high and the answer is more than twice that.
    int needed = box->GetTextHeight();
    // The first paragraph takes at least two lines; with two blank lines and two more paragraphs
    // that makes six or more, so the height must exceed four times the text size.
    EXPECT_GT(needed, 4 * 31);
    // Takes a new report at each call, so it shows the state for the bounds just set. "none" means
    // that no text of a box was reported, which matches neither expected value.
    auto states = [&] {
        for (const TextFinding& f : driver.TextReport())
            if (f.path.find("TextBox") != std::string::npos) return f.States();
        return std::string("none");
    };
    EXPECT_EQ(states(), "ellipsis");
    box->SetBounds(Rectangle(0, 0, 480, needed));
    EXPECT_EQ(states(), "ok");
    // Twenty pixels are less than one line of this text size, yet the last line no longer fits
    // whole, which is enough for the text to count as cut.
    box->SetBounds(Rectangle(0, 0, 480, needed - 20));
    EXPECT_EQ(states(), "ellipsis");
}

// ---- forms: softkeys, user events, drawing ----------------------------------------

TEST_F(ControlsTest, SoftkeysPerformTheirActionIds) {
    Actions actions;
    auto* f = new Form();
    f->Construct(FORM_STYLE_SOFTKEY_0 | FORM_STYLE_SOFTKEY_1);
    f->SetSoftkeyText(SOFTKEY_0, "Menu");
    f->SetSoftkeyActionId(SOFTKEY_0, 2000);
    // The second softkey gets no text, and still performs its action when tapped.
    f->SetSoftkeyActionId(SOFTKEY_1, 2001);
    f->AddSoftkeyActionListener(SOFTKEY_0, actions);
    f->AddSoftkeyActionListener(SOFTKEY_1, actions);
    frame.AddControl(*f);
    frame.SetCurrentForm(*f);
    // The softkeys are at the bottom of the screen, the first at the left edge and the second at
    // the right. The two taps must report their ids in that order.
    driver.Tap(Point(10, 790));
    driver.Tap(Point(470, 790));
    EXPECT_EQ((std::vector<int>{2000, 2001}), actions.ids);
    // A softkey exists only if the form's style asked for it, so setting its text on a normal form
    // is refused.
    Form plain;
    plain.Construct(FORM_STYLE_NORMAL);
    EXPECT_EQ(E_INVALID_OPERATION, plain.SetSoftkeyText(SOFTKEY_0, "x"));
}

class EventForm : public Form {
public:
    std::vector<long> received;
    int draws = 0;
    // The argument list belongs to the receiver, which deletes it here. It may be null; then only
    // the id is recorded, so an event with one argument adds two numbers and one without adds one.
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        received.push_back(id);
        if (args) received.push_back(args->GetCount());
        delete args;
    }
    result OnDraw() override {
        // Lets a test check that one redraw of the frame calls this exactly once.
        ++draws;
        // Custom drawing through the form's own canvas lands in the frame.
        std::unique_ptr<Qel::Graphics::Canvas> canvas(GetClientAreaCanvasN());
        // The rectangle is relative to the client area, so on a form with an indicator it lands
        // below the indicator bar.
        if (canvas) canvas->FillRectangle(Color::COLOR_RED, Rectangle(0, 0, 10, 10));
        return E_SUCCESS;
    }
};

TEST_F(ControlsTest, UserEventsArriveOnTheLoopAndDieWithTheirControl) {
    auto* f = new EventForm();
    f->Construct(FORM_STYLE_INDICATOR);
    frame.AddControl(*f);
    frame.SetCurrentForm(*f);
    auto* args = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct();
    args->Add(new String("x"));
    // From here on the list belongs to the event: the handler deletes it, so the test must not
    // touch it again.
    ASSERT_EQ(E_SUCCESS, f->SendUserEvent(300, args));
    ASSERT_EQ(E_SUCCESS, f->SendUserEvent(301, nullptr));
    // Sending only queues the event. The handler runs when the loop does, and not inside the call.
    EXPECT_TRUE(f->received.empty());
    loop.RunPending();
    // Event 300 is followed by the count of its one argument; 301 came without a list and stands
    // alone.
    EXPECT_EQ((std::vector<long>{300, 1, 301}), f->received);
    // An event for a form that is gone is dropped with its list.
    auto* late = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    late->Construct();
    late->Add(new String("y"));
    f->SendUserEvent(302, late);
    // The form goes while its event is still queued, so running the loop must not reach it. The
    // pointer is no longer valid after this, which is why no check on it follows.
    frame.RemoveControl(*f);
    loop.RunPending();
}

TEST_F(ControlsTest, OnDrawRunsAfterTheControlsAndDrawsIntoTheScreen) {
    auto* f = new EventForm();
    f->Construct(FORM_STYLE_INDICATOR);
    frame.AddControl(*f);
    frame.SetCurrentForm(*f);
    frame.Redraw();
    EXPECT_EQ(1, f->draws);
    // The square is 10 px on a side and starts right below the indicator: 5 px in is opaque red,
    // while 15 px down is past its lower edge and must not be.
    EXPECT_EQ(0xFFFF0000u, frame.GetScreenCanvas()->GetRawPixel(5, Form::INDICATOR_HEIGHT + 5));
    EXPECT_NE(0xFFFF0000u, frame.GetScreenCanvas()->GetRawPixel(5, Form::INDICATOR_HEIGHT + 15));
}

// ---- date picker and clipboard ----------------------------------------------------

TEST_F(ControlsTest, DatePickerReportsTheChosenDateOrTheCancel) {
    DatesSeen dates;
    DatePicker picker;
    picker.Construct("Birthday");
    picker.AddDateChangeEventListener(dates);
    picker.SetShowState(true);
    // 2023 is not a leap year, so the 29th is refused. The picker stays open, and the valid date
    // that follows can still be chosen.
    EXPECT_EQ(E_INVALID_ARG, picker.ChooseDate(2023, 2, 29));
    ASSERT_EQ(E_SUCCESS, picker.ChooseDate(2024, 2, 29));
    EXPECT_FALSE(frame.IsWindowShown(picker));
    // Choosing a date closed the picker, so it has to be shown again before the back key can
    // cancel it.
    picker.SetShowState(true);
    driver.PressBack();
    EXPECT_EQ((std::vector<std::string>{"2024-2-29", "canceled"}), dates.seen);
}

// A person steps the date with the picker's steps and the side keys, in
// either orientation: the year keeps within the range set, the month and
// the day go round, a day past the month's end becomes its last; the
// picker shows each part readably, and Done reports the date stepped to.
TEST_F(ControlsTest, DatePickerIsSteppedByTouchAndKeysWithinItsYears) {
    // The form has to follow the device in all directions, or turning it would not change the
    // layout and both rounds would test the same one.
    form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    // Each round has its own picker and its own list of dates, so the landscape round starts from
    // the same date as the portrait one.
    for (OrientationStatus turned : {ORIENTATION_STATUS_PORTRAIT, ORIENTATION_STATUS_LANDSCAPE}) {
        SCOPED_TRACE(turned);
        ASSERT_EQ(E_SUCCESS, driver.Rotate(turned));
        DatesSeen dates;
        DatePicker picker;
        picker.Construct("Birthday");
        ASSERT_EQ(E_SUCCESS, picker.SetYearRange(1990, 1992));
        ASSERT_EQ(E_SUCCESS, picker.SetDate(1991, 12, 31));
        picker.AddDateChangeEventListener(dates);
        picker.SetShowState(true);
        picker.Show();
        const Qel::Graphics::Dimension screen = frame.GetScreenSize();
        // The picker must fit on the screen in both orientations, since a step lying outside it
        // could not be touched.
        EXPECT_TRUE(Rectangle(0, 0, screen.width, screen.height).Contains(picker.GetAbsoluteBounds()));
        // The picker gives its parts relative to itself; adding its position on the screen and
        // half the part's size gives the middle of the part. The ASSERT leaves only the lambda, so
        // after a failed tap the test goes on.
        auto tap = [&](const Rectangle& local) {
            const Rectangle at = picker.GetAbsoluteBounds();
            ASSERT_EQ(E_SUCCESS, driver.Tap(Point(at.x + local.x + local.width / 2, at.y + local.y + local.height / 2)));
        };
        auto step = [&](DatePickerPart part, bool up) { tap(picker.GetStepBounds(part, up)); };
        std::vector<std::string> shown;
        auto show = [&] { shown.push_back(std::string(picker.GetDisplayText().ToUtf8())); };
        step(DATE_PICKER_PART_MONTH, true);   // December goes round to January
        show();
        step(DATE_PICKER_PART_MONTH, true);   // the 31st of February is its last day
        show();
        step(DATE_PICKER_PART_YEAR, true);
        step(DATE_PICKER_PART_YEAR, true);    // 1992 is the last year
        show();
        step(DATE_PICKER_PART_DAY, true);     // a leap year's February
        show();
        tap(picker.GetPartBounds(DATE_PICKER_PART_YEAR));   // the keys step the year: no 29th in 1991
        // The first press goes from 1992 to 1991 and turns the 29th into the 28th, the second goes
        // to 1990, and the third has no effect because 1990 is the first year allowed.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(E_SUCCESS, driver.PressKey(KEY_SIDE_DOWN));
        ASSERT_EQ(E_SUCCESS, driver.PressKey(KEY_ENTER));   // then the month
        ASSERT_EQ(E_SUCCESS, driver.PressKey(KEY_SIDE_DOWN));
        show();
        // Wrapping the month leaves the year alone: December 1991 becomes January 1991. A day once
        // shortened is not restored, so the 31st lost in February stays lost and January ends up
        // on the 28th.
        EXPECT_EQ((std::vector<std::string>{"1991-01-31", "1991-02-28", "1992-02-28", "1992-02-29", "1990-01-28"}), shown);
        // What the picker shows, each part where it is, read whole.
        std::map<std::string, std::string> parts;
        for (const TextFinding& f : driver.TextReport()) {
            EXPECT_TRUE(f.IsReadable()) << f.ToLine();
            // Keyed by path, so each part is looked up by where it is and the order of the report
            // does not matter.
            parts[f.path] = f.text.ToUtf8();
        }
        EXPECT_EQ("1990", parts["DatePicker/year"]);
        EXPECT_EQ("01", parts["DatePicker/month"]);
        EXPECT_EQ("28", parts["DatePicker/day"]);
        EXPECT_EQ("+", parts["DatePicker/day:up"]);
        EXPECT_EQ("Done", parts["DatePicker/button:done"]);
        EXPECT_TRUE(dates.seen.empty()) << "steps report nothing before Done";
        // With true this is the Done button. It reports the date once, without leading zeros, and
        // closes the picker.
        tap(picker.GetButtonBounds(true));
        EXPECT_EQ((std::vector<std::string>{"1990-1-28"}), dates.seen);
        EXPECT_FALSE(frame.IsWindowShown(picker));
    }
    // The last round left the screen in landscape; this turns it upright again.
    ASSERT_EQ(E_SUCCESS, driver.Rotate(ORIENTATION_STATUS_PORTRAIT));
}

TEST_F(ControlsTest, DatePickerCurrentDateIsTheDevicesLocalDate) {
    qeltest::ManualClock clock;
    Qel::Base::DateTime utc;
    // Half past eleven at night in UTC is 08:30 the next day in Tokyo, nine hours ahead. A picker
    // that took the UTC date would show the 15th.
    utc.SetValue(2030, 6, 15, 23, 30, 0);
    clock.SetWallTime(utc);
    clock.SetZone("Asia/Tokyo");   // already the 16th there
    DatePicker picker;
    picker.Construct("Today");
    picker.SetCurrentDate();
    EXPECT_EQ(2030, picker.GetYear());
    EXPECT_EQ(6, picker.GetMonth());
    EXPECT_EQ(16, picker.GetDay());
}

// A playing animation whose loop ended (its thread's) is deleted without
// touching that loop.
TEST_F(ControlsTest, AnimationOutlivingItsLoopIsDeletedSafely) {
    auto red = Picture(20, 20, Color::COLOR_RED);
    Qel::Base::Collection::ArrayList frames(Qel::Base::Collection::ElementOwnership::Owned);
    frames.Construct();
    // A long duration, so that the animation is still playing when its loop ends.
    frames.Add(new AnimationFrame(*red, 1000));
    auto animation = std::make_unique<Animation>();
    ASSERT_EQ(E_SUCCESS, animation->Construct(Rectangle(0, 0, 40, 40), frames));
    {
        Qel::Host::EventLoop other;
        other.BindToCurrentThread();
        // Playing ties the animation to the loop bound at this moment. That loop is destroyed at
        // the end of the block, before the animation is.
        ASSERT_EQ(E_SUCCESS, animation->Play());
    }
    // The thread gets the fixture's loop back first, so the deletion that follows runs with a live
    // loop bound that is not the one the animation was started on.
    loop.BindToCurrentThread();
    animation.reset();
}

TEST_F(ControlsTest, ClipboardGivesTheNewestTextFirst) {
    Clipboard* clipboard = Clipboard::GetInstance();
    // The clipboard is one shared instance, so it is cleared both here and at the end, to keep
    // texts from passing between tests.
    clipboard->Clear();
    EXPECT_EQ(nullptr, clipboard->RetrieveLatestItemN(CLIPBOARD_DATA_TYPE_TEXT));
    // The reason for a null result is in the last result, which has to be read before another call
    // can replace it.
    EXPECT_EQ(E_OBJ_NOT_FOUND, GetLastResult());
    for (const char* text : {"first", "ambrel://content?id=7"}) {
        ClipboardItem item;
        ASSERT_EQ(E_SUCCESS, item.Construct(CLIPBOARD_DATA_TYPE_TEXT, String(text)));
        // The item is a local that ends with each round, yet its text can be retrieved afterwards,
        // so the clipboard does not depend on the caller's item.
        clipboard->CopyItem(item);
    }
    ClipboardItem bad;
    // The data has to suit the type: a string is refused for the image type at construction,
    // before anything could reach the clipboard.
    EXPECT_EQ(E_INVALID_ARG, bad.Construct(CLIPBOARD_DATA_TYPE_IMAGE, String("not a picture")));
    std::unique_ptr<Qel::Base::Collection::IList> items(clipboard->RetrieveItemsN(CLIPBOARD_DATA_TYPE_TEXT));
    ASSERT_NE(nullptr, items);
    ASSERT_EQ(2, items->GetCount());
    // Index 0 holds the text copied last, so the list runs from new to old.
    auto* newest = dynamic_cast<ClipboardItem*>(items->GetAt(0));
    EXPECT_EQ("ambrel://content?id=7", static_cast<String*>(newest->GetData())->ToUtf8());
    // Retrieval goes by type: two texts are on the clipboard, but with no image there the result
    // is null and not an empty list.
    EXPECT_EQ(nullptr, clipboard->RetrieveItemsN(CLIPBOARD_DATA_TYPE_IMAGE));
    clipboard->Clear();
}

}  // namespace

// A label drawing nothing of its own: what lies below it shows through.
class EmptyLabel : public Label {
protected:
    // The label still has its background bitmap, so this case shows that having an opaque picture
    // is not enough: the picture must really be painted for the form's background to be covered.
    void PaintSelf(UiPainter&, const Rectangle&) override {}
};

TEST_F(ControlsTest, TheFormBackgroundShowsWhereNoOpaqueLabelPictureCoversIt) {
    const Color green(0, 200, 0, 255);
    const Dimension screen = frame.GetScreenSize();
    struct Case {
        const char* name;
        // A function and not a label, so that each round gets a new control and a case can supply
        // a type of its own.
        std::function<Label*()> make;
        bool greenAtCorner;   // else the picture's red
    } cases[] = {
        {"opaque picture over the form", [] { return new Label(); }, false},
        {"translucent pixel", [] { return new Label(); }, true},
        {"smaller than the form", [] { return new Label(); }, true},
        {"hidden", [] { return new Label(); }, true},
        {"a label drawn otherwise", [] { return new EmptyLabel(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names do more than label the cases: the comparisons below choose the set-up by them,
        // so renaming a case means changing them too.
        const std::string name = c.name;
        auto* form = new Form();
        form->Construct(FORM_STYLE_NORMAL);
        form->SetBackgroundColor(green);
        // Pure red has no green in it, so any green found in a pixel must come from the form's
        // background.
        std::unique_ptr<Bitmap> red = Picture(screen.width, screen.height, Color(255, 0, 0, 255));
        // One half transparent pixel in the corner is enough to need the background beneath it.
        // All other pixels stay opaque.
        if (name == "translucent pixel") red->SetPixel(0, 0, Color(255, 0, 0, 128));
        Label* label = c.make();
        // The smaller label starts at (1, 1) and so leaves the top row and the left column of the
        // form uncovered, including the corner that is checked.
        label->Construct(name == "smaller than the form" ? Rectangle(1, 1, screen.width - 1, screen.height - 1)
                                                         : Rectangle(0, 0, screen.width, screen.height),
                         String());
        label->SetBackgroundBitmap(*red);
        if (name == "hidden") label->SetShowState(false);
        form->AddControl(*label);
        frame.AddControl(*form);
        frame.SetCurrentForm(*form);
        ASSERT_EQ(E_SUCCESS, frame.Redraw());
        Color corner;
        frame.GetScreenCanvas()->GetPixel(Point(0, 0), corner);
        EXPECT_EQ(c.greenAtCorner, corner.GetGreen() > 0);
        // The screen stays opaque even where the picture's pixel had an alpha of 128: it is
        // blended over the background and does not replace it.
        EXPECT_EQ(255, corner.GetAlpha());
        Color middle;
        frame.GetScreenCanvas()->GetPixel(Point(screen.width / 2, screen.height / 2), middle);
        // In the middle, the translucent and the smaller case are covered by red like the opaque
        // one. Green is left only where the label is hidden or paints nothing.
        EXPECT_EQ(c.greenAtCorner && name != "translucent pixel" && name != "smaller than the form", middle.GetGreen() > 0);
        // Takes the form away again, so the next case is drawn on its own.
        frame.RemoveControl(*form);
    }
}

// ---- bar items --------------------------------------------------------------

TEST_F(ControlsTest, ABarItemsIconAtTheSizeItIsDrawnHasThePixelsOfTheIconScaledThere) {
    // A translucent, patterned icon: the copy kept for 13 x 9 is drawn
    // unscaled with the very pixels of the icon scaled to 13 x 9.
    Bitmap icon;
    ASSERT_EQ(E_SUCCESS, icon.Construct(Dimension(6, 5), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) icon.SetPixel(x, y, Color(x * 40, y * 50, 200, (x + y) % 3 == 0 ? 0 : 60 + x * 30));
    FooterItem item;
    ASSERT_EQ(E_SUCCESS, item.Construct(7));
    ASSERT_EQ(E_SUCCESS, item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, &icon));
    // The item's own icon at its natural size. Asking for exactly that size, 6 x 5, must return
    // the same bitmap and make no scaled copy.
    const Bitmap* own = item.GetIcon(BUTTON_ITEM_STATUS_NORMAL);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(own, item.GetIcon(BUTTON_ITEM_STATUS_NORMAL, Dimension(6, 5)));
    const Bitmap* shown = item.GetIcon(BUTTON_ITEM_STATUS_PRESSED, Dimension(13, 9));   // no icon of its own: the normal one
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(Dimension(13, 9), shown->GetSize());
    // The same pointer comes back, so the copy is made once and kept, and the pressed state
    // falling back to the normal icon shares it.
    EXPECT_EQ(shown, item.GetIcon(BUTTON_ITEM_STATUS_NORMAL, Dimension(13, 9)));
    // Draws onto an opaque colour, so the alpha of the icon shows in the result. Both ways cover
    // the same 13 x 9 area at (2, 1), and the canvas is a little larger, so drawing outside that
    // area would be noticed too.
    auto drawn = [](const Bitmap& bitmap, bool scaled) {
        auto canvas = std::make_unique<Qel::Graphics::Canvas>();
        canvas->Construct(Rectangle(0, 0, 16, 12));
        canvas->FillRectangle(Color(30, 90, 150), Rectangle(0, 0, 16, 12));
        if (scaled) canvas->DrawBitmap(Rectangle(2, 1, 13, 9), bitmap);
        else canvas->DrawBitmap(Point(2, 1), bitmap);
        return canvas;
    };
    auto direct = drawn(icon, true), copied = drawn(*shown, false);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            Color a, b;
            ASSERT_EQ(E_SUCCESS, direct->GetPixel(Point(x, y), a));
            ASSERT_EQ(E_SUCCESS, copied->GetPixel(Point(x, y), b));
            // Compares the whole canvas, margins included, and stops at the first pixel that
            // differs, naming its place.
            ASSERT_EQ(a.GetRGB32(), b.GetRGB32()) << x << "," << y;
        }

    // A new icon is the one shown at that size from then on, and a copy of
    // the item shows its own.
    auto red = Picture(6, 5, Color::COLOR_RED);
    // The copy at 13 x 9 was made from the old icon, so setting a new one must put it out of use,
    // or the old pattern would still be shown at that size.
    ASSERT_EQ(E_SUCCESS, item.SetIcon(BUTTON_ITEM_STATUS_NORMAL, red.get()));
    const Bitmap* redShown = item.GetIcon(BUTTON_ITEM_STATUS_NORMAL, Dimension(13, 9));
    ASSERT_NE(nullptr, redShown);
    Color c;
    // The middle pixel of the 13 x 9 copy, well away from edges that scaling might affect.
    ASSERT_EQ(E_SUCCESS, redShown->GetPixel(6, 4, c));
    EXPECT_EQ(Color(Color::COLOR_RED).GetRGB32(), c.GetRGB32());
    FooterItem copy(item);
    const Bitmap* copyShown = copy.GetIcon(BUTTON_ITEM_STATUS_NORMAL, Dimension(13, 9));
    ASSERT_NE(nullptr, copyShown);
    // The copied item has a bitmap of its own at that size, with the same red in it, and does not
    // point into the item it was copied from.
    EXPECT_NE(redShown, copyShown);
    ASSERT_EQ(E_SUCCESS, copyShown->GetPixel(6, 4, c));
    EXPECT_EQ(Color(Color::COLOR_RED).GetRGB32(), c.GetRGB32());
}
