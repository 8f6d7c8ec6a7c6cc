// While the overlay keypad of a field is open its form's client area ends
// at the keypad's top, in both orientations: the keypad listeners hear the
// opening, a turn of the screen and the closing with the new bounds, and a
// field at the bottom of the form shows above the keypad when the form lays
// it out in its client area (by hand, by a relative layout, or in a scroll
// panel that scrolls it up).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/RelativeLayout.h"
#include "StoredPicture.h"
#include "UiTestScreen.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

constexpr unsigned long kBars = FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER;
constexpr int kFieldHeight = 80;

std::string Text(const Rectangle& r) {
    char s[64];
    std::snprintf(s, sizeof s, "%d,%d,%d,%d", r.x, r.y, r.width, r.height);
    return s;
}

// Lays the field out at the bottom of the form's client area whenever the
// keypad or the orientation changes it, as a handset form does; and notes
// what it heard with the client area at that moment.
struct Follower : IKeypadEventListener, IOrientationEventListener {
    Form* form = nullptr;
    EditField* field = nullptr;
    std::vector<std::string> heard;

    void Note(const char* what, Control& source) {
        auto& edit = static_cast<EditField&>(source);
        std::string line = std::string(what) + " client=" + Text(form->GetClientAreaBounds());
        if (edit.IsKeypadOpen()) line += " keypad=" + Text(edit.GetKeypadBounds());
        heard.push_back(line);
    }
    void Place() {
        Rectangle client = form->GetClientAreaBounds();
        field->SetBounds(Rectangle(0, client.height - kFieldHeight, client.width, kFieldHeight));
    }
    void OnKeypadWillOpen(Control& source) override { Note("will-open", source); }
    void OnKeypadOpened(Control& source) override {
        Note("opened", source);
        Place();
    }
    void OnKeypadClosed(Control& source) override {
        Note("closed", source);
        Place();
    }
    void OnKeypadBoundsChanged(Control& source) override {
        Note("bounds", source);
        Place();
    }
    void OnKeypadActionPerformed(Control&, KeypadAction) override {}
    void OnOrientationChanged(const Control&, OrientationStatus) override {
        heard.push_back("orientation client=" + Text(form->GetClientAreaBounds()));
        Place();
    }
};

enum Placement { BY_LISTENER, BY_RELATIVE_LAYOUT, IN_SCROLL_PANEL, NOT_MOVED };

class KeypadClientAreaTest : public qeltest::HostRootTest, protected UiTestScreen {
protected:
    // A form of indicator, header and footer that follows the screen, with
    // a label at its top and the field at the bottom of its client area.
    Form* MakeForm(Placement placement) {
        auto* f = new Form();
        portrait.Construct();
        landscape.Construct();
        if (placement == BY_RELATIVE_LAYOUT) f->Construct(portrait, landscape, kBars);
        else f->Construct(kBars);
        f->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        frame.AddControl(*f);
        frame.SetCurrentForm(*f);
        Rectangle client = f->GetClientAreaBounds();
        auto* title = new Label();
        title->Construct(Rectangle(0, 0, client.width, 60), "Write to us");
        f->AddControl(*title);
        field = new EditField();
        field->Construct(Rectangle(0, client.height - kFieldHeight, client.width, kFieldHeight));
        field->SetName("IDC_MESSAGE");
        Container* holder = f;
        if (placement == IN_SCROLL_PANEL) {
            auto* panel = new ScrollPanel();
            panel->Construct(Rectangle(0, 0, client.width, client.height));
            f->AddControl(*panel);
            holder = panel;
        }
        holder->AddControl(*field);
        if (placement == BY_LISTENER) {
            follower.form = f;
            follower.field = field;
            field->AddKeypadEventListener(follower);
            f->AddOrientationEventListener(follower);
        }
        if (placement == BY_RELATIVE_LAYOUT)
            for (RelativeLayout* layout : {&portrait, &landscape}) {
                layout->SetHorizontalFitPolicy(*field, FIT_POLICY_PARENT);
                layout->SetRelation(*field, nullptr, RECT_EDGE_RELATION_BOTTOM_TO_BOTTOM);
            }
        return f;
    }

    RelativeLayout portrait, landscape;
    Follower follower;
    EditField* field = nullptr;
};

TEST_F(KeypadClientAreaTest, TheClientAreaEndsAtTheKeypadAndListenersHearEachChange) {
    Form* f = MakeForm(BY_LISTENER);
    ASSERT_EQ(Rectangle(0, 149, 480, 553), f->GetClientAreaBounds());
    ASSERT_EQ(E_SUCCESS, driver.Type(*field, String("hi")));
    EXPECT_EQ(Rectangle(0, 149, 480, 800 - TextEditBase::KEYPAD_HEIGHT - 149), f->GetClientAreaBounds());
    ASSERT_EQ(E_SUCCESS, driver.Rotate(ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_EQ(E_SUCCESS, driver.PressBack());
    EXPECT_FALSE(field->IsKeypadOpen());
    EXPECT_EQ(Rectangle(0, 149, 800, 233), f->GetClientAreaBounds());
    EXPECT_EQ((std::vector<std::string>{
                  "will-open client=0,149,480,553",
                  "opened client=0,149,480,311 keypad=0,460,480,340",
                  // The turned form's client area already ends at the lower
                  // landscape keypad, whose new bounds are told next.
                  "orientation client=0,149,800,81",
                  "bounds client=0,149,800,81 keypad=0,230,800,250",
                  "closed client=0,149,800,233",
              }),
              follower.heard);
    // A turn back with the keypad closed is an orientation change only.
    follower.heard.clear();
    ASSERT_EQ(E_SUCCESS, driver.Rotate(ORIENTATION_STATUS_PORTRAIT));
    EXPECT_EQ((std::vector<std::string>{"orientation client=0,149,480,553"}), follower.heard);
}

// A button laid out with the field above the keypad: a tap on it closes the
// keypad, the form lays both out at the bottom again, and the tap still
// reaches the button.
TEST_F(KeypadClientAreaTest, AButtonAboveTheKeypadThatMovesWhenItClosesStillGetsTheTap) {
    struct SendBeside : Follower, IActionEventListener {
        Button* send = nullptr;
        int sent = 0;
        void OnKeypadOpened(Control& source) override {
            Follower::OnKeypadOpened(source);
            PlaceSend();
        }
        void OnKeypadClosed(Control& source) override {
            Follower::OnKeypadClosed(source);
            PlaceSend();
        }
        void PlaceSend() {
            field->SetSize(380, kFieldHeight);
            send->SetBounds(Rectangle(380, field->GetY(), 100, kFieldHeight));
        }
        void OnActionPerformed(const Control&, int) override { ++sent; }
    } room;
    Form* f = MakeForm(NOT_MOVED);
    room.form = f;
    room.field = field;
    room.send = new Button();
    room.send->Construct(Rectangle(380, field->GetY(), 100, kFieldHeight), "Send");
    room.send->SetActionId(7);
    room.send->AddActionEventListener(room);
    f->AddControl(*room.send);
    field->SetSize(380, kFieldHeight);
    field->AddKeypadEventListener(room);
    ASSERT_EQ(E_SUCCESS, driver.Type(*field, String("hello")));
    Rectangle above = room.send->GetAbsoluteBounds();
    ASSERT_LE(above.y + above.height, field->GetKeypadBounds().y);
    ASSERT_EQ(E_SUCCESS, driver.Tap(*room.send));
    EXPECT_EQ(1, room.sent);
    EXPECT_FALSE(field->IsKeypadOpen());
    EXPECT_GT(room.send->GetAbsoluteBounds().y, above.y);
}

// The field being typed into at the bottom of the form, in each orientation:
// above the keypad and readable when the form lays it out in its client area;
// left where it was, it stays under the keypad and the report says so.
TEST_F(KeypadClientAreaTest, AFieldAtTheBottomShowsAboveTheKeypadWhileTyping) {
    struct Case {
        const char* name;
        Placement placement;
        OrientationStatus orientation;
    } cases[] = {
        {"listener, portrait", BY_LISTENER, ORIENTATION_STATUS_PORTRAIT},
        {"listener, landscape", BY_LISTENER, ORIENTATION_STATUS_LANDSCAPE},
        {"relative layout, portrait", BY_RELATIVE_LAYOUT, ORIENTATION_STATUS_PORTRAIT},
        {"relative layout, landscape", BY_RELATIVE_LAYOUT, ORIENTATION_STATUS_LANDSCAPE_REVERSE},
        {"scroll panel, portrait", IN_SCROLL_PANEL, ORIENTATION_STATUS_PORTRAIT},
        {"scroll panel, landscape", IN_SCROLL_PANEL, ORIENTATION_STATUS_LANDSCAPE},
        {"not moved, portrait", NOT_MOVED, ORIENTATION_STATUS_PORTRAIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Rotate(c.orientation);
        Form* f = MakeForm(c.placement);
        ASSERT_EQ(E_SUCCESS, driver.Type(*field, String("see me")));
        ASSERT_TRUE(field->IsKeypadOpen());
        std::string report = driver.TextReportLines(false);
        const TextFinding* typed = nullptr;
        std::vector<TextFinding> findings = driver.TextReport();
        Rectangle shown = field->GetAbsoluteBounds();
        Rectangle pad = field->GetKeypadBounds();
        for (const TextFinding& t : findings)
            if (t.text == String("see me")) typed = &t;
        ASSERT_NE(nullptr, typed) << report;
        if (c.placement == NOT_MOVED) {
            EXPECT_GT(shown.y + shown.height, pad.y);
            EXPECT_EQ("keypad", typed->coveredBy) << report;
        } else {
            EXPECT_LE(shown.y + shown.height, pad.y);
            EXPECT_GE(shown.y, f->GetAbsoluteBounds().y + f->GetClientAreaBounds().y);
            EXPECT_TRUE(typed->IsReadable()) << typed->ToLine();
            EXPECT_EQ(std::string::npos, report.find("by=keypad")) << report;
        }
        if (c.placement == BY_LISTENER && c.orientation == ORIENTATION_STATUS_PORTRAIT) {
            std::string shot = HostPath("keypad_field_above.png");
            ASSERT_EQ(E_SUCCESS, driver.SavePng(shot));
            UiTest::ExpectMatchesStoredPicture(shot, "keypad_field_above.png");
        }
        // Closed, the field goes back to the bottom of the whole client area.
        field->HideKeypad();
        if (c.placement != NOT_MOVED) {
            f->ApplyLayoutTree();
            Rectangle client = f->GetClientAreaBounds();
            EXPECT_EQ(f->GetAbsoluteBounds().y + client.y + client.height, field->GetAbsoluteBounds().y + kFieldHeight);
        }
        frame.RemoveControl(*f);
        follower.heard.clear();
    }
}

}  // namespace
