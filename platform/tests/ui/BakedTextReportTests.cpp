// Texts an application draws into an off-screen canvas and shows as a
// bitmap (a label's background, a picture drawn in OnDraw) are judged by the
// readable-text report like any text of the control showing them: contrast
// as drawn, the box where they land (stretched too), cut by the control's
// clip, covered by a control painted later.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"
#include "BakedPicture.h"
#include "UiTestScreen.h"
#include "qeltest/QelTest.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

using UiTest::BakedPicture;

// Draws its picture at a point of its canvas.
class Picture : public Panel {
public:
    std::unique_ptr<Bitmap> bitmap;
    Point at;
    result OnDraw() override {
        std::unique_ptr<Canvas> canvas(GetCanvasN());
        if (!canvas) return GetLastResult();
        return canvas->DrawBitmap(at, *bitmap);
    }
};

class BakedTextReportTest : public qeltest::HostRootTest, protected UiTestScreen {
protected:
    Label* AddLabel(Container& into, const Rectangle& r, const Bitmap& background) {
        auto* l = new Label();
        l->Construct(r, String(""));
        l->SetName("IDC_BAKED");
        l->SetBackgroundBitmap(background);
        into.AddControl(*l);
        return l;
    }
    Picture* AddPicture(const Rectangle& r, std::unique_ptr<Bitmap> bitmap, const Point& at) {
        auto* p = new Picture();
        p->Construct(r);
        p->SetName("IDC_DRAWN");
        p->bitmap = std::move(bitmap);
        p->at = at;
        form->AddControl(*p);
        return p;
    }
    TextFinding Baked() {
        for (const TextFinding& f : driver.TextReport())
            if (f.text == String("Baked")) return f;
        return TextFinding();
    }
};

}  // namespace

TEST_F(BakedTextReportTest, ABakedTextIsJudgedWhereItsBitmapShows) {
    struct Case {
        const char* how;
        Color text;
        int scale;          // of the label's background (0: drawn in OnDraw at its size)
        const char* states;
    } cases[] = {
        {"white on white as a label's background", Color::COLOR_WHITE, 1, "contrast"},
        {"white on white drawn in OnDraw", Color::COLOR_WHITE, 0, "contrast"},
        {"black on white as a label's background", Color::COLOR_BLACK, 1, "ok"},
        {"black on white stretched twice", Color::COLOR_BLACK, 2, "ok"},
        {"black on white drawn in OnDraw", Color::COLOR_BLACK, 0, "ok"},
    };
    for (const Case& c : cases) {
        form->RemoveAllControls();
        const Rectangle r(20, 30, 200 * std::max(c.scale, 1), 80 * std::max(c.scale, 1));
        Control* shown = c.scale > 0
                             ? static_cast<Control*>(AddLabel(*form, r, *BakedPicture(Color::COLOR_WHITE, c.text)))
                             : AddPicture(r, BakedPicture(Color::COLOR_WHITE, c.text), Point(0, 0));
        TextFinding f = Baked();
        EXPECT_EQ(c.states, f.States()) << c.how << ": " << f.ToLine();
        EXPECT_EQ(c.scale > 0 ? "Form/Label:IDC_BAKED" : "Form/Panel:IDC_DRAWN", f.path) << c.how;
        const Rectangle at = shown->GetAbsoluteBounds();
        const int s = std::max(c.scale, 1);
        EXPECT_EQ(at.x + 10 * s, f.box.x) << c.how;
        EXPECT_EQ(at.y + 20 * s, f.box.y) << c.how;
        EXPECT_EQ(30 * s, f.box.height) << c.how;
    }
}

TEST_F(BakedTextReportTest, ABakedTextClippedByItsControlIsCut) {
    // Drawn beyond its own canvas, and a label reaching out of its panel.
    AddPicture(Rectangle(20, 30, 200, 80), BakedPicture(Color::COLOR_WHITE, Color::COLOR_BLACK), Point(-30, 0));
    TextFinding drawn = Baked();
    EXPECT_EQ("cut", drawn.States()) << drawn.ToLine();
    EXPECT_EQ("box", drawn.cutBy);

    form->RemoveAllControls();
    auto* panel = new Panel();
    panel->Construct(Rectangle(20, 30, 60, 80));
    panel->SetName("IDC_P");
    form->AddControl(*panel);
    AddLabel(*panel, Rectangle(0, 0, 200, 80), *BakedPicture(Color::COLOR_WHITE, Color::COLOR_BLACK));
    TextFinding label = Baked();
    EXPECT_EQ("cut", label.States()) << label.ToLine();
    EXPECT_EQ("Panel:IDC_P", label.cutBy);
}

TEST_F(BakedTextReportTest, AControlPaintedOverABakedTextCoversIt) {
    AddLabel(*form, Rectangle(20, 30, 200, 80), *BakedPicture(Color::COLOR_WHITE, Color::COLOR_BLACK));
    auto* over = new Panel();
    over->Construct(Rectangle(0, 0, 480, 120));
    over->SetName("IDC_OVER");
    over->SetBackgroundColor(Color(0x30, 0x30, 0x30));
    form->AddControl(*over);
    TextFinding f = Baked();
    EXPECT_EQ("covered", f.States()) << f.ToLine();
    EXPECT_EQ("Panel:IDC_OVER", f.coveredBy);
}
