#include <gtest/gtest.h>

#include <algorithm>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Common/ArtistTopTracksForm.h"
#include "Form/Featured/TopTracksForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "qeltest/FaultProxy.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Ui::Controls::SCROLL_END_EVENT_END_BOTTOM;
using sonaratest::BoxAnswerer;

namespace {

template <class F> F* Shown() { return dynamic_cast<F*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

const char kChart[] = "/1.2/track/chart";
const char kArtist[] = "/1.2/artist/toptracks";

// The top-tracks chart (form 8) and the artist's top tracks (form 31),
// opened over the featured tab.
class CatalogueTrackListsTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    template <class F> F& Open(FormManager& forms, FormType type) {
        EXPECT_TRUE(WaitFeatured());
        Data().RemoveAllTopTrack();
        forms.SetCurrentForm(type, true, false);
        EXPECT_TRUE(WaitForm(type));
        EXPECT_TRUE(qeltest::RunLoopUntil([] {
            return Shown<F>() && Shown<F>()->GetList()->GetItemCount() > 0 && !SimplePopup::ms_pGlobalSimplePopup;
        }, std::chrono::milliseconds(20000)));
        Qel::Ui::UiDriver().Settle();
        return *Shown<F>();
    }
    // The row's track gets a price, as a price reply would give it.
    static void Price(CatalogueTrackListForm& form, const char* id, int row) {
        Track* t = Data().GetTrack(String(id));
        ASSERT_NE(t, nullptr);
        t->m_fPrice = 0.79f;
        t->m_strFormattedPrice = String(u"£0.79");
        form.GetList()->RefreshList(row, Qel::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
};

}  // namespace

TEST_F(CatalogueTrackListsTest, TheChartListsItsTracksPreviewsAndAddsToTheBasket) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        TopTracksForm& form = Open<TopTracksForm>(forms, 8);
        EXPECT_EQ(form.GetHeader()->GetTitleText(), String("Top tracks"));
        EXPECT_EQ(form.GetList()->GetItemCount(), Data().GetTopTrackCount());
        EXPECT_NE(form.GetList()->GetRowText(0).ToUtf8().find("Song A"), std::string::npos);
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(1) && form.GetFooter()->IsItemEnabled(2));
        ASSERT_NE(form.GetBasketRenderer(0), nullptr);
        EXPECT_FALSE(form.GetBasketRenderer(0)->GetEnable());   // no price known yet
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-top-tracks.png"), E_SUCCESS);   // an artifact

        // A tap previews the row's track; a second row replaces it.
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0, 302), E_SUCCESS);
        ASSERT_EQ(p.GetPreviewPlaylist()->GetCount(), 1);
        EXPECT_EQ(p.GetPreviewPlaylist()->GetAt(0)->m_strTrackId, String("9101"));
        EXPECT_TRUE(form.IsPlayTimerRunning());
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 1, 303), E_SUCCESS);
        ASSERT_EQ(p.GetPreviewPlaylist()->GetCount(), 1);
        EXPECT_EQ(p.GetPreviewPlaylist()->GetAt(0)->m_strTrackId, String("9102"));

        // A priced track goes into the basket once.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }));
        Price(form, "9101", 0);
        ASSERT_TRUE(form.GetBasketRenderer(0)->GetEnable());
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0, 301), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().IsTrackInBasket(String("9101")); },
                                          std::chrono::milliseconds(20000)));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; }));
        EXPECT_FALSE(form.GetBasketRenderer(0)->GetEnable());
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0, 301), E_SUCCESS);   // disabled: nothing is sent
        EXPECT_EQ(Hits("/1.2/basket/additem"), 1);

        struct Step { int action; FormType to; } steps[] = {
            {TopTracksForm::kSearchAction, FORM_SEARCH}, {TopTracksForm::kPlaylistAction, 9},
            {TopTracksForm::kToBasketAction, 10}, {TopTracksForm::kBasketAction, FORM_BASKET}};
        for (const Step& s : steps) {
            Shown<TopTracksForm>()->OnActionPerformed(*Shown<TopTracksForm>()->GetFooter(), s.action);
            ASSERT_TRUE(WaitForm(s.to)) << s.action;
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(8)) << s.action;
        }
        EXPECT_EQ(Hits(kChart), 1 + 1);   // the featured panel's and the form's; held on the way back
    });
}

// (The featured panel meets the same missing chart first, with its own ten retries.)
TEST_F(CatalogueTrackListsTest, AChartMissingForTheDayStepsBackTenDaysThenSaysSo) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Emulator().Behave(R"({"path": "/1.2/track/chart", "mode": "status", "code": 200, "body":
            "<response status=\"error\" version=\"1.2\"><error code=\"1003\"><errorMessage>No list</errorMessage></error></response>"})");
        BoxAnswerer answerer;
        ASSERT_TRUE(WaitFeatured());
        ASSERT_TRUE(WaitHits(kChart, 11));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        int before = Hits(kChart);
        size_t boxes = answerer.texts.size();
        forms.SetCurrentForm(8, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answerer.texts.size() > boxes; }, std::chrono::milliseconds(30000)));
        EXPECT_EQ(Hits(kChart), before + 11);   // the first request and its ten retries
        ASSERT_NE(Shown<TopTracksForm>(), nullptr);
        EXPECT_EQ(Shown<TopTracksForm>()->GetRetryCount(), 10);
        EXPECT_NE(answerer.texts.back().find("date"), std::string::npos);
        EXPECT_EQ(Shown<TopTracksForm>()->GetList()->GetItemCount(), 0);
    });
}

TEST_F(CatalogueTrackListsTest, TheArtistsTracksPageAtTheListsEnd) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Data().SetCurrentArtistID(String("501"));
        Data().SetCurrentArtistName(String("The Harbour Band"));
        ArtistTopTracksForm& form = Open<ArtistTopTracksForm>(forms, 31);
        EXPECT_EQ(form.GetHeader()->GetTitleText(), String("The Harbour Band"));
        const int held = Data().GetArtistTopTrackCount();
        EXPECT_EQ(form.GetList()->GetItemCount(), held);
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);
        form.OnScrollEndReached(*form.GetList(), SCROLL_END_EVENT_END_BOTTOM);
        EXPECT_TRUE(form.IsLoadingMore());
        EXPECT_EQ(form.GetList()->GetItemCount(), held + 1);   // the loading row
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form.IsLoadingMore(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(Hits(kArtist), 2);
        EXPECT_EQ(form.GetPage(), 2);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 0, 320), E_SUCCESS);
        EXPECT_EQ(MusicPlayer::ms_this->GetPreviewPlaylist()->GetCount(), 1);
    });
}

TEST_F(CatalogueTrackListsTest, AnArtistListThatCannotComeGoesBack) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        Emulator().Behave(R"({"path": "/1.2/artist/toptracks", "mode": "status", "code": 500})");
        BoxAnswerer answerer;
        Data().SetCurrentArtistID(String("501"));
        forms.SetCurrentForm(31, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !answerer.texts.empty(); }, std::chrono::milliseconds(20000)));
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(ShownForm(), FORM_FEATURED);
        EXPECT_EQ(forms.GetHistoryCount(), 0);
        EXPECT_EQ(answerer.texts.size(), 1u);
    });
}

namespace {

// A row's basket add refused (403) or answered 500, on the chart and on an
// artist's tracks.
struct AddCase {
    const char* name;
    FormType form;
    int basketElement;
    int status;
    const char* says;
};

void PrintTo(const AddCase& c, std::ostream* out) { *out << c.name; }

const char kFailed[] = "The network connection failed. Try again later.";
const char kMayHaveChanged[] = "The answer was lost: your basket may have changed. It is shown as the store holds it.";

class FailedBasketAddTest : public CatalogueTrackListsTest, public ::testing::WithParamInterface<AddCase> {};

}  // namespace

// A refusal is a failure; a 500 says nothing of what was done: the row's
// screen says the basket may have changed (never a failure) and the basket
// is read again; the add went once.
TEST_P(FailedBasketAddTest, IsToldAsARefusalOrAsMayHaveChanged) {
    const AddCase& c = GetParam();
    Launch({}, [&](Sonara&, FormManager& forms) {
        Data().SetCurrentArtistID(String("501"));
        Data().SetCurrentArtistName(String("The Harbour Band"));
        CatalogueTrackListForm& form = c.form == 8 ? static_cast<CatalogueTrackListForm&>(Open<TopTracksForm>(forms, 8))
                                                   : Open<ArtistTopTracksForm>(forms, c.form);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }));
        const String track = c.form == 8 ? Data().GetTopTrackID(0) : Data().GetArtistTopTrackID(0);
        Price(form, track.ToUtf8().c_str(), 0);
        ASSERT_TRUE(form.GetBasketRenderer(0)->GetEnable());
        Emulator().Behave(R"({"path": "/1.2/basket/additem", "mode": "status", "code": )" + std::to_string(c.status) +
                          "}");
        const int reads = Hits("/1.2/basket");
        BoxAnswerer boxes;
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*form.GetList(), 0, c.basketElement), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.says});
        EXPECT_EQ(Hits("/1.2/basket/additem"), 1);
        if (c.status >= 500) {
            ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketInDoubt(); }));
            EXPECT_EQ(Hits("/1.2/basket"), reads + 1) << "read again";
        }
        EXPECT_FALSE(Data().IsTrackInBasket(track)) << "the catalogue made no add";
    });
}

INSTANTIATE_TEST_SUITE_P(Lists, FailedBasketAddTest,
                         ::testing::Values(AddCase{"chart_403", 8, 301, 403, kFailed},
                                           AddCase{"chart_500", 8, 301, 500, kMayHaveChanged},
                                           AddCase{"artist_500", 31, 310, 500, kMayHaveChanged}),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

namespace {

// The rows' prices of the chart and of an artist's tracks met by an outage
// through the fault proxy (no answer, a 503, a reset, an answer cut short),
// or answered without them (the catalogue's list lacks the tracks).
struct PriceCase {
    const char* name;
    FormType form;
    const char* mode;   // the proxy's mode for the price lists; null: they pass
};

void PrintTo(const PriceCase& c, std::ostream* out) { *out << c.name; }

class RowPriceTest : public CatalogueTrackListsTest, public ::testing::WithParamInterface<PriceCase> {};

}  // namespace

// A row's price that cannot come leaves the row without a price and never
// opens a box; one an outage made miss is asked again in the same visit
// once the catalogue answers, and shown.
TEST_P(RowPriceTest, AMissedPriceIsNoBoxAndComesOnceTheCatalogueAnswers) {
    const PriceCase& c = GetParam();
    const bool chart = c.form == 8;
    if (c.mode) {
        // The release's list prices both rows' tracks.
        Emulator().Behave(std::string(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": 7001, )") +
                          R"("per_release": 2, "first_track": )" + (chart ? "9101" : "9401") + "}");
    }
    qeltest::FaultProxy proxy(Emulator().HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    ASSERT_TRUE(proxy.Match(sonaratest::Hex(" /1.2/release/tracks")));
    if (c.mode) ASSERT_TRUE(proxy.Mode(c.mode));
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 80, proxy.Port());
    if (c.mode && std::string(c.mode) == "silent") BaseRequest::SetTimeouts(1500, 4000);
    Launch({}, [&](Sonara&, FormManager& forms) {
        Data().SetCurrentArtistID(String("501"));
        Data().SetCurrentArtistName(String("The Harbour Band"));
        BoxAnswerer boxes;
        CatalogueTrackListForm& form = chart ? static_cast<CatalogueTrackListForm&>(Open<TopTracksForm>(forms, 8))
                                             : Open<ArtistTopTracksForm>(forms, c.form);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !sonaratest::RequestUnderWay(REQUEST_TYPE_TRACK_PRICE); }, std::chrono::milliseconds(30000)));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{}) << "no box for a row's price";
        const int rows = form.GetList()->GetItemCount();
        ASSERT_GE(rows, 2);
        for (int i = 0; i < rows; ++i) {
            EXPECT_EQ(form.GetBasketRenderer(i)->GetPrice(), String()) << i;
            EXPECT_FALSE(form.GetBasketRenderer(i)->GetEnable()) << i;
        }
        if (!c.mode) {
            EXPECT_FALSE(form.IsPriceRetryPending()) << "a price the catalogue does not know is not asked again";
            return;
        }
        EXPECT_TRUE(form.IsPriceRetryPending());
        ASSERT_TRUE(proxy.Mode("pass"));   // the catalogue answers again
        BaseRequest::ResetTimeouts();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (int i = 0; i < rows; ++i)
                if (form.GetBasketRenderer(i)->GetPrice() != String(u"\u00a30.79")) return false;
            return true;
        }, std::chrono::milliseconds(30000)));
        for (int i = 0; i < rows; ++i) EXPECT_TRUE(form.GetBasketRenderer(i)->GetEnable()) << i;
        EXPECT_FALSE(form.IsPriceRetryPending());
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        EXPECT_GE(proxy.Stats().Requests("pass"), rows) << "asked again";
    });
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RowPriceTest,
    ::testing::Values(PriceCase{"chart_no_answer", 8, "silent"}, PriceCase{"chart_503", 8, "status 503"},
                      PriceCase{"chart_reset", 8, "reset"}, PriceCase{"artist_no_answer", 31, "silent"},
                      PriceCase{"artist_503", 31, "status 503"}, PriceCase{"artist_reset", 31, "reset"},
                      PriceCase{"artist_cut", 31, "cut 120"}, PriceCase{"artist_not_known", 31, nullptr}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

namespace {

// The rows' pictures of the chart and of an artist's tracks, their host
// (img.example) behind the fault proxy: an outage (no answer, a 503, a
// reset) or a refusal (a 404, a picture that does not decode).
struct PictureCase {
    const char* name;
    FormType form;
    const char* mode;   // the proxy's mode for the pictures
    bool missed;        // an outage: asked again once the host answers
    bool decodes = true;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class RowPictureTest : public CatalogueTrackListsTest, public ::testing::WithParamInterface<PictureCase> {
protected:
    // The catalogue's replies with their pictures served by the emulator
    // (/images/NAME), a PNG each or, when it does not decode, text.
    void ServePictures(bool decodes) {
        const std::string dir = HostPath("pictures");
        qeltest::RunShell("cp -r '" SONARA_FIXTURES "/catalogue' '" + dir + "' && cd '" + dir +
                          "' && sed -i 's#http://img.example/#http://img.example/images/#g' *.xml && "
                          "for n in $(grep -oh 'images/[0-9]*_50.jpg' *.xml | sort -u | sed 's/_50.jpg//'); do for f in "
                          "${n}_50.jpg ${n}_100.jpg ${n}_350.jpg; do " +
                          (decodes ? "cp images/cover_350.png $f" : "echo not a picture > $f") + "; done; done");
        ReplaceEmulator(dir, {});
        MapLocalhost();
    }
    // Whether row i draws its own picture, not the loading one.
    static bool ShowsPicture(CatalogueTrackListForm& form, int i) {
        Qel::Graphics::Bitmap* shown = form.GetTrackRenderer(i) ? form.GetTrackRenderer(i)->GetAlbumBitmap() : nullptr;
        return shown && shown != CatalogueFrame::Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    }
};

}  // namespace

// A row's picture an outage made miss keeps the loading picture, no box, and
// is asked again in the same visit once the host answers (here on the
// back-off, as nothing else of the host's answers), then shown; one the host
// refused is not asked again.
TEST_P(RowPictureTest, AMissedPictureIsAskedAgainOnceItsHostAnswers) {
    const PictureCase& c = GetParam();
    ServePictures(c.decodes);
    qeltest::FaultProxy proxy(Emulator().HttpPort(), qeltest::FaultProxyOptions{.http = true});
    ASSERT_TRUE(proxy.Started());
    ASSERT_TRUE(proxy.Mode(c.mode));
    Qel::Net::NetConnectionHost::MapEndpoint("img.example", 80, proxy.Port());
    if (std::string(c.mode) == "silent") BaseRequest::SetTimeouts(1500, 4000);
    Launch({}, [&](Sonara&, FormManager& forms) {
        Data().SetCurrentArtistID(String("501"));
        Data().SetCurrentArtistName(String("The Harbour Band"));
        BoxAnswerer boxes;
        CatalogueTrackListForm& form = c.form == 8 ? static_cast<CatalogueTrackListForm&>(Open<TopTracksForm>(forms, 8))
                                                   : Open<ArtistTopTracksForm>(forms, c.form);
        RequestManager& requests = *RequestManager::ms_this;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            const std::string mode(c.mode);   // counted by its first word
            return !sonaratest::RequestUnderWay(REQUEST_TYPE_IMAGE) && proxy.Stats().Requests(mode.substr(0, mode.find(' '))) > 0;
        }, std::chrono::milliseconds(30000)));
        const int rows = form.GetList()->GetItemCount();
        ASSERT_GE(rows, 2);
        for (int i = 0; i < rows; ++i) EXPECT_FALSE(ShowsPicture(form, i)) << i;
        EXPECT_EQ(boxes.texts, std::vector<std::string>{}) << "no box for a row's picture";
        if (!c.missed) {
            EXPECT_EQ(requests.GetMissedPictureCount(), 0) << "a refused picture is not asked again";
            return;
        }
        EXPECT_GE(requests.GetMissedPictureCount(), 1);
        ASSERT_TRUE(proxy.Mode("pass"));   // the host answers again
        BaseRequest::ResetTimeouts();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            for (int i = 0; i < rows; ++i)
                if (!ShowsPicture(form, i)) return false;
            return true;
        }, std::chrono::milliseconds(30000)));
        EXPECT_EQ(requests.GetMissedPictureCount(), 0);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        const int asked = proxy.Stats().Requests("pass");
        EXPECT_GE(asked, 1) << "asked again";
        EXPECT_LE(asked, rows) << "each missed picture asked once";
    });
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RowPictureTest,
    ::testing::Values(PictureCase{"chart_no_answer", 8, "silent", true}, PictureCase{"chart_503", 8, "status 503", true},
                      PictureCase{"chart_reset", 8, "reset", true}, PictureCase{"artist_no_answer", 31, "silent", true},
                      PictureCase{"artist_503", 31, "status 503", true}, PictureCase{"artist_reset", 31, "reset", true},
                      PictureCase{"chart_refused", 8, "status 404", false},
                      PictureCase{"artist_undecodable", 31, "pass", false, false}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });
