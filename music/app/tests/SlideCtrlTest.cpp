#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Control/SlideCtrl.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

std::unique_ptr<Bitmap> Solid(int w, int h, const Color& c = Color::COLOR_GREEN) {
    auto b = std::make_unique<Bitmap>();
    b->Construct(Dimension(w, h), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->SetPixel(x, y, c);
    return b;
}

struct Recorder : ISlideCtrlEventListener {
    std::vector<std::string> heard;
    void Add(const char* what, int v) { heard.push_back(std::string(what) + " " + std::to_string(v)); }
    void OnSlideCtrlButtonPressed(int v) override { Add("pressed", v); }
    void OnSlideCtrlButtonMove(int v) override { Add("move", v); }
    void OnSlideCtrlButtonRelease(int v) override { Add("release", v); }
    void OnSlideCtrlBarClicked(int v) override { Add("bar", v); }
    void OnSlideCtrlDownIconClicked(int v) override { Add("down", v); }
    void OnSlideCtrlUpIconClicked(int v) override { Add("up", v); }
};

// Pictures: bar pieces 10 x 10, button 30 x 30, bubble 60 x 40, icons 20 x 20.
class SlideCtrlTest : public ::testing::Test {
protected:
    std::unique_ptr<Bitmap> piece = Solid(10, 10), button = Solid(30, 30), bubble = Solid(60, 40),
                            icon = Solid(20, 20), iconPressed = Solid(20, 20, Color::COLOR_RED),
                            iconMin = Solid(20, 20, Color::COLOR_BLUE);

    std::unique_ptr<SlideCtrl> Make(SlideType type, BubbleType bub, SlideTextType text, Rectangle r, int tw = 0,
                                    int th = 0, bool icons = false) {
        auto c = std::make_unique<SlideCtrl>();
        const Bitmap* i = icons ? icon.get() : nullptr;
        bool ok = c->Construct(type, bub, text, r, tw, th, *piece, *piece, *piece, *piece, *piece, *piece, *button,
                               nullptr, nullptr, bub ? bubble.get() : nullptr, piece.get(), piece.get(),
                               piece.get(), i, icons ? iconPressed.get() : nullptr, i, nullptr,
                               icons ? iconMin.get() : nullptr, nullptr, nullptr, nullptr);
        return ok ? std::move(c) : nullptr;
    }
};

}  // namespace

TEST_F(SlideCtrlTest, LayoutGrowsForTheBubbleAndFailsOffTheScreen) {
    struct Case {
        SlideType type;
        BubbleType bubble;
        SlideTextType text;
        Rectangle rect;
        int tw, th;
        bool ok;
        Rectangle panel, slide, textArea, bar;
    } cases[] = {
        // vertical, bubble right: overhang 60 - 40/2 = 40 on the right; track 10 wide, paddings 10
        {SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_RIGHT, SLIDE_TEXT_TYPE_NONE, {400, 100, 40, 300}, 0, 0, true,
         {400, 100, 80, 300}, {0, 0, 40, 300}, {0, 0, 0, 0}, {15, 10, 10, 280}},
        // the same but reaching past x = 480
        {SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_RIGHT, SLIDE_TEXT_TYPE_NONE, {420, 100, 40, 300}, 0, 0, false},
        // vertical, bubble left, text left 30 wide absorbs 30 of the overhang 60 - 35 = 25: no growth
        {SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_LEFT, SLIDE_TEXT_TYPE_LEFT, {100, 100, 100, 300}, 30, 40, true,
         {100, 100, 100, 300}, {30, 0, 70, 300}, {0, 130, 30, 40}, {60, 10, 10, 280}},
        // horizontal, bubble top, text bottom: overhang 40 - 20 = 20 above
        {SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_TOP, SLIDE_TEXT_TYPE_BOTTOM, {0, 30, 480, 60}, 100, 20, true,
         {0, 10, 480, 80}, {0, 20, 480, 40}, {190, 60, 100, 20}, {10, 35, 460, 10}},
        // the same reaching above the screen
        {SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_TOP, SLIDE_TEXT_TYPE_BOTTOM, {0, 10, 480, 60}, 100, 20, false},
        // without a bubble the rectangle stays
        {SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_TOP, {0, 0, 480, 60}, 100, 20, true,
         {0, 0, 480, 60}, {0, 20, 480, 40}, {190, 0, 100, 20}, {10, 35, 460, 10}},
        // mismatches, a missing text size and a control smaller than its button
        {SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_TOP, SLIDE_TEXT_TYPE_NONE, {0, 0, 40, 300}, 0, 0, false},
        {SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_LEFT, {0, 0, 480, 60}, 10, 10, false},
        {SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_LEFT, {0, 0, 40, 300}, 0, 10, false},
        {SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_NONE, {0, 0, 20, 300}, 0, 0, false},
        {SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_TOP, {0, 0, 480, 20}, 100, 20, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        auto s = Make(c.type, c.bubble, c.text, c.rect, c.tw, c.th);
        ASSERT_EQ(s != nullptr, c.ok);
        if (!s) continue;
        EXPECT_EQ(s->GetPanelRect(), c.panel);
        EXPECT_EQ(s->GetBounds(), c.panel);
        EXPECT_EQ(s->GetSlideRect(), c.slide);
        EXPECT_EQ(s->GetTextRect(), c.textArea);
        EXPECT_EQ(s->GetBarRect(), c.bar);
    }
}

TEST_F(SlideCtrlTest, ValuesClampAndPlaceTheButton) {
    auto s = Make(SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_RIGHT, SLIDE_TEXT_TYPE_NONE, {400, 100, 40, 300});
    ASSERT_TRUE(s);
    s->SetRange(0, 100);
    s->SetPos(50);
    // offset ceil(280 * 50 / 100) = 140 up from the track's bottom (290)
    EXPECT_EQ(s->GetButtonRect(), Rectangle(5, 135, 30, 30));
    EXPECT_EQ(s->GetBarPosRect(), Rectangle(15, 150, 10, 140));
    EXPECT_EQ(s->GetBubbleRect(), Rectangle(20, 130, 60, 40));
    EXPECT_EQ(s->GetBubbleTextRect(), Rectangle(40, 130, 40, 40));
    EXPECT_EQ(s->GetBubbleText(), Qel::Base::String(u"50 "));
    s->SetPosBuffer(30);
    EXPECT_EQ(s->GetPosBuffer(), 30);
    s->SetRange(10, 20);   // resets both values to the minimum
    EXPECT_EQ(s->GetPos(), 10);
    EXPECT_EQ(s->GetPosBuffer(), 10);
    s->SetPos(-5);
    EXPECT_EQ(s->GetPos(), 10);
    s->SetPos(500);
    EXPECT_EQ(s->GetPos(), 20);
    s->SetPosBufferPercent(50.0f);
    EXPECT_EQ(s->GetPosBuffer(), 15);
    // points beyond the track's ends give the ends
    EXPECT_EQ(s->GetPosOnTouch(Point(20, -50)), 20);
    EXPECT_EQ(s->GetPosOnTouch(Point(20, 900)), 10);
    EXPECT_EQ(s->GetPosOnTouch(Point(20, 150)), 15);
    s->SetRange(7, 7);   // an empty range draws every value at the start
    EXPECT_EQ(s->GetButtonRect(), Rectangle(5, 275, 30, 30));
}

TEST_F(SlideCtrlTest, TouchesReportThroughTheUiDriver) {
    Frame frame;
    frame.Construct();
    auto* form = new Form();
    form->Construct(FORM_STYLE_NORMAL);
    frame.AddControl(*form);
    auto owned = Make(SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_NONE, {0, 300, 480, 60}, 0, 0, true);
    ASSERT_TRUE(owned);
    SlideCtrl* s = owned.release();
    form->AddControl(*s);
    Recorder rec;
    s->AddListener(rec);
    s->SetRange(0, 400);
    // down icon (10, 10), up icon (440, 10), track from 40 to 440 at y 25
    ASSERT_EQ(s->GetBarRect(), Rectangle(40, 25, 400, 10));
    ASSERT_EQ(s->GetDownIconRect(), Rectangle(10, 10, 20, 20));
    ASSERT_EQ(s->GetUpIconRect(), Rectangle(440, 10, 20, 20));
    Point origin = s->GetAbsoluteBounds().GetTopLeft();
    auto at = [&](int x, int y) { return Point(origin.x + x, origin.y + y); };
    auto pixel = [](const Bitmap* b) {
        Color c;
        if (b) b->GetPixel(0, 0, c);
        return c;
    };
    Qel::Ui::UiDriver driver(&frame);
    frame.Redraw();

    // a press on the bar jumps there, the release clicks the bar
    ASSERT_EQ(driver.Tap(at(240, 30)), E_SUCCESS);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"pressed 200", "release 200", "bar 200"}));
    EXPECT_EQ(s->GetPos(), 200);
    EXPECT_FALSE(s->IsButtonPressed());

    // dragging the button out of the bar's touch area and the control still drags
    rec.heard.clear();
    ASSERT_EQ(driver.Drag(at(240, 30), at(440, 100), 2), E_SUCCESS);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"pressed 200", "move 300", "move 400", "release 400"}));

    // the down icon shows its pressed picture while held; its click keeps the value
    s->SetPos(100);
    rec.heard.clear();
    frame.InjectTouch(Qel::Ui::TOUCH_PRESSED, at(20, 20));
    EXPECT_TRUE(s->IsDownIconPressed());
    EXPECT_EQ(pixel(s->GetDownIconBitmap()), Color::COLOR_RED);
    frame.InjectTouch(Qel::Ui::TOUCH_RELEASED, at(20, 20));
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"down 100"}));
    EXPECT_EQ(pixel(s->GetDownIconBitmap()), Color::COLOR_GREEN);
    s->SetPos(0);   // at the minimum: the at-minimum picture
    EXPECT_EQ(pixel(s->GetDownIconBitmap()), Color::COLOR_BLUE);
    // moving off the up icon cancels its click
    rec.heard.clear();
    ASSERT_EQ(driver.Drag(at(458, 12), at(458, 55), 1), E_SUCCESS);
    EXPECT_TRUE(rec.heard.empty());
    ASSERT_EQ(driver.Tap(at(458, 12)), E_SUCCESS);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"up 0"}));
    EXPECT_EQ(s->GetPos(), 0);
    s->SetPos(400);

    // focus out while the button is held releases it without a click
    Qel::Ui::TouchEventInfo info;
    ASSERT_EQ(s->GetBarRect(), Rectangle(40, 25, 400, 10));
    rec.heard.clear();
    s->OnTouchPressed(*s, Point(240, 30), info);
    s->OnTouchFocusOut(*s, Point(600, 30), info);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"pressed 200", "release 400"}));
    EXPECT_FALSE(s->IsButtonPressed());
    s->RemoveListener(rec);
}
