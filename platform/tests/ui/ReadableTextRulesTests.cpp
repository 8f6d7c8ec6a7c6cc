// The readable-text report against what a person sees on the rendered
// screen, one small screen per rule: texts partly in a scroll viewport are
// judged on their lines in view, a glyph painted over by another control or
// by its own is covered, a translucent paint (a popup's shade) only lowers
// the contrast, a control left under the open keypad is covered, dimmed
// texts keep a floor of their own (and the toolkit's disabled styles meet
// it), texts too small to read are reported, a cut names the popup that
// cuts, and popups and boxes open across a turn are laid out for the turned
// screen. Each case checks the report, and the screen's pixels where they
// tell.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"
#include "BakedPicture.h"
#include "UiTestScreen.h"
#include "qeltest/Contrast.h"
#include "qeltest/QelTest.h"
#include "qeltest/WindowJudging.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

// Builds small screens, asks the UI driver for its text report and compares the finding for one
// text with the pixels on the frame's canvas. A table case supplies a build function, the expected
// states, the control to blame and, where pixels tell something, a check of them; the loop gives
// each case a Screen of its own. The pixel helpers read what the latest report painted, so a
// report must come before them. A second test turns the screen while a popup or a message box is
// open and checks bounds, and for the popup its texts too.
const Color kWhite = Color::COLOR_WHITE;
const Color kBlack = Color::COLOR_BLACK;

// The advance of a label's text in its default size.
int MeasureText(const char* text) {
    // Plain style in Label's default size, so that the width matches what a label draws. The
    // length passed on is the count of bytes, which equals the count of characters only for ASCII
    // text.
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, Label::DEFAULT_TEXT_SIZE);
    Dimension d;
    font.GetTextExtent(String(text), static_cast<int>(std::string(text).size()), d);
    return d.width;
}

// A screen with a footer, rebuilt for every case.
struct Screen : UiTestScreen {
    // The footer serves the footer cases. The indicator moves the form's content down, which is
    // why a panel placed at y 0 is found at y 38 on the screen.
    Screen() : UiTestScreen(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) {}

    // Owns the popup of a case that opens one. As a member of the derived struct it is destroyed
    // before the base class, and so before the frame it is shown in.
    std::unique_ptr<Popup> popup;

    // The container owns the label, and the returned pointer is for further settings only. Both
    // colours are set explicitly so that the expected contrast can be worked out; the defaults
    // give 21:1.
    Label* AddLabel(Container& into, const char* name, const Rectangle& r, const char* text, const Color& color = kBlack,
                    const Color& background = kWhite) {
        auto* l = new Label();
        l->Construct(r, String::FromUtf8(text));
        l->SetName(name);
        l->SetTextColor(color);
        l->SetBackgroundColor(background);
        into.AddControl(*l);
        return l;
    }
    // The colour may be translucent. Cases that cover or tint a text add the panel after the
    // label, as later controls paint over earlier ones.
    Panel* AddPanel(const char* name, const Rectangle& r, const Color& color) {
        auto* p = new Panel();
        p->Construct(r);
        p->SetName(name);
        p->SetBackgroundColor(color);
        form->AddControl(*p);
        return p;
    }
    // The name is fixed, so a case can have one such panel and expects to read
    // "ScrollPanel:IDC_SCROLL" as the cause.
    ScrollPanel* AddScrollPanel(const Rectangle& r) {
        auto* p = new ScrollPanel();
        p->Construct(r);
        p->SetName("IDC_SCROLL");
        form->AddControl(*p);
        return p;
    }

    // For names that are on the screen: the control found is used without a check for null.
    Rectangle Bounds(const char* name) { return driver.FindByName(name)->GetAbsoluteBounds(); }
    // The area at (dx, dy) of the control's bounds.
    Rectangle Part(const char* name, int dx, int dy, int width, int height) {
        // With a panel at (0, 38) on the screen, Part(name, 470, 0, 10, 60) is Rectangle(470, 38,
        // 10, 60), the strip where its scroll bar shows.
        Rectangle r = Bounds(name);
        return Rectangle(r.x + dx, r.y + dy, width, height);
    }

    // The screen as the report left it (it repaints).
    Color At(int x, int y) {
        Color c;
        frame.GetScreenCanvas()->GetPixel(Point(x, y), c);
        return c;
    }
    // Pixels of the area whose contrast against the colour reaches the ratio.
    int Distinct(const Rectangle& r, const Color& from, double ratio) {
        // Each comparison adds 0 or 1, and a pixel exactly at the ratio counts. A result of 0 at a
        // ratio close to 1 means that the area is practically one plain colour.
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) n += qeltest::ContrastRatio(At(x, y), from) >= ratio;
        return n;
    }
    // The highest contrast any pixel of the area has against the colour.
    double Strongest(const Rectangle& r, const Color& from) {
        // 1 is the lowest contrast ratio there is, so an area all of the given colour yields 1.
        double most = 1;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) most = std::max(most, qeltest::ContrastRatio(At(x, y), from));
        return most;
    }
};

// Text for failure messages. It takes a new report, which repaints the screen.
std::string Lines(UiDriver& driver) {
    std::string out;
    for (const TextFinding& f : driver.TextReport()) out += "  " + f.ToLine() + "\n";
    return out;
}

// Twelve lines of words, one a line.
std::string TwelveLines() {
    std::string text;
    // The line break goes before each line but the first, so the text neither starts nor ends with
    // an empty line.
    for (int i = 1; i <= 12; ++i) text += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i) + " of the terms";
    return text;
}

// Paints over the right half of itself after its text.
class HalfHidden : public Label {
public:
    result OnDraw() override {
        std::unique_ptr<Canvas> canvas(GetCanvasN());
        // The last result has to be read at once, before another call replaces it.
        if (!canvas) return GetLastResult();
        const Rectangle r = GetBounds();
        // In the control's own coordinates, so only the size of the bounds is used. A width of 440
        // is filled from 220 on; for an odd width such as 441 the fill starts at 220 and is 221
        // wide, leaving no column open.
        return canvas->FillRectangle(kWhite, Rectangle(r.width / 2, 0, r.width - r.width / 2, r.height));
    }
};

// One row of a given colour, enabled or not.
class DarkRows : public IListViewItemProvider {
public:
    int GetItemCount() override { return 1; }
    ListItemBase* CreateItem(int, int width) override {
        auto* item = new CustomItem();
        item->Construct(Dimension(width, 100), LIST_ANNEX_STYLE_NORMAL);
        item->SetBackgroundColor(Color(0x40, 0x40, 0x48));
        // White is passed for all three colours, so the dimming of a disabled row comes from the
        // toolkit and not from the colours given here.
        item->AddElement(Rectangle(16, 20, 400, 60), 1, String("A disabled dark row"), 30, kWhite, kWhite, kWhite);
        return item;
    }
    // Leaves the row undeleted and returns false to say so.
    bool DeleteItem(int, ListItemBase*, int) override { return false; }
};

// A text that wraps onto many more lines than a scroll panel 250 high shows.
const char* const kManyWords =
    "Words of a long description, line after line of them, more than the panel shows at once, so that a person "
    "scrolls to read the rest of it: the panel shows that it goes on, with its scroll bar at the right edge, in "
    "either orientation of the screen, and the report takes its edge for one that scrolls only while it sees "
    "that bar. Words of a long description, line after line of them, more than the panel shows at once.";

// Grey text that reads 4:1 on white.
const Color kGrey4To1(0x7F, 0x7F, 0x7F);

// A label of the colour on white under a black panel of the opacity.
std::function<void(Screen&)> Shaded(const Color& text, int alpha) {
    // Captures by value: the returned function is called long after Shaded has returned, when a
    // reference to the parameter would dangle. The panel comes second so that it lies over the
    // label, and reaches 20 above and 30 below it.
    return [text, alpha](Screen& s) {
        s.AddLabel(*s.form, "IDC_SHADED", Rectangle(16, 100, 440, 50), "Under the shade", text);
        s.AddPanel("IDC_TINT", Rectangle(0, 80, 480, 100), Color(0, 0, 0, alpha));
    };
}

// The shaded text reads as reported, and as its pixels show.
void ExpectShadedContrast(Screen& s, const TextFinding& f, double expected) {
    // First the report against the worked-out ratio, then the report against the screen. The shade
    // darkens the background too, so the background colour is read from a pixel near the label's
    // corner instead of being taken as white.
    EXPECT_NEAR(expected, f.contrast, 0.15);
    const Rectangle label = s.Bounds("IDC_SHADED");
    EXPECT_NEAR(f.contrast, s.Strongest(label, s.At(label.x + 1, label.y + 1)), 0.15);
}

// One screen and what is expected of it. An empty `text` takes the first finding outside the
// header, an empty `by` means that nothing cuts, covers or scrolls the text, and a null `pixels`
// skips the check of the screen.
struct Case {
    const char* what;
    const char* text;     // the text judged
    const char* states;   // its states; "" when it is left out
    const char* by;       // what cuts or covers it
    std::function<void(Screen&)> build;
    std::function<void(Screen&, const TextFinding&)> pixels;   // what the screen shows of it
};

class ReadableTextRulesTest : public qeltest::HostRootTest {};

TEST_F(ReadableTextRulesTest, TheReportAgreesWithWhatTheScreenShows) {
    // Declared before the table because a build function captures it by reference and a list keeps
    // asking it for rows. It outlives every Screen, as those end with their turn of the loop.
    DarkRows darkRows;
    const Case cases[] = {
        {"twelve grey lines in a scroll panel of eight", "", "scrolled,contrast", "ScrollPanel:IDC_SCROLL",
         [](Screen& s) {
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 480, 250));
             auto* box = new TextBox();
             box->Construct(Rectangle(0, 0, 480, 100), TEXT_BOX_BORDER_NONE);
             box->SetName("IDC_TERMS");
             box->SetText(String(TwelveLines().c_str()));
             box->SetColor(TEXT_BOX_STATUS_NORMAL, Color(0xAA, 0xAA, 0xAA));
             box->SetTextColor(TEXT_BOX_TEXT_COLOR_NORMAL, Color(0xBB, 0xBB, 0xBB));
             panel->AddControl(*box);
             // The height is known only once the text is set. Growing the box to all of its text
             // leaves the scrolling to the panel around it.
             box->SetSize(480, box->GetTextHeight());
             // Guards the case itself: if the box came out no higher than the panel's 250, nothing
             // would scroll and the expected state would mean nothing.
             ASSERT_GT(box->GetHeight(), 350);
         },
         [](Screen& s, const TextFinding& f) {
             const Rectangle view = s.form->GetControl("IDC_SCROLL")->GetAbsoluteBounds();
             // Its box, within its padding, ends where the viewport does.
             EXPECT_TRUE(view.Contains(f.box)) << f.ToLine();
             EXPECT_EQ(view.y + view.height, f.box.y + f.box.height);
             // 0xBB grey on 0xAA grey: luminances of about 0.50 and 0.40, each plus 0.05, give
             // 1.21.
             EXPECT_NEAR(1.21, f.contrast, 0.05);
             // Ending at the viewport's edge does not count as a cut while the panel can scroll
             // on.
             EXPECT_FALSE(f.cut);
             // The pixels: the lines in view show, as faint as reported (left
             // of the panel's scroll bar).
             const Rectangle lines(view.x, view.y, view.width - 12, view.height);
             EXPECT_NEAR(f.contrast, s.Strongest(lines, Color(0xAA, 0xAA, 0xAA)), 0.05);
         }},
        {"a wrapped label taller than its scroll panel", "", "scrolled", "ScrollPanel:IDC_SCROLL",
         [](Screen& s) {
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 480, 250));
             std::string text;
             for (int i = 0; i < 12; ++i) text += "Words of a long description. ";
             s.AddLabel(*panel, "IDC_LONG", Rectangle(0, 0, 480, 900), text.c_str());
         },
         [](Screen& s, const TextFinding& f) {
             // The label is 900 high but its box is limited to the view: 4 of padding on either
             // side leaves 480 - 8 = 472 of the width, and the height is the panel's 250.
             EXPECT_EQ(Rectangle(4, 38, 472, 250), f.box);   // within its padding
             EXPECT_GT(s.Distinct(s.Part("IDC_SCROLL", 0, 200, 480, 50), kWhite, 3), 100);   // the last lines in view show
             // Its scroll bar at the right edge, at the top, a quarter of the height long.
             EXPECT_GT(s.Distinct(s.Part("IDC_SCROLL", 470, 0, 10, 60), kWhite, 2.5), 200);
             // With 250 of 900 in view a bar in proportion is about 69 long: it fills the 60 rows
             // checked above and has ended before row 100.
             EXPECT_EQ(0, s.Distinct(s.Part("IDC_SCROLL", 470, 100, 10, 150), kWhite, 1.2));
         }},
        {"the same, the screen turned", kManyWords, "scrolled", "ScrollPanel:IDC_SCROLL",
         [](Screen& s) {
             // Has to come before the rotation, which the form would otherwise not be set to
             // follow. The panel is added afterwards, to a form already laid out for landscape.
             s.form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
             ASSERT_EQ(E_SUCCESS, s.driver.Rotate(ORIENTATION_STATUS_LANDSCAPE));
             ASSERT_GT(s.frame.GetScreenSize().width, s.frame.GetScreenSize().height);
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 480, 200));
             s.AddLabel(*panel, "IDC_LONG", Rectangle(0, 0, 440, 900), kManyWords);
         },
         [](Screen& s, const TextFinding&) {
             EXPECT_GT(s.Distinct(s.Part("IDC_SCROLL", 470, 0, 10, 40), kWhite, 2.5), 100);
         }},
        {"the same, its bar painted over: the edge cuts", kManyWords, "cut", "ScrollPanel:IDC_SCROLL",
         [](Screen& s) {
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 480, 250));
             s.AddLabel(*panel, "IDC_LONG", Rectangle(0, 0, 440, 900), kManyWords);
             // Covers x 450 to 480, where the bar is, and leaves the label alone, which ends at
             // 440. Hiding the bar is the only thing that turns "scrolled" into "cut": nothing
             // tells a person any more that the text goes on.
             s.AddPanel("IDC_OVER", Rectangle(450, 0, 30, 250), kWhite);
         },
         nullptr},
        {"a label its scroll panel's edge cuts in half, the panel scrolling on", "Alert sound", "scrolled",
         "ScrollPanel:IDC_SCROLL",
         [](Screen& s) {
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 480, 250));
             s.AddLabel(*panel, "IDC_WHOLE", Rectangle(16, 150, 440, 50), "Ringtone");
             // Spans y 225 to 275 in a panel that ends at 250, so the edge runs through its
             // middle. The label below it, at 400, gives the panel more to scroll to.
             s.AddLabel(*panel, "IDC_HALF", Rectangle(16, 225, 440, 50), "Alert sound");
             s.AddLabel(*panel, "IDC_BELOW", Rectangle(16, 400, 440, 50), "Vibration");
         },
         [](Screen& s, const TextFinding& f) {
             EXPECT_TRUE(f.IsReadable()) << "a person scrolls to it";
             // The two questions differ: readable allows for scrolling, whole asks for all of the
             // text to be in view now.
             EXPECT_FALSE(f.IsWhole());
             // The upper half of its glyphs shows above the panel's edge, and
             // the row above it is whole.
             EXPECT_GT(s.Distinct(s.Part("IDC_SCROLL", 16, 230, 440, 20), kWhite, 3), 50);
             for (const TextFinding& other : s.driver.TextReport())
                 if (other.text == String("Ringtone")) EXPECT_TRUE(other.IsWhole()) << other.ToLine();
         }},
        {"a label that fits its scroll panel: no bar", "Short words", "ok", "",
         [](Screen& s) {
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 480, 250));
             s.AddLabel(*panel, "IDC_SHORT", Rectangle(0, 0, 480, 100), "Short words");
         },
         [](Screen& s, const TextFinding&) { EXPECT_EQ(0, s.Distinct(s.Part("IDC_SCROLL", 470, 0, 10, 250), kWhite, 1.2)); }},
        {"a text box wider than its scroll panel", "", "cut,scrolled", "ScrollPanel:IDC_SCROLL",
         [](Screen& s) {
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 300, 250));
             // Wider than the panel's 300 and higher than its 250. The panel scrolls only up and
             // down, so the right edge cuts the long first line while the lower edge merely
             // scrolls, and both states are reported.
             auto* box = new TextBox();
             box->Construct(Rectangle(0, 0, 600, 100), TEXT_BOX_BORDER_NONE);
             box->SetName("IDC_WIDE");
             box->SetText(String("A line of the terms far wider than the scroll panel holding it\n") +
                          String(TwelveLines().c_str()));
             panel->AddControl(*box);
             box->SetSize(600, box->GetTextHeight());
         },
         nullptr},
        {"a label scrolled wholly out", "Far below", "", "",
         [](Screen& s) {
             ScrollPanel* panel = s.AddScrollPanel(Rectangle(0, 0, 480, 250));
             // Starts 650 below the end of the view. With no part of it showing the report has no
             // entry for it at all, neither as cut nor as scrolled.
             s.AddLabel(*panel, "IDC_FAR", Rectangle(16, 900, 300, 50), "Far below");
         },
         nullptr},
        {"a minus sign under an opaque panel", "-12.99 EUR", "covered", "Panel:IDC_OVER",
         [](Screen& s) {
             s.AddLabel(*s.form, "IDC_PRICE", Rectangle(16, 100, 300, 50), "-12.99 EUR");
             // As wide as the label's left padding of 4 and the minus sign, so exactly one glyph
             // is hidden. White on white leaves no trace but the missing ink, and the price would
             // read as a positive one.
             s.AddPanel("IDC_OVER", Rectangle(16, 100, 4 + MeasureText("-"), 50), kWhite);
         },
         [](Screen& s, const TextFinding&) {
             // No ink where the minus was, all of it after.
             EXPECT_EQ(0, s.Distinct(s.Bounds("IDC_OVER"), kWhite, 1.5));
             EXPECT_GT(s.Distinct(s.Part("IDC_PRICE", 4 + MeasureText("-"), 0, 200, 50), kWhite, 10), 200);
         }},
        {"a label painted over by itself", "Half painted over by itself", "covered", "Label:IDC_HALF",
         [](Screen& s) {
             // Built by hand because AddLabel makes a plain Label. The report has to name the
             // label itself as what covers the text.
             auto* l = new HalfHidden();
             l->Construct(Rectangle(16, 100, 440, 50), String("Half painted over by itself"));
             l->SetName("IDC_HALF");
             l->SetTextColor(kBlack);
             l->SetBackgroundColor(kWhite);
             s.form->AddControl(*l);
         },
         [](Screen& s, const TextFinding&) {
             EXPECT_GT(s.Distinct(s.Part("IDC_HALF", 0, 0, 220, 50), kWhite, 10), 200);
             // 1.01 allows for practically no ink at all: the right half, from 220 on, is plain
             // white.
             EXPECT_EQ(0, s.Distinct(s.Part("IDC_HALF", 220, 0, 220, 50), kWhite, 1.01));
         }},
        {"a label under a light tint", "Under a light tint", "ok", "",
         [](Screen& s) {
             s.AddLabel(*s.form, "IDC_TINTED", Rectangle(16, 100, 440, 50), "Under a light tint");
             s.AddPanel("IDC_TINT", Rectangle(0, 80, 480, 100), Color(0, 0, 0, 61));   // 24%
         },
         [](Screen& s, const TextFinding& f) {
             // 61 of 255 is 24% black, which turns white into a grey of about 194 with a luminance
             // of 0.54, while black stays black: 0.59 / 0.05 = 11.8.
             EXPECT_NEAR(11.8, f.contrast, 0.6);
             const Rectangle label = s.Bounds("IDC_TINTED");
             const Color back = s.At(label.x + 1, label.y + 1);
             EXPECT_NEAR(f.contrast, s.Strongest(label, back), 0.6);
         }},
        // The popup shade (50 %) and a darker one (60 %) over black on white
        // (21:1) and over grey on white (4:1): a tint, never a cover.
        {"black under the popup shade", "Under the shade", "ok", "", Shaded(kBlack, 0x80),
         [](Screen& s, const TextFinding& f) { ExpectShadedContrast(s, f, 5.3); }},
        {"black under a 60% shade", "Under the shade", "ok", "", Shaded(kBlack, 0x99),
         [](Screen& s, const TextFinding& f) { ExpectShadedContrast(s, f, 3.66); }},
        {"grey under the popup shade", "Under the shade", "contrast", "", Shaded(kGrey4To1, 0x80),
         [](Screen& s, const TextFinding& f) { ExpectShadedContrast(s, f, 2.63); }},
        {"grey under a 60% shade", "Under the shade", "contrast", "", Shaded(kGrey4To1, 0x99),
         [](Screen& s, const TextFinding& f) { ExpectShadedContrast(s, f, 2.2); }},
        {"a label under a paint of 95% opacity", "Under the shade", "covered", "Panel:IDC_TINT", Shaded(kBlack, 0xF2),
         nullptr},
        {"a send button left under the keypad", "Send", "covered", "keypad",
         [](Screen& s) {
             auto* field = new EditField();
             field->Construct(Rectangle(16, 20, 448, 80));
             field->SetName("IDC_INPUT");
             s.form->AddControl(*field);
             auto* send = new Button();
             send->Construct(Rectangle(16, 600, 200, 80), "Send");
             send->SetName("IDC_SEND");
             s.form->AddControl(*send);
             // Typing is what opens the keypad. The two checks after it make sure that it is open
             // and hides the button whole, or the case would be testing something else.
             ASSERT_EQ(E_SUCCESS, s.driver.Type(*field, String("hi")));
             ASSERT_TRUE(field->IsKeypadOpen());
             ASSERT_TRUE(field->GetKeypadBounds().Contains(send->GetAbsoluteBounds()));
         },
         nullptr},
        {"a footer item under the keypad", "Remove", "", "",
         [](Screen& s) {
             FooterItem item;
             item.Construct(1);
             item.SetText("Remove");
             s.form->GetFooter()->AddItem(item);
             auto* field = new EditField();
             field->Construct(Rectangle(16, 20, 448, 80));
             s.form->AddControl(*field);
             ASSERT_EQ(E_SUCCESS, s.driver.Type(*field, String("hi")));
             // The keypad lies over the footer here, as it does over the button in the case
             // before. Yet the footer's item is expected to be missing from the report and not to
             // be reported as covered.
             ASSERT_TRUE(field->GetKeypadBounds().IsIntersected(s.form->GetFooter()->GetAbsoluteBounds()));
         },
         nullptr},
        {"a disabled footer item on a grey item", "Remove", "ok", "",
         [](Screen& s) {
             Footer* footer = s.form->GetFooter();
             footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
             footer->SetItemColor(BUTTON_ITEM_STATUS_NORMAL, Color(190, 95, 10));
             footer->SetItemColor(BUTTON_ITEM_STATUS_DISABLED, Color(128, 128, 128));
             FooterItem item;
             item.Construct(1);
             item.SetText("Remove");
             footer->AddItem(item);
             // Disabled only after the item is added, as the index refers to an item already in
             // the footer.
             footer->SetItemEnabled(0, false);
         },
         [](Screen& s, const TextFinding& f) {
             EXPECT_GE(f.contrast, TextFinding::MIN_DIMMED_CONTRAST);
             // Pixels of the text must stand out from the grey set for the disabled state, so a
             // report that judged against the normal item colour would be found out.
             EXPECT_GT(s.Distinct(f.box, Color(128, 128, 128), TextFinding::MIN_DIMMED_CONTRAST), 100);
         }},
        {"a disabled button of a dark colour", "Disabled", "ok", "",
         [](Screen& s) {
             auto* b = new Button();
             b->Construct(Rectangle(16, 100, 300, 80), "Disabled");
             // Only the background is chosen; the text colour of the disabled state stays the
             // toolkit's, and has to be legible on this dark colour as well.
             b->SetColor(BUTTON_STATUS_DISABLED, Color(0x30, 0x30, 0x38));
             b->SetEnabled(false);
             s.form->AddControl(*b);
         },
         [](Screen& s, const TextFinding& f) {
             EXPECT_GT(s.Distinct(f.box, Color(0x30, 0x30, 0x38), TextFinding::MIN_DIMMED_CONTRAST), 100);
         }},
        {"a disabled check button", "Notify me", "ok", "",
         [](Screen& s) {
             auto* b = new CheckButton();
             b->Construct(Rectangle(16, 100, 448, 80), CHECK_BUTTON_STYLE_MARK, BACKGROUND_STYLE_DEFAULT, false,
                          String("Notify me"));
             b->SetEnabled(false);
             s.form->AddControl(*b);
         },
         [](Screen& s, const TextFinding& f) {
             // The toolkit's disabled grey: dimmed, yet 2.5:1 at least.
             EXPECT_GE(f.contrast, 2.5);
             EXPECT_LT(f.contrast, 6.0);
             EXPECT_GT(s.Distinct(f.box, kWhite, 2.5), 100);
             // The upper bound matters as much as the lower one: no pixel may look like normal
             // text, or a person could not tell that the button is disabled.
             EXPECT_EQ(0, s.Distinct(f.box, kWhite, 6.0));
         }},
        {"a disabled row on a dark row", "A disabled dark row", "ok", "",
         [&darkRows](Screen& s) {
             auto* list = new ListView();
             list->Construct(Rectangle(0, 0, 480, 300));
             list->SetName("IDC_LIST");
             list->SetItemProvider(darkRows);
             s.form->AddControl(*list);
             // The list has to be in the form, with its provider set, before its row 0 can be
             // disabled.
             list->SetItemEnabled(0, false);
         },
         [](Screen& s, const TextFinding& f) {
             EXPECT_GT(s.Distinct(f.box, Color(0x40, 0x40, 0x48), TextFinding::MIN_DIMMED_CONTRAST), 100);
         }},
        {"a dimmed text of its own colours, dark green on teal", "EUR1.00", "contrast", "",
         [](Screen& s) {
             Label* l = s.AddLabel(*s.form, "IDC_VOUCHER", Rectangle(16, 100, 300, 50), "EUR1.00", Color(0x10, 0x7C, 0x30),
                                   Color(0x20, 0x80, 0x80));
             // A disabled text is held to a lower floor, not to none: these colours reach about
             // 1.13 and are still reported for their contrast.
             l->SetEnabled(false);
         },
         [](Screen& s, const TextFinding& f) {
             EXPECT_NEAR(1.13, f.contrast, 0.03);
             EXPECT_LT(s.Strongest(f.box, Color(0x20, 0x80, 0x80)), TextFinding::MIN_DIMMED_CONTRAST);
         }},
        {"a text of six pixels", "Six pixels high", "small", "",
         [](Screen& s) {
             s.AddLabel(*s.form, "IDC_TINY", Rectangle(16, 100, 300, 50), "Six pixels high")
                 ->SetTextConfig(6, LABEL_TEXT_STYLE_NORMAL);
         },
         [](Screen& s, const TextFinding& f) {
             EXPECT_EQ(6, f.size);
             int rows = 0;
             // Goes through the label in strips one pixel high and counts those with ink. Six
             // pixels of text may touch seven rows, which leaves one for soft edges.
             for (int y = 0; y < 50; ++y) rows += s.Distinct(s.Part("IDC_TINY", 0, y, 300, 1), kWhite, 2) > 0;
             EXPECT_LE(rows, 7);
         }},
        {"a baked text drawn at a quarter of its size", "Baked", "small", "",
         [](Screen& s) {
             // The label has no text of its own. The "Baked" that is found comes with the picture
             // set as its background, and its size counts as drawn: 24 at a quarter is 6.
             auto* l = s.AddLabel(*s.form, "IDC_BAKED", Rectangle(16, 100, 50, 20), "");
             l->SetBackgroundBitmap(*UiTest::BakedPicture(kWhite, kBlack, 24));
         },
         [](Screen&, const TextFinding& f) { EXPECT_EQ(6, f.size); }},
        {"a label cut by its popup", "A label running out of its narrow popup", "cut", "Popup:IDP_NARROW",
         [](Screen& s) {
             auto* popup = new Popup();
             popup->Construct(true, Dimension(300, 300));
             popup->SetName("IDP_NARROW");
             popup->SetTitleText("Narrow");
             // 560 wide from x 10 in a popup of 300, so the text runs past the right edge, and the
             // finding has to name the popup.
             s.AddLabel(*popup, "IDC_RUNS_OUT", Rectangle(10, 10, 560, 50), "A label running out of its narrow popup");
             popup->SetShowState(true);
             // From here on the Screen owns the popup, which therefore stays open for the report
             // and goes with the case.
             s.popup.reset(popup);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qeltest::UnjudgedWindows judgedHere;   // the popup's cut label is the case
        // A new screen for every case, so that no control, popup or open keypad carries over. It
        // is destroyed before `judgedHere`, being declared after it.
        Screen s;
        c.build(s);
        // A failed ASSERT inside a build function leaves only that function. Without this check
        // the case would go on with a half-built screen; here the whole test ends.
        if (HasFatalFailure()) return;
        TextFinding found;
        // A case with a text takes the last finding that matches it. One without takes the first
        // finding outside the header, since `found.path` is no longer empty after that. A path
        // still empty after the loop means that nothing was found.
        for (const TextFinding& f : s.driver.TextReport())
            if (*c.text ? f.text.ToUtf8() == c.text : f.path.find("/Header") == std::string::npos && found.path.empty())
                found = f;
        // Cases that expect no finding end here, before the check below demands one.
        if (!*c.states) {
            EXPECT_TRUE(found.path.empty()) << found.ToLine();
            continue;
        }
        ASSERT_FALSE(found.path.empty()) << Lines(s.driver);
        EXPECT_EQ(c.states, found.States()) << found.ToLine();
        // Only one cause is compared, in the order cut, covered, scrolled: "cut,scrolled" is
        // checked by what cuts. For a plain "ok" the comparison is with an empty `scrolledBy`.
        EXPECT_EQ(c.by, found.cut ? found.cutBy : found.covered ? found.coveredBy : found.scrolledBy) << found.ToLine();
        if (c.pixels) c.pixels(s, found);
    }
}

// A popup or message box open while the screen turns is laid out for the
// turned screen, as if made on it, and back: a portrait popup of 464x556
// fits the landscape screen (480 high) and takes its size again in
// portrait; a box of a long text keeps within either screen.
TEST_F(ReadableTextRulesTest, PopupsAndBoxesOpenAcrossATurnAreLaidOutForTheTurnedScreen) {
    // Both directions are run, so the popup and the box are each made once in portrait and once in
    // landscape. `from` is also where the second rotation returns to.
    struct Turn {
        OrientationStatus from, to;
        const char* name;
    } turns[] = {{ORIENTATION_STATUS_PORTRAIT, ORIENTATION_STATUS_LANDSCAPE, "to landscape"},
                 {ORIENTATION_STATUS_LANDSCAPE, ORIENTATION_STATUS_PORTRAIT, "to portrait"}};
    std::string words;
    for (int i = 0; i < 40; ++i) words += "A box of many words. ";
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.name);
        Screen s;
        s.form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        ASSERT_EQ(E_SUCCESS, s.driver.Rotate(turn.from));
        // Takes the size of the screen at the time of the call, so the same check serves before
        // and after each turn: expected bounds, nothing beyond the screen, and every text
        // readable.
        auto judge = [&](Control& window, const Rectangle& expected) {
            const Qel::Graphics::Dimension screen = s.frame.GetScreenSize();
            EXPECT_EQ(expected, window.GetBounds());
            EXPECT_TRUE(Rectangle(0, 0, screen.width, screen.height).Contains(window.GetAbsoluteBounds()));
            for (const TextFinding& f : s.driver.TextReport())
                EXPECT_TRUE(f.IsReadable()) << f.ToLine() << "\n" << Lines(s.driver);
        };
        // As IM's popups: 464 wide, 556 high, a text and a button.
        auto* popup = new Popup();
        popup->Construct(false, Dimension(464, 556));
        s.AddLabel(*popup, "IDC_ASK", Rectangle(0, 40, 440, 60), "Delete the chat?");
        auto* ok = new Button();
        ok->Construct(Rectangle(40, 200, 360, 68), "OK");
        popup->AddControl(*ok);
        popup->SetShowState(true);
        s.popup.reset(popup);
        // Centred on 480x800 the popup is at (480 - 464) / 2 = 8 and (800 - 556) / 2 = 122. On
        // 800x480 it is at (800 - 464) / 2 = 168, and its 556 are reduced to the 480 there are,
        // from y 0.
        const Rectangle tall(8, 122, 464, 556), fitted(168, 0, 464, 480);
        const bool portrait = turn.from == ORIENTATION_STATUS_PORTRAIT;
        judge(*popup, portrait ? tall : fitted);
        ASSERT_EQ(E_SUCCESS, s.driver.Rotate(turn.to));
        // The size asked for must be kept apart from the reduced one: a popup made in landscape
        // still has to reach its full 556 once the screen is in portrait.
        judge(*popup, portrait ? fitted : tall);
        ASSERT_EQ(E_SUCCESS, s.driver.Rotate(turn.from));
        judge(*popup, portrait ? tall : fitted);
        // Closes the popup before the box opens, so that the box is turned on its own.
        s.popup.reset();

        // A box of a long text, turned while it waits, then answered.
        MessageBox box;
        box.Construct("Terms", String(words.c_str()), MSGBOX_STYLE_OK);
        Rectangle before, turned, back;
        // The hook gets the box once it is open, while ShowAndWait below has not returned, and so
        // can turn the screen in the middle of the wait. It writes to locals through references,
        // so it may not stay installed beyond this round.
        MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& open) {
            s.driver.Settle();
            before = open.GetBounds();
            ASSERT_EQ(E_SUCCESS, s.driver.Rotate(turn.to));
            turned = open.GetBounds();
            const Qel::Graphics::Dimension screen = s.frame.GetScreenSize();
            // The long text makes the box take the full height less 20 above and below: (180, 20,
            // 440, 440) in landscape and (20, 20, 440, 760) in portrait.
            EXPECT_EQ(Rectangle((screen.width - 440) / 2, 20, 440, screen.height - 40), turned);
            ASSERT_EQ(E_SUCCESS, s.driver.Rotate(turn.from));
            back = open.GetBounds();
            // Ends the wait. Without it ShowAndWait would have no answer to return.
            open.Close(MSGBOX_RESULT_OK);
        });
        int answer = -1;
        EXPECT_EQ(E_SUCCESS, box.ShowAndWait(answer));
        // The hook is static and would otherwise be called for later boxes, with its references to
        // this round's locals gone stale.
        MessageBox::SetOpenHook(previous);
        EXPECT_EQ(MSGBOX_RESULT_OK, answer);
        EXPECT_EQ(before, back) << "laid out again on the way back";
        // Catches a box that ignored both turns, which would pass the comparison above.
        EXPECT_NE(before, turned);
    }
}

}  // namespace
