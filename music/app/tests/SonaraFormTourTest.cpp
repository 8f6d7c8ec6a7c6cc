// The music application's screens opened on the running application against
// the demo catalogue and judged by the readable-text report (the form tour).
// The application stays upright when the device turns: each screen is judged
// once as opened and once with the device turned to landscape. music/README.md
// lists each form type and the stop or test that opens it.

#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Control/SimplePopup.h"
#include "Form/Base/BaseForm.h"
#include "Form/MyPage/PurchasedListForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "qeltest/FormTour.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using qeltest::Opens;
using qeltest::Turns;

class SonaraTour : public qeltest::FormTour<SonaraTour, sonaratest::CatalogueAppTest> {
public:
    FormManager* forms = nullptr;

    // Shows the form and waits until it is current and nothing loads any more.
    void Show(FormType type) {
        forms->SetCurrentForm(type, true, false);
        ASSERT_TRUE(WaitForm(type)) << type;
        Settle();
    }
    static bool Featured() { return WaitFeatured(); }
    static void Settle() {
        ASSERT_TRUE(qeltest::RunLoopUntil([] {
            return !SimplePopup::ms_pGlobalSimplePopup || SimplePopup::ms_pGlobalSimplePopup->GetType() != E_POPUP_TYPE_LOADING;
        }, std::chrono::milliseconds(20000)));
        Qel::Ui::UiDriver().Settle();
    }
    void Genre(GenreType genre) {
        DataManager::ms_this->SetSelectedGenre(genre);
        DataManager::ms_this->RemoveAllGenreTopAlbum();
        DataManager::ms_this->RemoveAllGenreNewAlbum();
        Show(FORM_GENRE_ALBUMS);
    }
    // The basket holding the demo's "Morning Walk", then its remove-all question.
    void RemoveAllQuestion() {
        DataManager& d = *DataManager::ms_this;
        ASSERT_TRUE(RequestManager::ms_this->RequestAddToBasket(d.GetBasketID(), String("1002"), String(), -1, -1, -1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return d.GetBasketItemCount() == 1; }, std::chrono::milliseconds(20000)));
        Show(FORM_BASKET);
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return SimplePopup::ms_pGlobalSimplePopup != nullptr; }));
        Settle();
    }
    // The basket's album "Morning Walk", opened from its row.
    void BasketAlbum() {
        DataManager& d = *DataManager::ms_this;
        ASSERT_TRUE(RequestManager::ms_this->RequestAddToBasket(d.GetBasketID(), String("1002"), String(), -1, -1, -1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return d.GetBasketItemCount() == 1; }, std::chrono::milliseconds(20000)));
        Show(FORM_BASKET);
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(Qel::Ui::UiDriver().FindByName(String(u"IDC_BASKET_LIST")));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 1), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_BASKET_ALBUM_DETAIL));
        Settle();
    }
    // The featured tab again with a stored basket the catalogue no longer
    // knows: its notice at the foot, kept up while the screen is judged.
    void RenewedBasketNotice() {
        Show(FORM_GENRES);
        DataManager& d = *DataManager::ms_this;
        d.SetBasketID(String(u"b-404"));
        d.SetBasketReady(false);
        Show(FORM_FEATURED);
        auto* tab = dynamic_cast<BaseForm*>(forms->m_pFrame->GetCurrentForm());
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return tab->GetNoticeBand() > 0 && d.GetBasketReady(); },
                                          std::chrono::milliseconds(20000)));
        tab->GetNotifyPanel()->StartTimer(600000);
        EXPECT_TRUE(tab->GetNotifyPanel()->IsVisible());
        EXPECT_EQ(tab->GetNotifyPanel()->GetText().ToUtf8(),
                  "The store no longer knew your basket: a new, empty one is ready.");
        Settle();
    }
    // The network-error box over my page (turned first when asked).
    void NetworkErrorBox(bool turned) {
        Show(FORM_MY_PAGE);
        if (turned) ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
        auto* form = dynamic_cast<BaseForm*>(forms->m_pFrame->GetCurrentForm());
        ASSERT_NE(form, nullptr);
        form->ShowNetworkError();
    }
    // Signed in with the demo account, then the form.
    void SignedIn(FormType type) {
        Show(FORM_SIGN_IN);
        TypeSignIn("listener@example.com", "pa ss&word");
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return DataManager::ms_this->IsSignedIn(); },
                                          std::chrono::milliseconds(20000)));
        Settle();
        Show(type);
    }
    // The first album of the purchased music.
    void PurchasedAlbum() {
        SignedIn(FORM_PURCHASED_LIST);
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(Qel::Ui::UiDriver().FindByName(String(u"IDC_PURCHASED_LIST")));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 0, PurchasedListForm::kTitleElement), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_ALBUM));
        Settle();
    }
    // The demo's "Morning Walk" as the current album, then the form.
    void Album(FormType type) {
        DataManager::ms_this->SetCurrentAlbumID(String("1002"));
        Show(type);
    }
    // A play list of two catalogue tracks, the current one, then the form.
    void WithPlayList(FormType type) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("Evening")));
        for (const char* id : {"100201", "100202"}) {
            StreamingMp3AddInfo info;
            info.m_strTrackId = String(id);
            info.m_strTitle = String(id[5] == '1' ? "Morning Walk" : "Dew");
            info.m_strArtist = String("Mira Solen");
            info.m_strAlbum = String("Morning Walk");
            p.AddStreamingMp3InfoToMyAlbum(0, info, -1);
        }
        p.m_nSelectedMyAlbumIndex = 0;
        Show(type);
    }
    // A local track played from a play list, on the player.
    void Player() {
        WriteFile("Media/Sounds/song.mp3", "sound");
        Qel::Content::MetadataFixture f;
        f.title = String("Night Harbour");
        f.artist = String("The Harbour Band");
        f.album = String("Lights");
        f.genre = String("pop");
        f.durationMs = 61000;
        Qel::Content::MetadataFixtures::Set(String("/Media/Sounds/song.mp3"), f);
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String("/Media/Sounds/song.mp3"), -1), 0);
        ASSERT_TRUE(p.PlayMyAlbum(0, 0));
        Show(FORM_PLAYER);
    }
    void TrackInformation() {
        Player();
        Show(FORM_TRACK_INFO);
    }
};

namespace {

using Open = std::function<void(SonaraTour&)>;
struct Screen {
    std::string name;
    Open open;
    std::string shows;
};

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"the featured tab", [](SonaraTour&) { ASSERT_TRUE(SonaraTour::Featured()); }, "IDC_TOP_ALBUMS_PANEL"},
        {"the featured tab with the renewed-basket notice", [](SonaraTour& t) { t.RenewedBasketNotice(); },
         "IDC_TOP_TRACKS_PANEL"},
        {"the genres", [](SonaraTour& t) { t.Show(FORM_GENRES); }, "IDC_GENRE_LIST"},
        {"a genre page", [](SonaraTour& t) { t.Genre(GENRE_ELECTRONICA); }, "IDC_NEW_ALBUMS"},
        {"a genre without albums", [](SonaraTour& t) { t.Genre(GENRE_COMEDY); }, "IDC_TOP_ALBUMS"},
        {"my music", [](SonaraTour& t) { t.Show(FORM_MY_MUSIC); }, "IDC_MY_MUSIC_LIST"},
        {"my page", [](SonaraTour& t) { t.Show(FORM_MY_PAGE); }, "IDC_MY_PAGE_SIGN_UP"},
        {"the sign-in", [](SonaraTour& t) { t.Show(FORM_SIGN_IN); }, "IDC_SIGN_IN_LOGIN"},
        {"the sign-up", [](SonaraTour& t) { t.Show(FORM_SIGN_UP); }, "IDC_SIGN_UP_DESC"},
        {"the sign-up scrolled",
         [](SonaraTour& t) {
             t.Show(FORM_SIGN_UP);
             auto* panel = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(
                 Qel::Ui::UiDriver().FindByName(String(u"IDC_SIGN_UP_PANEL")));
             ASSERT_NE(panel, nullptr);
             panel->ScrollToBottom();
             t.Settle();
         },
         "IDC_SIGN_UP_TERMS"},
        {"the add-card screen", [](SonaraTour& t) { t.Show(FORM_ADD_CARD); }, "IDC_ADD_CARD_NUMBER"},
        {"the card types",
         [](SonaraTour& t) {
             t.Show(FORM_ADD_CARD);
             t.Show(FORM_CARD_TYPE);
         },
         "IDC_CARD_TYPE_LIST"},
        {"the basket", [](SonaraTour& t) { t.Show(FORM_BASKET); }, ""},
        {"the search", [](SonaraTour& t) { t.Show(FORM_SEARCH); }, ""},
        {"the track information", [](SonaraTour& t) { t.TrackInformation(); }, "IDC_TRACK_INFO_LIST"},
        {"the player", [](SonaraTour& t) { t.Player(); }, "IDC_PLAYER_INFO"},
        {"the device tracks", [](SonaraTour& t) { t.Show(FORM_MY_DEVICE); }, ""},
        {"the downloaded tracks", [](SonaraTour& t) { t.Show(FORM_DOWNLOADED); }, ""},
        {"the recently played", [](SonaraTour& t) { t.Show(FORM_RECENTLY_PLAYED); }, ""},
        {"all tracks", [](SonaraTour& t) { t.Show(FORM_ALL_TRACKS); }, ""},
        {"a new play list", [](SonaraTour& t) { t.Show(FORM_CREATE_MY_ALBUM); }, ""},
        {"an album page", [](SonaraTour& t) { t.Album(FORM_ALBUM_DETAIL); }, "IDC_ALBUM_DETAIL_LIST"},
        {"an album's information", [](SonaraTour& t) { t.Album(FORM_ALBUM_INFO); }, ""},
        {"the disclaimer", [](SonaraTour& t) { t.Show(FORM_DISCLAIMER); }, ""},
        {"an artist page",
         [](SonaraTour& t) {
             DataManager::ms_this->SetCurrentArtistID(String("202"));
             t.Show(FORM_ARTIST_DETAIL);
         },
         ""},
        {"the payment cards", [](SonaraTour& t) { t.SignedIn(FORM_PAYMENT_INFO); }, "IDC_PAYMENT_CARD_LIST"},
        {"removing cards", [](SonaraTour& t) { t.SignedIn(FORM_PAYMENT_INFO); t.Show(FORM_REMOVE_CARD); }, ""},
        {"the purchased music", [](SonaraTour& t) { t.SignedIn(FORM_PURCHASED_LIST); }, "IDC_PURCHASED_LIST"},
        {"a purchased album", [](SonaraTour& t) { t.PurchasedAlbum(); }, ""},
        {"adding tracks by genre", [](SonaraTour& t) { t.Show(FORM_ADD_TRACK_GENRES); }, ""},
        {"a genre's albums to add from",
         [](SonaraTour& t) {
             DataManager::ms_this->SetSelectedGenre(GENRE_JAZZ);
             t.WithPlayList(FORM_ADD_TRACK_GENRE_ALBUMS);
         },
         ""},
        {"an album's tracks to add",
         [](SonaraTour& t) {
             DataManager::ms_this->SetCurrentAlbumID(String("1005"));
             t.WithPlayList(FORM_ADD_TRACK_TO_MY_ALBUM);
         },
         ""},
        {"choosing a play list", [](SonaraTour& t) { t.WithPlayList(FORM_SELECT_MY_ALBUM); }, ""},
        {"a play list", [](SonaraTour& t) { t.WithPlayList(FORM_MY_ALBUM); }, ""},
        {"renaming a play list", [](SonaraTour& t) { t.WithPlayList(FORM_EDIT_MY_ALBUM); }, ""},
        {"deleting play lists", [](SonaraTour& t) { t.WithPlayList(FORM_DELETE_MY_ALBUM); }, ""},
        {"deleting a play list's tracks", [](SonaraTour& t) { t.WithPlayList(FORM_DELETE_MY_ALBUM_TRACKS); }, ""},
        {"a play list's tracks to the basket", [](SonaraTour& t) { t.WithPlayList(FORM_MY_ALBUM_TRACKS_TO_BASKET); }, ""},
        {"all tracks to the basket", [](SonaraTour& t) { t.WithPlayList(FORM_ALL_TRACKS_TO_BASKET); }, ""},
        {"search tracks to a play list", [](SonaraTour& t) { t.Show(FORM_SEARCH_TRACK_TO_MY_ALBUM); }, ""},
        {"search tracks to the basket", [](SonaraTour& t) { t.Show(FORM_SEARCH_TRACK_TO_BASKET); }, ""},
        {"search albums to a play list", [](SonaraTour& t) { t.Show(FORM_SEARCH_ALBUM_TO_MY_ALBUM); }, ""},
        {"search albums to the basket", [](SonaraTour& t) { t.Show(FORM_SEARCH_ALBUM_TO_BASKET); }, ""},
        {"the basket's album", [](SonaraTour& t) { t.BasketAlbum(); }, ""},
        {"the basket's remove-all question", [](SonaraTour& t) { t.RemoveAllQuestion(); }, "IDC_POPUP_BUTTON_0"},
    };
    return screens;
}

const std::vector<SonaraTour::Stop>& Stops() {
    static const std::vector<SonaraTour::Stop> stops = [] {
        std::vector<SonaraTour::Stop> out;
        for (const Screen& f : Screens()) {
            out.push_back({f.name, f.open, Turns::PORTRAIT_ONLY, f.shows});
            Open open = f.open;
            out.push_back({f.name + ", device turned",
                           [open](SonaraTour& t) {
                               open(t);
                               ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
                               t.Settle();
                           },
                           Turns::PORTRAIT_ONLY, f.shows});
        }
        for (bool turned : {false, true})
            out.push_back({std::string("the network-error box") + (turned ? ", device turned" : ""),
                           [turned](SonaraTour& t) { t.NetworkErrorBox(turned); }, Turns::PORTRAIT_ONLY, "",
                           Opens::MESSAGE_BOX});
        return out;
    }();
    return stops;
}

}  // namespace

TEST_P(SonaraTour, IsReadable) {
    UseDemoCatalogue();
    Launch({}, [&](Sonara&, FormManager& fm) {
        forms = &fm;
        ASSERT_TRUE(WaitFeatured());
        Visit();
    });
    Qel::Content::MetadataFixtures::Clear();
}

QELTEST_FORM_TOUR(SonaraTour, Stops());
