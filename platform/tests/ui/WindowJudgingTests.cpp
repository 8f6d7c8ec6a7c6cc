// Every window a test opens is judged: a message box, popup or context menu
// with an unreadable text fails the test that opened it, in the orientation
// it is unreadable in, at its open and after a turn; a list of expected
// findings passes it; and the turns of the judging leave the screen as the
// test had it.

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/Progress.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/IOrientationEventListener.h"
#include "Qel/Ui/WindowJudge.h"
#include "UiTestScreen.h"
#include "qeltest/WindowJudging.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using ::testing::HasSubstr;

namespace {

// What the judging reported as failures while the body ran.
std::vector<std::string> FailuresOf(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
    return out;
}

Label* AddLabel(Container& into, const Rectangle& r, const char* text, const Color& color) {
    auto* label = new Label();
    label->Construct(r, String::FromUtf8(text));
    label->SetTextColor(color);
    label->SetBackgroundColor(Color::COLOR_WHITE);
    into.AddControl(*label);
    return label;
}

struct OrientationLog : IOrientationEventListener {
    void OnOrientationChanged(const Control&, OrientationStatus status) override { seen.push_back(status); }
    std::vector<OrientationStatus> seen;
};

class WindowJudgingTest : public ::testing::Test {
public:
    WindowJudgingTest() {
        screen.form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        screen.form->AddOrientationEventListener(turns);
    }

    std::unique_ptr<Popup> ShowPopup(int height, int labelY, const Color& color, const char* text = "Delete the chat?") {
        auto popup = std::make_unique<Popup>();
        popup->Construct(true, Dimension(440, height));
        popup->SetName("IDP_ASK");
        popup->SetTitleText("Delete");
        AddLabel(*popup, Rectangle(10, labelY, 400, 60), text, color);
        popup->SetShowState(true);
        popup->Show();
        return popup;
    }

    int ShowBox(const std::string& title, const std::string& text) {
        MessageBox box;
        box.Construct(String::FromUtf8(title), String::FromUtf8(text), MSGBOX_STYLE_OKCANCEL);
        MessageBox::ScriptAnswer(MSGBOX_RESULT_OK);
        int answer = -1;
        EXPECT_EQ(E_SUCCESS, box.ShowAndWait(answer));
        return answer;
    }

    UiTestScreen screen;
    OrientationLog turns;
};

// A box whose title does not fit it: it fails the test that opened it,
// judged where it opened and turned, and still takes its answer.
TEST_F(WindowJudgingTest, ABoxWithAnUnreadableTextFailsTheTestThatOpenedIt) {
    int answer = -1;
    std::vector<std::string> failures =
        FailuresOf([&] { answer = ShowBox("A title far too long for the one line of a box", "Delete the chat?"); });
    EXPECT_EQ(MSGBOX_RESULT_OK, answer) << "the scripted answer closed the box after the judging";
    ASSERT_EQ(2u, failures.size());
    EXPECT_THAT(failures[0], HasSubstr("the message box this test opened, portrait: 1 of 4 of its texts are unreadable "
                                       "on the screen \"a message box\":\n  cut "));
    EXPECT_THAT(failures[0], HasSubstr("MessageBox/title \"A title far too long"));
    EXPECT_THAT(failures[0], HasSubstr("expected-findings.txt would name them so:\n  a message box | cut "
                                       "cut=ellipsis | A title far too long for the one line of a box"));
    EXPECT_THAT(failures[1], HasSubstr("the message box this test opened, landscape: "));
    EXPECT_THAT(failures[1], HasSubstr("\"a message box in landscape\""));
    EXPECT_EQ(ORIENTATION_STATUS_PORTRAIT, screen.frame.GetOrientationStatus());
}

// A box, a popup and a menu in the toolkit's own colours read well: the
// judging finds nothing, and a pale text of the form under them is the
// form's, not theirs.
TEST_F(WindowJudgingTest, WindowsInTheToolkitsColoursPass) {
    AddLabel(*screen.form, Rectangle(16, 20, 448, 60), "Pale words of the form", Color(0xF0, 0xF0, 0xF0));
    std::vector<std::string> failures = FailuresOf([&] {
        EXPECT_EQ(MSGBOX_RESULT_OK, ShowBox("Delete", "Delete the chat with Ada?"));
        std::string terms = "Line 1";   // scrolled, never cut
        for (int i = 2; i <= 40; ++i) terms += "\nLine " + std::to_string(i);
        EXPECT_EQ(MSGBOX_RESULT_OK, ShowBox("Terms", terms));
        std::unique_ptr<Popup> popup = ShowPopup(360, 10, Color::COLOR_BLACK);
        screen.driver.Settle();
        popup->SetShowState(false);
        ContextMenu menu;
        menu.Construct(Point(240, 300), CONTEXT_MENU_STYLE_LIST);
        menu.AddItem("New chat", 1);
        menu.AddItem("Settings", 2);
        menu.SetShowState(true);
        menu.Show();
        screen.driver.Settle();
    });
    EXPECT_THAT(failures, ::testing::IsEmpty());
}

// Each kind, unreadable where it is: the failure names the window, the
// orientation and the screen its list names it by.
TEST_F(WindowJudgingTest, EachWindowIsJudgedInTheOrientationsItShows) {
    const Color pale(0xE8, 0xE8, 0xE8);
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>(WindowJudgingTest&)> open;
        std::vector<const char*> says;
    } cases[] = {
        {"a pale popup",
         [&](WindowJudgingTest& t) { return std::shared_ptr<void>(t.ShowPopup(360, 10, pale)); },
         {"the popup this test opened, portrait: 1 of 2", "landscape: 1 of 2"}},
        {"a popup cut only in landscape",
         [](WindowJudgingTest& t) { return std::shared_ptr<void>(t.ShowPopup(700, 560, Color::COLOR_BLACK)); },
         {"the popup this test opened, landscape: 1 of 2 of its texts are unreadable on the screen \"a popup in "
          "landscape\":\n  cut"}},
        {"a pale menu, judged where it opened",
         [](WindowJudgingTest&) {
             auto menu = std::make_shared<ContextMenu>();
             menu->Construct(Point(240, 300), CONTEXT_MENU_STYLE_LIST);
             menu->AddItem("New chat", 1);
             menu->SetItemTextColor(Color(0x50, 0x54, 0x5C));
             menu->SetShowState(true);
             menu->Show();
             return std::shared_ptr<void>(menu);
         },
         {"the context menu this test opened, portrait: 1 of 1 of its texts are unreadable on the screen \"a context "
          "menu\":\n  contrast"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<void> window;
        std::vector<std::string> failures = FailuresOf([&] {
            window = c.open(*this);
            screen.driver.Settle();
        });
        ASSERT_EQ(c.says.size(), failures.size()) << ::testing::PrintToString(failures);
        for (size_t i = 0; i < failures.size(); ++i) EXPECT_THAT(failures[i], HasSubstr(c.says[i]));
        EXPECT_EQ(ORIENTATION_STATUS_PORTRAIT, screen.frame.GetOrientationStatus());
        EXPECT_EQ(1u, screen.frame.GetWindows().size()) << "still open";
        window.reset();
    }
}

// The judging turns the screen and back: the form hears both turns, and
// what the test sees after is what it had (the popup where it was, the
// screen as the test had turned it, a panel the application scrolls to its
// top at a turn scrolled where it was).
TEST_F(WindowJudgingTest, TheTurnsOfTheJudgingLeaveTheScreenAsItWas) {
    auto* panel = new ScrollPanel();
    panel->Construct(Rectangle(0, 0, 480, 400));
    AddLabel(*panel, Rectangle(10, 1400, 400, 60), "The end of the page", Color::COLOR_BLACK);
    screen.form->AddControl(*panel);
    struct ToTop : IOrientationEventListener {
        ScrollPanel* panel;
        void OnOrientationChanged(const Control&, OrientationStatus) override { panel->SetScrollPosition(0); }
    } toTop;
    toTop.panel = panel;
    screen.form->AddOrientationEventListener(toTop);
    for (OrientationStatus start : {ORIENTATION_STATUS_PORTRAIT, ORIENTATION_STATUS_LANDSCAPE}) {
        SCOPED_TRACE(start);
        ASSERT_EQ(E_SUCCESS, screen.driver.Rotate(start));
        ASSERT_EQ(E_SUCCESS, panel->SetScrollPosition(700));
        turns.seen.clear();
        std::unique_ptr<Popup> popup =
            ShowPopup(360, 10, Color::COLOR_BLACK, start == ORIENTATION_STATUS_PORTRAIT ? "Opened upright" : "Opened turned");
        const Rectangle before = popup->GetBounds();
        const std::string tree = screen.driver.DumpTree();
        screen.driver.Settle();
        const OrientationStatus other =
            start == ORIENTATION_STATUS_PORTRAIT ? ORIENTATION_STATUS_LANDSCAPE : ORIENTATION_STATUS_PORTRAIT;
        EXPECT_EQ((std::vector<OrientationStatus>{other, start}), turns.seen);
        EXPECT_EQ(start, screen.frame.GetOrientationStatus());
        EXPECT_EQ(before, popup->GetBounds());
        EXPECT_EQ(700, panel->GetScrollPosition());
        EXPECT_EQ(tree, screen.driver.DumpTree());
    }
    screen.form->RemoveOrientationEventListener(toTop);
}

// A window that closes before the loop gets to its judging (a timer, which
// a turn runs before the posted tasks, answers the box; the application
// hides or frees the popup at once) is judged at its close, as it stood:
// where it opened only, the screen not turned inside the close.
TEST_F(WindowJudgingTest, AWindowClosedBeforeItsJudgingIsJudgedAtItsClose) {
    const Color pale(0xE8, 0xE8, 0xE8);
    struct Case {
        const char* what;
        std::function<void(WindowJudgingTest&)> openAndClose;
        const char* says;
    } cases[] = {
        {"a box a timer answers",
         [](WindowJudgingTest& t) {
             t.screen.loop.AddTimer(std::chrono::milliseconds(0),
                                    [] { EXPECT_EQ(E_SUCCESS, MessageBox::AnswerOpenBox(MSGBOX_RESULT_OK)); });
             MessageBox box;
             box.Construct(String("A title far too long for the one line of a box"), String("Delete the chat?"),
                           MSGBOX_STYLE_OKCANCEL);
             int answer = -1;
             EXPECT_EQ(E_SUCCESS, box.ShowAndWait(answer));
             EXPECT_EQ(MSGBOX_RESULT_OK, answer);
         },
         "the message box this test opened, portrait: 1 of 4 of its texts are unreadable on the screen \"a message "
         "box\":\n  cut "},
        {"a popup hidden at once",
         [&](WindowJudgingTest& t) { t.ShowPopup(360, 10, pale)->SetShowState(false); },
         "the popup this test opened, portrait: 1 of 2 of its texts are unreadable on the screen \"a popup\":\n  "
         "contrast "},
        {"a popup freed at once", [&](WindowJudgingTest& t) { t.ShowPopup(360, 10, pale, "Freed before the loop turned").reset(); },
         "the popup this test opened, portrait: 1 of 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turns.seen.clear();
        std::vector<std::string> failures = FailuresOf([&] {
            c.openAndClose(*this);
            screen.driver.Settle();
        });
        ASSERT_EQ(1u, failures.size()) << ::testing::PrintToString(failures);
        EXPECT_THAT(failures[0], HasSubstr(c.says));
        EXPECT_THAT(turns.seen, ::testing::IsEmpty());
        EXPECT_TRUE(screen.frame.GetWindows().empty());
    }
}

// An application that makes its popup anew as the screen turns frees the
// old one inside the turn, still laid out for the screen before it (its
// label below the landscape screen's foot): that one is not judged at its
// close, the new one is, as the turned screen shows it.
TEST_F(WindowJudgingTest, AWindowFreedInsideATurnIsNotJudgedHalfTurned) {
    struct Remaker : IOrientationEventListener {
        WindowJudgingTest* test;
        std::unique_ptr<Popup> popup;
        void OnOrientationChanged(const Control&, OrientationStatus) override {
            popup.reset();
            popup = test->ShowPopup(440, 300, Color::COLOR_BLACK);
        }
    } remaker;
    remaker.test = this;
    screen.form->AddOrientationEventListener(remaker);
    std::vector<std::string> failures = FailuresOf([&] {
        remaker.popup = ShowPopup(440, 300, Color::COLOR_BLACK);
        ASSERT_EQ(E_SUCCESS, screen.driver.Rotate(ORIENTATION_STATUS_LANDSCAPE));
    });
    screen.form->RemoveOrientationEventListener(remaker);
    EXPECT_THAT(failures, ::testing::IsEmpty());
}

// A form that stays portrait is not turned to judge what opens over it.
TEST_F(WindowJudgingTest, AWindowOverAFormThatDoesNotTurnIsJudgedOnce) {
    screen.form->SetOrientation(ORIENTATION_PORTRAIT);
    turns.seen.clear();
    std::unique_ptr<Popup> popup;
    std::vector<std::string> failures = FailuresOf([&] {
        popup = ShowPopup(360, 10, Color(0xE8, 0xE8, 0xE8));
        screen.driver.Settle();
    });
    ASSERT_EQ(1u, failures.size());
    EXPECT_THAT(failures[0], HasSubstr("portrait"));
    EXPECT_THAT(turns.seen, ::testing::IsEmpty());
}

// Turned by the test with the popup open, it is judged again where it went
// (its label moved meanwhile, out of the landscape popup's height).
TEST_F(WindowJudgingTest, AWindowOpenAtATurnIsJudgedAgainAfterIt) {
    std::unique_ptr<Popup> popup;
    Label* label = nullptr;
    std::vector<std::string> atOpen = FailuresOf([&] {
        popup = std::make_unique<Popup>();
        popup->Construct(true, Dimension(440, 700));
        label = AddLabel(*popup, Rectangle(10, 10, 400, 60), "Delete the chat?", Color::COLOR_BLACK);
        popup->SetShowState(true);
        screen.driver.Settle();
    });
    EXPECT_THAT(atOpen, ::testing::IsEmpty());
    label->SetBounds(Rectangle(10, 560, 400, 60));
    std::vector<std::string> afterTurn =
        FailuresOf([&] { ASSERT_EQ(E_SUCCESS, screen.driver.Rotate(ORIENTATION_STATUS_LANDSCAPE)); });
    ASSERT_EQ(1u, afterTurn.size()) << ::testing::PrintToString(afterTurn);
    EXPECT_THAT(afterTurn[0], HasSubstr("the popup this test opened, landscape after the turn: 1 of 1"));
}

// A window shown again as it was judged is not judged again: an
// application that makes its popup anew as the screen turns is not turned
// round for ever.
TEST_F(WindowJudgingTest, AWindowShownAgainAsItWasIsJudgedOnce) {
    struct Remaker : IOrientationEventListener {
        WindowJudgingTest* test;
        std::unique_ptr<Popup> popup;
        int made = 0;
        void OnOrientationChanged(const Control&, OrientationStatus) override {
            popup = test->ShowPopup(360, 10, Color(0xE8, 0xE8, 0xE8));
            ++made;
        }
    } remaker;
    remaker.test = this;
    screen.form->AddOrientationEventListener(remaker);
    std::vector<std::string> failures = FailuresOf([&] {
        remaker.popup = ShowPopup(360, 10, Color(0xE8, 0xE8, 0xE8));
        screen.driver.Settle();
        screen.driver.Settle();
    });
    screen.form->RemoveOrientationEventListener(remaker);
    EXPECT_EQ(2u, failures.size()) << ::testing::PrintToString(failures);
    EXPECT_EQ(2, remaker.made) << "turned there and back once";
}

// A popup a box covers before its judging is judged once the box is gone,
// not as the box left it covered.
TEST_F(WindowJudgingTest, AWindowCoveredAtItsOpenIsJudgedOnceOnTopAgain) {
    std::unique_ptr<Popup> popup;
    std::vector<std::string> failures = FailuresOf([&] {
        popup = ShowPopup(360, 10, Color(0xE8, 0xE8, 0xE8));
        EXPECT_EQ(MSGBOX_RESULT_OK, ShowBox("Delete", "Delete the chat with Ada?"));
        screen.driver.Settle();
    });
    ASSERT_EQ(2u, failures.size()) << ::testing::PrintToString(failures);
    for (const std::string& failure : failures) {
        EXPECT_THAT(failure, HasSubstr("the popup this test opened"));
        EXPECT_THAT(failure, HasSubstr("\n  contrast "));
        EXPECT_THAT(failure, ::testing::Not(HasSubstr("covered")));
    }
}

// Windows whose texts or controls change while they stay open, each
// readable when it opened: judged again at the next settled turn of the
// loop (a popup turned and back, a menu where it is).
struct Change {
    const char* what;
    std::function<std::shared_ptr<void>(WindowJudgingTest&)> open;
    std::function<void()> change;
    std::vector<const char*> says;
};

std::vector<Change> Changes() {
    struct Opened {
        std::unique_ptr<Popup> popup;
        Label* label = nullptr;
        std::unique_ptr<ContextMenu> menu;
    };
    auto opened = std::make_shared<Opened>();
    // The window stays open while the handle lives.
    auto handle = [opened] {
        return std::shared_ptr<void>(opened.get(), [opened](void*) {
            opened->popup.reset();
            opened->menu.reset();
            opened->label = nullptr;
        });
    };
    auto progress = [opened, handle](WindowJudgingTest&) {
        opened->popup = std::make_unique<Popup>();
        opened->popup->Construct(true, Dimension(440, 300));
        opened->popup->SetTitleText("Signing in");
        opened->label = AddLabel(*opened->popup, Rectangle(10, 10, 400, 50), "Please wait", Color::COLOR_BLACK);
        auto* bar = new Progress();
        bar->Construct(Rectangle(10, 80, 400, 40), 0, 100);
        opened->popup->AddControl(*bar);
        opened->popup->SetShowState(true);
        opened->popup->Show();
        return handle();
    };
    auto menu = [opened, handle](WindowJudgingTest&) {
        opened->menu = std::make_unique<ContextMenu>();
        opened->menu->Construct(Point(240, 300), CONTEXT_MENU_STYLE_LIST);
        opened->menu->AddItem("New chat", 1);
        opened->menu->SetShowState(true);
        opened->menu->Show();
        return handle();
    };
    return {
        {"a progress popup whose label becomes a long error", progress,
         [opened] {
             opened->label->SetText(
                 "The server refused the sign-in: the account is locked after too many tries; try again in an hour");
             opened->label->RequestRedraw();
         },
         {"the popup this test opened, portrait after its texts or controls changed: 1 of 2 of its texts are "
          "unreadable on the screen \"a popup\":\n  cut ",
          "landscape after its texts or controls changed: 1 of 2"}},
        {"a label of an open popup whose colour alone turns pale", progress,
         [opened] {
             opened->label->SetTextColor(Color(0xE8, 0xE8, 0xE8));
             opened->label->RequestRedraw();
         },
         {"portrait after its texts or controls changed: 1 of 2 of its texts are unreadable on the screen \"a "
          "popup\":\n  contrast ",
          "landscape after its texts or controls changed: 1 of 2"}},
        {"a pale label added to an open popup", progress,
         [opened] {
             AddLabel(*opened->popup, Rectangle(10, 140, 400, 50), "Step 2 of 3", Color(0xE8, 0xE8, 0xE8));
             opened->popup->RequestRedraw();
         },
         {"portrait after its texts or controls changed: 1 of 3 of its texts are unreadable on the screen \"a "
          "popup\":\n  contrast ",
          "landscape after its texts or controls changed: 1 of 3"}},
        {"a longer item added to an open menu", menu,
         [opened] { opened->menu->AddItem("Invite everyone in the address book to a group chat", 2); },
         {"the context menu this test opened, portrait after its texts or controls changed: 1 of 2 of its texts are "
          "unreadable on the screen \"a context menu\":\n  cut "}},
    };
}

TEST_F(WindowJudgingTest, AWindowWhoseTextsChangeIsJudgedAgain) {
    for (const Change& c : Changes()) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<void> window;
        std::vector<std::string> atOpen = FailuresOf([&] {
            window = c.open(*this);
            screen.driver.Settle();
        });
        EXPECT_THAT(atOpen, ::testing::IsEmpty());
        std::vector<std::string> afterChange = FailuresOf([&] {
            c.change();
            screen.driver.Settle();
        });
        ASSERT_EQ(c.says.size(), afterChange.size()) << ::testing::PrintToString(afterChange);
        for (size_t i = 0; i < afterChange.size(); ++i) EXPECT_THAT(afterChange[i], HasSubstr(c.says[i]));
        EXPECT_EQ(ORIENTATION_STATUS_PORTRAIT, screen.frame.GetOrientationStatus());
        // Judged once for the change: the next turns find it as judged.
        EXPECT_THAT(FailuresOf([&] { screen.driver.Settle(); }), ::testing::IsEmpty());
        window.reset();
    }
}

// A change the window closes after, in the same turn, is judged at the
// close; a window whose progress bar alone moves is not judged again (and
// the screen is not turned for it).
TEST_F(WindowJudgingTest, AChangeBeforeTheCloseIsJudgedThereAndAMovingBarIsNone) {
    std::vector<Change> changes = Changes();
    std::shared_ptr<void> window;
    std::vector<std::string> failures = FailuresOf([&] {
        window = changes[0].open(*this);
        screen.driver.Settle();
        changes[0].change();
        window.reset();
        screen.driver.Settle();
    });
    ASSERT_EQ(1u, failures.size()) << ::testing::PrintToString(failures);
    EXPECT_THAT(failures[0], HasSubstr("portrait after its texts or controls changed: 1 of 2"));

    std::unique_ptr<Popup> popup = ShowPopup(360, 10, Color::COLOR_BLACK);
    auto* bar = new Progress();
    bar->Construct(Rectangle(10, 100, 400, 40), 0, 100);
    popup->AddControl(*bar);
    screen.driver.Settle();
    turns.seen.clear();
    failures = FailuresOf([&] {
        for (int value = 10; value <= 100; value += 10) {
            bar->SetValue(value);
            screen.driver.Settle();
        }
    });
    EXPECT_THAT(failures, ::testing::IsEmpty());
    EXPECT_THAT(turns.seen, ::testing::IsEmpty());
}

// The deliverable's list passes what it names, for that screen only.
TEST_F(WindowJudgingTest, TheListOfExpectedFindingsPassesWhatItNames) {
    const std::string previous = qeltest::JudgeWindowsFor("testing/fixtures/platform/ui/window-judging");
    std::vector<std::string> failures = FailuresOf([&] {
        std::unique_ptr<Popup> popup = ShowPopup(360, 10, Color(0xE8, 0xE8, 0xE8), "Listed in portrait only");
        screen.driver.Settle();
    });
    qeltest::JudgeWindowsFor(previous);
    ASSERT_EQ(1u, failures.size()) << ::testing::PrintToString(failures);
    EXPECT_THAT(failures[0], HasSubstr("\"a popup in landscape\""));
    EXPECT_THAT(failures[0], HasSubstr("testing/fixtures/platform/ui/window-judging/expected-findings.txt would name them so:\n"
                                       "  a popup in landscape | contrast | Listed in portrait only"));
}

// A tour's case judges the windows its stop opens under its own screen.
TEST_F(WindowJudgingTest, InsideATourCaseWindowsAreJudgedAsItsScreen) {
    std::vector<std::string> failures = FailuresOf([&] {
        qeltest::WindowsJudgedAs judgedAs("the delete question");
        std::unique_ptr<Popup> popup = ShowPopup(360, 10, Color(0xE8, 0xE8, 0xE8));
        screen.driver.Settle();
    });
    ASSERT_EQ(2u, failures.size());
    EXPECT_THAT(failures[0], HasSubstr("on the screen \"the delete question\""));
    EXPECT_THAT(failures[1], HasSubstr("on the screen \"the delete question in landscape\""));
}

// A host started for a scripted session judges into a file: each
// unreadable text a line, under the screen it was judged as.
TEST_F(WindowJudgingTest, AHostJudgesIntoTheFileItIsGiven) {
    const std::string file = ::testing::TempDir() + "window-findings-" + std::to_string(::getpid()) + ".txt";
    std::remove(file.c_str());
    {
        qeltest::UnjudgedWindows programs;   // this program's own judging, set aside
        WindowJudge::JudgeIntoFile(file);
        std::unique_ptr<Popup> popup = ShowPopup(360, 10, Color(0xE8, 0xE8, 0xE8));
        screen.driver.Settle();
        WindowJudge::SetListener(nullptr);
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(file.c_str());
    ASSERT_EQ(2u, lines.size()) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], ::testing::StartsWith("a popup\tcontrast 44,300,392,60 contrast=1."));
    EXPECT_THAT(lines[0], ::testing::EndsWith(" size=32 Popup:IDP_ASK/Label \"Delete the chat?\""));
    EXPECT_THAT(lines[1], ::testing::StartsWith("a popup in landscape\tcontrast "));
}

// A host judging into its file (a scripted session's) writes the changed
// windows' unreadable texts too, each under its screen.
TEST_F(WindowJudgingTest, AHostJudgesChangedWindowsIntoItsFile) {
    const std::string file = ::testing::TempDir() + "window-changes-" + std::to_string(::getpid()) + ".txt";
    std::remove(file.c_str());
    {
        qeltest::UnjudgedWindows programs;
        WindowJudge::JudgeIntoFile(file);
        for (const Change& c : Changes()) {
            std::shared_ptr<void> window = c.open(*this);
            screen.driver.Settle();
            c.change();
            screen.driver.Settle();
        }
        WindowJudge::SetListener(nullptr);
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(file.c_str());
    ASSERT_EQ(7u, lines.size()) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], ::testing::StartsWith("a popup\tcut "));
    EXPECT_THAT(lines[0], HasSubstr("\"The server refused the sign-in"));
    EXPECT_THAT(lines[1], ::testing::StartsWith("a popup in landscape\tcut "));
    EXPECT_THAT(lines[2], ::testing::StartsWith("a popup\tcontrast "));
    EXPECT_THAT(lines[2], ::testing::EndsWith("\"Please wait\""));
    EXPECT_THAT(lines[3], ::testing::StartsWith("a popup in landscape\tcontrast "));
    EXPECT_THAT(lines[4], ::testing::StartsWith("a popup\tcontrast "));
    EXPECT_THAT(lines[4], ::testing::EndsWith("\"Step 2 of 3\""));
    EXPECT_THAT(lines[5], ::testing::StartsWith("a popup in landscape\tcontrast "));
    EXPECT_THAT(lines[6], ::testing::StartsWith("a context menu\tcut "));
    EXPECT_THAT(lines[6], HasSubstr("\"Invite everyone"));
}

}  // namespace
