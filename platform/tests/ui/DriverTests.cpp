// The test driver and the control channel drive real forms: taps reach
// action listeners with their ids, typing respects limits, the back key
// reaches only forms that listen, forms come from layout resources, and the
// screen dumps as a tree and as a picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "StoredPicture.h"
#include "UiTestScreen.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

// Collects what listeners hear so that a test can compare it afterwards. Actions keep their order
// of arrival, so an expected vector checks sequence as well as content, while back requests and
// text changes are only counted. Cancelled text changes are dropped, so no test here can tell them
// from silence.
struct Recorder : IActionEventListener, IFormBackEventListener, ITextEventListener {
    std::vector<int> actions;
    int backs = 0;
    int textChanges = 0;
    void OnActionPerformed(const Control&, int actionId) override { actions.push_back(actionId); }
    void OnFormBackRequested(Form&) override { ++backs; }
    void OnTextValueChanged(const Control&) override { ++textChanges; }
    void OnTextValueChangeCanceled(const Control&) override {}
};

// Fixture with a form that has an indicator, a header and a footer. Control rectangles are
// relative to the client area below the header, so a test that needs screen points asks for
// GetAbsoluteBounds instead of reusing the numbers it passed to Construct.
class DriverTest : public qeltest::HostRootTest, protected UiTestScreen {
protected:
    DriverTest() : UiTestScreen(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) {}

    // Uses the name as the button's text too, so one button can be found by name or with
    // FindByText. The button is made with new and given to the form; the returned pointer is for
    // further setup and must not be deleted by the test.
    Button* AddButton(const char* name, const Rectangle& r, int actionId) {
        auto* b = new Button();
        b->Construct(r, name);
        b->SetName(name);
        b->SetActionId(actionId);
        b->AddActionEventListener(recorder);
        form->AddControl(*b);
        return b;
    }

    Recorder recorder;
};

// Taps in the opposite order to creation, so the expected 4002, 4001 can only come from the order
// of the taps. The last tap shows that an unknown name is an error and not a silent miss.
TEST_F(DriverTest, TapOnAButtonPerformsItsActionId) {
    AddButton("IDC_OK", Rectangle(20, 20, 200, 80), 4001);
    AddButton("IDC_CANCEL", Rectangle(260, 20, 200, 80), 4002);
    ASSERT_EQ(E_SUCCESS, driver.Tap(String("IDC_CANCEL")));
    ASSERT_EQ(E_SUCCESS, driver.Tap(*driver.FindByText("IDC_OK")));
    EXPECT_EQ((std::vector<int>{4002, 4001}), recorder.actions);
    EXPECT_EQ(E_OBJ_NOT_FOUND, driver.Tap(String("IDC_NONE")));
}

// Two different reasons for no action. For the disabled button only the absence of an action is
// checked; for the covered one the driver itself must refuse the tap.
TEST_F(DriverTest, DisabledOrCoveredButtonsDoNotAct) {
    Button* b = AddButton("IDC_OK", Rectangle(20, 20, 200, 80), 4001);
    b->SetEnabled(false);
    driver.Tap(*b);
    EXPECT_TRUE(recorder.actions.empty());
    b->SetEnabled(true);
    // Added after the button, so it lies on top. Its 480x200 area contains the whole button, which
    // spans 20 to 220 across and 20 to 100 down, leaving no free spot to tap.
    auto* cover = new Label();
    cover->Construct(Rectangle(0, 0, 480, 200), "cover");
    form->AddControl(*cover);
    EXPECT_EQ(E_INVALID_OPERATION, driver.Tap(*b));
    EXPECT_TRUE(recorder.actions.empty());
}

// Injects press and release straight into the frame, because here the two must happen at different
// points.
TEST_F(DriverTest, ReleaseOutsideTheButtonIsNoTap) {
    Button* b = AddButton("IDC_OK", Rectangle(20, 20, 200, 80), 4001);
    Rectangle r = b->GetAbsoluteBounds();
    frame.InjectTouch(TOUCH_PRESSED, Point(r.x + 5, r.y + 5));
    // The button is 200 wide, so x + 300 is 100 pixels past its right edge, while y stays level
    // with it.
    frame.InjectTouch(TOUCH_RELEASED, Point(r.x + 300, r.y + 5));
    EXPECT_TRUE(recorder.actions.empty());
}

TEST_F(DriverTest, TypingIntoAnEditFieldStopsAtTheLimit) {
    auto* edit = new EditField();
    // The last argument is the text limit: five UTF-16 units.
    edit->Construct(Rectangle(10, 10, 460, 80), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 5);
    edit->SetName("IDC_NAME");
    edit->AddTextEventListener(recorder);
    form->AddControl(*edit);
    EXPECT_EQ(E_SUCCESS, driver.Type(String("IDC_NAME"), String("abc")));
    EXPECT_TRUE(edit->IsKeypadOpen());
    EXPECT_TRUE(edit->HasFocus());
    // Three of the five places are taken, so of "defg" only "de" fits. Type keeps the part that
    // fits and still reports the overflow.
    EXPECT_EQ(E_MAX_EXCEEDED, driver.Type(*edit, String("defg")));
    EXPECT_EQ("abcde", edit->GetText().ToUtf8());
    // One change is reported for each Type call and not for each character: five characters went
    // in, but only two calls were made.
    EXPECT_EQ(2, recorder.textChanges);
    // SetText is all or nothing, unlike Type: seven characters against a limit of five change
    // nothing, and the old text stays.
    EXPECT_EQ(E_INVALID_ARG, edit->SetText("toolong"));
    EXPECT_EQ("abcde", edit->GetText().ToUtf8());
    // The back key closes the keypad first and reaches the form only after.
    form->SetFormBackEventListener(&recorder);
    // The listener is already set at this point, so a count of 0 after this press proves that the
    // keypad used up the key.
    driver.PressBack();
    EXPECT_FALSE(edit->IsKeypadOpen());
    EXPECT_EQ(0, recorder.backs);
    driver.PressBack();
    EXPECT_EQ(1, recorder.backs);
}

// A character past U+FFFF (an emoji: two UTF-16 units) is typed and
// deleted whole: at the limit one that does not fit is left out whole, and
// one Del of the keypad takes it whole; no half of it (U+FFFD) is left.
TEST_F(DriverTest, AnEmojiIsTypedAndDeletedWhole) {
    auto* edit = new EditField();
    edit->Construct(Rectangle(10, 10, 460, 80), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 5);
    form->AddControl(*edit);
    // The four UTF-8 bytes of one character. It counts as two units against the field's limit and
    // in GetLength.
    const std::string smile = "\xF0\x9F\x98\x80";
    // Finds the keypad's Del key in the driver's text report and taps the middle of its box. The
    // path must contain "keypad", so that the same text elsewhere on the screen is not taken for
    // the key. With no keypad open it returns E_OBJ_NOT_FOUND, which fails the step.
    auto pressDel = [&] {
        for (const TextFinding& f : driver.TextReport())
            if (f.text == String("Del") && f.path.find("keypad") != std::string::npos)
                return driver.Tap(Point(f.box.x + f.box.width / 2, f.box.y + f.box.height / 2));
        return E_OBJ_NOT_FOUND;
    };
    // The steps share one field and run in order. The Del steps rely on the keypad that the typing
    // steps opened, and the last step starts from the text the one before it left.
    struct Step {
        const char* what;
        std::function<result()> act;
        result expected;
        std::string text;
    } steps[] = {
        {"two emoji into three units of room: one goes", [&] {
             // "ab" leaves three units of the five. The first emoji takes two, and the second
             // would need two where one is left, so it is dropped whole.
             edit->SetText(String("ab"));
             return driver.Type(*edit, String::FromUtf8(smile + smile));
         }, E_MAX_EXCEEDED, "ab" + smile},
        {"one unit of room: none goes", [&] {
             // Four units are used and one is free, so half an emoji would fit. The text must stay
             // as it was.
             edit->SetText(String("abcd"));
             return driver.Type(*edit, String::FromUtf8(smile));
         }, E_MAX_EXCEEDED, "abcd"},
        {"one Del takes it whole", [&] {
             // Five units in all: one for "a" and two for each emoji. One Del must bring the
             // length to three, not four.
             edit->SetText(String::FromUtf8("a" + smile + smile));
             return pressDel();
         }, E_SUCCESS, "a" + smile},
        {"and the next one the next", [&] { return pressDel(); }, E_SUCCESS, "a"},
    };
    for (Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.expected, step.act());
        EXPECT_EQ(step.text, edit->GetText().ToUtf8());
        // The cursor is counted in the same units as the length and must end behind the last
        // character. A cursor left inside a pair would show up here even when the text is right.
        EXPECT_EQ(edit->GetText().GetLength(), edit->GetCursorPosition());
    }
}

// Each key press must give the focused control a pressed and a released event, and no long press.
// The key codes are recorded as plain numbers, so the expected strings depend on the values of the
// KeyCode constants.
TEST_F(DriverTest, KeysReachTheFocusedControlsListenersAndBackStillReachesTheForm) {
    struct Keys : IKeyEventListener {
        std::vector<std::string> seen;
        void OnKeyPressed(const Control&, KeyCode k) override { seen.push_back("pressed " + std::to_string(k)); }
        void OnKeyReleased(const Control&, KeyCode k) override { seen.push_back("released " + std::to_string(k)); }
        void OnKeyLongPressed(const Control&, KeyCode k) override { seen.push_back("long " + std::to_string(k)); }
    } keys;
    Button* b = AddButton("IDC_OK", Rectangle(20, 20, 200, 80), 1);
    b->AddKeyEventListener(keys);
    // Keys go to the control with the focus, so without this the listener on the button would have
    // nothing to hear.
    ASSERT_EQ(E_SUCCESS, b->SetFocus());
    form->SetFormBackEventListener(&recorder);
    driver.PressKey(KEY_SIDE_UP);
    driver.PressKey(KEY_SIDE_DOWN);
    // The back key goes both ways: the button's listener sees it as key 32, and the form's back
    // listener is still called once.
    driver.PressBack();
    EXPECT_EQ((std::vector<std::string>{"pressed 1", "released 1", "pressed 2", "released 2", "pressed 32",
                                        "released 32"}),
              keys.seen);
    EXPECT_EQ(1, recorder.backs);
}

// The first press comes before a listener is set and must leave no trace. After that the hardware
// key and the footer's back button must each count once, which gives 2.
TEST_F(DriverTest, BackReachesOnlyAFormThatListens) {
    driver.PressBack();
    EXPECT_EQ(0, recorder.backs);
    form->SetFormBackEventListener(&recorder);
    form->GetFooter()->SetBackButton();
    driver.PressBack();
    ASSERT_EQ(E_SUCCESS, driver.TapFooterBackButton());
    EXPECT_EQ(2, recorder.backs);
}

TEST_F(DriverTest, HeaderAndFooterItemsPerformTheirIds) {
    FooterItem tab;
    tab.Construct(101);
    tab.SetText("Home");
    FooterItem other;
    other.Construct(102);
    other.SetText("More");
    form->GetFooter()->SetStyle(FOOTER_STYLE_TAB);
    form->GetFooter()->AddItem(tab);
    form->GetFooter()->AddItem(other);
    form->GetFooter()->AddActionEventListener(recorder);
    // Item 0 is disabled, so the tap on it below must neither report 101 nor select it. The
    // expected list therefore starts with 102.
    form->GetFooter()->SetItemEnabled(0, false);
    ButtonItem right;
    right.Construct(BUTTON_ITEM_STYLE_TEXT, 77);
    form->GetHeader()->SetButton(BUTTON_POSITION_RIGHT, right);
    form->GetHeader()->AddActionEventListener(recorder);
    driver.TapFooterItem(0);
    driver.TapFooterItem(1);
    // The header button is no control of its own to tap by name, so its screen rectangle is asked
    // for and a point 10 pixels inside it is tapped.
    Rectangle b = form->GetHeader()->GetButtonScreenBounds(BUTTON_POSITION_RIGHT);
    driver.Tap(Point(b.x + 10, b.y + 10));
    EXPECT_EQ((std::vector<int>{102, 77}), recorder.actions);
    // Tapping an enabled tab also selects it, so the index moves to 1 along with the action.
    EXPECT_EQ(1, form->GetFooter()->GetSelectedItemIndex());
}

// The button starts at 900 in a panel 300 tall, so it is out of sight until the panel scrolls. The
// test asks only that the panel moved and the action arrived, not for an exact scroll position.
TEST_F(DriverTest, ScrollPanelBringsAChildIntoViewBeforeTheTap) {
    auto* panel = new ScrollPanel();
    panel->Construct(Rectangle(0, 0, 480, 300));
    form->AddControl(*panel);
    auto* b = new Button();
    b->Construct(Rectangle(0, 900, 200, 80), "far");
    b->SetActionId(9);
    b->AddActionEventListener(recorder);
    panel->AddControl(*b);
    ASSERT_EQ(E_SUCCESS, driver.Tap(*b));
    EXPECT_EQ((std::vector<int>{9}), recorder.actions);
    EXPECT_GT(panel->GetScrollPosition(), 0);
}

// Press and release both fall inside the area the button had at the start, so only the panel
// taking over the gesture keeps the action from firing.
TEST_F(DriverTest, DragThatStartsOnAButtonScrollsThePanelInstead) {
    auto* panel = new ScrollPanel();
    panel->Construct(Rectangle(0, 0, 480, 300));
    form->AddControl(*panel);
    auto* b = new Button();
    b->Construct(Rectangle(0, 0, 480, 200), "drag me");
    b->SetActionId(5);
    b->AddActionEventListener(recorder);
    panel->AddControl(*b);
    auto* tail = new Label();
    // Makes the content 800 tall in a panel of 300. That leaves 500 pixels to scroll, so the drag
    // of 100 is not cut short at the end.
    tail->Construct(Rectangle(0, 200, 480, 600), "tail");
    panel->AddControl(*tail);
    Rectangle r = b->GetAbsoluteBounds();
    // The finger moves from 150 to 50 below the button's top, 100 pixels up, and the content must
    // follow one to one to a scroll position of 100.
    driver.Drag(Point(r.x + 100, r.y + 150), Point(r.x + 100, r.y + 50));
    EXPECT_TRUE(recorder.actions.empty());
    EXPECT_EQ(100, panel->GetScrollPosition());
}

// The press is made at a screen point, but the listener must get it relative to its own control:
// (r.x + 10, r.y + 20) arrives as 10,20. A still finger must add no moved event.
TEST_F(DriverTest, TouchListenersGetLocalPositionsAndLongPresses) {
    struct Touches : ITouchEventListener {
        std::vector<std::string> seen;
        void Add(const char* what, const Point& p) { seen.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y)); }
        void OnTouchPressed(const Control&, const Point& p, const TouchEventInfo&) override { Add("pressed", p); }
        void OnTouchLongPressed(const Control&, const Point& p, const TouchEventInfo&) override { Add("long", p); }
        void OnTouchReleased(const Control&, const Point& p, const TouchEventInfo&) override { Add("released", p); }
        void OnTouchMoved(const Control&, const Point& p, const TouchEventInfo&) override { Add("moved", p); }
    } touches;
    auto* label = new Label();
    label->Construct(Rectangle(100, 100, 200, 100), "touch");
    label->AddTouchEventListener(touches);
    form->AddControl(*label);
    Rectangle r = label->GetAbsoluteBounds();
    driver.LongPress(Point(r.x + 10, r.y + 20));
    EXPECT_EQ((std::vector<std::string>{"pressed 10,20", "long 10,20", "released 10,20"}), touches.seen);
}

TEST_F(DriverTest, KeypadOpeningInsideAScrollPanelKeepsTheFieldInView) {
    // Writes all overlay events into one list, so that their order can be checked as well as their
    // number.
    struct Overlay : IScrollPanelEventListener {
        std::vector<std::string> seen;
        void OnOverlayControlCreated(const Control&) override { seen.push_back("created"); }
        void OnOverlayControlOpened(const Control&) override { seen.push_back("opened"); }
        void OnOverlayControlClosed(const Control&) override { seen.push_back("closed"); }
        void OnOtherControlSelected(const Control&) override { seen.push_back("other"); }
    } overlay;
    auto* panel = new ScrollPanel();
    panel->Construct(Rectangle(0, 0, 480, form->GetClientAreaBounds().height));
    panel->AddScrollPanelEventListener(overlay);
    form->AddControl(*panel);
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 500, 480, 80));
    panel->AddControl(*edit);
    auto* spacer = new Label();
    // Gives the panel content below the field, up to 980, so that there is room to scroll the
    // field up above the keypad.
    spacer->Construct(Rectangle(0, 580, 480, 400), "");
    panel->AddControl(*spacer);
    driver.Type(*edit, String("x"));
    Rectangle field = edit->GetAbsoluteBounds();
    // Both rectangles are in screen coordinates. The field's lower edge may touch the keypad's top
    // but not go below it.
    EXPECT_LE(field.y + field.height, edit->GetKeypadBounds().y);
    ASSERT_EQ(E_SUCCESS, panel->CloseOverlayWindow());
    EXPECT_FALSE(edit->IsKeypadOpen());
    // Touching another control closes the keypad too.
    edit->ShowKeypad();
    driver.Tap(Point(240, 200));
    EXPECT_FALSE(edit->IsKeypadOpen());
    // One list for both rounds. Closing through the panel gives only "closed"; closing by touching
    // elsewhere reports "other" first and "closed" after it. Each opening is announced as
    // "created" and then "opened".
    EXPECT_EQ((std::vector<std::string>{"created", "opened", "closed", "created", "opened", "other", "closed"}),
              overlay.seen);
}

// A panel taller than the form, scrolled to keep a field above its keypad,
// goes back where the keypad found it however the keypad closes; a panel
// the user scrolled while typing stays where it was taken (within its
// content).
TEST_F(DriverTest, APanelScrolledForTheKeypadGoesBackWhenTheKeypadCloses) {
    auto* panel = new ScrollPanel();
    panel->Construct(Rectangle(0, 0, 480, form->GetClientAreaBounds().height));
    form->AddControl(*panel);
    Button* other = new Button();
    other->Construct(Rectangle(0, 200, 480, 80), "other");
    panel->AddControl(*other);
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 400, 480, 100));
    panel->AddControl(*edit);
    auto* spacer = new Label();
    // Brings the content to 1200, so the keypad can push the field up and the user's drag can
    // still go further without reaching the end.
    spacer->Construct(Rectangle(0, 500, 480, 700), "");
    panel->AddControl(*spacer);
    FooterItem done;
    done.Construct(101);
    done.SetText("Done");
    form->GetFooter()->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    form->GetFooter()->AddItem(done);
    // Each row is one way for the keypad to close. All rows run against the same panel and field,
    // so each must leave the keypad closed for the next one.
    const struct {
        const char* how;
        int from;   // the panel's scroll before typing
        std::function<void()> close;
        bool dragged;
    } cases[] = {
        {"overlay closed", 0, [&] { panel->CloseOverlayWindow(); }, false},
        {"back key", 0, [&] { driver.PressBack(); }, false},
        {"another control tapped", 0, [&] { driver.Tap(*other); }, false},
        {"a footer item under the keypad", 0, [&] { ASSERT_EQ(E_SUCCESS, driver.TapFooterItem(0)); }, false},
        {"from a scrolled panel", 60, [&] { panel->CloseOverlayWindow(); }, false},
        {"dragged while open", 0,
         [&] {
             // The bounds are read when the case runs, because the field has been moved by the
             // opening keypad. The drag starts at its middle and goes 40 pixels up.
             Rectangle shown = edit->GetAbsoluteBounds();
             driver.Drag(Point(240, shown.y + 50), Point(240, shown.y + 10));
             panel->CloseOverlayWindow();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Undoes whatever the previous case left, above all the dragged one, and the check after
        // it makes sure the position was not clamped.
        panel->SetScrollPosition(c.from);
        ASSERT_EQ(c.from, panel->GetScrollPosition());
        ASSERT_EQ(E_SUCCESS, driver.Type(*edit, String("x")));
        ASSERT_TRUE(edit->IsKeypadOpen());
        int typing = panel->GetScrollPosition();
        // If the keypad did not move the panel, going back would prove nothing, so a case without
        // scrolling fails here.
        ASSERT_GT(typing, c.from);
        c.close();
        ASSERT_FALSE(edit->IsKeypadOpen());
        // After a drag the panel stays at the typing position plus the 40 pixels dragged. In the
        // other cases it returns to the case's own start, 0 or 60.
        if (c.dragged) EXPECT_EQ(typing + 40, panel->GetScrollPosition());
        else EXPECT_EQ(c.from, panel->GetScrollPosition());
    }
}

// First a form that follows the device, then the same form fixed to portrait. The listener stores
// the status as a number: 2 for landscape and 1 for portrait.
TEST_F(DriverTest, OrientationChangesReachFormsThatFollowIt) {
    struct Listener : IOrientationEventListener {
        std::vector<int> seen;
        void OnOrientationChanged(const Control&, OrientationStatus s) override { seen.push_back(s); }
    } listener;
    form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    form->AddOrientationEventListener(listener);
    driver.Rotate(ORIENTATION_STATUS_LANDSCAPE);
    EXPECT_EQ(800, form->GetWidth());
    // The frame must turn with the form: the 480x800 screen becomes 800 wide.
    EXPECT_EQ(800, frame.GetScreenSize().width);
    driver.Rotate(ORIENTATION_STATUS_PORTRAIT);
    EXPECT_EQ((std::vector<int>{2, 1}), listener.seen);
    form->SetOrientation(ORIENTATION_PORTRAIT);
    driver.Rotate(ORIENTATION_STATUS_LANDSCAPE);
    // Once fixed to portrait, the form keeps its width of 480 and its listener hears nothing more,
    // so the list stays at two entries.
    EXPECT_EQ(480, form->GetWidth());
    EXPECT_EQ(2u, listener.seen.size());
}

// The whole tree is printed when a check fails, since a missing substring alone would not show
// what changed in the format.
TEST_F(DriverTest, DumpShowsTheTreeWithTextsAndState) {
    form->GetHeader()->SetTitleText("Inbox");
    AddButton("IDC_OK", Rectangle(20, 20, 200, 80), 4001)->SetEnabled(false);
    std::string tree = driver.DumpTree();
    EXPECT_NE(std::string::npos, tree.find("Form [0,0 480x800] current")) << tree;
    EXPECT_NE(std::string::npos, tree.find("Header [0,38 480x111] \"Inbox\"")) << tree;
    // The dump gives screen positions. The header starts at 38 and is 111 tall, so the client area
    // begins at 149 and the button placed at y 20 is shown at 169.
    EXPECT_NE(std::string::npos, tree.find("Button name=IDC_OK [20,169 200x80] \"IDC_OK\" disabled action=4001")) << tree;
}

// Replies are text: "ok", "ok" with a value, or "error" with a reason. The button and the back
// listener check that the commands really acted and did not merely answer.
TEST_F(DriverTest, ControlChannelCommandsDriveTheScreen) {
    AddButton("IDC_OK", Rectangle(20, 20, 200, 80), 4001);
    form->SetFormBackEventListener(&recorder);
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui tap IDC_OK"));
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui back"));
    EXPECT_EQ("error no control IDC_NOPE", Qel::Host::ControlChannel::Dispatch("ui tap IDC_NOPE"));
    EXPECT_EQ("ok IDC_OK", Qel::Host::ControlChannel::Dispatch("ui text IDC_OK"));
    std::string dump = Qel::Host::ControlChannel::Dispatch("ui dump");
    EXPECT_EQ(0u, dump.find("ok Frame 480x800"));
    // The reply to a dump must stay on one line, however many controls the tree has.
    EXPECT_EQ(std::string::npos, dump.find('\n'));
    std::string png = HostPath("shot.png");
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui png " + png));
    EXPECT_TRUE(std::ifstream(png).good());
    EXPECT_EQ((std::vector<int>{4001}), recorder.actions);
    EXPECT_EQ(1, recorder.backs);
}

TEST_F(DriverTest, ControlChannelAnswersAMessageBox) {
    // Posted before the box is shown, because ShowAndWait does not return until there is an
    // answer. The posted call runs while the box is waiting.
    loop.Post([]() { EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui answer Retry")); });
    MessageBox box;
    box.Construct("", "Network error", MSGBOX_STYLE_RETRYCANCEL);
    // Starts at a value that is not the expected result, so a box that never writes its answer is
    // noticed.
    int modal = -1;
    box.ShowAndWait(modal);
    EXPECT_EQ(MSGBOX_RESULT_RETRY, modal);
}

// ---- layouts ------------------------------------------------------------

class LayoutTest : public DriverTest {};

// Checks each kind of element by its type as well as its values: the dynamic_cast gives null when
// the layout built another class under that name.
TEST_F(LayoutTest, FormFromALayoutResourceHasItsNamedControls) {
    WriteFile("Res/layout/IDF_SAMPLE.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<form style="0x3002" title="Sample">
  <header style="0" title="Detail"/>
  <footer style="0" back="true"/>
  <label name="IDC_LBADDRESS" x="0" y="0" width="480" height="80" text="Main street 1" textSize="28" align="center" color="#202020"/>
  <scrollpanel name="IDC_SCROLLPANEL_LOC" x="0" y="80" width="480" height="400">
    <label name="IDC_LBDOWNFAILED" x="0" y="0" width="480" height="300" text="&#xC9;t&#xE9;"/>
    <button name="IDC_BTNFIT" x="10" y="310" width="200" height="80" text="Fit" actionId="4100"/>
  </scrollpanel>
  <editfield name="IDC_EMAIL" x="0" y="490" width="480" height="80" style="4" limit="64" guide="E-mail"/>
  <listview name="IDC_LISTITEMS" x="0" y="580" width="480" height="100" emptyText="No items"/>
</form>)");
    auto* f = new Form();
    ASSERT_EQ(E_SUCCESS, f->Construct(String("IDF_SAMPLE")));
    frame.AddControl(*f);
    frame.SetCurrentForm(*f);
    EXPECT_EQ(0x3002u, f->GetFormStyle());
    EXPECT_EQ("Detail", f->GetHeader()->GetTitleText().ToUtf8());
    EXPECT_TRUE(f->GetFooter()->IsBackButtonSet());
    auto* address = dynamic_cast<Label*>(f->GetControl(String("IDC_LBADDRESS")));
    ASSERT_NE(nullptr, address);
    EXPECT_EQ("Main street 1", address->GetText().ToUtf8());
    EXPECT_EQ(ALIGNMENT_CENTER, address->GetTextHorizontalAlignment());
    // Without the second argument only direct children are searched. This button sits inside the
    // scroll panel, so it is found only by the deep search below.
    EXPECT_EQ(nullptr, f->GetControl(String("IDC_BTNFIT")));
    auto* fit = dynamic_cast<Button*>(f->GetControl(String("IDC_BTNFIT"), true));
    ASSERT_NE(nullptr, fit);
    EXPECT_EQ(4100, fit->GetActionId());
    // The character references in the XML must come out as real characters: each accented letter
    // is two bytes in UTF-8, around a plain "t".
    EXPECT_EQ("\xC3\x89t\xC3\xA9", dynamic_cast<Label*>(f->GetControl(String("IDC_LBDOWNFAILED"), true))->GetText().ToUtf8());
    auto* email = dynamic_cast<EditField*>(f->GetControl(String("IDC_EMAIL")));
    ASSERT_NE(nullptr, email);
    EXPECT_EQ(EDIT_FIELD_STYLE_EMAIL, email->GetStyle());
    EXPECT_EQ(64, email->GetTextLimitLength());
    EXPECT_NE(nullptr, dynamic_cast<ListView*>(f->GetControl(String("IDC_LISTITEMS"))));
}

// Four cases of a text attribute: "@" with a known id takes the table's text, "@@" stands for a
// literal "@" so "@@home" becomes "@home", and an unknown id gives an empty text without failing
// the whole layout.
TEST_F(LayoutTest, TextsComeFromTheStringTableWhenNamedById) {
    WriteFile("Res/strings.ini", "IDS_COMMON_SAVE=Save\nIDS_NO_CONTENT=No content yet\n");
    WriteFile("Res/IDF_STRINGS.xml", R"(<form style="0">
  <button name="IDC_SAVE" width="200" height="80" text="@IDS_COMMON_SAVE" actionId="1"/>
  <label name="IDC_LBNOCTNT" width="480" height="80" text="@IDS_NO_CONTENT"/>
  <label name="IDC_AT" width="480" height="80" text="@@home"/>
  <label name="IDC_MISSING" width="480" height="80" text="@IDS_NOT_THERE"/>
</form>)");
    // A local form will do, as it is never given to the frame. The tests that show a form create
    // it with new.
    Form f;
    ASSERT_EQ(E_SUCCESS, f.Construct(String("IDF_STRINGS")));
    EXPECT_EQ("Save", dynamic_cast<Button*>(f.GetControl(String("IDC_SAVE")))->GetText().ToUtf8());
    EXPECT_EQ("No content yet", dynamic_cast<Label*>(f.GetControl(String("IDC_LBNOCTNT")))->GetText().ToUtf8());
    EXPECT_EQ("@home", dynamic_cast<Label*>(f.GetControl(String("IDC_AT")))->GetText().ToUtf8());
    EXPECT_TRUE(dynamic_cast<Label*>(f.GetControl(String("IDC_MISSING")))->GetText().IsEmpty());
}

TEST_F(LayoutTest, PicturesComeFromTheResourceFolder) {
    Qel::Graphics::Bitmap red;
    red.Construct(Dimension(8, 8), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) red.SetPixel(x, y, Color::COLOR_RED);
    Qel::Media::Image codec;
    codec.Construct();
    // The encoder hands over a new buffer that the caller owns, so the smart pointer frees it even
    // if a check ends the test early.
    std::unique_ptr<Qel::Base::ByteBuffer> png(codec.EncodeToBufferN(red, Qel::Media::IMG_FORMAT_PNG));
    ASSERT_NE(nullptr, png);
    WriteFile("Res/red.png", std::string(reinterpret_cast<const char*>(png->GetPointer()), png->GetLimit()));
    WriteFile("Res/IDF_PICTURE.xml", R"(<form style="0">
  <label name="IDC_LBIMAGE" x="100" y="100" width="80" height="80" bitmap="red.png"/>
</form>)");
    auto* f = new Form();
    ASSERT_EQ(E_SUCCESS, f->Construct(String("IDF_PICTURE")));
    frame.AddControl(*f);
    frame.SetCurrentForm(*f);
    // The canvas holds only what was last drawn, so the new form must be painted before a pixel is
    // read.
    frame.Redraw();
    // The label spans 100 to 180 both ways, so (140, 140) is its centre. The raw value is opaque
    // red: full alpha, full red, no green or blue.
    EXPECT_EQ(0xFFFF0000u, frame.GetScreenCanvas()->GetRawPixel(140, 140));
}

TEST_F(LayoutTest, BadLayoutsAreRefusedAndLeaveNoControls) {
    // Each case pairs a form id with the file to write for it and the error expected. Where no
    // file is written, the error must come from the id alone.
    struct Case {
        const char* id;
        const char* content;   // null: no file
        result expected;
    } cases[] = {
        {"IDF_MISSING", nullptr, E_FILE_NOT_FOUND},
        {"../IDF_ESCAPE", nullptr, E_INVALID_ARG},
        {"IDF_BROKEN", "<form style=\"0\"><label", E_INVALID_FORMAT},
        {"IDF_NOTFORM", "<panel/>", E_INVALID_FORMAT},
        {"IDF_UNKNOWN", "<form><label name=\"a\" width=\"10\" height=\"10\"/><widget name=\"b\"/></form>", E_INVALID_FORMAT},
        {"IDF_BADNUMBER", "<form><label name=\"a\" width=\"ten\" height=\"10\"/></form>", E_INVALID_FORMAT},
        {"IDF_BADSTYLE", "<form style=\"x\"/>", E_INVALID_FORMAT},
    };
    for (const Case& c : cases) {
        // The id with "../" is refused as a bad argument and not as a missing file, so the id is
        // checked before a file is looked for.
        if (c.content) WriteFile(std::string("Res/") + c.id + ".xml", c.content);
        Form f;
        EXPECT_EQ(c.expected, f.Construct(String(c.id))) << c.id;
        // Some layouts contain a valid label before the faulty element. The form must still be
        // empty, so controls already built have to be taken out when a later one fails.
        EXPECT_EQ(0, f.GetControlCount()) << c.id;
    }
}

// ---- the picture ----------------------------------------------------------

class RowProvider : public IListViewItemProvider {
public:
    int GetItemCount() override { return 20; }
    // Builds a row 96 tall with two texts, one from 8 to 58 and one from 58 to 88. Every third
    // row, starting with 0, gets the mark style, so row 3 can show a check while rows 4 and 5 are
    // plain.
    ListItemBase* CreateItem(int index, int width) override {
        auto* item = new CustomItem();
        item->Construct(Dimension(width, 96), index % 3 == 0 ? LIST_ANNEX_STYLE_MARK : LIST_ANNEX_STYLE_NORMAL);
        std::string text = "Item number " + std::to_string(index);
        item->AddElement(Rectangle(20, 8, 380, 50), 1, String(text.c_str()), 32, Color::COLOR_BLACK, Color::COLOR_WHITE,
                         Color::COLOR_BLACK);
        item->AddElement(Rectangle(20, 58, 380, 30), 2, String("second line"), 22, Color(0x70, 0x70, 0x70),
                         Color::COLOR_WHITE, Color::COLOR_BLACK);
        return item;
    }
    // The counterpart of CreateItem: the row was made there with new, so it is deleted here.
    bool DeleteItem(int, ListItemBase* item, int) override {
        delete item;
        return true;
    }
};

// Compares the rendered form pixel by picture with a stored one, so changes to texts, sizes,
// colours or the row layout in RowProvider also need a new stored picture.
TEST_F(DriverTest, PngOfALabelAndAListMatchesTheStoredPicture) {
    form->GetHeader()->SetTitleText("Messages");
    form->GetHeader()->SetDescriptionText("20 items");
    auto* label = new Label();
    label->Construct(Rectangle(0, 0, 480, 70), "Today");
    label->SetTextConfig(30, LABEL_TEXT_STYLE_BOLD);
    label->SetBackgroundColor(Color(0xE8, 0xEC, 0xF2));
    form->AddControl(*label);
    RowProvider provider;
    auto* list = new ListView();
    // Takes the client area that is left below the 70 pixel label, so the two controls do not
    // overlap.
    list->Construct(Rectangle(0, 70, 480, form->GetClientAreaBounds().height - 70));
    list->SetItemProvider(provider);
    // Row 3 is one of the rows with the mark style (3 % 3 == 0), so its check is visible in the
    // picture.
    list->SetItemChecked(3, true);
    form->AddControl(*list);
    FooterItem item;
    item.Construct(101);
    item.SetText("Compose");
    form->GetFooter()->AddItem(item);

    std::string shot = HostPath("form.png");
    ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
    UiTest::ExpectMatchesStoredPicture(shot, "label_and_list.png");
}

// ---- the application's frame ------------------------------------------

TEST_F(DriverTest, ApplicationsGetAFrameFromTheToolkit) {
    ASSERT_NE(nullptr, Qel::App::AppFrame::GetFrameFactory());
    // The getter returns a function, and the second pair of parentheses calls it. The frame made
    // this way must be released through the matching deleter and not with a plain delete.
    Frame* made = Qel::App::AppFrame::GetFrameFactory()();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, Frame::GetActiveFrame());
    EXPECT_EQ(480, made->GetScreenSize().width);
    Qel::App::AppFrame::GetFrameDeleter()(made);
    // Deleting the second frame must make the fixture's own frame active again, or code that asks
    // for the active frame would be left without it.
    EXPECT_EQ(&frame, Frame::GetActiveFrame());
}

}  // namespace

namespace {

// Children of a form built with layouts follow the layout of the screen's
// orientation; the layout the form hands out changes the form's own.
TEST_F(DriverTest, RelativeLayoutsPlaceChildrenPerOrientation) {
    Qel::Ui::RelativeLayout portrait, landscape;
    portrait.Construct();
    landscape.Construct();
    auto* f = new Form();
    ASSERT_EQ(E_SUCCESS, f->Construct(portrait, landscape, FORM_STYLE_INDICATOR | FORM_STYLE_HEADER));
    f->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    auto* title = new Label();
    title->Construct(Rectangle(0, 0, 100, 60), "Title");
    auto* body = new Label();
    body->Construct(Rectangle(0, 0, 300, 100), "Body");
    auto* ok = new Button();
    ok->Construct(Rectangle(0, 0, 200, 80), "OK");
    ok->SetActionId(1);
    ok->AddActionEventListener(recorder);
    f->AddControl(*title);
    f->AddControl(*body);
    f->AddControl(*ok);
    // These rules are set after the form was constructed with the layout and still take effect, so
    // the form does not work from a copy frozen at construction.
    portrait.SetHorizontalFitPolicy(*title, Qel::Ui::FIT_POLICY_PARENT);
    portrait.SetMargin(*title, 10, 10, 5, 0);
    portrait.SetRelation(*body, title, Qel::Ui::RECT_EDGE_RELATION_TOP_TO_BOTTOM);
    // A null partner means the parent: the body's right edge is tied to the form's client area,
    // while its top hangs on the title's bottom.
    portrait.SetRelation(*body, nullptr, Qel::Ui::RECT_EDGE_RELATION_RIGHT_TO_RIGHT);
    portrait.SetCenterAligned(*ok, Qel::Ui::CENTER_TO_HORIZONTAL);
    portrait.SetRelation(*ok, nullptr, Qel::Ui::RECT_EDGE_RELATION_BOTTOM_TO_BOTTOM);
    // The caller owns the object it gets, but rules set through it must reach the form's landscape
    // layout. The landscape check below depends on this, as no rules are set on the local
    // landscape object.
    std::unique_ptr<Qel::Ui::RelativeLayout> handed(f->GetLandscapeLayoutN());
    ASSERT_NE(nullptr, handed);
    handed->SetRelation(*ok, nullptr, Qel::Ui::RECT_EDGE_RELATION_RIGHT_TO_RIGHT);
    handed->SetRelation(*ok, nullptr, Qel::Ui::RECT_EDGE_RELATION_BOTTOM_TO_BOTTOM);
    frame.AddControl(*f);
    frame.SetCurrentForm(*f);
    // The tap shows that the button reacts where the layout put it, not at the 0,0 given to
    // Construct.
    ASSERT_EQ(E_SUCCESS, driver.Tap(*ok));
    int clientHeight = f->GetClientAreaBounds().height;
    // Margins apply to the edges that are tied or fitted.
    EXPECT_EQ(Rectangle(10, 0, 460, 60), title->GetBounds());
    // The right edge at 480 and a width of 300 give x = 180, and the title's bottom gives y = 60.
    EXPECT_EQ(Rectangle(180, 60, 300, 100), body->GetBounds());
    // Centred across: (480 - 200) / 2 = 140. Tied to the bottom, it ends exactly at the client
    // height.
    EXPECT_EQ(Rectangle(140, clientHeight - 80, 200, 80), ok->GetBounds());
    driver.Rotate(ORIENTATION_STATUS_LANDSCAPE);
    ASSERT_EQ(E_SUCCESS, driver.Tap(*ok));
    // In landscape the button is tied to the right edge instead of centred: 800 - 200 = 600. The
    // client height is read again because it changes with the rotation.
    EXPECT_EQ(Rectangle(600, f->GetClientAreaBounds().height - 80, 200, 80), ok->GetBounds());
    EXPECT_EQ((std::vector<int>{1, 1}), recorder.actions);
    // A removed child leaves the rules behind with it.
    f->RemoveControl(*title);
    EXPECT_EQ(nullptr, portrait.GetRelation(*body, Qel::Ui::RECT_EDGE_RELATION_TOP_TO_BOTTOM));
}

}  // namespace

namespace {

// Two ways for a focused field to leave the screen: its form is replaced, or it is removed from
// its form. In both the frame must stop pointing at it.
TEST_F(DriverTest, FocusAndKeypadLeaveWithTheirForm) {
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 0, 480, 80));
    form->AddControl(*edit);
    driver.Type(*edit, String("draft"));
    ASSERT_TRUE(edit->IsKeypadOpen());
    auto* next = new Form();
    next->Construct(FORM_STYLE_NORMAL);
    frame.AddControl(*next);
    frame.SetCurrentForm(*next);
    EXPECT_FALSE(edit->IsKeypadOpen());
    EXPECT_EQ(nullptr, frame.GetFocusedControl());
    // The first form was only replaced, not destroyed, so it can become current again and its
    // field can take the focus once more.
    frame.SetCurrentForm(*form);
    driver.Tap(*edit);
    ASSERT_EQ(edit, frame.GetFocusedControl());
    // The field is not used again after this line. The redraw that follows checks that the frame
    // can still paint once the focused control is gone.
    form->RemoveControl(*edit);
    EXPECT_EQ(nullptr, frame.GetFocusedControl());
    EXPECT_EQ(E_SUCCESS, frame.Redraw());
}

}  // namespace

namespace {

// A button whose handler asks a modal question, driven over the control
// channel: no answer is kept for a box to come, the answer goes to the box
// shown. (Over the socket the tap answers as soon as the box shows; run in
// process, it answers when its handler returns.)
TEST_F(DriverTest, ControlChannelTapThatOpensAModalBox) {
    // Blocks inside the action handler until the box is answered. That holds up the Dispatch call
    // that made the tap, so the answer has to come from a function posted earlier.
    struct Asker : IActionEventListener {
        int answer = -1;
        void OnActionPerformed(const Control&, int) override {
            MessageBox box;
            box.Construct("Delete", "Delete the message?", MSGBOX_STYLE_YESNO);
            box.ShowAndWait(answer);
        }
    } asker;
    Button* b = AddButton("IDC_DELETE", Rectangle(20, 20, 200, 80), 7);
    b->AddActionEventListener(asker);
    // Nothing is open yet, so the answer must be refused. Were it kept, the box opened later would
    // close by itself and the test would pass for the wrong reason.
    EXPECT_EQ("error no message box open", Qel::Host::ControlChannel::Dispatch("ui answer No"));
    // Has to be posted before the tap, since the tap returns only after the box is answered. It
    // runs while the box waits, which is why it can see the box open.
    loop.Post([]() {
        EXPECT_NE(nullptr, MessageBox::GetOpenBox());
        EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui answer No"));
        // The box has gone from the screen with its answer.
        EXPECT_EQ(nullptr, MessageBox::GetOpenBox());
        EXPECT_EQ(std::string::npos, Qel::Host::ControlChannel::Dispatch("ui dump").find("MessageBox"));
    });
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui tap IDC_DELETE"));
    EXPECT_EQ(MSGBOX_RESULT_NO, asker.answer);
    // No box is open here either, yet the error differs from the first one: an unknown answer word
    // is rejected before the channel looks for a box.
    EXPECT_EQ("error bad ui command answer", Qel::Host::ControlChannel::Dispatch("ui answer Maybe"));
}

}  // namespace

namespace {

// Records the index of each row whose state changes, in order. Context item changes and sweeps are
// ignored.
struct ChosenRows : IListViewItemEventListener {
    std::vector<int> rows;
    void OnListViewContextItemStateChanged(ListView&, int, int, ListContextItemStatus) override {}
    void OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) override { rows.push_back(index); }
    void OnListViewItemSwept(ListView&, int, SweepDirection) override {}
};

// With the keypad open over the lower part of the screen, choosing a row
// under it closes the keypad first (as a person would), and tapping a
// footer item under it does the same; nothing lands on the keypad.
TEST_F(DriverTest, RowsAndFooterItemsUnderTheKeypadAreReachedByClosingItFirst) {
    auto* edit = new EditField();
    edit->Construct(Rectangle(0, 0, 480, 80));
    edit->SetName("IDC_SEARCH");
    form->AddControl(*edit);
    RowProvider provider;
    ChosenRows chosen;
    auto* list = new ListView();
    // Fills the client area from 80 down to its end. Row 5 starts at 5 * 96 = 480 within the list,
    // so at 560 in the client area.
    list->Construct(Rectangle(0, 80, 480, form->GetClientAreaBounds().height - 80));
    list->SetName("IDC_ROWS");
    list->SetItemProvider(provider);
    list->AddListViewItemEventListener(chosen);
    form->AddControl(*list);
    FooterItem item;
    item.Construct(101);
    item.SetText("Compose");
    form->GetFooter()->AddItem(item);
    form->GetFooter()->AddActionEventListener(recorder);

    ASSERT_EQ(E_SUCCESS, driver.Type(*edit, String("ab")));
    ASSERT_TRUE(edit->IsKeypadOpen());
    // Row 5 lies at the bottom of the list, under the keypad.
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui choose IDC_ROWS 5"));
    EXPECT_FALSE(edit->IsKeypadOpen());
    // An unchanged text shows that the touch meant for the row did not strike a key of the keypad.
    EXPECT_EQ("ab", edit->GetText().ToUtf8());
    EXPECT_EQ((std::vector<int>{5}), chosen.rows);

    // Opens the keypad again for the second half. The letter is added at the end of "ab", so the
    // text must read "abc" after the footer tap, with nothing more typed.
    ASSERT_EQ(E_SUCCESS, driver.Type(*edit, String("c")));
    ASSERT_TRUE(edit->IsKeypadOpen());
    EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("ui footer 0"));
    EXPECT_EQ("abc", edit->GetText().ToUtf8());
    // The footer item's id arrives exactly once, so the touch that closes the keypad is not
    // counted as a second tap on the item.
    EXPECT_EQ((std::vector<int>{101}), recorder.actions);
}

}  // namespace
