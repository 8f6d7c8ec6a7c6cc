// The media forms' message box: per kind its size, buttons and their
// action ids, the one-second close of the notices on the test clock, a
// notice replaced within that second, NoTimerSafeDelete and OnHide.
#include <string>
#include <vector>

#include "MediaFormFixture.h"
#include "MsgDialog.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

// An Owner is the dialog and also the listener handed to OnShow, so a tapped button reports back
// to the object that showed it.
class Owner : public MsgDialog, public Qel::Ui::IActionEventListener {
public:
    // The id is recorded before the popup is hidden, so a test can read the order of the taps from
    // actions after the popup has gone.
    void OnActionPerformed(const Qel::Ui::Control&, int actionId) override {
        actions.push_back(actionId);
        OnHide();
    }
    std::vector<int> actions;
};

class MsgDialogTest : public parlotest::MediaFormTest {};

// A text that is not on the screen gives E_OBJ_NOT_FOUND rather than a null dereference, so the
// caller's ASSERT fails with a readable result.
result TapText(Qel::Ui::UiDriver& driver, const std::string& text) {
    Qel::Ui::Control* control = driver.FindByText(String(text.c_str()));
    return control ? driver.Tap(*control) : E_OBJ_NOT_FOUND;
}

// Joins the button texts in the order the popup holds its controls and skips other controls by the
// cast. A question gives "Yes,No", a notice the empty string.
std::string Buttons(Qel::Ui::Controls::Popup& popup) {
    std::string out;
    for (int i = 0; i < popup.GetControlCount(); ++i)
        if (auto* button = dynamic_cast<Qel::Ui::Controls::Button*>(popup.GetControl(i)))
            out += (out.empty() ? "" : ",") + button->GetText().ToUtf8();
    return out;
}

// Equal texts need not mean equal actions: Cancel reports 20102 for kinds 1 and 4 but 20101 for
// kind 6, the id that No has in kind 5. Kinds 4 and 5 show no title bar even when given a title.
TEST_F(MsgDialogTest, EachKindHasItsSizeButtonsAndActions) {
    struct Case {
        int kind;
        const char* title;
        int height;            // the popup's outer height
        bool titleBar;
        const char* buttons;   // texts left to right
        int firstAction;       // the action of the first button, 0 for none
        int lastAction;
    } cases[] = {
        {1, "", 232, false, "Cancel", 20102, 20102},      {1, "Saving", 232, true, "Cancel", 20102, 20102},
        {2, "", 212, false, "", 0, 0},                     {2, "Done", 232, true, "", 0, 0},
        {3, "", 212, false, "", 0, 0},                     {4, "Ignored", 310, false, "Cancel", 20102, 20102},
        {5, "Ignored", 232, false, "Yes,No", 20100, 20101}, {6, "", 232, false, "Retry,Cancel", 20103, 20101},
    };
    OnRoom([&](parlotest::RecordingForm&) {
        qeltest::ManualClock clock;
        Qel::Ui::UiDriver driver;
        for (const Case& c : cases) {
            // A new Owner for each case starts with an empty action list and no popup left from
            // the case before.
            Owner owner;
            owner.OnShow(String(c.title), String("The message"), c.kind, owner);
            Qel::Ui::Controls::Popup* popup = owner.GetDialogPopup();
            ASSERT_NE(popup, nullptr) << c.kind;
            EXPECT_TRUE(popup->GetShowState());
            EXPECT_EQ(popup->GetBounds().width, 448) << c.kind;
            EXPECT_EQ(popup->GetBounds().height, c.height) << c.kind << c.title;
            EXPECT_EQ(!popup->GetTitleText().IsEmpty(), c.titleBar) << c.kind << c.title;
            EXPECT_EQ(Buttons(*popup), c.buttons) << c.kind;
            EXPECT_NE(driver.FindByText(String("The message")), nullptr) << c.kind;
            // For a single button rfind gives npos, and npos + 1 wraps to 0, so "Cancel" is both
            // last and first. "Yes,No" gives "No", then "Yes", and the recorded actions are 20101,
            // 20100.
            if (c.firstAction) {
                // The last button, then (after showing again) the first.
                std::string last = std::string(c.buttons).substr(std::string(c.buttons).rfind(',') + 1);
                ASSERT_EQ(TapText(driver, last), E_SUCCESS) << c.kind;
                // The first tap hid the popup through OnActionPerformed, so it has to be shown
                // again before the other button can be tapped.
                owner.OnShow(String(c.title), String("The message"), c.kind, owner);
                std::string first = std::string(c.buttons).substr(0, std::string(c.buttons).find(','));
                ASSERT_EQ(TapText(driver, first), E_SUCCESS) << c.kind;
                EXPECT_EQ(owner.actions, (std::vector<int>{c.lastAction, c.firstAction})) << c.kind;
                EXPECT_EQ(owner.GetDialogPopup(), nullptr);
            } else {
                // Both sides of the limit are checked: the notice is still there at 999 ms and
                // gone at 1000 ms.
                clock.Advance(std::chrono::milliseconds(999));
                EXPECT_NE(owner.GetDialogPopup(), nullptr) << c.kind;
                clock.Advance(std::chrono::milliseconds(1));
                EXPECT_EQ(owner.GetDialogPopup(), nullptr) << c.kind;
            }
        }
        Owner outside;
        outside.OnShow(String(), String("x"), 7, outside);   // no such kind
        EXPECT_EQ(outside.GetDialogPopup(), nullptr);
    });
}

TEST_F(MsgDialogTest, NoticesReplacedClosedAndKeptByTheirTimer) {
    OnRoom([&](parlotest::RecordingForm&) {
        qeltest::ManualClock clock;
        Owner owner;
        owner.OnHide();   // nothing shown: harmless, twice
        owner.OnHide();
        // With this call as time 0, the second notice comes at 600 ms and is checked at 1200 ms. A
        // timer left over from the first would have closed it at 1000 ms; its own closes it at
        // 1600 ms.
        owner.OnShow(String(), String("first"), MsgDialog::KIND_SAVED, owner);
        clock.Advance(std::chrono::milliseconds(600));
        owner.OnShow(String(), String("second"), MsgDialog::KIND_NOT_SAVED, owner);
        clock.Advance(std::chrono::milliseconds(600));   // 1200 after the first, 600 after the second
        ASSERT_NE(owner.GetDialogPopup(), nullptr);
        EXPECT_NE(Qel::Ui::UiDriver().FindByText(String("second")), nullptr);
        // A started timer: NoTimerSafeDelete leaves the notice to it.
        owner.NoTimerSafeDelete();
        EXPECT_NE(owner.GetDialogPopup(), nullptr);
        clock.Advance(std::chrono::milliseconds(400));
        EXPECT_EQ(owner.GetDialogPopup(), nullptr);
        // A question that replaced a notice outlives the notice's second.
        owner.OnShow(String(), String("notice"), MsgDialog::KIND_SAVED, owner);
        owner.OnShow(String(), String("question"), MsgDialog::KIND_YES_NO, owner);
        // Half a second beyond a notice's life, so a timer still running from the replaced notice
        // would have closed the question by now.
        clock.Advance(std::chrono::milliseconds(1500));
        ASSERT_NE(owner.GetDialogPopup(), nullptr);
        EXPECT_EQ(owner.GetDialogKind(), MsgDialog::KIND_YES_NO);
        owner.NoTimerSafeDelete();   // not a notice
        EXPECT_NE(owner.GetDialogPopup(), nullptr);
        // Replaces the question without an OnHide in between; the processing box has no timed
        // close either and is still open after 1500 ms.
        owner.OnShow(String(), String("busy"), MsgDialog::KIND_PROCESSING, owner);
        clock.Advance(std::chrono::milliseconds(1500));
        EXPECT_NE(owner.GetDialogPopup(), nullptr);   // the destructor closes it
    });
}

}  // namespace
