/*
 * Drives the album list forms against the emulated catalogue: the chart (form 5), the new releases
 * (form 11) and the featured albums (form 14). The featured tab shown at start asks for the same
 * lists, so the tests let its requests finish before they count hits or change the emulator's
 * answers. Open() then empties the data manager's lists, which makes the form fetch its own, and
 * Built() tells when the rows are there.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/Featured/AlbumListForms.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

AlbumListForm* Shown() { return dynamic_cast<AlbumListForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class AlbumListFormsTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // The featured tab up, with its panels' own list requests answered.
    void Featured() {
        // The waits count requests, not handled replies; the extra 200 ms of run loop gives the
        // last replies time to be processed before a test empties the lists.
        ASSERT_TRUE(WaitFeatured());
        ASSERT_TRUE(WaitHits("/1.2/release/chart", 1) && WaitHits("/1.2/release/bydate", 1));
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
    }
    // Opens the list over the featured tab, with the data manager's copy of it dropped first.
    AlbumListForm& Open(FormManager& forms, FormType type) {
        // A list still held would be shown at once without a request, as the way back in the chart
        // test shows.
        Data().RemoveAllTopAlbum();
        Data().RemoveAllNewRelease();
        Data().RemoveAllFeaturedAlbum();
        forms.SetCurrentForm(type, true, false);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_TRUE(WaitForm(type));
        return *Shown();
    }
    // Shown() is tested first since it is null while another form is up. The list counts as built
    // only when the global popup has gone too.
    static bool Built() {
        return qeltest::RunLoopUntil([] { return Shown() && Shown()->GetList() && !SimplePopup::ms_pGlobalSimplePopup; },
                                     std::chrono::milliseconds(30000));
    }
    // The date a number of days ago as YYYYMMDD, the form used in the request's query. On 5 March
    // 2024, Day(10) gives "20240224", as AddDays crosses the month.
    static std::string Day(int back) {
        Qel::Base::DateTime d;
        Qel::System::SystemTime::GetCurrentTime(d);
        d.AddDays(-back);
        char text[16];
        snprintf(text, sizeof text, "%04d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
        return text;
    }
};

}  // namespace

TEST_F(AlbumListFormsTest, TheChartListsItsAlbumsAndARowOpensItsPage) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        int before = Hits("/1.2/release/chart");
        Open(forms, 5);
        ASSERT_TRUE(Built());
        AlbumListForm& form = *Shown();
        EXPECT_LE(Hits("/1.2/release/chart"), before + 1);   // (the same chart may come from the reply cache)
        // Checked apart from the row count, since an empty list would also equal an empty chart.
        EXPECT_GT(Data().GetTopAlbumCount(), 0);
        EXPECT_EQ(form.GetList()->GetItemCount(), Data().GetTopAlbumCount());
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(1) && form.GetFooter()->IsItemEnabled(2));
        EXPECT_NE(form.GetList()->GetRowText(0).ToUtf8().find("Chart One"), std::string::npos);
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-top-albums.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        EXPECT_EQ(Data().GetCurrentAlbumID(), String("7101"));
        // Counted again after the row was opened, so that the equality below covers just the way
        // back.
        int held = Hits("/1.2/release/chart");
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(5));
        EXPECT_NE(Shown()->GetList(), nullptr);   // held: shown at once
        EXPECT_EQ(Hits("/1.2/release/chart"), held);
        ASSERT_EQ(driver.TapFooterItem(2), E_SUCCESS);
        EXPECT_TRUE(WaitForm(7));
    });
}

TEST_F(AlbumListFormsTest, ChartsStepBackADayAtATimeThenSaySo) {
    // No new releases for any day (failures are not kept in the reply cache).
    Emulator().Behave(R"({"path": "/1.2/release/bydate", "mode": "status", "code": 200, "body":
        "<response status=\"error\" version=\"1.2\"><error code=\"1003\"><errorMessage>No list</errorMessage></error></response>"})");
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        // Eleven requests are the first one and ten steps back. Waiting for all of them keeps the
        // panel's requests out of the count taken below.
        ASSERT_TRUE(WaitHits("/1.2/release/bydate", 11));   // the featured panel's own steps back
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        // Made before the form opens so that it is there to answer the message box, whose text
        // also marks the end of the retries.
        BoxAnswerer boxes;
        int before = Hits("/1.2/release/bydate");
        Open(forms, 11);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(30000)));
        // With a step of one day, the first window ends today and the eleventh ends ten days ago,
        // which gives Day(20) to Day(10) below.
        EXPECT_EQ(Hits("/1.2/release/bydate"), before + 11);
        EXPECT_EQ(Shown()->GetRetryCount(), AlbumListForm::kRetryLimit);
        // The window moved with its end: ten days ending ten days ago.
        EXPECT_NE(Emulator().Requests().find("fromDate=" + Day(20) + "&toDate=" + Day(10)), std::string::npos);
        EXPECT_EQ(boxes.texts.back(), "The phone's date and time seem to be wrong. Please check them.");
        EXPECT_EQ(Shown()->GetList(), nullptr);
    });
}

TEST_F(AlbumListFormsTest, FeaturedAlbumsTheStoreCannotServeLeaveTheList) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Featured();
        // Set after the featured tab has loaded, so the tab gets normal answers and the list form
        // meets the error. The status is 200, so the refusal is in the body and not a network
        // failure.
        Emulator().Behave(R"({"path": "/1.2/release/details", "mode": "status", "code": 200, "body":
            "<response status=\"error\" version=\"1.2\"><error code=\"2002\"><errorMessage>Unavailable</errorMessage></error></response>"})");
        Open(forms, 14);
        ASSERT_TRUE(Built());
        // Each refused album is taken out of the data manager as well as the list. The list
        // control is still built, with no rows, and no details request is left pending.
        EXPECT_EQ(Data().GetFeaturedAlbumCount(), 0);
        EXPECT_EQ(Shown()->GetList()->GetItemCount(), 0);
        EXPECT_EQ(Shown()->GetPendingCount(), 0);
        EXPECT_TRUE(Shown()->GetFooter()->IsItemEnabled(1));
    });
}
