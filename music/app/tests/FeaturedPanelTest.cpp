/*
 * Runs single panels of the featured tab on the my music screen, away from the tab itself. Show
 * builds a panel and adds it to the form, which sets off its requests. The tests then run the
 * event loop until the panel is done, and check the emulator's request log and the lists in
 * DataManager. Refusals have to be set with Behave before Show, or the first request could get the
 * normal reply.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Form/Featured/FeaturedFormPanel.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

class FeaturedPanelTest : public sonaratest::CatalogueAppTest {
protected:
    // Puts the panel on the screen shown (my music, opened once), where it starts by itself.
    template <typename P> P& Show(FormManager& forms) {
        // Later calls find the form already open and add their panel to it, so several panels can
        // load side by side.
        if (ShownForm() != FORM_MY_MUSIC) {
            forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
            // EXPECT and not ASSERT, because ASSERT can be used only in functions that return
            // void.
            EXPECT_TRUE(WaitForm(FORM_MY_MUSIC));
        }
        auto* panel = new P();
        const int height = panel->GetKind() == FeaturedPanel::TOP_ALBUMS ? 234 : 184;
        panel->Construct(Qel::Graphics::Rectangle(0, 0, 480, height));
        forms.m_pFrame->GetCurrentForm()->AddControl(*panel);
        return *panel;
    }
    // Runs the event loop while waiting, so replies can be handled. True means only that loading
    // has ended, which is also the case after a failure, so callers check the result separately.
    static bool Loaded(const FeaturedPanel& p) {
        return qeltest::RunLoopUntil([&] { return !p.IsLoading(); }, std::chrono::milliseconds(20000));
    }
    static std::string Today(int daysBack) {
        Qel::Base::DateTime d;
        Qel::System::SystemTime::GetCurrentTime(d);
        // The days are taken off the date before it is formatted, so month ends come out right:
        // ten days back from 3 March 2024 is 20240222.
        d.AddDays(-daysBack);
        char text[16];
        snprintf(text, sizeof text, "%04d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
        return text;
    }
};

}  // namespace

TEST_F(FeaturedPanelTest, ChartsAndNewReleasesFetchTheirListsAndPictures) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        TopAlbumsPanel& albums = Show<TopAlbumsPanel>(forms);
        NewReleasesPanel& releases = Show<NewReleasesPanel>(forms);
        TopTracksPanel& tracks = Show<TopTracksPanel>(forms);
        ASSERT_TRUE(Loaded(albums) && Loaded(releases) && Loaded(tracks));
        std::string requests = Emulator().Requests();
        EXPECT_NE(requests.find("todate=" + Today(0)), std::string::npos) << requests.substr(0, 2000);
        EXPECT_NE(requests.find("fromDate=" + Today(10)), std::string::npos);
        // Each list is asked for once, and the retry count of 0 below shows that the albums chart
        // needed no earlier day.
        EXPECT_EQ(Hits("/1.2/release/chart"), 1);
        EXPECT_EQ(Hits("/1.2/track/chart"), 1);
        EXPECT_EQ(Hits("/1.2/release/bydate"), 1);
        EXPECT_EQ(DataManager::ms_this->GetTopAlbumID(0), String("7101"));
        EXPECT_EQ(albums.GetRetryCount(), 0);
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-featured-panels.png"), E_SUCCESS);   // an artifact
    });
}

TEST_F(FeaturedPanelTest, AChartMissingForTheDayStepsBackTenDaysThenSaysSo) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        // The reply has status 200 and carries its error in the body, so the panel must read the
        // body to notice the refusal.
        Emulator().Behave(R"({"path": "/1.2/release/chart", "mode": "status", "code": 200, "body":
            "<response status=\"error\" version=\"1.2\"><error code=\"1003\"><errorMessage>No chart</errorMessage></error></response>"})");
        // Has to exist before the panel starts, so that the box shown at the end is caught in
        // texts.
        BoxAnswerer boxes;
        TopAlbumsPanel& albums = Show<TopAlbumsPanel>(forms);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(30000)));
        EXPECT_EQ(Hits("/1.2/release/chart"), 11);   // today and ten days back
        EXPECT_EQ(albums.GetRetryCount(), FeaturedPanel::kRetryLimit);
        EXPECT_FALSE(albums.IsLoading());
        EXPECT_NE(Emulator().Requests().find("todate=" + Today(10)), std::string::npos);
        // Eleven refusals lead to a single box, shown after the last try.
        EXPECT_EQ(boxes.texts.size(), 1u);
        // DataManager is shared, so the error must not stay behind in it once it has been
        // reported.
        EXPECT_TRUE(DataManager::ms_this->GetErrorCode().IsEmpty());
    });
}

TEST_F(FeaturedPanelTest, FeaturedAlbumsAskForTheirDetailsAndDropUnservableOnes) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Emulator().Behave(R"({"path": "/1.2/release/details", "mode": "status", "code": 200, "body":
            "<response status=\"error\" version=\"1.2\"><error code=\"2002\"><errorMessage>Unavailable</errorMessage></error></response>"})");
        FeaturedAlbumPanel& featured = Show<FeaturedAlbumPanel>(forms);
        // The idle state alone could be seen too early. A second request for details proves that
        // the panel went on after the first refusal.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Hits("/1.2/release/details") >= 2 && !featured.IsLoading(); },
                                          std::chrono::milliseconds(20000)));
        // Every refused album leaves the list, and the next one is asked for in its place.
        EXPECT_EQ(DataManager::ms_this->GetFeaturedAlbumCount(), 0);
        EXPECT_EQ(featured.GetPendingAlbums(), 0);
        // Dropping albums does not fetch the editorial list again.
        EXPECT_EQ(Hits("/stores/assets/norwendeditorial/editorialdata.aspx"), 1);
    });
}
