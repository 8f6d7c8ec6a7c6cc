// Popups and message boxes: a popup deleted from inside its own button's
// handler, modal boxes that keep the main loop turning, scripted answers,
// time-outs and context menus.

#include <gtest/gtest.h>

#include <memory>

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/TextFinding.h"
#include "UiTestScreen.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using Qel::Host::EventLoop;

namespace {

// Sends taps, keys, timers and rotations to popups, message boxes and context menus, then checks
// which window is left on top and what a wait returned. The tests share the frame, form, driver
// and loop that UiTestScreen brings into the fixture. The fixture empties the scripted message box
// answers on both sides of each test, because they are static and a leftover one could answer a
// later test's box. Tests that need input during ShowAndWait queue it beforehand with loop.Post or
// a timer, as the call returns only once the box has closed.
class UiLoopTest : public ::testing::Test, protected UiTestScreen {
protected:
    void SetUp() override { MessageBox::ClearScriptedAnswers(); }
    void TearDown() override { MessageBox::ClearScriptedAnswers(); }
};

// A picker popup that closes itself the way pickers do: the button handler
// deletes the popup, and with it the button that is still dispatching.
class SelfClosingPicker : public IActionEventListener {
public:
    // Owned here, and null whenever no popup exists. The handler and the destructor both delete
    // it, so it must be reset after a delete.
    Popup* popup = nullptr;
    // Borrowed: the popup owns the button once it is added. The pointer dangles after the popup is
    // deleted, so it may be read only before the tap.
    Button* ok = nullptr;
    // Stays -1 until the handler has run, so a tap that reached nothing can be told from one that
    // delivered action 42.
    int closedWith = -1;

    void Open() {
        popup = new Popup();
        popup->Construct(true, Dimension(400, 300));
        popup->SetTitleText("Pick");
        ok = new Button();
        ok->Construct(Rectangle(10, 10, 200, 80), "OK");
        ok->SetActionId(42);
        ok->AddActionEventListener(*this);
        popup->AddControl(*ok);
        popup->SetShowState(true);
        popup->Show();
    }
    // The id is stored first, then the delete destroys the button whose event is still being
    // dispatched. After that only members of the picker are touched; neither the control argument
    // nor `ok` may be used any more.
    void OnActionPerformed(const Control&, int actionId) override {
        closedWith = actionId;
        delete popup;
        popup = nullptr;
    }
    // Covers a test that stops before the tap. After a normal run the pointer is null and the
    // delete does nothing.
    ~SelfClosingPicker() override { delete popup; }
};

TEST_F(UiLoopTest, PopupDeletedFromItsOwnButtonHandlerIsSafe) {
    SelfClosingPicker picker;
    picker.Open();
    ASSERT_EQ(picker.popup, frame.GetTopWindow());
    // Tap takes screen coordinates, while the button was placed at (10, 10) inside the popup, so
    // the absolute bounds are needed. They must be read now, as the button is gone after the tap.
    Rectangle button = picker.ok->GetAbsoluteBounds();
    Tap(Point(button.x + 5, button.y + 5));
    EXPECT_EQ(42, picker.closedWith);
    EXPECT_EQ(nullptr, picker.popup);
    EXPECT_EQ(nullptr, frame.GetTopWindow());
    // Work the dispatch left in the loop runs only now, with the popup gone, and the redraw then
    // walks the remaining windows. Anything still holding on to the popup would show in one of
    // these two steps.
    loop.RunPending();
    EXPECT_EQ(E_SUCCESS, frame.Redraw());
}

TEST_F(UiLoopTest, ShownPopupTakesTouchesAwayFromTheForm) {
    auto* formButton = new Button();
    // Fills the whole 480x800 screen, so that every tap of this test lands on the button unless a
    // window takes it first.
    formButton->Construct(Rectangle(0, 0, 480, 800), "under");
    int taps = 0;
    struct Counter : IActionEventListener {
        int& n;
        explicit Counter(int& c) : n(c) {}
        void OnActionPerformed(const Control&, int) override { ++n; }
    } counter(taps);
    formButton->AddActionEventListener(counter);
    form->AddControl(*formButton);
    Popup popup;
    popup.Construct(false, Dimension(200, 200));
    popup.SetShowState(true);
    // The popup is centred, so 200x200 covers x 140 to 340 and y 300 to 500. The tap at (20, 20)
    // is outside it and over the form's button, yet must not get through while the popup is shown.
    Tap(Point(20, 20));
    EXPECT_EQ(0, taps);
    popup.SetShowState(false);
    Tap(Point(20, 20));
    EXPECT_EQ(1, taps);
}

// A shown popup takes every key, though a control of the form below still
// has the focus (a field whose keypad was open); once it goes, the focused
// control hears keys again.
TEST_F(UiLoopTest, AShownPopupTakesTheKeysAwayFromTheFocusedControlBelow) {
    struct Keys : IKeyEventListener {
        int pressed = 0;
        void OnKeyPressed(const Control&, KeyCode) override { ++pressed; }
        void OnKeyReleased(const Control&, KeyCode) override {}
        void OnKeyLongPressed(const Control&, KeyCode) override {}
    } field, window;
    auto* below = new Button();
    below->Construct(Rectangle(0, 0, 200, 80), "field");
    below->AddKeyEventListener(field);
    form->AddControl(*below);
    // Without the focus on the button the first key would miss it anyway, and the zero count below
    // would prove nothing.
    ASSERT_EQ(E_SUCCESS, below->SetFocus());
    Popup popup;
    popup.Construct(false, Dimension(200, 200));
    popup.AddKeyEventListener(window);
    popup.SetShowState(true);
    frame.InjectKey(KEY_BACK);
    EXPECT_EQ(0, field.pressed);
    EXPECT_EQ(1, window.pressed);
    popup.SetShowState(false);
    // The same key again with the popup hidden: the field's count goes from 0 to 1, while the
    // popup's stays at 1.
    frame.InjectKey(KEY_BACK);
    EXPECT_EQ(1, field.pressed);
    EXPECT_EQ(1, window.pressed);
}

TEST_F(UiLoopTest, WindowsFollowARotationOfTheScreen) {
    // Lets the form follow the turn injected below.
    form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    Popup popup;
    popup.Construct(true, Dimension(400, 300));
    popup.SetShowState(true);
    ContextMenu menu;
    menu.Construct(Point(240, 400), CONTEXT_MENU_STYLE_LIST);
    menu.AddItem("Copy", 1);
    menu.SetShowState(true);
    frame.InjectOrientation(ORIENTATION_STATUS_LANDSCAPE);
    // The popup is centred again on the 800x480 screen: (800 - 400) / 2 = 200 and (480 - 300) / 2
    // = 90. The context menu, which was opened at a point of the old layout, is hidden instead.
    EXPECT_EQ(Rectangle(200, 90, 400, 300), popup.GetBounds());
    EXPECT_FALSE(frame.IsWindowShown(menu));
    EXPECT_TRUE(frame.IsWindowShown(popup));
}

TEST_F(UiLoopTest, RemovingControlsFromACallbackDefersTheirDeletion) {
    struct Remover : IActionEventListener {
        Form* form;
        void OnActionPerformed(const Control& source, int) override {
            // The callback hands out a const reference but RemoveControl wants a mutable one. The
            // cast is allowed because the button was created as a non-const object.
            form->RemoveControl(const_cast<Control&>(source));
            // Still whole until the callback has returned.
            EXPECT_EQ(std::string("Button"), source.GetTypeName());
        }
    } remover;
    remover.form = form;
    auto* button = new Button();
    button->Construct(Rectangle(0, 0, 200, 100), "go");
    button->AddActionEventListener(remover);
    form->AddControl(*button);
    // Taken before the tap, since the button cannot be asked afterwards. The token outlives the
    // control and reads false once it has been destroyed, which must have happened by the time Tap
    // returns.
    auto token = button->GetLifeToken();
    Tap(Point(10, 10));
    EXPECT_FALSE(*token);
    EXPECT_EQ(0, form->GetControlCount());
}

// A choice popup with a list: choosing a row removes every control of the
// popup (the list among them) or deletes the popup outright, from inside
// the list's own item callback.
class ChoicePopup : public IListViewItemProvider, public IListViewItemEventListener {
public:
    // Chooses what the item callback does: true deletes the popup with all it holds, false empties
    // and hides it but keeps the object.
    bool deletePopup = false;
    Popup* popup = nullptr;
    int chosen = -1;
    int GetItemCount() override { return 3; }
    ListItemBase* CreateItem(int index, int width) override {
        auto* item = new CustomItem();
        item->Construct(Dimension(width, 80), LIST_ANNEX_STYLE_RADIO);
        item->AddElement(Rectangle(10, 10, 200, 60), 1, "option");
        return item;
    }
    // Deletes the row made in CreateItem and returns true to say so.
    bool DeleteItem(int, ListItemBase* item, int) override {
        delete item;
        return true;
    }
    // Runs while the list is still dispatching. Either branch takes that list away, so the index
    // is saved first and the list argument is left alone.
    void OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) override {
        chosen = index;
        if (deletePopup) {
            delete popup;
            popup = nullptr;
        } else {
            // Takes the list out of the popup, but the popup itself lives on until the destructor.
            // Hiding it as well is what leaves the frame without a top window.
            popup->RemoveAllControls();
            popup->SetShowState(false);
        }
    }
    void OnListViewContextItemStateChanged(ListView&, int, int, ListContextItemStatus) override {}
    void OnListViewItemSwept(ListView&, int, SweepDirection) override {}
    // Returns the list so that the caller can take its life token and choose a row. The popup owns
    // it, so the pointer is good only until a row is chosen.
    ListView* Open() {
        popup = new Popup();
        popup->Construct(true, Dimension(440, 400));
        auto* list = new ListView();
        list->Construct(Rectangle(0, 0, 420, 300));
        list->SetItemProvider(*this);
        list->AddListViewItemEventListener(*this);
        popup->AddControl(*list);
        popup->SetShowState(true);
        popup->Show();
        return list;
    }
    ~ChoicePopup() override { delete popup; }
};

TEST_F(UiLoopTest, ListInsideAPopupSurvivesItsPopupGoingFromItsCallback) {
    for (bool deletePopup : {false, true}) {
        // A new object for each variant: its destructor deletes the popup that the first variant
        // only hid, before the second one opens.
        ChoicePopup choice;
        choice.deletePopup = deletePopup;
        ListView* list = choice.Open();
        auto token = list->GetLifeToken();
        ASSERT_EQ(E_SUCCESS, driver.ChooseListItem(*list, 1));
        EXPECT_EQ(1, choice.chosen);
        EXPECT_FALSE(*token) << deletePopup;
        EXPECT_EQ(nullptr, frame.GetTopWindow());
        EXPECT_EQ(E_SUCCESS, frame.Redraw());
    }
}

// The back handler pops its own form, as many forms do.
TEST_F(UiLoopTest, FormRemovingItselfFromItsBackHandler) {
    struct SelfPopping : Form, IFormBackEventListener {
        Frame* frame = nullptr;
        // `source` is this very form, so the call removes the object whose method is running.
        // Nothing of the form may be used after it.
        void OnFormBackRequested(Form& source) override { frame->RemoveControl(source); }
    };
    auto* top = new SelfPopping();
    top->Construct(FORM_STYLE_FOOTER);
    // Must be set before a back request can arrive, as the handler uses it unchecked.
    top->frame = &frame;
    top->SetFormBackEventListener(top);
    top->GetFooter()->SetBackButton();
    frame.AddControl(*top);
    frame.SetCurrentForm(*top);
    auto token = top->GetLifeToken();
    ASSERT_EQ(E_SUCCESS, driver.TapFooterBackButton());
    EXPECT_FALSE(*token);
    EXPECT_EQ(form, frame.GetCurrentForm());
    // The second round has no footer, so the request comes from the back key rather than the
    // footer's button. Both ways have to survive the form going away.
    auto* again = new SelfPopping();
    again->Construct(FORM_STYLE_NORMAL);
    again->frame = &frame;
    again->SetFormBackEventListener(again);
    frame.AddControl(*again);
    frame.SetCurrentForm(*again);
    driver.PressBack();
    // Only the fixture's own form is left, so neither of the two popped forms lingers in the
    // frame.
    EXPECT_EQ(1, frame.GetControlCount());
    EXPECT_EQ(form, frame.GetCurrentForm());
}

TEST_F(UiLoopTest, ShowAndWaitReturnsTheScriptedAnswer) {
    MessageBox box;
    ASSERT_EQ(E_SUCCESS, box.Construct("Title", "Retry the download?", MSGBOX_STYLE_RETRYCANCEL));
    // The answer is queued before the wait and ends it without any input. The result differs from
    // the initial -1, so it must have been written by ShowAndWait.
    MessageBox::ScriptAnswer(MSGBOX_RESULT_RETRY);
    int modal = -1;
    ASSERT_EQ(E_SUCCESS, box.ShowAndWait(modal));
    EXPECT_EQ(MSGBOX_RESULT_RETRY, modal);
    EXPECT_EQ(nullptr, MessageBox::GetOpenBox());
    EXPECT_EQ(nullptr, frame.GetTopWindow());
}

// A play timer that keeps re-arming itself; on its third tick it answers the
// box that is open, so the answer can only come while timers fire.
TEST_F(UiLoopTest, TimersKeepFiringWhileAMessageBoxWaits) {
    int ticks = 0;
    // A named std::function, so that the lambda can pass itself to AddTimer again. It captures
    // locals by reference, which holds because the third tick does not re-arm and no timer is left
    // when the test ends.
    std::function<void()> tick = [&]() {
        ++ticks;
        if (ticks == 3) {
            EXPECT_NE(nullptr, MessageBox::GetOpenBox());
            MessageBox::AnswerOpenBox(MSGBOX_RESULT_OK);
        } else {
            loop.AddTimer(std::chrono::milliseconds(1), tick);
        }
    };
    loop.AddTimer(std::chrono::milliseconds(1), tick);
    MessageBox box;
    box.Construct("", "Playing", MSGBOX_STYLE_OKCANCEL);
    int modal = -1;
    ASSERT_EQ(E_SUCCESS, box.ShowAndWait(modal));
    EXPECT_EQ(MSGBOX_RESULT_OK, modal);
    EXPECT_EQ(3, ticks);
}

TEST_F(UiLoopTest, MessageBoxButtonsAndBackKeyCloseIt) {
    // The back key counts as Cancel where the box has such a button; a box with OK alone reports
    // CLOSE instead.
    struct Case {
        MessageBoxStyle style;
        const char* press;   // button text, or null for the back key
        int expected;
    } cases[] = {
        {MSGBOX_STYLE_OKCANCEL, "Cancel", MSGBOX_RESULT_CANCEL},
        {MSGBOX_STYLE_YESNO, "No", MSGBOX_RESULT_NO},
        {MSGBOX_STYLE_OKCANCEL, nullptr, MSGBOX_RESULT_CANCEL},
        {MSGBOX_STYLE_OK, nullptr, MSGBOX_RESULT_CLOSE},
    };
    for (const Case& c : cases) {
        MessageBox box;
        box.Construct("", "Question", c.style);
        // Posted before the wait so that it runs inside it: GetOpenBox has a box to return only
        // then.
        loop.Post([&]() {
            if (c.press) EXPECT_EQ(E_SUCCESS, MessageBox::GetOpenBox()->PressButton(c.press));
            else frame.InjectKey(KEY_BACK);
        });
        int modal = -1;
        ASSERT_EQ(E_SUCCESS, box.ShowAndWait(modal));
        EXPECT_EQ(c.expected, modal) << c.style;
    }
}

TEST_F(UiLoopTest, MessageBoxTapOnAButton) {
    MessageBox box;
    box.Construct("", "Sure?", MSGBOX_STYLE_YESNO);
    loop.Post([&]() {
        // The box is as high as its text needs, so the button is found from the box's lower right
        // corner, 30 in and 40 up, and not from fixed screen coordinates.
        Rectangle r = MessageBox::GetOpenBox()->GetAbsoluteBounds();
        // The right-hand button is "No".
        Tap(Point(r.x + r.width - 30, r.y + r.height - 40));
    });
    int modal = -1;
    box.ShowAndWait(modal);
    EXPECT_EQ(MSGBOX_RESULT_NO, modal);
}

// A box is as high as its title, its text with a margin above and below it
// and its buttons need: the text is whole, and neither pressed against the
// box's top nor far above its buttons.
TEST_F(UiLoopTest, MessageBoxFitsItsTextWithAMargin) {
    struct Case {
        const char* title;
        const char* text;
        MessageBoxStyle style;
        int lines;
    } cases[] = {
        {"", "Added.", MSGBOX_STYLE_OK, 1},
        {"", "The play lists are too large to be saved. Remove some tracks and try again.", MSGBOX_STYLE_OK, 3},
        {"Sign in", "Your password was wrong.\nTry again?", MSGBOX_STYLE_YESNO, 2},
        {"", "Saved", MSGBOX_STYLE_NONE, 1},
    };
    int lineHeight = 0;   // the one-line text's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MessageBox box;
        box.Construct(c.title, c.text, c.style);
        Rectangle bounds;
        std::vector<TextFinding> report;
        loop.Post([&]() {
            // Bounds and report have to be taken while the box is on screen. The answer comes
            // last, as it closes the box.
            bounds = MessageBox::GetOpenBox()->GetAbsoluteBounds();
            report = driver.TextReport();
            MessageBox::AnswerOpenBox(MSGBOX_RESULT_CLOSE);
        });
        int modal = -1;
        ASSERT_EQ(E_SUCCESS, box.ShowAndWait(modal));
        const TextFinding* text = nullptr;
        for (const TextFinding& f : report)
            if (f.path == "MessageBox/text") text = &f;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ("ok", text->States()) << text->ToLine();
        // The first case is a single line and sets the measure for the others, so it has to stay
        // first in the table.
        if (!lineHeight) lineHeight = text->box.height;
        ASSERT_GT(lineHeight, 20);
        // The margin over the text, without the 66 taken by a title or the 10 at the top of an
        // untitled box. A text starting 86 below the top of a titled box has 20; one starting 40
        // below the top of an untitled box has 30.
        const int above = text->box.y - bounds.y - (*c.title ? 66 : 10);
        const int buttons = c.style == MSGBOX_STYLE_NONE ? 0 : 90;
        const int below = bounds.y + bounds.height - buttons - (text->box.y + text->box.height);
        EXPECT_GE(above, 20);
        EXPECT_GE(below, 20);
        // With at least 20 on either side, a sum of 60 keeps each margin at 40 or less.
        EXPECT_LE(above + below, 60) << "no room left over";
        EXPECT_EQ(text->box.height, c.lines * lineHeight);
    }
}

// A text taller than the screen scrolls within its area, by a drag along
// it (which presses no button where it ends) or the side keys, to its last
// line: the report finds it readable where it shows, never cut, and
// scrolled (lines of it out of view) at the top and at the end.
TEST_F(UiLoopTest, MessageBoxScrollsATextTallerThanTheScreen) {
    std::string text = "Line 1";
    for (int i = 2; i <= 40; ++i) text += "\nLine " + std::to_string(i);
    MessageBox box;
    box.Construct("Terms", Qel::Base::String(text.c_str()), MSGBOX_STYLE_OKCANCEL);
    std::vector<std::string> states;
    int dragged = 0, afterKeys = 0;
    bool openAfterDrag = false;
    loop.Post([&]() {
        MessageBox& open = *MessageBox::GetOpenBox();
        // Adds one entry for each report that holds the box's text. A report without it adds none,
        // and the comparison with two entries at the end fails.
        auto textState = [&] {
            for (const TextFinding& f : driver.TextReport())
                if (f.path == "MessageBox/text") states.push_back(f.States());
        };
        textState();
        const Rectangle r = open.GetAbsoluteBounds();
        // From the middle of the text down onto the OK button.
        ASSERT_EQ(E_SUCCESS, driver.Drag(Point(r.x + 100, r.y + r.height - 40), Point(r.x + 100, r.y + 200)));
        dragged = open.GetTextScroll();
        // Runs downwards and ends on the button row. The text moves back towards its top, so the
        // scroll falls below `dragged`, and the box must still be open.
        ASSERT_EQ(E_SUCCESS, driver.Drag(Point(r.x + 100, r.y + 300), Point(r.x + 100, r.y + r.height - 40)));
        EXPECT_LT(open.GetTextScroll(), dragged) << "dragged back down";
        openAfterDrag = MessageBox::GetOpenBox() == &open;
        for (int i = 0; i < 20; ++i) driver.PressKey(KEY_SIDE_DOWN);
        afterKeys = open.GetTextScroll();
        textState();
        MessageBox::AnswerOpenBox(MSGBOX_RESULT_OK);
    });
    int modal = -1;
    ASSERT_EQ(E_SUCCESS, box.ShowAndWait(modal));
    EXPECT_EQ(MSGBOX_RESULT_OK, modal);
    EXPECT_GT(dragged, 0);
    EXPECT_TRUE(openAfterDrag) << "a drag ending on a button pressed it";
    EXPECT_GT(afterKeys, dragged) << "the side keys scroll on";
    EXPECT_EQ((std::vector<std::string>{"scrolled", "scrolled"}), states);
}

TEST_F(UiLoopTest, MessageBoxTimesOut) {
    MessageBox box;
    // With no buttons and no input queued, only the time-out given as the last argument can end
    // this wait.
    box.Construct("", "Saved", MSGBOX_STYLE_NONE, 5);
    int modal = -1;
    ASSERT_EQ(E_SUCCESS, box.ShowAndWait(modal));
    EXPECT_EQ(MSGBOX_RESULT_CLOSE, modal);
}

TEST_F(UiLoopTest, ContextMenuChoiceHidesItAndPerformsTheAction) {
    struct Recorder : IActionEventListener {
        int last = -1;
        void OnActionPerformed(const Control&, int id) override { last = id; }
    } recorder;
    ContextMenu menu;
    menu.Construct(Point(240, 300), CONTEXT_MENU_STYLE_LIST);
    menu.AddItem("Copy", 301);
    menu.AddItem("Delete", 302);
    menu.AddActionEventListener(recorder);
    menu.SetShowState(true);
    menu.Show();
    Rectangle r = menu.GetAbsoluteBounds();
    // One item height plus 10 below the menu's top is inside the second row, so the tap has to
    // deliver 302 and not 301.
    Tap(Point(r.x + 10, r.y + ContextMenu::ITEM_HEIGHT + 10));
    EXPECT_EQ(302, recorder.last);
    EXPECT_FALSE(frame.IsWindowShown(menu));
    // The same menu is shown a second time, after a choice has hidden it, to check that a tap
    // outside closes it too.
    menu.SetShowState(true);
    Tap(Point(5, 790));   // outside
    EXPECT_FALSE(frame.IsWindowShown(menu));
}

TEST_F(UiLoopTest, ContextMenuPaintsInItsColours) {
    ContextMenu menu;
    menu.Construct(Point(240, 300), CONTEXT_MENU_STYLE_LIST);
    menu.AddItem("Copy", 301);
    menu.SetColor(Color(0xFF, 0x92, 0x1C));
    menu.SetItemTextColor(Color(0x10, 0x20, 0x30));
    menu.SetShowState(true);
    menu.Show();
    frame.Draw();
    Rectangle r = menu.GetAbsoluteBounds();
    Color corner;
    // Two pixels in from the corner there is background and no item text, so the pixel is exactly
    // the menu's colour. It can be read only after the Draw above.
    frame.GetScreenCanvas()->GetPixel(Point(r.x + 2, r.y + 2), corner);
    EXPECT_EQ(Color(0xFF, 0x92, 0x1C), corner);
    EXPECT_EQ(Color(0x10, 0x20, 0x30), menu.GetItemTextColor());
}

}  // namespace
