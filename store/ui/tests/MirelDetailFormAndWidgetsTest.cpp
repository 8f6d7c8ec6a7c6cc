// The detail form bases driven through test forms of their own (metrics,
// the scroll panel and its tail), the description panel and the rich-text
// list row.

#include <algorithm>
#include <string>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelFormBases.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"
#include "widget/MirelDescriptionPanel.h"

#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;

namespace {

// A detail form of a given size whose own part adds one label.
class SizedDetailForm : public MirelDetailFormBase {
public:
    explicit SizedDetailForm(Dimension size) : size_(size) {}
    // The test size is set as the form's bounds before the base version runs, because the base
    // works out its units from those bounds; called the other way round, the cases below would not
    // get the metrics of their own size.
    MIResult DefineScreenSize() override
    {
        SetBounds(Rectangle(0, 0, size_.width, size_.height));
        return MirelDetailFormBase::DefineScreenSize();
    }
    // Counts its calls, so a test can tell that a form with a usable size builds its own part once
    // and a refused size never gets this far.
    MIResult CreateDetail() override { ++details; return E_SUCCESS; }
    int details = 0;

private:
    Dimension size_;
};

// A scrollable form with two labels in its scroll panel and the tail after them.
class TwoLabelForm : public MirelScrollableDetailFormBase {
public:
    MIResult CreateScrollPanelDetail() override
    {
        // contentBottom_ is both the top of the next label and, after the loop, the top of the
        // tail: the labels take 0 to 300 and 300 to 600. Without the step of 300 they would lie on
        // top of each other.
        for (int i = 0; i < 2; ++i) {
            auto* label = new Qel::Ui::Controls::Label();
            label->Construct(Rectangle(0, contentBottom_, 480, 300), String("Part ") + String(std::to_string(i).c_str()));
            ScrollPanel()->AddControl(*label);
            contentBottom_ += 300;
        }
        // Has to come last, since the tail is placed at the contentBottom_ the loop leaves behind.
        return CreateDummyTail();
    }
};

// What the panel's label takes for the text: all of its lines with the
// label's margins (never less than the wrapped text's own height).
int Height(int width, const String& text)
{
    // Both measures use the same width and text size; the larger wins, so the expected height
    // holds whichever of the two is greater for a given text.
    int height = 0, needed = 0;
    MirelViewUtil::GetTextHeight(width, 34, text, height);
    MirelViewUtil::GetLabelHeight(width, 34, text, needed);
    return std::max(height, needed);
}

}  // namespace

TEST_F(MirelShellTest, DetailFormsTakeTheirMetricsFromTheScreen)
{
    struct Case { int w, h; bool ok; int row, column, line, text, block; };
    // A failed ASSERT in this lambda leaves only the lambda, not the test body.
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // The figures fit a row of height / 80 and a column of width / 40 in whole numbers:
        // 480x800 gives 10 and 12, 240x80 gives 1 and 6. A unit of 0 makes Create fail. At 480x79
        // the row is 0 and the column stays 0 too, while at 39x800 the row is already 10 when the
        // column comes out as 0, so the row is worked out first.
        for (const Case& c : {Case{480, 800, true, 10, 12, 40, 34, 60}, Case{240, 80, true, 1, 6, 4, 3, 6},
                              Case{480, 79, false, 0, 0, 0, 0, 0}, Case{39, 800, false, 10, 0, 0, 0, 0}}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
            SizedDetailForm form(Dimension(c.w, c.h));
            EXPECT_EQ(form.Create() == E_SUCCESS, c.ok);
            EXPECT_EQ(form.details, c.ok ? 1 : 0);
            EXPECT_EQ(form.RowUnit(), c.row);
            EXPECT_EQ(form.ColumnUnit(), c.column);
            EXPECT_EQ(form.LineHeight(), c.line);
            EXPECT_EQ(form.TextHeight(), c.text);
            EXPECT_EQ(form.BlockHeight(), c.block);
        }
        // Before its scroll panel exists a scrollable form redraws and cleans nothing.
        TwoLabelForm bare;
        EXPECT_EQ(bare.Redraw(), E_SUCCESS);
        EXPECT_EQ(bare.CleanControls(), E_SUCCESS);

        auto* form = new TwoLabelForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        ASSERT_NE(form->ScrollPanel(), nullptr);
        EXPECT_EQ(form->ScrollPanel()->GetBounds(), form->ClientRect());
        ASSERT_EQ(form->ScrollPanel()->GetControlCount(), 3);
        // The tail was added after the two labels, hence index 2, and starts where they end, at
        // 300 + 300 = 600.
        Qel::Ui::Control* tail = form->ScrollPanel()->GetControl(2);
        EXPECT_EQ(tail->GetBounds(), Rectangle(0, 600, 1, 100));
        // Empties the scroll panel but keeps the panel itself, which the next line still asks for
        // its count; tail is not to be used from here on.
        EXPECT_EQ(form->CleanControls(), E_SUCCESS);
        EXPECT_EQ(form->ScrollPanel()->GetControlCount(), 0);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheDescriptionPanelFitsOrScrollsItsText)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        String text("A notice of the store, long enough to wrap over more than one line of the panel.");
        {
            MirelDescriptionPanel panel;
            Rectangle bounds(0, 0, 480, 500);
            ASSERT_EQ(panel.Construct(bounds, text, false, false), E_SUCCESS);
            ASSERT_NE(panel.ScrollArea(), nullptr);
            // A margin of 10 on every side: 480 - 20 = 460 wide and 500 - 20 = 480 high.
            EXPECT_EQ(panel.ScrollArea()->GetBounds(), Rectangle(10, 10, 460, 480));
            EXPECT_EQ(panel.TextLabel()->GetBounds(), Rectangle(0, 0, 460, Height(460, text)));
            EXPECT_EQ(panel.TextLabel()->GetText(), text);
            // The label keeps its alignment for a value the panel does not know.
            Qel::Ui::VerticalAlignment before = panel.TextLabel()->GetTextVerticalAlignment();
            EXPECT_EQ(panel.SetVerticalAlignment(static_cast<Qel::Ui::VerticalAlignment>(3)), E_SUCCESS);
            EXPECT_EQ(panel.TextLabel()->GetTextVerticalAlignment(), before);
        }
        {
            // Fit to text: the panel follows the text and the corners move with it.
            MirelDescriptionPanel panel;
            // Construct writes the height it settles on back into bounds, so this has to be a
            // variable; 4000 comes back as 3400.
            Rectangle bounds(0, 0, 400, 4000);
            String none;
            ASSERT_EQ(panel.Construct(bounds, none, true, true), E_SUCCESS);
            EXPECT_EQ(bounds.height, 3400);
            EXPECT_EQ(panel.ScrollArea(), nullptr);
            ASSERT_EQ(panel.SetText(text), E_SUCCESS);
            // The text wraps at the panel's width less both margins, 400 - 20 = 380, and the panel
            // adds 20 again to the height.
            int height = Height(380, text);
            EXPECT_EQ(panel.GetHeight(), height + 20);
            Qel::Ui::Control* rightBottom = panel.GetControl(3);
            EXPECT_EQ(rightBottom->GetBounds().y + rightBottom->GetHeight(), height + 20);
            EXPECT_EQ(rightBottom->GetBounds().x + rightBottom->GetWidth(), 400);
            // A text taller than the most the panel shows stops at 3380.
            String tall;
            // Even at 34 a line, 120 lines need 4080, well over the limit of 3400 - 20 = 3380.
            for (int i = 0; i < 120; ++i) tall += String("line\n");
            ASSERT_EQ(panel.SetText(tall), E_SUCCESS);
            EXPECT_EQ(panel.TextLabel()->GetHeight(), 3380);
        }
        {
            MirelDescriptionPanel panel;
            Rectangle bounds(0, 0, 300, 4000);
            String none;
            ASSERT_EQ(panel.ConstructWithBackgroundTransparency(bounds, none, false), E_SUCCESS);
            // The same limit is applied and written back on this way of constructing.
            EXPECT_EQ(bounds.height, 3400);
            EXPECT_EQ(panel.GetControlCount(), 1);  // the scroll panel, no corners
        }
    }), E_SUCCESS);
}

// A plain TEST, as the list item and its format work without a running store.
TEST(MirelCustomListItemTest, TextElementsAreRebuiltOnlyWhenTheirTextChanges)
{
    Qel::Ui::Controls::CustomListItemFormat format;
    ASSERT_EQ(format.Construct(), E_SUCCESS);
    ASSERT_EQ(format.AddElement(10001, Rectangle(104, 10, 364, 44)), E_SUCCESS);
    // Both elements end at x 468 (104 + 364 and 236 + 232), and this one ends at y 90, inside the
    // row of 100.
    ASSERT_EQ(format.AddElement(10005, Rectangle(236, 54, 232, 36)), E_SUCCESS);
    MirelCustomListItem item;
    ASSERT_EQ(item.Construct(100), E_SUCCESS);
    // No format yet: nothing can be laid out.
    EXPECT_NE(item.SetMirelEnrichedTextListElement(10001, String("Map"), 38, Qel::Graphics::Color::COLOR_WHITE,
                                                   Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                   Qel::Graphics::TEXT_ALIGNMENT_MIDDLE),
              E_SUCCESS);
    ASSERT_EQ(item.SetItemFormat(format), E_SUCCESS);
    // Only the text varies between calls, so a further build can come from nothing else.
    auto set = [&](const char* text) {
        return item.SetMirelEnrichedTextListElement(10001, String(text), 38, Qel::Graphics::Color::COLOR_WHITE,
                                                    Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                                                    Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
    };
    ASSERT_EQ(set("Map"), E_SUCCESS);
    ASSERT_EQ(set("Map"), E_SUCCESS);
    // Counts builds, not elements: the call refused for want of a format and the repeated "Map"
    // add nothing.
    EXPECT_EQ(item.BuiltElementCount(), 1);
    ASSERT_EQ(set("Maps"), E_SUCCESS);
    EXPECT_EQ(item.BuiltElementCount(), 2);
    EXPECT_EQ(item.ElementById(10001)->Text(), String("Maps"));
    // The size comes from the rectangle the format holds for this id, not from the length of the
    // text.
    EXPECT_EQ(item.ElementById(10001)->GetSize(), Dimension(364, 44));
    // Empty texts show one blank, in both operations.
    ASSERT_EQ(set(""), E_SUCCESS);
    EXPECT_EQ(item.ElementById(10001)->Text(), String(" "));
    ASSERT_EQ(item.SetMirelEnrichedTextListElement(10005, String(), 30, Qel::Graphics::Color(72, 72, 72), String("2.00"),
                                                   30, Qel::Graphics::Color(255, 245, 104),
                                                   Qel::Graphics::TEXT_ALIGNMENT_RIGHT,
                                                   Qel::Graphics::TEXT_ALIGNMENT_MIDDLE),
              E_SUCCESS);
    // The empty first part still counts as a text element, so the second keeps its place after it.
    EXPECT_EQ(item.ElementById(10005)->GetTextElementCount(), 2);
    EXPECT_EQ(item.ElementById(10005)->Text(), String(" 2.00"));
    EXPECT_TRUE(item.HasElement(10005));
}
