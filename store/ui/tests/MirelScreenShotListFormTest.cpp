// The vertical screenshot pager (form 1029): pictures downloaded after it
// opens replace the default ones, the page follows the finger, a release
// settles on the nearest page through the timer animation (401 pixels up
// advances, 400 snaps back), flicks turn pages, the first and last index
// hold, and a tap closes the form.

#include <memory>
#include <string>

#include "tests/MirelShellTestSupport.h"

#include "forms/MirelScreenShotListForm.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Point;

namespace {

// One solid colour per screenshot, so the frame shows which page lies where.
const std::uint32_t kColours[] = {0xFFCC0000u, 0xFF00CC00u, 0xFF0000CCu, 0xFFCCCC00u};

std::string SolidPng(std::uint32_t argb)
{
    Bitmap bitmap;
    bitmap.Construct(Qel::Graphics::Dimension(480, 800), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    std::uint32_t* pixels = bitmap.GetPixelData();
    std::fill(pixels, pixels + 480 * 800, argb);
    Qel::Media::Image image;
    image.Construct();
    std::unique_ptr<Qel::Base::ByteBuffer> png(image.EncodeToBufferN(bitmap, Qel::Media::IMG_FORMAT_PNG));
    return std::string(reinterpret_cast<const char*>(png->GetPointer()), png->GetLimit());
}

std::uint32_t FrameAt(const MirelScreenShotListForm& pager, int y)
{
    Color colour;
    pager.Frame()->GetPixel(240, y, colour);
    return colour.GetRGB32();
}

}  // namespace

class MirelScreenShotListFormTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        for (int n = 0; n < 4; ++n)
            server.SetImage("p1_SHOT" + std::to_string(n + 1) + "_.png", SolidPng(kColours[n]));
    }
    // Opens the pager and waits until every picture is the downloaded one.
    MirelScreenShotListForm* Open(int count, int first, bool stopEarlier = false)
    {
        MirelViewParam params;
        params.AddParam(100013, server.Url("/img/p1_SHOT1_.png").c_str());
        params.AddParam(100014, count);
        params.AddParam(100016, first);
        if (stopEarlier) params.AddParam(100015, true);
        if (IsFailed(MirelViewManager::Existing()->StackForm(1029, &params)) || !WaitForTopForm(1029)) return nullptr;
        auto* pager = dynamic_cast<MirelScreenShotListForm*>(MirelViewManager::Existing()->CurrentForm());
        if (pager == nullptr || !qeltest::RunLoopUntil([&] {
                for (int i = 0; i < pager->PictureCount(); ++i)
                    if (!pager->PictureFromFile(i)) return false;
                return true;
            }))
            return nullptr;
        return pager;
    }
    // Drags by dy (negative: up) and waits for the page to settle.
    static void DragBy(MirelScreenShotListForm& pager, int dy, bool flick = false)
    {
        Qel::Ui::UiDriver driver;
        const Point from(240, dy < 0 ? 700 : 100), to(240, from.y + dy);
        if (flick) driver.Flick(from, to);
        else driver.Drag(from, to);
        qeltest::RunLoopUntil([&] { return !pager.AnimationRunning(); });
    }
};

TEST_F(MirelScreenShotListFormTest, ReleasesSettleOnTheNearestPageAndFlicksTurnPages)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelScreenShotListForm* pager = Open(4, 0);
        ASSERT_NE(pager, nullptr);
        EXPECT_EQ(pager->LastIndex(), 3);
        EXPECT_EQ(FrameAt(*pager, 400), kColours[0]);

        struct Step { int dy; bool flick; int index; };
        const Step steps[] = {
            {-400, false, 0},  // not past half: back to the top
            {-401, false, 1},  // past half: on to the next
            {-150, true, 2},   // a short upward flick still turns the page
            {150, true, 1},    // a downward flick turns back to the page above
            {-300, false, 1},
            {-700, false, 2},
            {-700, false, 3},
            {-500, false, 3},  // the last page does not move up
            {200, false, 3},   // pulled down less than half: back
        };
        for (const Step& step : steps) {
            DragBy(*pager, step.dy, step.flick);
            EXPECT_EQ(pager->CurrentIndex(), step.index) << step.dy << (step.flick ? " flick" : "");
            EXPECT_EQ(pager->Offset(), 0) << step.dy;
            EXPECT_EQ(FrameAt(*pager, 10), kColours[step.index]) << step.dy;
            EXPECT_EQ(FrameAt(*pager, 790), kColours[step.index]) << step.dy;
        }
        EXPECT_EQ(pager->State(), MirelScreenShotListForm::RELEASED);
        Qel::Ui::UiDriver().Tap(Point(240, 400));
        EXPECT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
}

TEST_F(MirelScreenShotListFormTest, TheFingerMovesThePageAndTheEndsHold)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelScreenShotListForm* pager = Open(4, 3);
        ASSERT_NE(pager, nullptr);
        const Qel::Ui::TouchEventInfo info;
        // An upward move on the last page changes nothing.
        pager->OnTouchPressed(*pager, Point(240, 400), info);
        pager->OnTouchMoved(*pager, Point(240, 300), info);
        EXPECT_EQ(pager->CurrentIndex(), 3);
        EXPECT_EQ(pager->Offset(), 0);
        // Pulled down from the top, screenshot 2 comes down over it.
        pager->OnTouchMoved(*pager, Point(240, 350), info);
        EXPECT_EQ(pager->CurrentIndex(), 2);
        EXPECT_EQ(pager->Offset(), -750);
        EXPECT_EQ(FrameAt(*pager, 40), kColours[2]);
        EXPECT_EQ(FrameAt(*pager, 60), kColours[3]);
        pager->OnTouchReleased(*pager, Point(240, 350), info);
        qeltest::RunLoopUntil([&] { return !pager->AnimationRunning(); });
        EXPECT_EQ(pager->CurrentIndex(), 3);

        // On the first page a downward pull holds at the top.
        Qel::Ui::UiDriver().PressBack();
        ASSERT_TRUE(WaitForTopForm(1003));
        pager = Open(4, 0, true);
        ASSERT_NE(pager, nullptr);
        EXPECT_EQ(pager->LastIndex(), 2);
        pager->OnTouchPressed(*pager, Point(240, 100), info);
        pager->OnTouchMoved(*pager, Point(240, 300), info);
        EXPECT_EQ(pager->Offset(), 0);
        EXPECT_EQ(pager->CurrentIndex(), 0);
        pager->OnTouchReleased(*pager, Point(240, 300), info);
        // Key 100015 stops the pager at index 2.
        DragBy(*pager, -700);
        DragBy(*pager, -700);
        DragBy(*pager, -700);
        EXPECT_EQ(pager->CurrentIndex(), 2);
    }), E_SUCCESS);
}

TEST_F(MirelScreenShotListFormTest, IndexesStayWithinThePicturesItHolds)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // Two screenshots, asked to start at index 3: the pager shows the last one.
        MirelScreenShotListForm* pager = Open(2, 3);
        ASSERT_NE(pager, nullptr);
        EXPECT_EQ(pager->PictureCount(), 2);
        EXPECT_EQ(pager->LastIndex(), 1);
        EXPECT_EQ(pager->CurrentIndex(), 1);
        EXPECT_EQ(FrameAt(*pager, 400), kColours[1]);
        DragBy(*pager, -500);
        EXPECT_EQ(pager->CurrentIndex(), 1);
        DragBy(*pager, 500);
        EXPECT_EQ(pager->CurrentIndex(), 0);
    }), E_SUCCESS);
}
