// The product page's screenshot section and the galleries: the strip with
// the video first (its thumbnail and the screenshots asked for from the
// template, the video played, a screenshot opening the large gallery one
// place lower), the view-screenshots button on a slow network, the large
// gallery opening the full-screen one and that closing on a tap, and how a
// picture is fitted to the full screen.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelProductDetailForm.h"
#include "forms/MirelScreenShotForms.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/AppManager.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Dimension;

namespace {

// Existing() is dereferenced without a check, so a view manager must already be there. The callers
// in this file run inside the callback given to RunStore.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }

// The preset -100 comes back when GetParam leaves the value alone. It differs from -1, which a
// gallery can be given as its start index under key 100016, so a missing key does not pass for a
// real value.
int IntParam(MirelFormBase& form, int key)
{
    int value = -100;
    form.ViewParam().GetParam(key, value);
    return value;
}

// Paths are compared whole, so one screenshot's request does not stand for another's. The tests
// use this both as a wait condition and, after a wait, to show that a picture was not asked for.
bool Requested(const QelPeer::StoreServer& server, const std::string& path)
{
    for (const auto& request : server.Requests())
        if (request.path == path) return true;
    return false;
}

}  // namespace

class MirelScreenShotFormsTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        // One picture is served under four names, so the tests tell the screenshots apart by the
        // path requested and not by what is drawn.
        const std::string picture = MirelProductDetailFixtures::ResourceBytes("default_screenshot_large.png");
        for (const char* name : {"p1_SHOT1_.png", "p1_SHOT2_.png", "p1_SHOT3_.png", "p1-video.png"})
            server.SetImage(name, picture);
    }
    // Call this before the page opens, since it sets the reply the page is built from. The reply
    // names just the first screenshot and a count; the page works out the other addresses from
    // that one, so SHOT1 with a count of 2 also leads to SHOT2.
    void AnswerDetail(bool video, int count)
    {
        MirelValues values = {{"screenShotImgURL", server.Url("/img/p1_SHOT1_.png")},
                              {"screenShotCount", std::to_string(count)}};
        if (video) {
            values.push_back({"youtubeRtspUrl", "rtsp://video.example/p1"});
            values.push_back({"youtubeScreenShoutUrl", server.Url("/img/p1-video.png")});
        }
        SetReplyText("productDetail", MirelProductDetailFixtures::Detail(values));
    }
    static MirelProductDetailForm* OpenPage(bool fastNetwork)
    {
        // Set before the form is stacked, because the page chooses while it is being built: the
        // tests expect the strip with true and the view-screenshots button with false.
        Config().SetUsingWifi(fastNetwork);
        Config().SetSnsServiceCapability(1, false);  // YouTube only
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        if (IsFailed(Manager().StackForm(1009, &params)) || !WaitForTopForm(1009)) return nullptr;
        auto* page = dynamic_cast<MirelProductDetailForm*>(Manager().CurrentForm());
        // Being on top is not enough: the wait goes on until the info box exists, as the tests
        // read the strip, the button and the box's position straight after this returns. Any
        // failed step gives nullptr, which the callers assert on.
        if (page == nullptr || !qeltest::RunLoopUntil([&] { return page->InfoBox() != nullptr; })) return nullptr;
        return page;
    }
};

TEST_F(MirelScreenShotFormsTest, TheStripShowsTheVideoFirstAndOpensTheGalleryOnePlaceLower)
{
    AnswerDetail(true, 3);
    // Registered before the store runs, so that playing the video finds a provider. It answers
    // with a default answer; the launch itself is checked at the end of the test.
    Qel::App::AppManager::GetInstance()->RegisterAppControlProvider(
        String("qel.appcontrol.VIDEO"), String("*"),
        [](const Qel::App::AppControlRequest&) { return Qel::App::AppControlAnswer(); });
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage(true);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->ScreenshotStrip(), nullptr);
        EXPECT_EQ(page->ViewScreenshotsButton(), nullptr);
        // The video and screenshots 1 and 2 fill the three places, although the reply counts three
        // screenshots. That is why SHOT3 must not be requested below.
        EXPECT_EQ(page->GetItemCount(), 3);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            // The strip's pictures are queued together and reach the
            // server in no fixed order.
            return Requested(server, "/img/p1-video.png") && Requested(server, "/img/p1_SHOT1_.png") &&
                   Requested(server, "/img/p1_SHOT2_.png");
        }));
        EXPECT_FALSE(Requested(server, "/img/p1_SHOT3_.png"));
        // The caller owns the item CreateItem returns, so the unique_ptr deletes it.
        std::unique_ptr<Qel::Ui::Controls::IconListViewItem> video(page->CreateItem(0));
        EXPECT_NE(video, nullptr);
        MirelProductDetailFixtures::SaveScreen("product-page-screenshots.png");

        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*page->ScreenshotStrip(), 0), E_SUCCESS);
        // Choosing the video leaves the product page on top, so the next choice can still be made
        // on the same strip.
        EXPECT_EQ(TopFormId(), 1009);
        ASSERT_EQ(driver.ChooseListItem(*page->ScreenshotStrip(), 2), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1047));
        MirelFormBase& gallery = *Manager().CurrentForm();
        // The gallery gets the strip's two screenshots, without the video. Strip place 2 is the
        // second screenshot, and 2 - 1 for the video gives start index 1.
        EXPECT_EQ(IntParam(gallery, 100014), 2);
        EXPECT_EQ(IntParam(gallery, 100016), 1);
        String urlTemplate;
        gallery.ViewParam().GetParam(100013, urlTemplate);
        EXPECT_EQ(urlTemplate.ToUtf8(), server.Url("/img/p1_SHOT1_.png"));
    }), E_SUCCESS);
    // Read after the store has ended: among the started video controls, one must carry the address
    // from the detail reply behind the prefix "path:".
    bool played = false;
    for (const auto& started : Qel::App::AppManager::GetInstance()->GetStartedAppControls())
        if (started.appControlId == String("qel.appcontrol.VIDEO"))
            for (const auto& argument : started.arguments)
                played = played || argument == String("path:rtsp://video.example/p1");
    EXPECT_TRUE(played);
}

TEST_F(MirelScreenShotFormsTest, OnASlowNetworkTheButtonTurnsIntoTheStrip)
{
    SetProfile("device.network_type", "GPRS");
    AnswerDetail(false, 2);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelProductDetailForm* page = OpenPage(false);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->ViewScreenshotsButton(), nullptr);
        EXPECT_EQ(page->ScreenshotStrip(), nullptr);
        // Gives a wrongly sent picture request time to reach the server; without this pause the
        // check below could pass too early.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_FALSE(Requested(server, "/img/p1_SHOT1_.png"));
        const int infoTop = page->InfoBox()->GetY();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->ViewScreenshotsButton()), E_SUCCESS);
        // No wait is needed here, as the strip is built during the tap. The button object stays
        // alive and is just hidden, so its pointer can still be used.
        ASSERT_NE(page->ScreenshotStrip(), nullptr);
        EXPECT_FALSE(page->ViewScreenshotsButton()->GetShowState());
        // The box's top was noted before the tap; it must now lie lower, as the strip needs more
        // room than the button did.
        EXPECT_GT(page->InfoBox()->GetY(), infoTop);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Requested(server, "/img/p1_SHOT2_.png"); }));
        // A second strip is refused.
        EXPECT_EQ(page->CreateScreenShotWithIconListView(true), E_FAILURE);
    }), E_SUCCESS);
}

TEST_F(MirelScreenShotFormsTest, TheLargeGalleryOpensTheFullScreenOneWhichATapCloses)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewParam params;
        params.AddParam(100013, server.Url("/img/p1_SHOT1_.png").c_str());
        params.AddParam(100014, 3);
        // A start index of -1 is accepted and shows the first picture, index 0.
        params.AddParam(100016, -1);
        ASSERT_EQ(Manager().StackForm(1047, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1047));
        auto* large = dynamic_cast<MirelLargeScreenShotForm*>(Manager().CurrentForm());
        ASSERT_NE(large, nullptr);
        ASSERT_NE(large->Gallery(), nullptr);
        EXPECT_EQ(large->Gallery()->GetCurrentItemIndex(), 0);
        EXPECT_EQ(large->Gallery()->GetItemCount(), 3);
        ASSERT_EQ(large->Gallery()->SetCurrentItemIndex(2), E_SUCCESS);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(*large->Gallery()), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1046));
        auto* full = dynamic_cast<MirelFullScreenShotForm*>(Manager().CurrentForm());
        ASSERT_NE(full, nullptr);
        // The picture being looked at travels on as the start index: the large gallery was moved
        // to 2, the last of three, so the full-screen one opens there too.
        EXPECT_EQ(IntParam(*full, 100016), 2);
        EXPECT_EQ(full->Gallery()->GetCurrentItemIndex(), 2);
        EXPECT_EQ(full->GetHeader(), nullptr);
        ASSERT_EQ(driver.Tap(*full->Gallery()), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1047));
        // This gallery was stacked straight on form 1003, without a product page between them, so
        // one step back ends there.
        ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
}

// FittedSize is static and works on sizes alone, so this test needs neither the store nor the
// server.
TEST(MirelFullScreenShotFitTest, PicturesGrowByWholeMultiplesOrShrinkToFit)
{
    const Dimension screen(480, 800);
    // Shrinking keeps the proportions and the tighter side decides: 1000x500 is scaled by 480/1000
    // to 480x240, and 400x1000 by 800/1000 to 320x800. Enlarging need not keep them: 300x500
    // becomes 480 wide while its height stays 500.
    const std::vector<std::pair<Dimension, Dimension>> cases = {
        {Dimension(240, 400), Dimension(480, 800)},   // doubled
        {Dimension(300, 500), Dimension(480, 500)},   // stretched along the width only
        {Dimension(480, 800), Dimension(480, 800)},
        {Dimension(960, 1600), Dimension(480, 800)},  // too large: shrunk to fit
        {Dimension(1000, 500), Dimension(480, 240)},
        {Dimension(400, 1000), Dimension(320, 800)},
    };
    for (const auto& [picture, fitted] : cases) {
        const Dimension got = MirelFullScreenShotForm::FittedSize(picture, screen);
        EXPECT_EQ(got.width, fitted.width) << picture.width << "x" << picture.height;
        EXPECT_EQ(got.height, fitted.height) << picture.width << "x" << picture.height;
    }
}
