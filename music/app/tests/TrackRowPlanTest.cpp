#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Form/MyMusic/TrackRowPlan.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/UiDriver.h"
#include "DataManagerRootTest.h"
#include "data/DataManager.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;

namespace {

class TrackRowPlanTest : public sonaratest::DataManagerRootTest {
protected:
    // A catalogue track of the album, priced when formatted is given.
    static MP3Info Track(const char* id, const char* album, const char16_t* formatted = u"", float price = 0,
                         const char16_t* currency = u"") {
        MP3Info r;
        r.m_eType = E_MP3_TYPE_STREAMING;
        r.m_strTrackId = id;
        r.m_strAlbumId = album;
        r.m_strFormattedPrice = String(formatted);
        r.m_fPrice = price;
        r.SetPriceUnit(String(currency));
        return r;
    }
    static void Keep(const char16_t* album, const char* id, const char16_t* formatted, float price,
                     const char16_t* currency) {
        DataManager::ms_this->KeepTrackPrice(String(album), String(id), {String(formatted), String(currency), price});
    }
    // The line of the plan's figures against the one of a walk over the
    // records as they read now.
    void ExpectSumOfRecords(TrackRowPlan& plan, const char* step) {
        std::vector<const MP3Info*> walked;
        for (const MP3Info& r : records) walked.push_back(&r);
        for (bool answered : {false, true}) {
            EXPECT_EQ(TrackRow::TotalLine(plan.Sum(), answered).ToUtf8(),
                      TrackRow::TotalLine(walked, answered).ToUtf8())
                << step << (answered ? ", answered" : "");
        }
    }
    TrackRowPlan Made() {
        std::vector<TrackRowPlan::Row> rows;
        for (std::size_t i = 0; i < records.size(); ++i) rows.push_back(static_cast<TrackRowPlan::Row>(i));
        TrackRowPlan plan;
        plan.Make(rows, [this](TrackRowPlan::Row row) { return &records[static_cast<std::size_t>(row)]; });
        return plan;
    }
    std::vector<MP3Info> records;
};

}  // namespace

// A plan made over the rows groups the catalogue tracks without a price by
// album in list order (those the data manager prices are priced at once);
// as each album's prices come its rows leave it, and the figures it keeps
// make the line a walk over the records makes: the last formatted price's
// form, the last currency (also when a price takes the last one away), the
// tracks left without a price.
TEST_F(TrackRowPlanTest, PricesComingKeepTheFiguresOfAWalk) {
    Keep(u"K", "k1", u"\u00a30.50", 0.5f, u"GBP");   // kept before the plan: priced when made
    records = {Track("a1", "A"), Track("p1", "P", u"\u00a30.99", 0.99f, u"GBP"), Track("b1", "B"),
               Track("a2", "A", u"", 0, u"USD"), Track("k1", "K"), Track("b2", "B"), Track("c1", "C")};
    MP3Info local;
    local.m_eType = E_MP3_TYPE_LOCAL;
    local.m_strPathOrUrl = "/Media/Sounds/x.mp3";
    records.push_back(local);
    TrackRowPlan plan = Made();
    EXPECT_EQ(records[4].m_strFormattedPrice, String(u"\u00a30.50"));
    ASSERT_EQ(plan.AlbumCount(), 3u);
    EXPECT_EQ(plan.AlbumAt(0), u"A");
    EXPECT_EQ(plan.AlbumAt(1), u"B");
    EXPECT_EQ(plan.AlbumAt(2), u"C");
    EXPECT_EQ(plan.AlbumsWaiting(), 3);
    ExpectSumOfRecords(plan, "made");

    struct Step {
        const char16_t* album;
        std::vector<const char*> kept;   // its tracks' prices kept before the answer
        const char16_t* formatted;
        const char16_t* currency;
        std::vector<TrackRowPlan::Row> priced;
        int waiting;   // albums left with rows waiting
    };
    const Step steps[] = {
        {u"B", {"b2"}, u"1,10 \u20ac", u"EUR", {5}, 3},        // one of two: B still waits
        {u"A", {"a1", "a2"}, u"\u00a30.79", u"", {0, 3}, 2},   // the last currency (a2's) taken away
        {u"B", {"b1"}, u"\u00a30.79", u"GBP", {2}, 1},
        {u"C", {}, u"", u"", {}, 1},                            // nothing priced: C still waits
    };
    for (const Step& s : steps) {
        const std::string album = String(s.album).ToUtf8();
        SCOPED_TRACE(album);
        for (const char* id : s.kept) Keep(s.album, id, s.formatted, 0.79f, s.currency);
        EXPECT_EQ(plan.PriceAlbum(s.album), s.priced);
        EXPECT_EQ(plan.AlbumsWaiting(), s.waiting);
        ExpectSumOfRecords(plan, album.c_str());
    }
    const auto waiting = plan.Waiting(u"C");
    EXPECT_EQ(std::vector<TrackRowPlan::Row>(waiting.begin(), waiting.end()), std::vector<TrackRowPlan::Row>{6});
    EXPECT_TRUE(plan.Waiting(u"A").empty());
}

namespace {

class AllTracksReopenTest : public sonaratest::AppTest {
protected:
    static AllTracksForm* Open(FormManager& forms) {
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        if (!WaitForm(FORM_ALL_TRACKS)) return nullptr;
        Qel::Ui::UiDriver().Settle();
        return dynamic_cast<AllTracksForm*>(forms.m_pFrame->GetCurrentForm());
    }
    static bool Shown(const std::string& line) {
        for (const Qel::Ui::TextFinding& f : Qel::Ui::UiDriver().TextReport())
            if (f.text.ToUtf8() == line) return f.IsReadable();
        return false;
    }
};

}  // namespace

// What All tracks keeps from one opening to the next never outlives a
// change: after each change of the lists or of the prices kept (prices kept
// by another screen for an album listed, a priced track added, it removed,
// a price for a track of no album listed, a listed track priced by another
// album's list, prices answered in a visit) the next opening draws the line
// a walk over the records makes, and asks only for albums still without a
// price; a play list deleted leaves the empty screen.
TEST_F(AllTracksReopenTest, AChangeAfterAnOpeningShowsAtTheNextOpening) {
    AcceptDisclaimer();
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 40 1");
    Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "silent", "seconds": 60})");
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        forms.SetCurrentForm(FORM_MY_MUSIC, false, false);
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        auto albumTracks = [&](const char* album) {
            std::vector<String> ids;
            const Playlist& list = *p.GetMyAlbum(0);
            for (int i = 0; i < list.GetCount(); ++i)
                if (list.GetAt(i)->m_strAlbumId == String(album)) ids.push_back(list.GetAt(i)->m_strTrackId);
            return ids;
        };
        StreamingMp3AddInfo added;
        added.m_strTitle = "Zed";
        added.m_strTrackId = "990001";
        added.m_strAlbumId = "7777";
        added.m_strFormattedPrice = String(u"\u00a30.99");
        added.m_strPriceUnit = "GBP";
        added.m_fPrice = 0.99f;
        struct Change {
            const char* what;
            std::function<void()> make;
            const char16_t* line;          // null: as a walk over the records reads it
            std::set<std::string> asked;   // the albums this opening asks for
        };
        const std::set<std::string> threeLeft = {"5000", "5002", "5003"};
        const Change changes[] = {
            {"none", [] {}, nullptr, {"5000", "5001", "5002", "5003"}},
            {"nothing since", [] {}, nullptr, {"5000", "5001", "5002", "5003"}},
            {"prices kept for album 5001",
             [&] {
                 for (const String& id : albumTracks("5001"))
                     DataManager::ms_this->KeepTrackPrice(String(u"5001"), id, {String(u"\u00a30.79"), String(u"GBP"), 0.79f});
             },
             u"Total so far: \u00a37.90", threeLeft},
            {"a priced track added", [&] { ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, added, -1), 0); },
             u"Total so far: \u00a38.89", threeLeft},
            {"nothing since", [] {}, u"Total so far: \u00a38.89", threeLeft},
            {"the added track removed",
             [&] { ASSERT_TRUE(p.DeleteMp3InMyAlbum(0, p.GetMyAlbum(0)->GetCount() - 1)); },
             u"Total so far: \u00a37.90", threeLeft},
            {"a price kept for a track of no album listed",
             [] { DataManager::ms_this->KeepTrackPrice("4000", "90001", {String(u"\u00a30.79"), String(u"GBP"), 0.79f}); },
             u"Total so far: \u00a37.90", threeLeft},
            {"a track of album 5002 priced by another album's list",
             [&] {
                 DataManager::ms_this->KeepTrackPrice("4000", albumTracks("5002").front(),
                                                      {String(u"\u00a30.79"), String(u"GBP"), 0.79f});
             },
             u"Total so far: \u00a38.69", threeLeft},
        };
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            c.make();
            const std::size_t before = QueryValues("/1.2/release/tracks", "releaseid").size();
            AllTracksForm* form = Open(forms);
            ASSERT_TRUE(form && form->GetListView());
            const std::string line = form->DrawnTotalLine().ToUtf8();
            EXPECT_EQ(line, form->TotalLine().ToUtf8());
            if (c.line) EXPECT_EQ(line, String(c.line).ToUtf8());
            EXPECT_TRUE(Shown(line)) << Qel::Ui::UiDriver().TextReportLines();
            ASSERT_TRUE(WaitHits("/1.2/release/tracks", static_cast<int>(before + c.asked.size())));
            const std::vector<std::string> asked = QueryValues("/1.2/release/tracks", "releaseid");
            EXPECT_EQ(std::set<std::string>(asked.begin() + static_cast<long>(before), asked.end()), c.asked);
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        }
        // Prices answered in a visit: the next opening finds them all.
        Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": 5000, )"
                          R"("first_track": 100000, "per_release": 10, "price": 0.79})");
        AllTracksForm* form = Open(forms);
        ASSERT_TRUE(form);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->TotalLine().ToUtf8() == "Total: \u00a331.60"; },
                                          std::chrono::milliseconds(60000)))
            << form->TotalLine().ToUtf8();
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        form = Open(forms);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->DrawnTotalLine().ToUtf8(), "Total: \u00a331.60");
        EXPECT_TRUE(Shown("Total: \u00a331.60")) << Qel::Ui::UiDriver().TextReportLines();
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        // The play list deleted: nothing is left to list.
        ASSERT_TRUE(p.DeleteMyAlbum(0));
        form = Open(forms);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->GetListView(), nullptr);
        EXPECT_TRUE(form->DrawnTotalLine().IsEmpty());
    });
}
