// The form tour on the toolkit's own screens: a form with its bars that
// turns, one that stays portrait, popups (one taller than the landscape
// screen) and a message box, each judged in the orientations it is shown
// in; and what a failing stop says.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "UiTestScreen.h"
#include "qeltest/FormTour.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

namespace {

// Takes the toolkit's own screens through the form tour and then tests the tour itself. A table of
// stops gives each screen a name, a function that brings it up, the orientations to judge it in
// and a text or control name that must be on it; the parameterized test visits one stop in one
// orientation. The stop functions build on the fixture's screen, so they can share the messages
// form. The second fixture checks how cases are named and runs stops that are meant to fail,
// comparing the failure text.
class ToolkitTour : public qeltest::FormTour<ToolkitTour, qeltest::HostRootTest> {
public:
    // A form with a title and a footer of two items; it turns.
    void MessagesForm() {
        Form& form = *screen.form;
        // Without this the form stays portrait when the screen turns, and a landscape visit fails
        // as the "forgot to turn" case below does.
        form.SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        form.GetHeader()->SetTitleText("Messages");
        AddLabel(form, "IDC_FIRST", Rectangle(16, 20, 448, 60), "Ada: see you at eight");
        AddLabel(form, "IDC_SECOND", Rectangle(16, 90, 448, 60), "Bob: the boat club is open");
        for (const char* text : {"New", "Delete"}) {
            FooterItem item;
            // Both items take the same action id, which does no harm as nothing in this test
            // listens for them.
            item.Construct(1);
            item.SetText(text);
            form.GetFooter()->AddItem(item);
        }
    }
    // Sets text and background colours explicitly, since the visit judges the contrast between
    // them. The name lets a stop ask for the label, as "IDC_SECOND" does.
    void AddLabel(Container& into, const char* name, const Rectangle& r, const char* text,
                  const Color& color = Color::COLOR_BLACK) {
        auto* label = new Label();
        label->Construct(r, String::FromUtf8(text));
        label->SetName(name);
        label->SetTextColor(color);
        label->SetBackgroundColor(Color::COLOR_WHITE);
        into.AddControl(*label);
    }
    // As tall as the IM clients' popups: in landscape it takes the screen's height.
    void AskPopup(int height = 360) {
        // Kept in the fixture because Show returns while the popup is open; a local popup would be
        // destroyed at the end of this method.
        popup = std::make_unique<Popup>();
        popup->Construct(true, Dimension(440, height));
        popup->SetName("IDP_ASK");
        popup->SetTitleText("Delete");
        AddLabel(*popup, "IDC_QUESTION", Rectangle(10, 10, 400, 60), "Delete the chat with Ada?");
        auto* ok = new Button();
        ok->Construct(Rectangle(10, 180, 190, 80), "Delete");
        popup->AddControl(*ok);
        popup->SetShowState(true);
        popup->Show();
    }

    // The style bits for header and footer are needed: without them GetHeader and GetFooter give
    // null and MessagesForm would crash.
    UiTestScreen screen{FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER};
    // Declared after the screen, so it is destroyed first, while the frame it was shown over still
    // exists.
    std::unique_ptr<Popup> popup;
};

const std::vector<ToolkitTour::Stop>& ToolkitStops() {
    // Built on the first call and kept for the whole run, so it is ready even if tests are
    // registered before main starts, and the returned reference stays valid.
    static const std::vector<ToolkitTour::Stop> stops = {
        {"the messages form", [](ToolkitTour& t) { t.MessagesForm(); }, qeltest::Turns::BOTH, "IDC_SECOND"},
        {"a form that stays portrait",
         [](ToolkitTour& t) { t.AddLabel(*t.screen.form, "IDC_ONLY", Rectangle(16, 20, 448, 60), "Portrait only"); },
         qeltest::Turns::PORTRAIT_ONLY, "Portrait only"},
        {"the delete popup over the messages",
         [](ToolkitTour& t) {
             t.MessagesForm();
             t.AskPopup();
         },
         qeltest::Turns::BOTH, "IDP_ASK", qeltest::Opens::SCREEN, qeltest::Texts::WHOLE},
        {"a popup taller than the landscape screen",
         [](ToolkitTour& t) {
             t.MessagesForm();
             // At 556 px the popup cannot fit the 480 px height of the landscape screen. This stop
             // does not ask for Texts::WHOLE, as the 360 px popup's does.
             t.AskPopup(556);
         },
         qeltest::Turns::BOTH, "Delete the chat with Ada?"},
        {"the discard question",
         [](ToolkitTour& t) {
             t.MessagesForm();
             // A local box is enough here, because ShowAndWait does not return until the box has
             // been answered.
             MessageBox box;
             box.Construct("Discard", "Discard the draft to Ada?", MSGBOX_STYLE_YESNO);
             int answer = -1;
             // A failing ASSERT leaves just this function, not the whole test, and it compiles
             // because the lambda returns void.
             ASSERT_EQ(E_SUCCESS, box.ShowAndWait(answer));
             EXPECT_EQ(MSGBOX_RESULT_CLOSE, answer);   // the tour answers as Back does
         },
         qeltest::Turns::BOTH, "Discard the draft to Ada?", qeltest::Opens::MESSAGE_BOX},
    };
    return stops;
}

TEST_P(ToolkitTour, IsReadable) { Visit(&screen.frame); }

QELTEST_FORM_TOUR(ToolkitTour, ToolkitStops());

class FormTourTest : public qeltest::HostRootTest {};

TEST_F(FormTourTest, CasesAreNamedByStopAndOrientation) {
    // A stop without a Turns value is shown in both orientations, so these three stops give four
    // cases, portrait before landscape.
    const std::vector<qeltest::TourCase> cases = qeltest::TourCases(
        {{"the card types", qeltest::Turns::PORTRAIT_ONLY}, {"Ada's chat (2)"}, {"a player", qeltest::Turns::LANDSCAPE_ONLY}});
    std::vector<std::string> names;
    // The index is 0 each time, so the names differ by stop and orientation alone. Characters a
    // test name cannot hold become underscores, and a run of them becomes one: "Ada's chat (2)"
    // turns into "Ada_s_chat_2".
    for (const qeltest::TourCase& c : cases) names.push_back(qeltest::TourCaseName({c, 0}) + " " + c.Screen());
    EXPECT_EQ((std::vector<std::string>{"the_card_types_portrait the card types", "Ada_s_chat_2_portrait Ada's chat (2)",
                                        "Ada_s_chat_2_landscape Ada's chat (2) in landscape",
                                        "a_player_landscape a player in landscape"}),
              names);
}

// A failing stop says which stop, in which orientation, and why.
TEST_F(FormTourTest, FailuresNameTheStopTheOrientationAndTheFindings) {
    struct Case {
        qeltest::TourStopInfo stop;
        bool landscape;
        // Also decides whether the form turns. An empty string is not null: it gives a form that
        // turns but whose label has no text.
        const char* white;   // the label's text, white on white; null: black
        // Needs to be just a part of the failure message, so some cases stop after the counts.
        const char* says;
        bool scrolls = false;   // the label in a scroll panel a third of its height
    } cases[] = {
        {{"the pale form"}, true, "Pale words", "the pale form, landscape: 1 of 1 texts of the screen \"the pale form in landscape\" are unreadable:\n  contrast"},
        {{"the pale form"}, false, "Pale words", "the pale form, portrait: 1 of 1 texts"},
        {{"a form that forgot to turn"}, true, nullptr, "a form that forgot to turn, landscape: the screen shows it in portrait after the turn"},
        {{"a form without its button", qeltest::Turns::BOTH, "IDC_SEND"}, false, nullptr,
         "a form without its button, portrait: no control or text \"IDC_SEND\" on the screen"},
        {{"the empty form"}, false, "", "the empty form, portrait: the report finds no text on the screen at all"},
        {{"a box that never came", qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX}, false, nullptr,
         "a box that never came, portrait: no message box opened"},
        {{"a short notice whose words scroll", qeltest::Turns::BOTH, "", qeltest::Opens::SCREEN, qeltest::Texts::WHOLE},
         false, nullptr,
         "a short notice whose words scroll, portrait: 1 of 1 texts of the screen \"a short notice whose words scroll\" "
         "are partly scrolled out of their viewport, where all are meant to show whole:\n  scrolled",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        UiTestScreen screen;
        // The "forgot to turn" case relies on this: its null text leaves the orientation unset, so
        // the form stays portrait in landscape.
        const bool turns = c.white != nullptr;
        if (turns) screen.form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        auto* label = new Label();
        label->SetTextColor(c.white ? Color::COLOR_WHITE : Color::COLOR_BLACK);
        label->SetBackgroundColor(Color::COLOR_WHITE);
        if (c.scrolls) {
            auto* panel = new ScrollPanel();
            panel->Construct(Rectangle(16, 20, 448, 120));
            screen.form->AddControl(*panel);
            label->Construct(Rectangle(0, 0, 448, 360),
                             String("The list could not be stored: the phone's storage may be full. Free some space and "
                                    "try again; it is kept here until then, and stored as soon as there is room."));
            // Starts the words at the label's top, inside the 120 px the panel shows, while the
            // rest of the 360 px label lies below the view.
            label->SetTextVerticalAlignment(ALIGNMENT_TOP);
            panel->AddControl(*label);
        } else {
            label->Construct(Rectangle(16, 20, 448, 60), String(c.white ? c.white : "Words"));
            screen.form->AddControl(*label);
        }
        const qeltest::TourCase tourCase{c.stop, c.landscape, 0};
        // Passes when the visit produces exactly one non-fatal failure containing the expected
        // words. The screen is already built, so the function that would open it is empty.
        EXPECT_NONFATAL_FAILURE(qeltest::VisitTourStop(tourCase, [] {}, &screen.frame), c.says);
        // A landscape visit has to turn the frame back to portrait even when it failed.
        EXPECT_EQ(ORIENTATION_STATUS_PORTRAIT, screen.frame.GetOrientationStatus()) << "turned back";
    }
}

}  // namespace
