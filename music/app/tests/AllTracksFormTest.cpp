#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Form/MyMusic/TrackListForm.h"
#include "Form/MyMusic/TrackRow.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/CommerceRecords.h"
#include "data/DataManager.h"
#include "qeltest/FaultProxy.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class AllTracksFormTest : public AppTest {
protected:
    void Tracks(const std::vector<std::string>& titles) { m_paths = WriteTracks(titles); }
    void FillPlaylist() {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        for (const std::string& path : m_paths) ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(path.c_str()), -1), 0);
    }
    static AllTracksForm* Shown() {
        return dynamic_cast<AllTracksForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
    }
    std::vector<std::string> m_paths;
};

}  // namespace

// The total reads as the rows' prices read: the sign and its place, and the
// decimal mark, of the last row's formatted price; "so far" while prices can
// come (before any row has a price, in the basket's currency); once all are
// answered, of the priced rows when catalogue tracks have none, and "No
// prices known" when no row has one.
TEST_F(AllTracksFormTest, TheTotalTakesTheFormOfTheRowsPrices) {
    Launch({}, [&](Sonara&, FormManager&) {
        struct Case {
            std::vector<std::pair<float, const char16_t*>> prices;   // value, formatted
            const char16_t* unit;
            bool whole;
            const char16_t* line;
            int unpriced = 0;   // catalogue tracks after them without a price
            const char16_t* basket = u"\u00a30.00";   // the basket's total as the catalogue gave it
        };
        const Case cases[] = {
            {{{0.79f, u"\u00a30.79"}, {0.79f, u"\u00a30.79"}}, u"GBP", true, u"Total: \u00a31.58"},
            {{{0.79f, u"0,79 \u20ac"}, {1.21f, u"1,21 \u20ac"}}, u"EUR", true, u"Total: 2,00 \u20ac"},
            {{{0.99f, u"US$0.99"}, {0.0f, u""}}, u"USD", false, u"Total so far: US$0.99"},
            {{{10.0f, u"\u00a310"}}, u"GBP", true, u"Total: \u00a310.00"},
            // 40,000 rows: whole cents, no drift of a float sum
            {std::vector<std::pair<float, const char16_t*>>(40000, {0.79f, u"\u00a30.79"}), u"GBP", true,
             u"Total: \u00a331600.00"},
            {{{0.5f, u""}}, u"\u20ac", false, u"Total so far: 0.50\u20ac"},   // no row formatted yet
            {{}, u"", true, u"Total: \u00a30.00"},   // the basket's currency
            {{{0.79f, u"\u00a30.79"}, {0.0f, u""}}, u"GBP", true, u"Priced tracks: \u00a30.79", 2},
            {{{0.5f, u""}}, u"\u20ac", true, u"Priced tracks: 0.50\u20ac", 1},
            {{}, u"", true, u"No prices known", 3},
            {{{0.0f, u""}}, u"", true, u"No prices known", 1},
            {{}, u"", false, u"Total so far: \u00a30.00", 3},
            {{}, u"", false, u"Total so far: 0,00 \u20ac", 3, u"7,99 \u20ac"},
            {{}, u"", false, u"Total so far: 0.00", 3, u""},   // no basket total known either
        };
        for (const Case& c : cases) {
            DataManager::ms_this->SetBasketFormattedPrice(String(c.basket));
            std::vector<MP3Info> rows(c.prices.size() + c.unpriced);
            std::vector<const MP3Info*> records;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i < c.prices.size()) {
                    rows[i].m_fPrice = c.prices[i].first;
                    rows[i].m_strFormattedPrice = String(c.prices[i].second);
                    rows[i].SetPriceUnit(String(c.unit));
                }
                rows[i].m_eType = E_MP3_TYPE_STREAMING;
                records.push_back(&rows[i]);
            }
            EXPECT_EQ(TrackRow::TotalLine(records, c.whole), String(c.line)) << String(c.line).ToUtf8();
        }
    });
}

TEST_F(AllTracksFormTest, WithoutTracksOnlyTheEmptyPictureAndBack) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        AllTracksForm* form = Shown();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->GetListView(), nullptr);
        EXPECT_EQ(form->GetFooter()->GetItemCount(), 0);
        EXPECT_TRUE(form->TotalLine().IsEmpty());
        Qel::Ui::UiDriver().SavePng(Root() + "/all-tracks-empty.png");
    });
}

TEST_F(AllTracksFormTest, GroupsIndexTotalAndATapPlays) {
    AcceptDisclaimer();
    Tracks({"beta", "Alpha", "apple", "7 Seas", "Zulu"});
    Launch({}, [&](Sonara&, FormManager& forms) {
        FillPlaylist();
        MusicPlayer& p = *MusicPlayer::ms_this;
        // two catalogue-like prices: the total follows the last currency given
        MP3Info* a = p.GetMyAlbumMP3Info(0, 0);
        MP3Info* b = p.GetMyAlbumMP3Info(0, 1);
        a->m_fPrice = 0.79f;
        a->SetPriceUnit(String(u"\u20ac"));
        a->m_strFormattedPrice = String(u"0.79\u20ac");
        b->m_fPrice = 0.99f;
        b->m_strFormattedPrice = String(u"0.99\u20ac");
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        AllTracksForm* form = Shown();
        ASSERT_TRUE(form && form->GetListView());
        // digits before letters, "Alpha" and "apple" in one group A
        ASSERT_EQ(form->GetGroupCount(), 4);
        EXPECT_EQ(p.GetAllTrackMap()->GetGroupName(0), String("7"));
        EXPECT_EQ(p.GetAllTrackMap()->GetGroupName(1), String("A"));
        EXPECT_EQ(form->GetItemCount(1), 2);
        EXPECT_EQ(form->GetFooter()->GetItemCount(), 1);
        EXPECT_EQ(form->TotalLine(), String(u"Total: 1.78\u20ac"));
        a->SetPriceUnit(String(u"$"));   // beta comes after Alpha: its form wins
        a->m_strFormattedPrice = String(u"$0.79");
        EXPECT_EQ(form->TotalLine(), String(u"Total: $1.78"));
        Qel::Ui::UiDriver driver;
        driver.Settle();
        driver.SavePng(Root() + "/all-tracks.png");
        // the fast-scroll index: one letter per group
        String index(u"Z");
        form->OnFastScrollIndexSelected(*form->GetListView(), index);
        // a full basket only shows the maximum message
        for (int i = 0; i < 400; ++i) {
            auto* item = new BasketItem();
            item->m_strID = String(std::to_string(i).c_str());
            DataManager::ms_this->AddBasketItem(item);
        }
        Qel::Ui::UiDriver::ScriptMessageBoxAnswer(1);
        ASSERT_EQ(driver.ChooseGroupedListItem(*form->GetListView(), 1, 0, TrackRow::kBasketElement), E_SUCCESS);
        EXPECT_EQ(ShownForm(), FORM_ALL_TRACKS);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        // a tap on the row plays the whole list from there and opens the player
        ASSERT_EQ(driver.ChooseGroupedListItem(*form->GetListView(), 1, 1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(p.m_ePlaylistType, E_PLAYLIST_ALL_TRACKS);
        // back: the row of the playing track shows its bar
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        driver.Settle();
        form = Shown();
        ASSERT_TRUE(form);
        MP3Info* now = p.GetNowMP3Info();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->m_strTitle, p.GetMyAlbumMP3Info(p.GetAllTrackMap()->GetAt(1, 1)->m_nMyAlbumIndex,
                                                       p.GetAllTrackMap()->GetAt(1, 1)->m_nTrackIndex)->m_strTitle);
        AllTracksRenderer* row = form->FindRenderer(1, 1);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->GetPlay());
        EXPECT_TRUE(form->IsPlayTimerRunning());
        // the play timer moves the row's bar; the end of the clip fills it
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return row->GetDuration() > 0; }));
        form->OnPlayerEndOfClip(E_PLAYER_TYPE_BASIC, now);
        EXPECT_EQ(row->GetPosition(), row->GetDuration());
        p.Stop();
        EXPECT_EQ(row->GetPosition(), 0);
        EXPECT_FALSE(form->GetHeader()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_LEFT));
    });
}

// 300 catalogue tracks on 30 albums: each album's track list is asked once
// and prices all its rows, the total is their sum once they have come, and
// pictures are asked for the rows shown only, once a picture.
TEST_F(AllTracksFormTest, PricesByAlbumAndPicturesForTheRowsShown) {
    AcceptDisclaimer();
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' --images "
                      "http://api.catalogue.sonara.test/images/cover_350.png '" + HostPath("Home/playlist.xml") + "' 300");
    Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": 5000, )"
                      R"("first_track": 100000, "per_release": 10, "price": 0.79})");
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        AllTracksMap& map = *p.GetAllTrackMap();
        auto record = [&](int g, int i) {
            IndexedMp3Info* e = map.GetAt(g, i);
            return p.GetMyAlbumMP3Info(e->m_nMyAlbumIndex, e->m_nTrackIndex);
        };
        auto unpriced = [&] {
            int left = 0;
            for (int g = 0; g < map.GetGroupCount(); ++g)
                for (int i = 0; i < map.GetCount(g); ++i) left += record(g, i)->m_strFormattedPrice.IsEmpty();
            return left;
        };
        ASSERT_EQ(unpriced(), map.GetCount());
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        ASSERT_TRUE(WaitForm(FORM_ALL_TRACKS));
        AllTracksForm* form = Shown();
        ASSERT_TRUE(form && form->GetListView());
        // While prices come the total says it is not whole yet.
        const int left = unpriced();
        const std::string early = form->TotalLine().ToUtf8();
        if (left > 0) EXPECT_EQ(early.rfind("Total so far: ", 0), 0u) << early;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return unpriced() == 0; }, std::chrono::milliseconds(60000)))
            << unpriced() << " rows without a price";
        EXPECT_EQ(record(0, 0)->m_strFormattedPrice, String(u"\u00a30.79"));
        std::vector<std::string> albums = QueryValues("/1.2/release/tracks", "releaseid");
        EXPECT_EQ(albums.size(), 30u) << "one track list an album";
        EXPECT_EQ(std::set<std::string>(albums.begin(), albums.end()).size(), albums.size());
        // Whole: in the rows' own form ("£0.79"), not the currency's code.
        const long long cents = map.GetCount() * 79LL;
        const std::string whole = "Total: \u00a3" + std::to_string(cents / 100) + "." +
                                  (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
        EXPECT_EQ(form->TotalLine().ToUtf8(), whole);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !record(0, 0)->ImageId().IsEmpty(); }))
            << "the first row's picture";
        std::vector<std::string> pictures = QueryValues("/images/cover_350.png", "album");
        EXPECT_GE(pictures.size(), 1u);
        EXPECT_LT(pictures.size(), 10u) << "the rows shown, not every row";
        EXPECT_EQ(std::set<std::string>(pictures.begin(), pictures.end()).size(), pictures.size()) << "once a picture";
        Qel::Ui::UiDriver().Settle();
        Qel::Ui::UiDriver().SavePng(Root() + "/all-tracks-priced.png");
    });
}

// A library whose albums the catalogue does not know, all or some of them:
// each album's list is asked once and answered empty; the total is then
// whole, of the tracks priced ("Priced tracks: £..." in the rows' form), or
// "No prices known" when none is, readable above the footer, on all
// tracks and on the play list's own screen alike; no box says the network
// failed for an album (the network did not).
TEST_F(AllTracksFormTest, ATotalOfAlbumsTheCatalogueDoesNotKnowIsWhole) {
    AcceptDisclaimer();
    struct Case {
        int firstKnown;   // the albums from this one on are known (5000 to 5029 are listed)
        const char* line;
    };
    const Case cases[] = {{5015, "Priced tracks: \u00a3"}, {9000, "No prices known"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstKnown);
        qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 300 1");
        ReplaceEmulator(SONARA_FIXTURES "/catalogue", {});
        Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": )" +
                          std::to_string(c.firstKnown) + R"(, "first_track": )" +
                          std::to_string(100000 + (c.firstKnown - 5000) * 10) + R"(, "per_release": 10, "price": 0.79})");
        Launch({}, [&](Sonara&, FormManager& forms) {
            sonaratest::BoxAnswerer boxes;
            MusicPlayer& p = *MusicPlayer::ms_this;
            for (FormType type : {FORM_ALL_TRACKS, FORM_MY_ALBUM}) {
                p.m_nSelectedMyAlbumIndex = 0;
                forms.SetCurrentForm(type, true, false);
                ASSERT_TRUE(WaitForm(type));
                auto* form = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
                auto line = [&] {
                    if (auto* all = dynamic_cast<AllTracksForm*>(form)) return all->TotalLine().ToUtf8();
                    return dynamic_cast<TrackListForm&>(*form).TotalLine().ToUtf8();
                };
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return line().rfind("Total so far", 0) != 0; },
                                                  std::chrono::milliseconds(60000)))
                    << line();
                long long cents = 0;
                const Playlist& list = *p.GetMyAlbum(0);
                for (int i = 0; i < list.GetCount(); ++i) {
                    const MP3Info& r = *list.GetAt(i);
                    EXPECT_EQ(r.m_strFormattedPrice.IsEmpty(), r.m_strAlbumId.ToUtf8() < std::to_string(c.firstKnown))
                        << r.m_strAlbumId.ToUtf8();
                    cents += r.m_strFormattedPrice.IsEmpty() ? 0 : 79;
                }
                std::string expected = c.line;
                if (cents > 0)
                    expected += std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") +
                                std::to_string(cents % 100);
                EXPECT_EQ(line(), expected);
                bool shown = false;
                for (const Qel::Ui::TextFinding& f : Qel::Ui::UiDriver().TextReport())
                    if (f.text.ToUtf8() == expected) {
                        shown = true;
                        EXPECT_TRUE(f.IsReadable() && !f.ellipsis) << f.ToLine();
                    }
                EXPECT_TRUE(shown) << Qel::Ui::UiDriver().TextReportLines();
                // Every album asked.
                std::vector<std::string> albums = QueryValues("/1.2/release/tracks", "releaseid");
                EXPECT_EQ(std::set<std::string>(albums.begin(), albums.end()).size(), 30u);
                EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
            }
        });
    }
}

namespace {

// All tracks and a play list's screen whose albums' price lists meet an
// outage through the fault proxy: no answer, a 503, a reset.
struct OutageCase {
    const char* name;
    FormType form;
    const char* mode;
};

void PrintTo(const OutageCase& c, std::ostream* out) { *out << c.name; }

class PricesAfterAnOutageTest : public AllTracksFormTest, public ::testing::WithParamInterface<OutageCase> {};

}  // namespace

// The prices an outage made miss leave their rows without a price and the
// total "so far", with no box; once the catalogue answers again they are
// asked again in the same visit, and the total is whole.
TEST_P(PricesAfterAnOutageTest, AreAskedAgainOnceTheCatalogueAnswers) {
    const OutageCase& c = GetParam();
    AcceptDisclaimer();
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 40 1");
    Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": 5000, )"
                      R"("first_track": 100000, "per_release": 10, "price": 0.79})");
    qeltest::FaultProxy proxy(Emulator().HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    ASSERT_TRUE(proxy.Match(sonaratest::Hex(" /1.2/release/tracks")));
    ASSERT_TRUE(proxy.Mode(c.mode));
    for (const char* host : {"api.catalogue.sonara.test", "www.catalogue.sonara.test"})
        Qel::Net::NetConnectionHost::MapEndpoint(host, 80, proxy.Port());
    if (std::string(c.mode) == "silent") BaseRequest::SetTimeouts(1500, 4000);
    Launch({}, [&](Sonara&, FormManager& forms) {
        sonaratest::BoxAnswerer boxes;
        MusicPlayer& p = *MusicPlayer::ms_this;
        p.m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(c.form, true, false);
        ASSERT_TRUE(WaitForm(c.form));
        auto* form = dynamic_cast<BaseForm*>(forms.m_pFrame->GetCurrentForm());
        auto line = [&] {
            if (auto* all = dynamic_cast<AllTracksForm*>(form)) return all->TotalLine().ToUtf8();
            return dynamic_cast<TrackListForm&>(*form).TotalLine().ToUtf8();
        };
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return proxy.Stats().requestsTotal > 0; }));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !sonaratest::RequestUnderWay(REQUEST_TYPE_TRACK_PRICE); },
                                          std::chrono::milliseconds(30000)));
        const Playlist& list = *p.GetMyAlbum(0);
        ASSERT_EQ(list.GetCount(), 40);
        EXPECT_TRUE(list.GetAt(0)->m_strFormattedPrice.IsEmpty());
        EXPECT_EQ(line().rfind("Total so far", 0), 0u) << line();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();

        ASSERT_TRUE(proxy.Mode("pass"));   // the catalogue answers again
        BaseRequest::ResetTimeouts();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return line() == "Total: \u00a331.60"; }, std::chrono::milliseconds(60000)))
            << line();
        for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetAt(i)->m_strFormattedPrice, String(u"\u00a30.79")) << i;
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, PricesAfterAnOutageTest,
                         ::testing::Values(OutageCase{"all_tracks_no_answer", FORM_ALL_TRACKS, "silent"},
                                           OutageCase{"all_tracks_503", FORM_ALL_TRACKS, "status 503"},
                                           OutageCase{"all_tracks_reset", FORM_ALL_TRACKS, "reset"},
                                           OutageCase{"play_list_no_answer", FORM_MY_ALBUM, "silent"},
                                           OutageCase{"play_list_503", FORM_MY_ALBUM, "status 503"},
                                           OutageCase{"play_list_reset", FORM_MY_ALBUM, "reset"}),
                         [](const ::testing::TestParamInfo<OutageCase>& info) { return std::string(info.param.name); });

namespace {

class PicturesAfterAnOutageTest : public AllTracksFormTest, public ::testing::WithParamInterface<OutageCase> {};

}  // namespace

// The rows' pictures an outage made miss keep the loading picture, with no
// box; once the picture host answers again they are asked again in the
// same visit (the request manager's missed pictures) and shown.
TEST_P(PicturesAfterAnOutageTest, AreAskedAgainOnceTheirHostAnswers) {
    const OutageCase& c = GetParam();
    AcceptDisclaimer();
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' --images "
                      "http://api.catalogue.sonara.test/images/cover_350.png '" + HostPath("Home/playlist.xml") + "' 40 1");
    Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": 5000, )"
                      R"("first_track": 100000, "per_release": 10, "price": 0.79})");
    qeltest::FaultProxy proxy(Emulator().HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    ASSERT_TRUE(proxy.Match(sonaratest::Hex(" /images/")));
    ASSERT_TRUE(proxy.Mode(c.mode));
    for (const char* host : {"api.catalogue.sonara.test", "www.catalogue.sonara.test"})
        Qel::Net::NetConnectionHost::MapEndpoint(host, 80, proxy.Port());
    if (std::string(c.mode) == "silent") BaseRequest::SetTimeouts(1500, 4000);
    Launch({}, [&](Sonara&, FormManager& forms) {
        sonaratest::BoxAnswerer boxes;
        MusicPlayer& p = *MusicPlayer::ms_this;
        p.m_nSelectedMyAlbumIndex = 0;
        forms.SetCurrentForm(c.form, true, false);
        ASSERT_TRUE(WaitForm(c.form));
        const std::string mode(c.mode);   // counted by its first word
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return proxy.Stats().Requests(mode.substr(0, mode.find(' '))) > 0 &&
                   !sonaratest::RequestUnderWay(REQUEST_TYPE_IMAGE);
        }, std::chrono::milliseconds(30000)));
        // The first row shown (all tracks are ordered by the map).
        MP3Info* first = p.GetMyAlbum(0)->GetAt(0);
        if (c.form == FORM_ALL_TRACKS) {
            IndexedMp3Info* e = p.GetAllTrackMap()->GetAt(0, 0);
            first = p.GetMyAlbumMP3Info(e->m_nMyAlbumIndex, e->m_nTrackIndex);
        }
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->ImageId().IsEmpty());
        EXPECT_GE(RequestManager::ms_this->GetMissedPictureCount(), 1);
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();

        ASSERT_TRUE(proxy.Mode("pass"));   // the host answers again
        BaseRequest::ResetTimeouts();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !first->ImageId().IsEmpty(); },
                                          std::chrono::milliseconds(30000))) << "the first row's picture";
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return RequestManager::ms_this->GetMissedPictureCount() == 0; }));
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, PicturesAfterAnOutageTest,
                         ::testing::Values(OutageCase{"all_tracks_no_answer", FORM_ALL_TRACKS, "silent"},
                                           OutageCase{"all_tracks_503", FORM_ALL_TRACKS, "status 503"},
                                           OutageCase{"all_tracks_reset", FORM_ALL_TRACKS, "reset"},
                                           OutageCase{"play_list_no_answer", FORM_MY_ALBUM, "silent"},
                                           OutageCase{"play_list_503", FORM_MY_ALBUM, "status 503"},
                                           OutageCase{"play_list_reset", FORM_MY_ALBUM, "reset"}),
                         [](const ::testing::TestParamInfo<OutageCase>& info) { return std::string(info.param.name); });
