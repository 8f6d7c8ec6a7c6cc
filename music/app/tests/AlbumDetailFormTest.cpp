#include <gtest/gtest.h>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Common/AlbumDetailForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/UiDriver.h"
#include "ScreenPixels.h"
#include "data/DataManager.h"
#include "request/BaseRequest.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Ui::Controls::SCROLL_END_EVENT_END_BOTTOM;
using sonaratest::BoxAnswerer;

namespace {

using Form = AlbumDetailForm;

Form* Shown() { return dynamic_cast<Form*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

const char kTracks[] = "/1.2/release/tracks";
const char kSimilar[] = "/1.2/release/recommend";

// Album 7001 (five tracks in pages of two, one of seven similar albums a page)
// opened over the featured tab.
class AlbumDetailFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    void Open(FormManager& forms, const char* album = "7001") {
        ASSERT_TRUE(WaitFeatured());
        Data().SetCurrentAlbumID(String(album));
        forms.SetCurrentForm(FORM_ALBUM_DETAIL, true, false);
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
    }
    // The page has its tracks, no popup and no page awaited, and is drawn.
    static bool Idle() {
        bool idle = qeltest::RunLoopUntil([] {
            return Shown() && Shown()->GetList()->GetItemCountAt(1) > 0 && !SimplePopup::ms_pGlobalSimplePopup &&
                   !Shown()->IsLoadingMore();
        }, std::chrono::milliseconds(20000));
        Qel::Ui::UiDriver().Settle();
        return idle;
    }
    static void Tap(int group, int item, int element) {
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseGroupedListItem(*Shown()->GetList(), group, item, element), E_SUCCESS);
    }
    static void ReachEnd() { Shown()->OnScrollEndReached(*Shown()->GetList(), SCROLL_END_EVENT_END_BOTTOM); }
    // No picture request runs or waits: every picture asked for has answered.
    static bool NoPictureAwaited() {
        RequestManager& r = *RequestManager::ms_this;
        for (int i = 0; i < RequestManager::kSlotCount; ++i)
            if (r.GetRunningRequest(i) && r.GetRunningRequest(i)->GetRequestType() == REQUEST_TYPE_IMAGE) return false;
        return r.GetWaitingCount() == 0;
    }
};

}  // namespace

TEST_F(AlbumDetailFormTest, TracksThenSimilarAlbumsComePageByPage) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_TRUE(Idle());
        Form& form = *Shown();
        EXPECT_EQ(form.GetHeader()->GetTitleText(), String("Northern Lights"));
        ASSERT_NE(form.GetAlbumRenderer(), nullptr);
        EXPECT_EQ(form.GetAlbumRenderer()->GetLabel(), String("Quay Records"));
        EXPECT_TRUE(form.GetFooter()->IsItemEnabled(1) && form.GetFooter()->IsItemEnabled(2));
        // The service brings every page of tracks (three here); then the similar albums come.
        EXPECT_EQ(form.GetList()->GetItemCountAt(1), 5);
        EXPECT_EQ(Hits(kTracks), 3);
        EXPECT_EQ(Hits(kSimilar), 1);
        EXPECT_EQ(form.GetList()->GetItemCountAt(2), 1);
        ASSERT_EQ(form.GetList()->ScrollToItem(2, 0), E_SUCCESS);
        Qel::Ui::UiDriver().Settle();
        EXPECT_NE(form.GetList()->GetRowText(form.GetList()->RowOf(2, 0)).ToUtf8().find("Similar"), std::string::npos);
        Qel::Ui::UiDriver driver;
        driver.Settle();
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-album-page.png"), E_SUCCESS);   // an artifact
        // 1 of 7 similar albums: the list's end asks for the next page once, behind a loading row.
        ReachEnd();
        ReachEnd();
        EXPECT_TRUE(form.IsLoadingMore());
        ASSERT_EQ(form.GetList()->GetItemCountAt(2), 2);   // the album and the loading row
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Hits(kSimilar), 2);
        EXPECT_EQ(form.GetSimilarPage(), 2);

        // A similar album opens its own page; back is this album again.
        Tap(2, 0, Form::kTitleElement);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().GetCurrentAlbumID() == String("7701"); }));
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        forms.HistoryBack();
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Data().GetCurrentAlbumID() == String("7001") && Shown(); }));
        ASSERT_TRUE(Idle());
        EXPECT_GT(Shown()->GetList()->GetItemCountAt(1), 0);
    });
}

TEST_F(AlbumDetailFormTest, TracksAndTheAlbumGoIntoTheBasketAndPreview) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_TRUE(Idle());
        Form& form = *Shown();
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }));
        EXPECT_TRUE(form.IsAlbumBasketEnabled());

        // A track's basket button sends that track; its button is then disabled.
        ASSERT_TRUE(form.GetBasketRenderer(0) && form.GetBasketRenderer(0)->GetEnable());
        Tap(1, 0, Form::kTrackBasketElement);
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(Data().IsTrackInBasket(String("9001")));
        EXPECT_FALSE(form.GetBasketRenderer(0)->GetEnable());
        EXPECT_TRUE(form.IsAlbumBasketEnabled());   // other tracks are not in it yet
        Tap(1, 0, Form::kTrackBasketElement);        // disabled: nothing is sent
        EXPECT_EQ(Hits("/1.2/basket/additem"), 1);

        // The album goes in whole; then neither it nor its tracks can be added again.
        Tap(0, 0, Form::kAlbumToBasketElement);
        ASSERT_TRUE(Idle());
        EXPECT_TRUE(Data().IsAlbumInBasket(String("7001")));
        EXPECT_FALSE(form.IsAlbumBasketEnabled());
        ASSERT_NE(form.GetBasketRenderer(1), nullptr);
        EXPECT_FALSE(form.GetBasketRenderer(1)->GetEnable());
        Tap(0, 0, Form::kAlbumToBasketElement);
        EXPECT_EQ(Hits("/1.2/basket/additem"), 2);

        // The album previews its tracks in order; one track replaces them.
        MusicPlayer& p = *MusicPlayer::ms_this;
        Tap(0, 0, Form::kAlbumPlayElement);
        EXPECT_TRUE(form.IsAlbumPlayMode());
        EXPECT_EQ(p.GetPreviewPlaylist()->GetCount(), form.GetList()->GetItemCountAt(1));
        Tap(1, 1, Form::kTitleElement);
        EXPECT_FALSE(form.IsAlbumPlayMode());
        ASSERT_EQ(p.GetPreviewPlaylist()->GetCount(), 1);
        EXPECT_EQ(p.GetPreviewPlaylist()->GetAt(0)->m_strTrackId, String("9002"));
    });
}

// The popup of a basket add stays while a picture fails; the add's own end
// closes it (here a failure, which the network box tells).
TEST_F(AlbumDetailFormTest, APictureThatCannotComeLeavesTheBasketAddWaiting) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !Data().GetBasketID().IsEmpty(); }));
        ASSERT_TRUE(qeltest::RunLoopUntil(NoPictureAwaited, std::chrono::milliseconds(20000)));
        Emulator().Behave(R"({"path": "/1.2/basket/additem", "mode": "silent", "seconds": 3})");
        Emulator().Behave(R"({"path": "/pictures/9999.jpg", "mode": "status", "code": 500})");
        BoxAnswerer answerer;
        Tap(1, 0, Form::kTrackBasketElement);
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        CatalogueFrame::RequestPicture(1, String("9999"), String("http://localhost/pictures/9999.jpg"), String(), -1);
        ASSERT_TRUE(WaitHits("/pictures/9999.jpg", 1));
        ASSERT_TRUE(qeltest::RunLoopUntil(NoPictureAwaited, std::chrono::milliseconds(20000)));
        EXPECT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_TRUE(answerer.texts.empty());
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; },
                                          std::chrono::milliseconds(20000)));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !answerer.texts.empty(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(answerer.texts.size(), 1u);
        EXPECT_FALSE(Data().IsTrackInBasket(String("9001")));
    });
}

TEST_F(AlbumDetailFormTest, HeaderButtonsOpenTheirScreens) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_TRUE(Idle());
        EXPECT_EQ(Shown()->GetList()->GetRowText(0).ToUtf8().find("#350"), std::string::npos);
        struct Step { int element; FormType to; } steps[] = {
            {Form::kArtistInfoElement, FORM_ARTIST_DETAIL}, {Form::kAddAllElement, FORM_SELECT_MY_ALBUM}};
        for (const Step& s : steps) {
            Tap(0, 0, s.element);
            ASSERT_TRUE(WaitForm(s.to)) << s.element;
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL)) << s.element;
            ASSERT_TRUE(Idle()) << Qel::Ui::UiDriver().DumpTree();
        }
        EXPECT_EQ(Data().GetCurrentArtistID(), String("501"));
        struct Action { int action; FormType to; } actions[] = {
            {Form::kSearchAction, FORM_SEARCH}, {Form::kToPlaylistAction, 26}, {Form::kToBasketAction, 27},
            {Form::kBasketAction, FORM_BASKET}};
        for (const Action& a : actions) {
            Shown()->OnActionPerformed(*Shown()->GetFooter(), a.action);
            ASSERT_TRUE(WaitForm(a.to)) << a.action;
            forms.HistoryBack();
            ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL)) << a.action;
            ASSERT_TRUE(Idle());
        }
    });
}

// The play-list choice hands back its play list, which takes every track.
TEST_F(AlbumDetailFormTest, AddAllPutsTheTracksIntoTheChosenPlayList) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String(u"Mix")));
        Open(forms);
        ASSERT_TRUE(Idle());
        Tap(0, 0, Form::kAddAllElement);
        ASSERT_TRUE(WaitForm(FORM_SELECT_MY_ALBUM));
        forms.m_nSelectedMyAlbumIndex = 0;
        forms.HistoryBack();
        ASSERT_TRUE(WaitForm(FORM_ALBUM_DETAIL));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetMyAlbumMp3Count() == 5; }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(forms.m_nSelectedMyAlbumIndex, -1);
        EXPECT_NE(ReadFile("Home/playlist.xml").find("9005"), std::string::npos);
    });
}

TEST_F(AlbumDetailFormTest, BothStartRequestsFailingShowOneBoxAndGoBackOnce) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitFeatured());
        Emulator().Behave(R"({"path": "/1.2/release/details", "mode": "status", "code": 500})");
        Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "status", "code": 500})");
        BoxAnswerer answerer;
        Open(forms, "7999");
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        ASSERT_TRUE(WaitHits("/1.2/release/details", 1) && WaitHits(kTracks, 1));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(ShownForm(), FORM_FEATURED);
        EXPECT_EQ(answerer.texts.size(), 1u);
    });
}

// Tracks that do not come (no answer at all, or headers and then nothing):
// the loading popup gives way to the network box and the featured tab once
// the time-out has passed (a short one here, yet long enough for a loaded
// machine to reach the peer in), or at once to Back, which cancels the
// request (its time-outs never fire after).
TEST_F(AlbumDetailFormTest, TracksThatDoNotComeEndInTheBoxOrOnBack) {
    BaseRequest::SetTimeouts(1000, 2000);
    Launch({}, [&](Sonara&, FormManager& forms) {
        for (const char* mode : {"silent", "stall"}) {
            SCOPED_TRACE(mode);
            Emulator().Behave(std::string(R"({"path": "/1.2/release/tracks", "mode": ")") + mode +
                              R"(", "seconds": 60})");
            {
                BoxAnswerer boxes;
                Open(forms);
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }));
                EXPECT_EQ(boxes.texts[0], "The network connection failed. Try again later.");
                ASSERT_TRUE(WaitForm(FORM_FEATURED));
            }
            // Back comes well inside these bounds on a loaded machine too.
            BaseRequest::SetTimeouts(4000, 5000);
            int before = Hits(kTracks);
            Open(forms);
            ASSERT_TRUE(WaitHits(kTracks, before + 1));
            ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
            BoxAnswerer boxes;
            ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
            EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
            ASSERT_TRUE(WaitForm(FORM_FEATURED));
            for (int i = 0; i < RequestManager::kSlotCount; ++i) {
                BaseRequest* r = RequestManager::ms_this->GetRunningRequest(i);
                EXPECT_FALSE(r && r->GetRequestType() == REQUEST_TYPE_TRACK_UNDER_ALBUM) << "cancelled";
            }
            qeltest::RunLoopFor(std::chrono::milliseconds(5200));   // past the time-outs
            EXPECT_TRUE(boxes.texts.empty());
            EXPECT_EQ(Hits(kTracks), before + 1) << "not sent again";
            EXPECT_EQ(ShownForm(), FORM_FEATURED);
            Emulator().Behave(R"({"path": "/1.2/release/tracks"})");
            BaseRequest::SetTimeouts(1000, 2000);
        }
    });
}

// The album header's buttons (basket, add to a play list, artist) and a
// track row's basket button stand out from the white rows: read from the
// PNG, which the text report does not cover.
TEST_F(AlbumDetailFormTest, TheRowsActionIconsStandOutFromTheirRows) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ASSERT_TRUE(Idle());
        Form& form = *Shown();
        sonaratest::ScreenPixels screen(HostPath("Home/album.png"), u"/Home/album.png");
        ASSERT_TRUE(screen.IsRead());
        Qel::Graphics::Rectangle header = sonaratest::ScreenPixels::RowBounds(*form.GetList(), 0, 0);
        ASSERT_GT(header.height, 0);
        for (int x : {268, 338, 408}) {
            SCOPED_TRACE(x);
            EXPECT_GT(screen.StandingOut(Qel::Graphics::Rectangle(header.x + x, header.y + 53, 60, 53), 3.0), 100);
        }
        Qel::Graphics::Rectangle row = sonaratest::ScreenPixels::RowBounds(*form.GetList(), 1, 0);
        ASSERT_GT(row.height, 0);
        EXPECT_GT(screen.StandingOut(Qel::Graphics::Rectangle(row.x + row.width - 72, row.y + 13, 60, 53), 3.0), 100);
    });
}
