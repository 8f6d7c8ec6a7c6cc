/*
 * Sends catalogue requests through RequestManager to the emulator and checks what the replies
 * leave in DataManager. Inside a Run body, Ask takes the result of a request call and gives back
 * its outcome, after which the lists and records are read. Behave and Serve change what the
 * emulator answers for a path, so they come before the request they are meant for. Steps in a body
 * build on earlier ones, because lists keep their contents between requests. The query strings are
 * checked after Run, from the emulator's own record of what it received.
 */
#include <gtest/gtest.h>

#include "RequestHarness.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;

namespace {

class CatalogueRequestTest : public sonaratest::RequestTest {
protected:
    // Reads ms_this at every call, so no pointer is carried over from one Run to the next.
    DataManager& d() { return *DataManager::ms_this; }
    RequestManager& m() { return *RequestManager::ms_this; }
    // Path and fixture name go into the JSON text unescaped, so neither may hold a quote or a
    // backslash.
    void Serve(const std::string& path, const std::string& fixture) {
        Emulator().Behave("{\"path\": \"" + path + "\", \"mode\": \"fixture\", \"name\": \"" + fixture + "\"}");
    }
    // Walks the enum from top album to similar album, so it depends on the order of RequestType: a
    // type placed between the two joins by itself, while one outside, as REQUEST_TYPE_TRACK2 is,
    // has to be added by hand.
    std::vector<RequestType> All() const {
        std::vector<RequestType> types;
        for (int t = REQUEST_TYPE_TOP_ALBUM; t <= REQUEST_TYPE_SIMILAR_ALBUM; ++t) types.push_back(RequestType(t));
        types.push_back(REQUEST_TYPE_TRACK2);
        return types;
    }
};

}  // namespace

TEST_F(CatalogueRequestTest, ChartsAndNewReleases) {
    Run(All(), [&] {
        EXPECT_EQ(Ask(m().RequestTopAlbum("20101231")).what, "done");
        ASSERT_EQ(d().GetTopAlbumCount(), 2);   // the item without release is skipped
        EXPECT_EQ(d().GetTopAlbum(1)->m_strPosition, String("3"));
        Album* a = d().GetAlbum("7101");
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->m_fPrice, 7.99f);
        EXPECT_TRUE(a->m_strLabelName.IsEmpty());
        EXPECT_EQ(a->m_strLargeImageUrl, String("http://img.example/7101_350.jpg"));
        EXPECT_NE(recorder.Last().data.url.ToUtf8().find("/1.2/release/chart?period=week&todate=20101231"), std::string::npos);

        EXPECT_EQ(Ask(m().RequestTopTrack("20101231")).what, "done");
        EXPECT_EQ(d().GetTopTrackCount(), 2);
        EXPECT_NE(d().GetTrack("9102"), nullptr);

        EXPECT_EQ(Ask(m().RequestNewRelease("20100101", "20100201")).what, "done");
        EXPECT_EQ(d().GetNewReleaseCount(), 2);
        EXPECT_EQ(d().GetNewRelease(0)->m_strLabelName, String("Quay"));

        // Empty results are errors with code 1003, and their cache files go.
        m().SetCacheOn(REQUEST_TYPE_NEW_RELEASE, true);
        Serve("/1.2/release/bydate", "empty_releases.xml");
        const auto& empty = Ask(m().RequestNewRelease("1", "2"));
        EXPECT_EQ(empty.what, "error");
        EXPECT_EQ(empty.error, REQUEST_ERROR_GENERAL);
        EXPECT_EQ(d().GetErrorCode(), String("1003"));
        // A missing folder and an empty one both count as 0 here, because the message ls prints
        // for a missing folder is thrown away.
        EXPECT_EQ(qeltest::RunShell("ls " + HostPath("Home/Share/cache/data") + " 2>/dev/null | wc -l"), "0");
        Serve("/1.2/release/chart", "empty_chart.xml");
        EXPECT_EQ(Ask(m().RequestTopAlbum("x")).what, "error");
        // The list held 2 albums before, so an empty chart clears it even though the outcome is an
        // error. The refused track chart below is the opposite case and leaves its 2 tracks alone.
        EXPECT_EQ(d().GetTopAlbumCount(), 0);
        Serve("/1.2/track/chart", "status_fail.xml");
        EXPECT_EQ(Ask(m().RequestTopTrack("x")).error, REQUEST_ERROR_BAD_REPLY);
        EXPECT_EQ(d().GetTopTrackCount(), 2) << "a refused reply clears nothing";
    });
    // The searches respect case and parameter order. The chart call spells its parameters todate
    // and pagesize, the release call toDate and pageSize, and a change to either spelling fails
    // here.
    std::string all = Emulator().Requests();
    EXPECT_NE(all.find("todate=20101231&pagesize=20&oauth_consumer_key=qorvith&country=GB"), std::string::npos);
    EXPECT_NE(all.find("fromDate=20100101&toDate=20100201&pageSize=20"), std::string::npos);
}

TEST_F(CatalogueRequestTest, AlbumTrackPagesAreWalkedToTheTotal) {
    Run(All(), [&] {
        d().SetCurrentAlbumID("7001");
        EXPECT_EQ(Ask(m().RequestTrackUnderAlbum("7001", 1, 4)).what, "done");
        EXPECT_EQ(recorder.outcomes.size(), 1u) << "told once, by the last page";
        // The 5 tracks are spread over 3 pages. The manager asks for pages 2 and 3 itself, and the
        // single outcome carries the number of the last page, not the page 1 that was asked for.
        EXPECT_EQ(recorder.Last().data.pageNo, 3);
        EXPECT_EQ(recorder.Last().data.index, -1);
        EXPECT_EQ(d().GetTrackCountUnderAlbum(), 5);
        EXPECT_EQ(d().GetTrackUnderAlbumTotal(), 5);
        EXPECT_FLOAT_EQ(d().GetTrackUnderAlbum(4)->m_fPrice, 0.79f);
        EXPECT_EQ(d().GetTrackUnderAlbum(0)->m_strSmallImageUrl, String("http://img.example/7001_100.jpg"));

        EXPECT_EQ(Ask(m().RequestTrackToAddAlbum("7001", 1, 0)).what, "done");
        EXPECT_EQ(d().GetTrackCountToAddAlbum(), 5);
        // A release that says 450 tracks but stops delivering ends the walk.
        EXPECT_EQ(Ask(m().RequestTrackUnderAlbum("8002", 1, 0)).what, "error");
        EXPECT_EQ(Ask(m().RequestTrackUnderAlbum("8003", 1, 0)).what, "done");
        EXPECT_EQ(d().GetTrackCountUnderAlbum(), 0) << "no tracks element: an empty list";
    });
    // The terms follow the order of the requests: 3 pages for each of the two walks over 7001, 4
    // for release 8002 before the walk gives up, and 1 for 8003, which has no tracks to walk.
    EXPECT_EQ(Hits("/1.2/release/tracks"), 3 + 3 + 4 + 1);
}

TEST_F(CatalogueRequestTest, TrackPriceWalksPagesUntilFound) {
    Run(All(), [&] {
        // Taken before the request, because AlbumsPricedSince reports the releases priced after
        // this revision. Read later, it would already cover the prices that the request brings in.
        const std::uint64_t before = d().GetTrackPriceRevision();
        const auto& found = Ask(m().RequestTrackPrice("8002", "8302", 7, 1, 5, 6));
        EXPECT_EQ(found.what, "done");
        EXPECT_EQ(found.data.pageNo, 3);
        // The index comes back as it was passed, while the page number moves on from the 1 asked
        // for to the page that holds the track.
        EXPECT_EQ(found.data.index, 7);
        EXPECT_EQ(found.data.param1, -1);
        EXPECT_FLOAT_EQ(found.data.price, 1.29f);
        EXPECT_EQ(found.data.key3, String("GBP"));
        EXPECT_EQ(found.data.priceText, String("£1.29"));
        EXPECT_EQ(recorder.outcomes.size(), 1u);
        // The prices of the pages read are kept as the release's.
        std::vector<std::u16string> albums;
        ASSERT_TRUE(d().AlbumsPricedSince(before, albums));
        EXPECT_EQ(albums, std::vector<std::u16string>{u"8002"});
        // A track that is never found ends with error 1 at the last page.
        const auto& lost = Ask(m().RequestTrackPrice("8002", "nope", 0, 1, -1, -1));
        EXPECT_EQ(lost.what, "error");
        EXPECT_EQ(lost.error, REQUEST_ERROR_BAD_REPLY);
        EXPECT_EQ(lost.data.pageNo, 3);
    });
}

TEST_F(CatalogueRequestTest, SearchesAppendLaterPages) {
    Run(All(), [&] {
        // Page 1 starts the list again and a later page adds to it: 2 albums after page 1, 3 after
        // page 2, then 2 once page 1 is asked for again. The total of 3 is known from the first
        // page on, so it is not the length of the list.
        EXPECT_EQ(Ask(m().RequestSearchAlbum("harbour band", 1)).what, "done");
        EXPECT_EQ(d().GetSearchAlbumCount(), 2);   // the empty result is refused
        EXPECT_EQ(d().GetSearchAlbumTotal(), 3);
        EXPECT_EQ(Ask(m().RequestSearchAlbum("harbour band", 2)).what, "done");
        EXPECT_EQ(d().GetSearchAlbumCount(), 3);
        EXPECT_EQ(Ask(m().RequestSearchAlbum("harbour band", 1)).what, "done");
        EXPECT_EQ(d().GetSearchAlbumCount(), 2);
        EXPECT_EQ(d().GetSearchAlbum(0)->m_strLabelName, String("Lab"));

        EXPECT_EQ(Ask(m().RequestSearchTrack("once", 1)).what, "done");
        EXPECT_EQ(d().GetSearchTrackCount(), 2) << "the same track is listed once";
        EXPECT_EQ(Ask(m().RequestSearchArtist("h", 1)).what, "done");
        EXPECT_EQ(d().GetSearchArtistCount(), 2);
        EXPECT_EQ(d().GetSearchArtist(0)->m_strMiddleImageUrl, String("http://img.example/601_100.jpg"));
    });
    std::string all = Emulator().Requests();
    // The space in the query travels as %20 rather than a plus sign, and the comma between the two
    // types is sent as it is.
    EXPECT_NE(all.find("q=harbour%20band&type=album,single&page=1&pageSize=100"), std::string::npos) << all;
}

TEST_F(CatalogueRequestTest, DetailsGenresArtistPagesAndFeatured) {
    Run(All(), [&] {
        EXPECT_EQ(Ask(m().RequestAlbum("7001", 2)).what, "done");
        EXPECT_EQ(d().GetAlbum("7001")->m_strLabelName, String("Quay Records"));
        EXPECT_EQ(d().GetAlbum("7001")->m_strFormattedPrice, String("£7.99"));
        EXPECT_EQ(Ask(m().RequestTrack("9301", 0)).what, "done");
        EXPECT_EQ(d().GetTrack("9301")->m_nDuration, 215);
        EXPECT_EQ(d().GetTrack("9301")->m_strSmallImageUrl, String("http://img.example/7001_100.jpg"));
        // Both track requests fill the record of track 9301. Dropping the first result means that
        // the record read below can only come from RequestTrack2.
        d().RemoveAllTrack();
        EXPECT_EQ(Ask(m().RequestTrack2("9301", 0)).what, "done");
        // RequestTrack2 keeps the small image at size 50, while RequestTrack gives size 100 for
        // the same track.
        EXPECT_EQ(d().GetTrack("9301")->m_strSmallImageUrl, String("http://img.example/7001_50.jpg"));
        EXPECT_EQ(Ask(m().RequestArtist("501")).what, "done");
        EXPECT_EQ(d().GetArtist("501")->m_strName, String("The Harbour Band"));

        EXPECT_EQ(Ask(m().RequestGenreTopAlbum(GENRE_ROCK, 1)).what, "done");
        EXPECT_EQ(Ask(m().RequestGenreTopAlbum(GENRE_ROCK, 2)).what, "done");
        // Page 2 was added to page 1, as with the searches.
        EXPECT_EQ(d().GetGenreTopAlbumCount(), 3);
        EXPECT_TRUE(d().GetGenreTopAlbum(0)->m_strFormattedPrice.IsEmpty()) << "no price in genre lists";
        // The extra entry makes appending visible: with the one album of the reply the count is 2,
        // and it would be 1 had the list been cleared. The request asks for page 1, so here the
        // page in the reply decides.
        d().AddGenreNewAlbum("old");
        EXPECT_EQ(Ask(m().RequestGenreNewAlbum(GENRE_JAZZ, 1)).what, "done");
        EXPECT_EQ(d().GetGenreNewAlbumCount(), 2) << "a page that is not a number appends";
        EXPECT_EQ(d().GetGenreNewAlbumTotal(), 30);

        // The same extra entry shows the other rule. Artist albums go by the page in the request,
        // so page 1 removes this entry and only the one album of the reply is left.
        d().AddArtistAlbum("old");
        EXPECT_EQ(Ask(m().RequestArtistAlbum("501", 1)).what, "done");
        EXPECT_EQ(d().GetArtistAlbumCount(), 1) << "request page 1 clears whatever the reply says";
        EXPECT_EQ(d().GetArtistAlbumTotal(), 45);
        EXPECT_EQ(d().GetArtistAlbum(0)->m_strCurrency, String("EUR"));
        EXPECT_FLOAT_EQ(d().GetArtistAlbum(0)->m_fPrice, 8.49f);
        EXPECT_EQ(Ask(m().RequestArtistTopTrack("501", 1)).what, "done");
        EXPECT_EQ(d().GetArtistTopTrackCount(), 2);
        EXPECT_EQ(d().GetArtistTopTrackTotal(), 12);
        EXPECT_EQ(Ask(m().RequestSimilarAlbum("7001", 1)).what, "done");
        EXPECT_EQ(d().GetSimilarAlbumCount(), 1);
        EXPECT_EQ(d().GetSimilarAlbumTotal(), 7);

        EXPECT_EQ(Ask(m().RequestFeaturedAlbum()).what, "done");
        // Asserted, not just expected, because index 2 is read below.
        ASSERT_EQ(d().GetFeaturedAlbumCount(), 3);
        EXPECT_EQ(d().GetFeaturedAlbum(0)->m_strDescription, String("A fine record"));
        EXPECT_EQ(d().GetFeaturedAlbum(2)->m_strID, String("7803"));
    });
    std::string all = Emulator().Requests();
    EXPECT_NE(all.find("tags=rock&page=2&pageSize=20"), std::string::npos);
    // The closing quote belongs to the search text: it shows that the query ends after shop=34, so
    // any added parameter would make the check fail.
    EXPECT_NE(all.find("\"query\": \"shop=34\""), std::string::npos) << "the feed has no country and no key";
}

// A chart reply cut short leaves no cache file, so the next start asks the
// server again; a cache file that holds a cut reply is dropped when read.
TEST_F(CatalogueRequestTest, CutChartIsAskedAgainAtTheNextStart) {
    std::string cache = HostPath("Home/Share/cache/data");
    // Each call is one Run with the cache switched on for top albums. The cache files last from
    // one Run to the next, which lets a later call be answered by what an earlier one stored. Ask
    // is not used, because the recorder has to be cleared before the request goes out.
    auto start = [&](const char* expected, int count) {
        Run(All(), [&] {
            m().SetCacheOn(REQUEST_TYPE_TOP_ALBUM, true);
            recorder.Clear();   // a cache hit answers inside the call
            EXPECT_TRUE(m().RequestTopAlbum("20101231"));
            ASSERT_TRUE(recorder.WaitOutcome());
            EXPECT_EQ(recorder.Last().what, expected);
            EXPECT_EQ(d().GetTopAlbumCount(), count);
        });
    };
    Emulator().Behave("{\"path\": \"/1.2/release/chart\", \"mode\": \"cut\", \"fraction\": 0.5}");
    start("error", 0);
    EXPECT_EQ(qeltest::RunShell("ls -A " + cache + " 2>/dev/null | wc -l"), "0");
    // A path without a mode ends the cut and brings back the normal reply.
    Emulator().Behave("{\"path\": \"/1.2/release/chart\"}");
    start("done", 2);
    EXPECT_EQ(Hits("/1.2/release/chart"), 2);
    start("done", 2);
    EXPECT_EQ(Hits("/1.2/release/chart"), 2) << "the whole reply is answered from the cache";

    // Only the chart is cached, so ls prints a single name that can be used as the file name.
    std::string name = qeltest::RunShell("ls " + cache);
    std::string file = "Home/Share/cache/data/" + name;
    std::string whole = ReadFile(file);
    WriteFile(file, whole.substr(0, whole.size() / 2));
    // The damaged file is read and dropped, and this start reports an error without asking the
    // server. The start after it finds no cache file and asks again.
    start("error", 0);
    EXPECT_EQ(qeltest::RunShell("ls -A " + cache + " | wc -l"), "0");
    start("done", 2);
    // The requests add up as 1 for the cut reply, 1 for the whole one, none for the cached answer,
    // none for the damaged file and 1 for the last start.
    EXPECT_EQ(Hits("/1.2/release/chart"), 3);
}

// The demo catalogue answers a search with what matches its words only.
TEST_F(CatalogueRequestTest, DemoSearchFiltersByTheQuery) {
    std::string demo = HostPath("demo");
    // SONARA_DEMO_MAKER has to be a string literal set by the build, since it is joined to the
    // texts beside it at compile time. The folder must be filled before the emulator is restarted
    // on it.
    qeltest::RunShell("/usr/bin/python3 '" SONARA_DEMO_MAKER "' '" + demo + "' localhost --replies-only");
    RestartEmulator(demo, {"--demo", demo + "/demo.json"});
    // Kind 0 searches albums, 1 tracks and 2 artists. The mixed case in the second row shows that
    // matching ignores case.
    struct Case { int kind; const char* query; int count; } cases[] = {
        {0, "harbour", 2},   // an album's title and an artist's name
        {0, "Paper BOATS", 1},
        {0, "no such words", 0},
        {1, "lighthouse", 1},
        {1, "mira", 4},      // her tracks among the first twenty
        {2, "static", 1},
    };
    Run(All(), [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.query);
            bool queued = c.kind == 0   ? m().RequestSearchAlbum(c.query, 1)
                          : c.kind == 1 ? m().RequestSearchTrack(c.query, 1)
                                        : m().RequestSearchArtist(c.query, 1);
            // The row without matches also expects done, with a count of 0, whereas an empty chart
            // in the first test is an error.
            EXPECT_EQ(Ask(queued).what, "done");
            int count = c.kind == 0 ? d().GetSearchAlbumCount()
                        : c.kind == 1 ? d().GetSearchTrackCount() : d().GetSearchArtistCount();
            EXPECT_EQ(count, c.count);
        }
    });
}
