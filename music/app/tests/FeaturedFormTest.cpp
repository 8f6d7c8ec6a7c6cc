#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AppHarness.h"
#include "request/BaseRequest.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Control/NotifyPanel.h"
#include "Form/Featured/FeaturedForm.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

FeaturedForm* Shown() { return dynamic_cast<FeaturedForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class FeaturedFormTest : public sonaratest::CatalogueAppTest {
protected:
    static bool PanelsLoaded() {
        return qeltest::RunLoopUntil([] {
            FeaturedForm* f = Shown();
            if (!f || !f->GetScrollPanel()) return false;
            for (auto k : {FeaturedPanel::TOP_ALBUMS, FeaturedPanel::TOP_TRACKS, FeaturedPanel::FEATURED_ALBUMS,
                           FeaturedPanel::NEW_RELEASES})
                if (!f->GetPanel(k) || f->GetPanel(k)->IsLoading()) return false;
            return true;
        }, std::chrono::milliseconds(20000));
    }
    // Taps a point of a panel (its own coordinates), scrolled into view first.
    static void TapPanel(FeaturedPanel::Kind kind, int x, int y) {
        FeaturedForm& form = *Shown();
        FeaturedPanel& panel = *form.GetPanel(kind);
        form.GetScrollPanel()->SetScrollPosition(panel.GetBounds().y);
        Qel::Ui::UiDriver().Settle();
        Qel::Graphics::Rectangle at = panel.GetAbsoluteBounds();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(at.x + x, at.y + y)), E_SUCCESS);
    }
};

}  // namespace

TEST_F(FeaturedFormTest, TheBasketComesFirstThenThePanelsLeadToTheirListsAndPages) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        ASSERT_TRUE(PanelsLoaded());
        EXPECT_EQ(Hits("/1.2/basket/create"), 1);
        EXPECT_EQ(Hits("/1.2/release/chart"), 1);
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-featured.png"), E_SUCCESS);   // an artifact

        TapPanel(FeaturedPanel::TOP_ALBUMS, 100, 10);   // the title strip: the whole chart
        ASSERT_TRUE(WaitForm(5));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        ASSERT_NE(Shown()->GetScrollPanel(), nullptr);   // the basket is known: the panels at once
        EXPECT_EQ(Hits("/1.2/basket/create") + Hits("/1.2/basket"), 1);

        TapPanel(FeaturedPanel::TOP_ALBUMS, 170, 100);   // between two covers: nothing
        EXPECT_EQ(ShownForm(), FORM_FEATURED);
        TapPanel(FeaturedPanel::TOP_ALBUMS, 100, 100);   // the first cover: its album page
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(DataManager::ms_this->GetCurrentAlbumID(), String("7101"));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        TapPanel(FeaturedPanel::NEW_RELEASES, 60, 90);   // the title block: the list
        ASSERT_TRUE(WaitForm(11));
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        ASSERT_EQ(driver.Tap(String(u"IDC_SEARCH_ENTRY")), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
    });
}

// A stored basket the service no longer knows (as after the demo
// catalogue's state was deleted) is replaced by a new one with a notice;
// the tab comes and stays.
TEST_F(FeaturedFormTest, ARejectedStoredBasketIsReplacedByANewOne) {
    WriteFile("Home/basket.xml", "<Basket><ID>b-404</ID></Basket>");
    Launch({}, [&](Sonara& app, FormManager& forms) {
        BoxAnswerer boxes;
        ASSERT_TRUE(WaitFeatured());
        EXPECT_EQ(Hits("/1.2/basket"), 1);
        EXPECT_EQ(Hits("/1.2/basket/create"), 1);
        EXPECT_NE(DataManager::ms_this->GetBasketID(), String(u"b-404"));
        EXPECT_EQ(DataManager::ms_this->GetBasketItemCount(), 0);
        auto* tab = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetNotifyPanel()->GetText().ToUtf8(),
                  "The store no longer knew your basket: a new, empty one is ready.");
        // The notice stands at the foot, the panels end above it, and take
        // their room again once it hides.
        auto* featured = dynamic_cast<FeaturedForm*>(tab);
        ASSERT_NE(featured, nullptr);
        const int band = tab->GetNoticeBand();
        ASSERT_GT(band, 0);
        Qel::Graphics::Rectangle notice = tab->GetNotifyPanel()->GetBounds();
        EXPECT_EQ(notice.y + notice.height, tab->GetClientAreaBounds().height);
        const int full = std::min(510, tab->GetClientAreaBounds().height - 72);
        EXPECT_EQ(featured->GetScrollPanel()->GetBounds().height, full - band);
        tab->GetNotifyPanel()->StartTimer(1);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return tab->GetNoticeBand() == 0; }));
        EXPECT_EQ(featured->GetScrollPanel()->GetBounds().height, full);
        EXPECT_NE(ReadFile("Home/basket.xml").find(DataManager::ms_this->GetBasketID().ToUtf8()), std::string::npos)
            << "the new basket is kept";
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
        EXPECT_EQ(app.SendUserEvent(4242, nullptr), E_SUCCESS);   // still running
    });
}

// A chart reply that cannot be read (cut at half) leaves the strip saying
// so, readable, instead of empty; a tap asks again, and the chart comes.
TEST_F(FeaturedFormTest, AChartThatCannotBeReadSaysSoAndATapAsksAgain) {
    Emulator().Behave(R"({"path": "/1.2/release/chart", "mode": "cut", "fraction": 0.5})");
    Launch({}, [&](Sonara&, FormManager&) {
        ASSERT_TRUE(WaitFeatured());
        ASSERT_TRUE(PanelsLoaded());
        FeaturedPanel& albums = *Shown()->GetPanel(FeaturedPanel::TOP_ALBUMS);
        EXPECT_TRUE(albums.HasFailed());
        EXPECT_FALSE(Shown()->GetPanel(FeaturedPanel::TOP_TRACKS)->HasFailed());
        Qel::Ui::UiDriver driver;
        bool said = false;
        for (const Qel::Ui::TextFinding& f : driver.TextReport())
            said = said || (f.text == String(u"Could not load. Tap to try again.") && f.IsReadable());
        EXPECT_TRUE(said) << driver.TextReportLines();
        qeltest::ExpectScreenReadable(driver, "the featured tab with a chart that failed");
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-featured-chart-failed.png"), E_SUCCESS);   // an artifact
        const int asked = Hits("/1.2/release/chart");
        Emulator().Behave(R"({"path": "/1.2/release/chart"})");
        TapPanel(FeaturedPanel::TOP_ALBUMS, 240, 120);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !albums.IsLoading(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(Hits("/1.2/release/chart"), asked + 1);
        EXPECT_FALSE(albums.HasFailed());
        EXPECT_EQ(DataManager::ms_this->GetTopAlbumID(0), String("7101"));
        EXPECT_EQ(ShownForm(), FORM_FEATURED);   // the tap opened nothing
    });
}

// A cover tapped while the chart's list has not come holds no album: the tap
// opens nothing (it opened an album page asking for no release, which failed
// with the network box), and once the list is in the same tap opens it.
TEST_F(FeaturedFormTest, ACoverTappedBeforeTheChartCameOpensNothing) {
    Emulator().Behave(R"({"path": "/1.2/release/chart", "mode": "silent", "seconds": 5})");
    Launch({}, [&](Sonara&, FormManager&) {
        ASSERT_TRUE(WaitFeatured());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown() && Shown()->GetPanel(FeaturedPanel::TOP_ALBUMS); },
                                          std::chrono::milliseconds(20000)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Hits("/1.2/release/chart") == 1; },
                                          std::chrono::milliseconds(20000)));
        ASSERT_TRUE(DataManager::ms_this->GetTopAlbumID(1).IsEmpty());
        TapPanel(FeaturedPanel::TOP_ALBUMS, 240, 120);   // the middle cover's place
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(ShownForm(), FORM_FEATURED);
        for (const std::string& release : QueryValues("/1.2/release/details", "releaseid"))
            EXPECT_FALSE(release.empty()) << "an album page asked for no release";
        Emulator().Behave(R"({"path": "/1.2/release/chart"})");
    });
}

// The tab opens its loading popup while it is made, before it is on screen:
// the screen it comes up with already holds the popup (what a repaint then
// shows is what was there), and the popup says it is loading, readable.
TEST_F(FeaturedFormTest, TheTabComesUpWithItsLoadingPopupDrawn) {
    Emulator().Behave(R"({"path": "/1.2/basket/create", "mode": "silent", "seconds": 5})");
    Launch({}, [&](Sonara&, FormManager&) {
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        Qel::Ui::UiDriver driver;
        Qel::Graphics::Canvas* screen = driver.GetFrame()->GetScreenCanvas();
        ASSERT_NE(screen, nullptr);
        const Qel::Graphics::Rectangle box = SimplePopup::ms_pGlobalSimplePopup->GetAbsoluteBounds();
        auto pixels = [&] {
            std::vector<std::uint32_t> all;
            for (int y = box.y; y < box.y + box.height; y += 3)
                for (int x = box.x; x < box.x + box.width; x += 3) all.push_back(screen->GetRawPixel(x, y));
            return all;
        };
        const std::vector<std::uint32_t> shown = pixels();
        bool said = false;
        for (const Qel::Ui::TextFinding& f : driver.TextReport())   // repaints
            said = said || (f.text == String(u"Loading...") && f.IsReadable());
        EXPECT_TRUE(said) << driver.TextReportLines();
        EXPECT_EQ(pixels(), shown) << "the popup was not on the screen the tab came up with";
        Emulator().Behave(R"({"path": "/1.2/basket/create"})");
    });
}

// The basket the tab makes first, its first answer held after the catalogue
// made it: the create is sent again (one more empty basket at most) and the
// tab comes up with the second basket.
TEST_F(FeaturedFormTest, AnUnansweredBasketCreateIsSentAgain) {
    BaseRequest::SetTimeouts(3000, 30000);
    Emulator().Behave(R"({"path": "/1.2/basket/create", "mode": "hold", "seconds": 10, "count": 1})");
    Launch({}, [&](Sonara&, FormManager&) {
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        ASSERT_TRUE(PanelsLoaded());
        EXPECT_EQ(Hits("/1.2/basket/create"), 2);
        EXPECT_EQ(DataManager::ms_this->GetBasketID(), String("b-1002"));
        EXPECT_TRUE(DataManager::ms_this->GetBasketReady());
    });
    BaseRequest::ResetTimeouts();
}
