// The readable-text report on small screens, each made to show one fault:
// a label cut by its box or by its parent, rows under the footer, a field
// under the keypad, controls and windows over texts, white on white, an
// ellipsis asked for and one that was not, texts scrolled out of sight or
// partly in view, a header title that fits between its buttons only smaller
// or on two lines, captions of buttons and bar items holding line breaks
// (drawn and judged line by line), lines run together on one, a bar item's
// count badge as wide as its number; and a readable screen that reports
// nothing. The same report through the control channel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextDrawObserver.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "UiTestScreen.h"
#include "qeltest/QelTest.h"
#include "qeltest/WindowJudging.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using Qel::Graphics::TextRunInfo;

namespace {

// Rows made by a function of their index.
class Rows : public IListViewItemProvider {
public:
    int count = 0;
    int height = 100;
    // Builds the content of a row. When it is left empty, CreateItem gives the row a single text,
    // "Row 0", "Row 1" and so on, which is what most tests look up.
    std::function<void(CustomItem&, int)> fill;
    // The enriched texts and their elements that fill makes for its rows. They are kept here
    // because AddElement and Add are given references, and the objects have to outlive the call of
    // fill.
    std::vector<std::unique_ptr<Qel::Graphics::EnrichedText>> enriched;
    std::vector<std::unique_ptr<Qel::Graphics::TextElement>> elements;

    int GetItemCount() override { return count; }
    ListItemBase* CreateItem(int index, int width) override {
        auto* item = new CustomItem();
        item->Construct(Dimension(width, height), LIST_ANNEX_STYLE_NORMAL);
        if (fill) fill(*item, index);
        else item->AddElement(Rectangle(16, 20, 400, 60), 1, String(("Row " + std::to_string(index)).c_str()));
        return item;
    }
    bool DeleteItem(int, ListItemBase*, int) override { return false; }
};

class TextReportTest : public qeltest::HostRootTest, protected UiTestScreen {
protected:
    // The header title is a text of the screen too, so a report on the form holds "Report" besides
    // what a test adds. Tests that count texts or index into the report have to allow for it.
    TextReportTest() : UiTestScreen(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) {
        form->GetHeader()->SetTitleText("Report");
    }

    // Adds to any container, so a test can nest a label in a panel or a popup; the rectangle is
    // then relative to that container. The returned pointer is for further styling and is not
    // deleted by the tests.
    Label* AddLabel(Container& into, const char* name, const Rectangle& r, const char* text) {
        auto* l = new Label();
        l->Construct(r, String::FromUtf8(text));
        l->SetName(name);
        into.AddControl(*l);
        return l;
    }

    // The tests set the count and fill of the rows before this call, because the provider is
    // attached here. The name is fixed, and expected paths such as
    // "Form/ListView:IDC_LIST/row:1/element:1" rely on it.
    ListView* AddList(const Rectangle& r, Rows& rows) {
        auto* list = new ListView();
        list->Construct(r);
        list->SetName("IDC_LIST");
        list->SetItemProvider(rows);
        form->AddControl(*list);
        return list;
    }

    // The finding of the text, or a finding with an empty path when the
    // report does not list it.
    TextFinding Find(const std::string& text) {
        // Each call takes a fresh report, so the answer reflects the screen as it is now, not a
        // report saved earlier. The first exact match wins, line breaks included; a test that
        // shows the same text twice has to walk the report itself and tell the findings apart by
        // path.
        for (const TextFinding& f : driver.TextReport())
            if (f.text.ToUtf8() == text) return f;
        return TextFinding();
    }

    Button* AddButton(const char* name, const Rectangle& r, const char* text) {
        auto* b = new Button();
        b->Construct(r, String::FromUtf8(text));
        b->SetName(name);
        form->AddControl(*b);
        return b;
    }

    // The runs of glyphs a paint of the screen draws within the area, in
    // drawing order.
    std::vector<TextRunInfo> RunsIn(const Rectangle& area) {
        struct Runs : Qel::Graphics::TextDrawObserver {
            std::vector<TextRunInfo> runs;
            void OnTextRunBegin(const TextRunInfo& run) override { runs.push_back(run); }
            void OnTextRunEnd(const TextRunInfo&) override {}
        } seen;
        // The observer is a local object, so it has to be detached before the function returns, or
        // the next paint would call into a dead one. That is also why the redraw is checked with
        // EXPECT: a failed redraw must still reach the detaching line, and ASSERT cannot be used
        // in a function that returns a value.
        frame.GetScreenCanvas()->SetTextDrawObserver(&seen);
        EXPECT_EQ(E_SUCCESS, frame.Redraw());
        frame.GetScreenCanvas()->SetTextDrawObserver(nullptr);
        std::vector<TextRunInfo> in;
        // Only the top left corner of a run decides. A run that starts inside and sticks out is
        // kept, while one that starts above or left of the area is dropped even if it reaches in,
        // so callers widen the area when lines may overflow.
        for (const TextRunInfo& run : seen.runs)
            if (area.Contains(run.line.GetTopLeft())) in.push_back(run);
        return in;
    }
    // Their texts joined by "|".
    static std::string Texts(const std::vector<TextRunInfo>& runs) {
        std::string out;
        for (const TextRunInfo& run : runs) out += (out.empty() ? "" : "|") + run.text.ToUtf8();
        return out;
    }

    // Used for failure messages, so that a failed expectation shows the whole report and not only
    // the finding in question.
    static std::string Lines(const std::vector<TextFinding>& findings) {
        std::string out;
        for (const TextFinding& f : findings) out += f.ToLine() + "\n";
        return out;
    }
};

// Lays out one text of each common kind without overlap: label at 16 to 66, button at 80 to 160,
// field at 180 to 260, list at 280 to 530. The two rows of 100 fit the list's 250, so none of them
// is partly out of view.
TEST_F(TextReportTest, AReadableScreenReportsEveryTextAndNothingUnreadable) {
    AddLabel(*form, "IDC_NAME", Rectangle(16, 16, 440, 50), "Name");
    auto* button = new Button();
    button->Construct(Rectangle(16, 80, 200, 80), "Save");
    button->SetName("IDC_SAVE");
    form->AddControl(*button);
    auto* edit = new EditField();
    edit->Construct(Rectangle(16, 180, 440, 80));
    edit->SetName("IDC_EDIT");
    edit->SetText("typed text");
    form->AddControl(*edit);
    Rows rows;
    rows.count = 2;
    AddList(Rectangle(0, 280, 480, 250), rows);
    form->GetFooter()->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    FooterItem item;
    item.Construct(1);
    item.SetText("Done");
    form->GetFooter()->AddItem(item);

    std::vector<TextFinding> report = driver.TextReport();
    EXPECT_TRUE(driver.UnreadableTexts().empty()) << Lines(report);
    for (const char* text : {"Report", "Name", "Save", "typed text", "Row 0", "Row 1", "Done"}) {
        TextFinding f = Find(text);
        EXPECT_EQ("ok", f.States()) << text << "\n" << Lines(report);
        EXPECT_GE(f.contrast, TextFinding::MIN_CONTRAST) << text;
    }
    // A path starts at the window, goes on with the control's type and name, and ends with the
    // part inside the control where there is one. Rows and footer items are counted from 0; header
    // and footer carry no name.
    EXPECT_EQ("Form/Label:IDC_NAME", Find("Name").path);
    EXPECT_EQ("Form/ListView:IDC_LIST/row:1/element:1", Find("Row 1").path);
    EXPECT_EQ("Form/Header/title", Find("Report").path);
    EXPECT_EQ("Form/Footer/item:0", Find("Done").path);
    EXPECT_TRUE(qeltest::ScreenReadable(driver));
}

// Each label fails in one way. "Half out" starts at 120 in a panel 200 wide and needs 240, so it
// ends at 360; "Wholly out" starts at 300 in a panel 100 high; "Off screen" starts at 460 and has
// 20 pixels left of the screen's 480. A label cut by an ancestor names that ancestor in cutBy, not
// its own box.
TEST_F(TextReportTest, ALabelCutByItsBoxOrByItsParent) {
    AddLabel(*form, "IDC_LONG", Rectangle(16, 16, 160, 50), "A label much longer than its box");
    AddLabel(*form, "IDC_LOW", Rectangle(16, 80, 300, 12), "Too low");
    auto* panel = new Panel();
    panel->Construct(Rectangle(16, 120, 200, 100));
    panel->SetName("IDC_PANEL");
    form->AddControl(*panel);
    AddLabel(*panel, "IDC_WIDE", Rectangle(120, 10, 240, 50), "Half out");
    AddLabel(*panel, "IDC_OUT", Rectangle(0, 300, 200, 50), "Wholly out");
    AddLabel(*form, "IDC_OFF", Rectangle(460, 240, 200, 50), "Off screen");

    struct Case {
        const char* text;
        const char* cutBy;
    } cases[] = {
        {"A label much longer than its box", "ellipsis"},
        {"Too low", "box"},
        {"Half out", "Panel:IDC_PANEL"},
        {"Wholly out", "Panel:IDC_PANEL"},
        {"Off screen", "screen"},
    };
    for (const Case& c : cases) {
        TextFinding f = Find(c.text);
        EXPECT_EQ("cut", f.States()) << c.text << "\n" << f.ToLine();
        EXPECT_EQ(c.cutBy, f.cutBy) << c.text;
        EXPECT_FALSE(f.IsReadable());
    }
    // Exactly the five labels: the header title is in the report as well but stays readable.
    EXPECT_EQ(5u, driver.UnreadableTexts().size()) << Lines(driver.TextReport());
    EXPECT_FALSE(qeltest::ScreenReadable(driver));
}

TEST_F(TextReportTest, AWrappedLabelOfItsLinesTimesTheFontsLineHeightShowsWhole) {
    // Three lines at size 28: a label of three font line heights holds them;
    // one of three font sizes (no room for the gaps between them) cuts the last.
    const char* text = "First line of words, second line of words, third line of words";
    Qel::Graphics::Font font;
    ASSERT_EQ(E_SUCCESS, font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 28));
    // The distance from one line to the next is the glyph height plus the leading. The two labels
    // differ by three leadings, so the test needs a font whose leading is above zero; with none,
    // both heights would be equal and the short label would hold its text as well.
    const int line = font.GetMaxHeight() + font.GetLeading();
    for (int less : {0, 1}) {
        const int height = less ? 3 * font.GetMaxHeight() : 3 * line;
        // The second label starts 150 below the first, at 166 instead of 16, so three lines must
        // stay under 150 pixels or the labels would overlap and the states would no longer be
        // about height.
        Label* label = AddLabel(*form, less ? "IDC_SHORT" : "IDC_WHOLE", Rectangle(16, 16 + 150 * less, 330, height), text);
        label->SetTextConfig(28, LABEL_TEXT_STYLE_NORMAL);
    }
    std::vector<TextFinding> report = driver.TextReport();
    int seen = 0;
    for (const TextFinding& f : report) {
        // Both labels hold the same text, so Find would only ever return the first; the path tells
        // them apart.
        if (f.text.ToUtf8() != text) continue;
        ++seen;
        const bool whole = f.path == "Form/Label:IDC_WHOLE";
        EXPECT_EQ(whole ? "ok" : "cut", f.States()) << f.ToLine();
    }
    // Without this count the test would pass if the report listed neither label, since the loop
    // would then check nothing.
    EXPECT_EQ(2, seen) << Lines(report);
}

TEST_F(TextReportTest, FooterItemsTooWideForOneLineTakeTwoAndDisabledRowsStayReadable) {
    form->GetFooter()->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    for (const char* text : {"Share via", "Open in browser", "Save image"}) {
        FooterItem item;
        item.Construct(1);
        item.SetText(text);
        form->GetFooter()->AddItem(item);
    }
    // The back button takes its share of the footer's width as well, which leaves the three items
    // less room. The checks ask for the state "ok" and leave open how many lines an item takes.
    form->GetFooter()->SetBackButton();
    Rows rows;
    rows.count = 1;
    ListView* list = AddList(Rectangle(0, 160, 480, 300), rows);
    // A disabled row is drawn dimmed and is still expected to be "ok": low contrast is not held
    // against a disabled control, as the contrast test shows for a button.
    list->SetItemEnabled(0, false);
    for (const char* text : {"Share via", "Open in browser", "Save image", "Row 0"}) {
        TextFinding f = Find(text);
        EXPECT_EQ("ok", f.States()) << text << "\n" << Lines(driver.TextReport());
    }
    EXPECT_TRUE(qeltest::ScreenReadable(driver));
}

TEST_F(TextReportTest, ANumberedBadgeShowsItsWholeNumber) {
    // Three tabs of 160 pixels: a badge grows leftwards with its digits.
    form->GetFooter()->SetStyle(FOOTER_STYLE_TAB);
    for (const char* text : {"My content", "Friends", "Settings"}) {
        FooterItem item;
        item.Construct(1);
        item.SetText(text);
        form->GetFooter()->AddItem(item);
    }
    const struct {
        int number;
        const char* text;
    } badges[] = {{6, "6"}, {1024, "1024"}, {1234567, "1234567"}};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(E_SUCCESS, form->GetFooter()->SetItemNumberedBadgeIcon(i, badges[i].number));
    // The number is a text of its own in the report, apart from the caption of its tab, so it can
    // be looked up by its digits. The check of the whole screen below takes in the captions, which
    // a wide badge could otherwise run over unnoticed.
    for (const auto& badge : badges) {
        TextFinding f = Find(badge.text);
        EXPECT_EQ("ok", f.States()) << badge.text << "\n" << Lines(driver.TextReport());
    }
    EXPECT_TRUE(qeltest::ScreenReadable(driver)) << Lines(driver.TextReport());
}

TEST_F(TextReportTest, RowsRunningUnderTheFooterAreCovered) {
    Rows rows;
    rows.count = 10;
    // The client area ends at 702 where the footer starts; the list runs on
    // to the bottom of the screen.
    AddList(Rectangle(0, 0, 480, 651), rows);
    // The list is 651 high and ends at the bottom of the 800 pixel screen, so it starts at 149.
    // The text of row 4 spans 149 + 420 = 569 to 629 and stays clear of the footer at 702; that of
    // row 5 spans 669 to 729 and runs under it.
    TextFinding above = Find("Row 4");
    EXPECT_EQ("ok", above.States()) << above.ToLine();
    TextFinding under = Find("Row 5");
    EXPECT_EQ("covered", under.States()) << under.ToLine();
    EXPECT_EQ("footer", under.coveredBy);
    // Row 6 runs past the list's own end: a row scrolled half out, not listed.
    EXPECT_TRUE(Find("Row 6").path.empty());
}

TEST_F(TextReportTest, TheFieldTypedIntoAndAControlLeftUnderTheKeypadAreCovered) {
    AddLabel(*form, "IDC_TOP", Rectangle(16, 16, 300, 50), "Above the keypad");
    AddLabel(*form, "IDC_UNDER", Rectangle(16, 480, 300, 50), "Under the keypad");
    auto* edit = new EditField();
    edit->Construct(Rectangle(16, 420, 440, 80));
    edit->SetName("IDC_EDIT");
    form->AddControl(*edit);
    // Typing through the driver has to leave the keypad open, since every expectation that follows
    // depends on it; the next line stops the test if it does not. The field's box also overlaps
    // the top 20 pixels of the label at 480, yet the keypad is the one expected in coveredBy.
    ASSERT_EQ(E_SUCCESS, driver.Type(*edit, String("hello")));
    ASSERT_TRUE(edit->IsKeypadOpen());

    EXPECT_EQ("ok", Find("Above the keypad").States());
    // A control the form left under the keypad cannot be read or reached.
    TextFinding left = Find("Under the keypad");
    EXPECT_EQ("covered", left.States()) << left.ToLine();
    EXPECT_EQ("keypad", left.coveredBy);
    TextFinding typed = Find("hello");
    EXPECT_EQ("covered", typed.States()) << typed.ToLine();
    EXPECT_EQ("keypad", typed.coveredBy);
    // The keypad's own keys are texts of the screen as well.
    TextFinding key = Find("q");
    EXPECT_EQ("ok", key.States()) << key.ToLine();
    // The keys are listed under the field that opened the keypad, not directly under the form.
    EXPECT_EQ("Form/EditField:IDC_EDIT/keypad", key.path);
}

TEST_F(TextReportTest, AControlPaintedOverALabelCoversIt) {
    AddLabel(*form, "IDC_UNDER", Rectangle(16, 16, 300, 50), "Hidden label");
    auto* overlay = new Panel();
    overlay->Construct(Rectangle(0, 0, 480, 100));
    overlay->SetName("IDC_OVERLAY");
    overlay->SetBackgroundColor(Color(0x30, 0x30, 0x30));
    // Added after the label, so it is painted later and lies on top. It spans 0 to 100 and so
    // holds the label's 16 to 66 completely; in the other order the label would be drawn over the
    // panel.
    form->AddControl(*overlay);
    // White because the panel is dark: the text has to pass the contrast check for its state to be
    // "ok". Its box starts at 60 and also crosses the end of the hidden label, but the panel is
    // still the one named as covering it.
    AddLabel(*overlay, "IDC_ON_TOP", Rectangle(16, 60, 300, 36), "On top")->SetTextColor(Color::COLOR_WHITE);
    TextFinding f = Find("Hidden label");
    EXPECT_EQ("covered", f.States()) << f.ToLine();
    EXPECT_EQ("Panel:IDC_OVERLAY", f.coveredBy);
    EXPECT_EQ("ok", Find("On top").States()) << Find("On top").ToLine();
}

TEST_F(TextReportTest, AShownPopupIsTheScreenAndWhatLiesBehindItIsLeftOut) {
    // Stands before both popups are shown and lasts to the end of the test, so neither the cut
    // question nor the covered title fails the test by itself.
    qeltest::UnjudgedWindows judgedHere;   // the cut question is the case
    AddLabel(*form, "IDC_BEHIND", Rectangle(16, 300, 300, 50), "Behind the popup");
    Popup popup;
    popup.Construct(true, Dimension(400, 300));
    popup.SetName("IDP_ASK");
    popup.SetTitleText("Question");
    AddLabel(popup, "IDC_QUESTION", Rectangle(10, 10, 200, 50), "Allow pen to add you as a buddy?");
    popup.SetShowState(true);
    // An empty path means the text is not in the report at all, which differs from being listed as
    // "covered".
    EXPECT_TRUE(Find("Behind the popup").path.empty());
    EXPECT_EQ("ok", Find("Question").States());
    TextFinding q = Find("Allow pen to add you as a buddy?");
    EXPECT_EQ("cut", q.States()) << q.ToLine();
    EXPECT_EQ("ellipsis", q.cutBy);
    EXPECT_EQ("Popup:IDP_ASK/Label:IDC_QUESTION", q.path);

    // A second window over the first covers what lies under it.
    Popup over;
    over.Construct(false, Dimension(480, 400));
    over.SetName("IDP_OVER");
    over.SetShowState(true);
    // Unlike the form behind a popup, a popup under another one stays in the report, with its
    // texts marked as covered. The second window is 480 x 400 against 400 x 300, large enough to
    // hide the first one's title.
    TextFinding covered = Find("Question");
    EXPECT_EQ("covered", covered.States()) << covered.ToLine();
    EXPECT_EQ("Popup:IDP_OVER", covered.coveredBy);
}

TEST_F(TextReportTest, ContrastIsMeasuredAgainstThePixelsBehindTheText) {
    struct Case {
        const char* text;
        Color color;
        Color background;
        double low, high;
    } cases[] = {
        {"white on white", Color::COLOR_WHITE, Color::COLOR_WHITE, 1.0, 1.01},
        {"light grey on white", Color(0xAA, 0xAA, 0xAA), Color::COLOR_WHITE, 2.2, 2.4},
        {"mid grey on white", Color(0x76, 0x76, 0x76), Color::COLOR_WHITE, 4.4, 4.7},
        {"black on white", Color::COLOR_BLACK, Color::COLOR_WHITE, 20.9, 21.01},
        {"translucent black", Color(0, 0, 0, 0x20), Color::COLOR_WHITE, 1.0, 1.5},
    };
    int y = 0;
    for (const Case& c : cases) {
        // The text doubles as the control's name. Labels 50 high are placed 60 apart, so none
        // covers another and contrast is the only thing that can go wrong.
        Label* l = AddLabel(*form, c.text, Rectangle(16, y, 440, 50), c.text);
        l->SetTextColor(c.color);
        l->SetBackgroundColor(c.background);
        y += 60;
    }
    for (const Case& c : cases) {
        TextFinding f = Find(c.text);
        EXPECT_GE(f.contrast, c.low) << f.ToLine();
        EXPECT_LE(f.contrast, c.high) << f.ToLine();
        // The expected flag is derived from the lower bound alone, so the whole range of a case
        // should lie on one side of MIN_CONTRAST; a range across it would let the measure and the
        // expectation disagree.
        EXPECT_EQ(c.low < TextFinding::MIN_CONTRAST, f.lowContrast) << f.ToLine();
        EXPECT_EQ(f.lowContrast ? "contrast" : "ok", f.States());
    }
    // A disabled control is dimmed on purpose: its contrast does not count.
    auto* button = new Button();
    button->Construct(Rectangle(16, y, 200, 80), "Disabled");
    button->SetEnabled(false);
    form->AddControl(*button);
    TextFinding disabled = Find("Disabled");
    // The ratio is still measured and reported for a disabled control; it just does not lead to
    // the state "contrast".
    EXPECT_LT(disabled.contrast, TextFinding::MIN_CONTRAST) << disabled.ToLine();
    EXPECT_EQ("ok", disabled.States());
}

TEST_F(TextReportTest, AnEllipsisTheRowAsksForIsReadableAndOneItDoesNotIsACut) {
    Rows rows;
    rows.count = 4;
    // Four ways to end in an ellipsis. Row 0 allows it by the last argument of AddElement, row 2
    // carries the dots in its own text, and row 3 turns on abbreviation in its enriched text. Row
    // 1 has the same text and box as row 0 but does not ask for it.
    rows.fill = [&](CustomItem& item, int index) {
        const String longText("A row title far too long for its narrow element");
        if (index == 0) item.AddElement(Rectangle(16, 20, 200, 60), 1, longText, true);    // sliding
        if (index == 1) item.AddElement(Rectangle(16, 20, 200, 60), 1, longText, false);
        if (index == 2) item.AddElement(Rectangle(16, 20, 300, 60), 1, String("Shortened by its caller..."));
        if (index == 3) {
            auto text = std::make_unique<Qel::Graphics::EnrichedText>();
            text->Construct(Dimension(200, 40));
            text->SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_NONE);
            text->SetTextAbbreviationEnabled(true);
            auto element = std::make_unique<Qel::Graphics::TextElement>();
            element->Construct(String("An enriched title too long for its box"));
            text->Add(*element);
            item.AddElement(Rectangle(16, 20, 200, 40), 1, *text);
            // Moved last: both local pointers are null after this, so they have to be used by Add
            // and AddElement before.
            rows.elements.push_back(std::move(element));
            rows.enriched.push_back(std::move(text));
        }
    };
    AddList(Rectangle(0, 0, 480, 450), rows);
    std::vector<TextFinding> report = driver.TextReport();
    // Entry 0 is the header title, so row n is found at report[n + 1]. The assertion has to be
    // fatal because the lines below index up to 4.
    ASSERT_EQ(4u, report.size() - 1) << Lines(report);   // and the header's title
    EXPECT_EQ("ellipsis", report[1].States()) << report[1].ToLine();
    // The state and the cause use the same word for different things: the state "ellipsis" means a
    // shortening that was asked for and counts as readable, while "cut" with cutBy "ellipsis"
    // means one that was not.
    EXPECT_EQ("cut", report[2].States()) << report[2].ToLine();
    EXPECT_EQ("ellipsis", report[2].cutBy);
    EXPECT_EQ("ellipsis", report[3].States()) << report[3].ToLine();
    EXPECT_EQ("ellipsis", report[4].States()) << report[4].ToLine();
    // The report gives the text as it was set, not the shortened form that is drawn.
    EXPECT_EQ("An enriched title too long for its box", report[4].text.ToUtf8());
    EXPECT_TRUE(report[4].IsReadable());
}

TEST_F(TextReportTest, TextsScrolledOutOfSightAreNotListedAndOnesPartlyInViewAreJudgedThere) {
    auto* panel = new ScrollPanel();
    panel->Construct(Rectangle(0, 0, 480, 300));
    panel->SetName("IDC_SCROLL");
    form->AddControl(*panel);
    AddLabel(*panel, "IDC_SEEN", Rectangle(16, 16, 300, 50), "In view");
    // Spans 280 to 330 in a view that ends at 300, so 20 of its 50 pixels show.
    AddLabel(*panel, "IDC_HALF", Rectangle(16, 280, 300, 50), "Half in view");
    AddLabel(*panel, "IDC_GONE", Rectangle(16, 900, 300, 50), "Far below");
    Rows rows;
    rows.count = 50;
    // With rows of 100, a list 230 high shows rows 0 and 1 whole and 30 pixels of row 2. A row's
    // text that is partly out of view is left out of the report, whereas a label partly out of a
    // ScrollPanel is listed as "scrolled".
    AddList(Rectangle(0, 320, 480, 230), rows);
    EXPECT_EQ("ok", Find("In view").States());
    EXPECT_TRUE(Find("In view").IsWhole());
    // Half in the panel's view: judged on what is in view, its box cut to
    // it; readable (a person scrolls to it), yet not whole.
    TextFinding half = Find("Half in view");
    EXPECT_EQ("scrolled", half.States()) << half.ToLine();
    EXPECT_EQ("ScrollPanel:IDC_SCROLL", half.scrolledBy);
    EXPECT_TRUE(half.IsReadable());
    EXPECT_FALSE(half.IsWhole());
    EXPECT_NE(half.ToLine().find(" cut=ScrollPanel:IDC_SCROLL "), std::string::npos) << half.ToLine();
    // The bottom of the reported box is the bottom of the panel, not that of the label, which lies
    // 30 pixels lower.
    EXPECT_EQ(panel->GetAbsoluteBounds().y + panel->GetHeight(), half.box.y + half.box.height);
    EXPECT_TRUE(Find("Far below").path.empty());
    EXPECT_EQ("ok", Find("Row 1").States());
    EXPECT_TRUE(Find("Row 2").path.empty());   // half below the list's end
    EXPECT_TRUE(Find("Row 20").path.empty());
    EXPECT_TRUE(driver.UnreadableTexts().empty()) << Lines(driver.TextReport());
}

// A control that draws its own text on its canvas, wider than itself.
class Price : public Panel {
public:
    result OnDraw() override {
        std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
        if (!canvas) return GetLastResult();
        Qel::Graphics::Font font;
        font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30);
        canvas->SetFont(font);
        canvas->SetForegroundColor(Color::COLOR_BLACK);
        // Starts at 10 in a control 80 wide, which leaves 70 pixels for nine characters at size
        // 30, so the text runs over the right edge while its height fits.
        return canvas->DrawText(Point(10, 10), String("12.99 EUR"));
    }
};

TEST_F(TextReportTest, TextsDrawnByTheApplicationOnItsCanvasAreJudgedToo) {
    auto* price = new Price();
    price->Construct(Rectangle(16, 16, 80, 60));
    price->SetName("IDC_PRICE");
    price->SetBackgroundColor(Color::COLOR_WHITE);
    form->AddControl(*price);
    TextFinding f = Find("12.99 EUR");
    EXPECT_EQ("cut", f.States()) << f.ToLine();
    EXPECT_EQ("box", f.cutBy);
    // The path names the type Panel, the base class, and not Price. Text drawn straight on the
    // canvas has no part name after the control.
    EXPECT_EQ("Form/Panel:IDC_PRICE", f.path);
}

// A box's text taller than the screen scrolls in its area: the lines in
// view are whole. A title too long for its line is cut.
TEST_F(TextReportTest, AMessageBoxTextThatDoesNotFitScrollsAndATitleThatDoesNotIsCut) {
    MessageBox box;
    std::string text;
    // Forty sentences of 31 characters, 1240 in all, so that the text is taller than the screen.
    for (int i = 0; i < 40; ++i) text += "Many words in a long question. ";
    box.Construct("A title far too long for the one line of a box", String(text.c_str()), MSGBOX_STYLE_OK);
    std::vector<TextFinding> report;
    // ShowAndWait only returns once the box is answered, so the report has to be taken by a call
    // posted beforehand, which runs while the box is open. It then answers the box, or the test
    // would hang. The captured locals are still alive, because the call runs inside ShowAndWait.
    loop.Post([&]() {
        report = driver.TextReport();
        MessageBox::AnswerOpenBox(MSGBOX_RESULT_OK);
    });
    int modal = -1;
    qeltest::UnjudgedWindows judgedHere;
    ASSERT_EQ(E_SUCCESS, box.ShowAndWait(modal));
    // Title, text and button, in that order; the form behind the box adds nothing, not even its
    // header title. Fatal because the entries are indexed below.
    ASSERT_EQ(3u, report.size()) << Lines(report);
    EXPECT_EQ("cut", report[0].States()) << report[0].ToLine();
    EXPECT_EQ("ellipsis", report[0].cutBy);
    EXPECT_EQ("MessageBox/title", report[0].path);
    // The text scrolls in the box: readable, its lines below the view
    // scrolled out.
    EXPECT_EQ("scrolled", report[1].States()) << report[1].ToLine();
    EXPECT_EQ("MessageBox", report[1].scrolledBy);
    EXPECT_EQ("MessageBox/text", report[1].path);
    EXPECT_EQ("ok", report[2].States());   // its button
}

TEST_F(TextReportTest, AHeaderTitleBetweenTwoButtonsFitsSmallerOrOnTwoLines) {
    Header* header = form->GetHeader();
    ButtonItem left, right;
    left.Construct(BUTTON_ITEM_STYLE_TEXT, 1);
    left.SetText("Logout");
    right.Construct(BUTTON_ITEM_STYLE_TEXT, 2);
    right.SetText("Menu");
    header->SetButton(BUTTON_POSITION_LEFT, left);
    header->SetButton(BUTTON_POSITION_RIGHT, right);
    // Titles of 9, 17 and 24 characters between the same two buttons. The test asks only that each
    // is listed and readable; the size and the number of lines are left to the header. The path is
    // checked first because Find returns a default finding for a title that is not listed.
    for (const char* title : {"Messenger", "Instant Messenger", "Instant Messenger Deluxe"}) {
        SCOPED_TRACE(title);
        header->SetTitleText(title);
        TextFinding found = Find(title);
        EXPECT_FALSE(found.path.empty());
        EXPECT_TRUE(found.IsReadable()) << found.ToLine();
    }
}

// A control that draws its text on one line runs the lines of a text with
// breaks together ("Agreeto the terms"): reported cut, "joined"; a break
// with nothing after it joins nothing.
TEST_F(TextReportTest, LinesRunTogetherOnOneLineAreReportedJoined) {
    struct Case {
        const char* text;
        const char* states;
        const char* cutBy;
    };
    const Case cases[] = {
        {"Agree\nto the terms", "cut", "joined"},
        {"Agree\n", "ok", ""},
        {"Agree to the terms", "ok", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* check = new CheckButton();
        check->Construct(Rectangle(16, 100, 448, 80), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false,
                         String::FromUtf8(c.text));
        form->AddControl(*check);
        // The report keeps the line break in the text, so the lookup uses the caption exactly as
        // it was given.
        TextFinding f = Find(c.text);
        EXPECT_EQ(c.states, f.States()) << f.ToLine();
        EXPECT_EQ(c.cutBy, f.cutBy);
        // Each case uses the same rectangle, so the control has to go before the next one is
        // added; otherwise the controls would pile up and cover each other.
        form->RemoveControl(*check);
    }
}

TEST_F(TextReportTest, TheControlChannelAnswersTheReportAsLines) {
    AddLabel(*form, "IDC_CUT", Rectangle(16, 16, 100, 50), "Cut \"short\" label");
    AddLabel(*form, "IDC_FINE", Rectangle(16, 80, 300, 50), "Fine");
    // The answer is a single line: line breaks in it are written as a backslash and an n, and
    // backslashes are doubled. A quote inside a label is first escaped for the quoted text and
    // that backslash is then doubled, so it arrives as two backslashes and a quote.
    std::string all = Qel::Host::ControlChannel::Dispatch("ui texts");
    EXPECT_EQ(0u, all.find("ok 3 texts, 1 unreadable\\n")) << all;
    EXPECT_NE(std::string::npos, all.find("\\nok ")) << all;
    EXPECT_NE(std::string::npos, all.find(" cut=ellipsis Form/Label:IDC_CUT \"Cut \\\\\"short\\\\\" label\"")) << all;
    std::string bad = Qel::Host::ControlChannel::Dispatch("ui texts unreadable");
    // The first line still counts all three texts; only the list is narrowed to the unreadable
    // ones. The box is in screen pixels: the label at 16,16 with size 100 x 50 gives x 16 + 4, y
    // 149 + 16 = 165 and width 100 - 8, so the text area is 4 pixels in from each side.
    EXPECT_EQ(0u, bad.find("ok 3 texts, 1 unreadable\\ncut 20,165,92,50 contrast=")) << bad;
    EXPECT_EQ(std::string::npos, bad.find("Fine")) << bad;
    EXPECT_EQ("error bad ui command texts", Qel::Host::ControlChannel::Dispatch("ui texts everything"));
}


// A caption of several lines is drawn line by line where the button's
// alignments place the block and each line; the report judges the lines.
TEST_F(TextReportTest, AButtonDrawsEachLineOfItsCaptionWhereItsAlignmentsPlaceIt) {
    struct Case {
        const char* caption;
        Rectangle bounds;
        HorizontalAlignment h;
        VerticalAlignment v;
        const char* lines;    // as drawn, top to bottom
        const char* states;
        const char* cutBy;
    };
    // The break may be "\n" or "\r\n"; either way the lines are drawn without it, while the report
    // is searched with the caption as given. The states judge the caption as a whole, so one bad
    // line is enough to make it "cut".
    const Case cases[] = {
        {"Phone bill\nEUR2.50", Rectangle(10, 100, 300, 90), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, "Phone bill|EUR2.50", "ok", ""},
        {"Credit card\r\nEUR1.50", Rectangle(10, 100, 300, 90), ALIGNMENT_LEFT, ALIGNMENT_TOP, "Credit card|EUR1.50", "ok", ""},
        {"Yes\nEUR9.99", Rectangle(10, 100, 300, 90), ALIGNMENT_RIGHT, ALIGNMENT_BOTTOM, "Yes|EUR9.99", "ok", ""},
        // One line too wide: it alone is shortened, and the caption is cut.
        {"Pay\nwith the card registered last year", Rectangle(10, 100, 200, 90), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE,
         "Pay|with the ca...", "cut", "ellipsis"},
        // Three lines in a button of one: the outer two run out of its box.
        {"One\nTwo\nThree", Rectangle(10, 100, 300, 60), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, "One|Two|Three", "cut", "box"},
        // A one-line caption as before.
        {"Phone bill", Rectangle(10, 100, 300, 60), ALIGNMENT_CENTER, ALIGNMENT_MIDDLE, "Phone bill", "ok", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Button* b = AddButton("IDC_PAY", c.bounds, c.caption);
        b->SetTextHorizontalAlignment(c.h);
        b->SetTextVerticalAlignment(c.v);
        const Rectangle screen = b->GetAbsoluteBounds();
        // Lines are aligned within a margin of 6 pixels left and right, but the block may use the
        // full height of the button. A button at x 10 and 300 wide thus places its lines between
        // 16 and 304.
        const Rectangle inner(screen.x + 6, screen.y, screen.width - 12, screen.height);

        TextFinding f = Find(c.caption);
        EXPECT_EQ(c.states, f.States()) << f.ToLine();
        EXPECT_EQ(c.cutBy, f.cutBy);
        EXPECT_EQ("Form/Button:IDC_PAY", f.path);

        // Widened by 50 above and below because three lines in a button 60 high start above its
        // top edge, and RunsIn drops a run whose corner lies outside the area.
        std::vector<TextRunInfo> runs = RunsIn(Rectangle(screen.x, screen.y - 50, screen.width, screen.height + 100));
        EXPECT_EQ(c.lines, Texts(runs));
        for (size_t i = 0; i < runs.size(); ++i) {
            const Rectangle& line = runs[i].line;
            if (i > 0) EXPECT_GE(line.y, runs[i - 1].line.y + runs[i - 1].line.height) << i;   // rows apart
            if (c.h == ALIGNMENT_LEFT) EXPECT_EQ(inner.x, line.x) << i;
            if (c.h == ALIGNMENT_RIGHT) EXPECT_EQ(inner.x + inner.width, line.x + line.width) << i;
            if (c.h == ALIGNMENT_CENTER) EXPECT_LE(std::abs(2 * line.x + line.width - 2 * inner.x - inner.width), 2) << i;
        }
        // Only captions reported "ok" are held to the vertical placement. For the middle, the
        // space above the block and the space below it may differ by one pixel, since an odd
        // remainder cannot be split evenly.
        if (!runs.empty() && std::string(c.states) == "ok") {
            const int top = runs.front().line.y, bottom = runs.back().line.y + runs.back().line.height;
            if (c.v == ALIGNMENT_TOP) EXPECT_EQ(screen.y, top);
            if (c.v == ALIGNMENT_BOTTOM) EXPECT_EQ(screen.y + screen.height, bottom);
            if (c.v == ALIGNMENT_MIDDLE) EXPECT_LE(std::abs(top - screen.y - (screen.y + screen.height - bottom)), 1);
        }
        // The next case reuses the name and the place, so the button must not stay on the form.
        form->RemoveControl(*b);
    }
}

TEST_F(TextReportTest, FooterItemsAndHeaderButtonsDrawEachLineOfTheirText) {
    Footer* footer = form->GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    for (const char* text : {"Share\nvia", "Save"}) {
        FooterItem item;
        item.Construct(1);
        item.SetText(text);
        footer->AddItem(item);
    }
    ButtonItem back;
    back.Construct(BUTTON_ITEM_STYLE_TEXT, 2);
    back.SetText("Back\n(12)");
    form->GetHeader()->SetButton(BUTTON_POSITION_RIGHT, back);

    struct Case {
        const char* text;
        const char* path;
        Rectangle area;
        const char* lines;
    };
    // Built after the items and the button are in place, because the areas are read from the
    // finished layout. They are screen bounds, the same coordinates in which RunsIn compares the
    // runs it has seen.
    const Case cases[] = {
        {"Share\nvia", "Form/Footer/item:0", footer->GetItemScreenBounds(0), "Share|via"},
        {"Save", "Form/Footer/item:1", footer->GetItemScreenBounds(1), "Save"},
        {"Back\n(12)", "Form/Header/button:right", form->GetHeader()->GetButtonScreenBounds(BUTTON_POSITION_RIGHT),
         "Back|(12)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextFinding f = Find(c.text);
        EXPECT_EQ("ok", f.States()) << f.ToLine();
        EXPECT_EQ(c.path, f.path);
        // Checks what was really painted in the item's own area, while the state and path above
        // come from the report; a caption drawn as one run would fail here.
        EXPECT_EQ(c.lines, Texts(RunsIn(c.area)));
    }
    EXPECT_TRUE(qeltest::ScreenReadable(driver)) << driver.TextReportLines();
}

}  // namespace
