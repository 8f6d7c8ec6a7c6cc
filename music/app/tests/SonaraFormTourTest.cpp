// The music application's screens opened on the running application against
// the demo catalogue and judged by the readable-text report (the form tour).
// The application stays upright when the device turns: each screen is judged
// once as opened and once with the device turned to landscape. music/README.md
// lists each form type and the stop or test that opens it.

#include <gtest/gtest.h>

#include "AppHarness.h"
#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/BaseForm.h"
#include "Form/Base/FormText.h"
#include "Form/MyPage/BasketPurchase.h"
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
    // The basket holding the demo's "Morning Walk".
    void BasketHolding() {
        DataManager& d = *DataManager::ms_this;
        ASSERT_TRUE(RequestManager::ms_this->RequestAddToBasket(d.GetBasketID(), String("1002"), String(), -1, -1, -1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return d.GetBasketItemCount() == 1; }, std::chrono::milliseconds(20000)));
        Show(FORM_BASKET);
    }
    // That basket's remove-all question.
    void RemoveAllQuestion() {
        BasketHolding();
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return SimplePopup::ms_pGlobalSimplePopup != nullptr; }));
        Settle();
    }
    // The basket's album "Morning Walk", opened from its row.
    void BasketAlbum() {
        BasketHolding();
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
    // The other screens that renew a rejected basket, with its notice up.
    void FootNotice(FormType type) {
        Show(type);
        auto* form = dynamic_cast<BaseForm*>(forms->m_pFrame->GetCurrentForm());
        ASSERT_NE(form, nullptr);
        form->ShowNoticeAtFoot(FormText::Text(u"STR_BASKET_RENEWED"), 600000);
        ASSERT_GT(form->GetNoticeBand(), 0);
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
    // The sign-in pressed with the fields as given: its popup says what is missing.
    void SignInWith(const char* login, const char* password) {
        Show(FORM_SIGN_IN);
        TypeSignIn(login, password);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return SimplePopup::ms_pGlobalSimplePopup != nullptr; }));
        Settle();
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
    // The screens of a path in turn, each reading the list the next shows
    // (the current album, genre and artist the demo's), with a play list
    // ready for the screens that add to one.
    void Through(std::initializer_list<FormType> path) {
        DataManager& d = *DataManager::ms_this;
        d.SetCurrentAlbumID(String("1002"));
        d.SetCurrentArtistID(String("202"));
        d.SetSelectedGenre(GENRE_ELECTRONICA);
        ASSERT_TRUE(MusicPlayer::ms_this->CreateMyAlbum(String("Evening")));
        MusicPlayer::ms_this->m_nSelectedMyAlbumIndex = 0;
        for (FormType type : path) Show(type);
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
        {"the sign-in with the renewed-basket notice", [](SonaraTour& t) { t.FootNotice(FORM_SIGN_IN); },
         "IDC_SIGN_IN_LOGIN"},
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
        {"the search with the renewed-basket notice", [](SonaraTour& t) { t.FootNotice(FORM_SEARCH); }, ""},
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
        // The chart lists, the artist's top tracks and the pick screens of
        // the catalogue lists, each over the screen that reads its list.
        {"the top albums", [](SonaraTour& t) { t.Through({5}); }, ""},
        {"the top tracks", [](SonaraTour& t) { t.Through({8}); }, ""},
        {"the new releases", [](SonaraTour& t) { t.Through({11}); }, ""},
        {"the featured albums", [](SonaraTour& t) { t.Through({14}); }, ""},
        {"an artist's top tracks", [](SonaraTour& t) { t.Through({FORM_ARTIST_DETAIL, 31}); }, ""},
        {"top albums to a play list", [](SonaraTour& t) { t.Through({5, 6}); }, ""},
        {"top albums to the basket", [](SonaraTour& t) { t.Through({5, 7}); }, ""},
        {"top tracks to a play list", [](SonaraTour& t) { t.Through({8, 9}); }, ""},
        {"top tracks to the basket", [](SonaraTour& t) { t.Through({8, 10}); }, ""},
        {"new releases to a play list", [](SonaraTour& t) { t.Through({11, 12}); }, ""},
        {"new releases to the basket", [](SonaraTour& t) { t.Through({11, 13}); }, ""},
        {"featured albums to a play list", [](SonaraTour& t) { t.Through({14, 15}); }, ""},
        {"featured albums to the basket", [](SonaraTour& t) { t.Through({14, 16}); }, ""},
        {"a genre's albums to a play list", [](SonaraTour& t) { t.Through({FORM_GENRE_ALBUMS, 23}); }, ""},
        {"a genre's albums to the basket", [](SonaraTour& t) { t.Through({FORM_GENRE_ALBUMS, 24}); }, ""},
        {"an album's tracks to a play list", [](SonaraTour& t) { t.Through({FORM_ALBUM_DETAIL, 26}); }, ""},
        {"an album's tracks to the basket", [](SonaraTour& t) { t.Through({FORM_ALBUM_DETAIL, 27}); }, ""},
        {"an artist's albums to a play list", [](SonaraTour& t) { t.Through({FORM_ARTIST_DETAIL, 29}); }, ""},
        {"an artist's albums to the basket", [](SonaraTour& t) { t.Through({FORM_ARTIST_DETAIL, 30}); }, ""},
        {"an artist's top tracks to a play list", [](SonaraTour& t) { t.Through({FORM_ARTIST_DETAIL, 31, 32}); }, ""},
        {"an artist's top tracks to the basket", [](SonaraTour& t) { t.Through({FORM_ARTIST_DETAIL, 31, 33}); }, ""},
    };
    return screens;
}

// How a screen shows a message: a box with OK, a box that closes itself, the
// box whose OK ends the application, a popup of the given type, or the
// screen brings the popup up itself (text unused).
enum class Shows { BOX, TIMED_BOX, END_BOX, POPUP, BY_SCREEN };
struct Message {
    std::string name;
    Open host;
    std::function<String()> text;
    Shows shows;
    PopupType type = E_POPUP_TYPE_OK;
};

std::function<String()> Key(const char16_t* key) {
    return [key] { return FormText::Text(key); };
}

// Every message a music screen can show, once per text and way of showing,
// over a screen that shows it.
const std::vector<Message>& Messages() {
    auto over = [](FormType type) -> Open { return [type](SonaraTour& t) { t.Show(type); }; };
    auto album = [](FormType type) -> Open { return [type](SonaraTour& t) { t.Album(type); }; };
    const Open featured = [](SonaraTour&) { ASSERT_TRUE(SonaraTour::Featured()); };
    const Open player = [](SonaraTour& t) { t.Player(); };
    const Open playList = [](SonaraTour& t) { t.WithPlayList(FORM_MY_ALBUM); };
    const Open basketAlbum = [](SonaraTour& t) { t.BasketAlbum(); };
    auto signInWith = [](const char* login, const char* password) -> Open {
        return [login, password](SonaraTour& t) { t.SignInWith(login, password); };
    };
    static const std::vector<Message> messages = {
        {"the disk-full box", playList, Key(u"STR_DOWNLOAD_MSG_DISK_FULL"), Shows::BOX},
        {"the play list name taken box", over(FORM_CREATE_MY_ALBUM),
         [] { return String(u"Evening ") + FormText::Text(u"STR_ALREADY"); }, Shows::BOX},
        {"the same name box", over(FORM_CREATE_MY_ALBUM), Key(u"STR_SAME"), Shows::BOX},
        {"the play list limit box", playList, [] { return FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", 1000); },
         Shows::BOX},
        {"the basket limit box", album(FORM_ALBUM_DETAIL),
         [] { return FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", 400); }, Shows::BOX},
        {"the request-failed box", playList, Key(u"STR_REQUEST_FAILED"), Shows::BOX},
        {"the play list too large box", playList, Key(u"STR_PLAYLIST_TOO_LARGE"), Shows::BOX},
        {"the clock box", featured, Key(u"STR_TIME_SET_MSG"), Shows::BOX},
        {"the search keyword box", over(FORM_SEARCH), Key(u"STR_ENTER_KEYWORD"), Shows::BOX},
        {"the connection box", over(FORM_SEARCH), Key(u"STR_NETWORK_CONNECTION_ERROR"), Shows::BOX},
        {"the basket in doubt box", album(FORM_ALBUM_DETAIL), Key(u"STR_BASKET_MSG_CHANGE_UNKNOWN"), Shows::BOX},
        {"the card holder box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_GUIDETEXT_CARDHOLDER"), Shows::BOX},
        {"the card type box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_CARDTYPE"), Shows::BOX},
        {"the card number box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_CARDNUMBER"), Shows::BOX},
        {"the post code box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_POSTCODE"), Shows::BOX},
        {"the expiry box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_EXPIRY_DATE"), Shows::BOX},
        {"the validation number box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_VAL_NUM"), Shows::BOX},
        {"the card added box", over(FORM_ADD_CARD), Key(u"STR_ADDED"), Shows::BOX},
        {"the card in doubt box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_UNKNOWN"), Shows::BOX},
        {"the signed-up box", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_SUCCESS"), Shows::BOX},
        {"the address taken box", over(FORM_SIGN_UP), Key(u"STR_EMAIL_ADDRESS_ALREADY_REGISTERED"), Shows::BOX},
        {"the sign-up in doubt box", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_UNKNOWN"), Shows::BOX},
        {"the sign-up connection box", over(FORM_SIGN_UP), Key(u"STR_NETWORK_CONNECTION_ERROR_MSG"), Shows::BOX},
        {"the preview not found box", album(FORM_ALBUM_DETAIL),
         [] { return BasketPurchase::PlayerErrorText(0xA0000643UL); }, Shows::TIMED_BOX},
        {"the preview disk-full box", album(FORM_ALBUM_DETAIL),
         [] { return BasketPurchase::PlayerErrorText(0xA00009C9UL); }, Shows::TIMED_BOX},
        {"the preview connection box", album(FORM_ALBUM_DETAIL), [] { return BasketPurchase::PlayerErrorText(0); },
         Shows::TIMED_BOX},
        {"the basket not saved box", featured,
         [] { return CatalogueFrame::BasketErrorMessage(REQUEST_TYPE_CREATE_BASKET, REQUEST_ERROR_BASKET_NOT_SAVED); },
         Shows::END_BOX},
        {"the no basket box", featured,
         [] { return CatalogueFrame::BasketErrorMessage(REQUEST_TYPE_CREATE_BASKET, REQUEST_ERROR_ABORTED); },
         Shows::END_BOX},
        {"the loading popup", featured, Key(u"STR_LOADING"), Shows::POPUP, E_POPUP_TYPE_LOADING},
        {"the player's not found popup", player, Key(u"STR_FILE_NOT_FOUND"), Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the player's disk-full popup", player, Key(u"STR_DOWNLOAD_MSG_DISK_FULL"), Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the player's connection popup", player, Key(u"STR_NETWORK_CONNECTION_ERROR"), Shows::POPUP,
         E_POPUP_TYPE_CLOSE},
        {"the sign-in's address popup", signInWith("", ""), Key(u"STR_SIGN_IN_MSG_ENTER_EMAIL"), Shows::BY_SCREEN},
        {"the sign-in's password popup", signInWith("listener@example.com", ""), Key(u"STR_ENTER_PASSWD"),
         Shows::BY_SCREEN},
        {"the sign-in's wrong password popup", over(FORM_SIGN_IN), Key(u"STR_INCORRECT_EMAIL_PASSWD"), Shows::POPUP},
        {"the sign-in's clock popup", over(FORM_SIGN_IN), Key(u"STR_TIME_SET_MSG"), Shows::POPUP},
        {"the sign-in's connection popup", over(FORM_SIGN_IN), Key(u"STR_NETWORK_CONNECTION_ERROR_MSG"), Shows::POPUP},
        {"the sign-in's failure popup", over(FORM_SIGN_IN), Key(u"STR_SIGN_IN_MSG_ERROR"), Shows::POPUP},
        {"the sign-up's address popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_ENTER_EMAIL"), Shows::POPUP},
        {"the sign-up's bad address popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_EMAIL_NOT_VALID"), Shows::POPUP},
        {"the sign-up's confirm popup", over(FORM_SIGN_UP), Key(u"STR_ENTER_AND_CONFIRM_PASSWORD"), Shows::POPUP},
        {"the sign-up's passwords differ popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_PASSWD_NOT_MATCH"),
         Shows::POPUP},
        {"the sign-up's terms popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_AGREE_TERMS"), Shows::POPUP},
        {"the download error popup", [](SonaraTour& t) { t.PurchasedAlbum(); },
         [] { return FormText::Text(u"STR_DOWNLOAD_ERROR") + String(u", ") + FormText::Text(u"STR_TRY_AGAIN"); },
         Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the pre-order popup", basketAlbum, Key(u"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
        {"the pre-order-only popup", [](SonaraTour& t) { t.BasketHolding(); }, Key(u"STR_PRE_ORDER_ONLY_MSG"),
         Shows::POPUP, E_POPUP_TYPE_CONTINUE_CANCEL},
        {"the buy-now popup", basketAlbum, Key(u"STR_BASKET_MSG_BUY_NOW"), Shows::POPUP, E_POPUP_TYPE_OK_CANCEL},
        {"the purchase error popup", basketAlbum, [] { return BasketPurchase::ErrorText(REQUEST_ERROR_ABORTED); },
         Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the purchase in doubt popup", basketAlbum, Key(u"STR_BASKET_MSG_PURCHASE_UNKNOWN"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
        {"the register a card popup", basketAlbum, Key(u"STR_REGISTER_CARD_FIRST"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
        {"the purchase complete popup", basketAlbum, Key(u"STR_BASKET_MSG_PURCHASE_COMPLETE"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
    };
    return messages;
}

bool Popup(const Message& m) { return m.shows == Shows::POPUP || m.shows == Shows::BY_SCREEN; }

// A box runs its own wait: the screen is turned before it opens.
void ShowMessage(SonaraTour& t, const Message& m, bool turned) {
    m.host(t);
    if (turned) ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
    auto* form = dynamic_cast<BaseForm*>(t.forms->m_pFrame->GetCurrentForm());
    ASSERT_NE(form, nullptr);
    switch (m.shows) {
    case Shows::BOX: FormText::ShowMessage(m.text()); break;
    case Shows::TIMED_BOX: BasketPurchase::ShowTimedMessage(m.text()); break;
    case Shows::END_BOX: CatalogueFrame::EndWithMessage(m.text()); break;
    case Shows::BY_SCREEN:
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetText(), m.text());
        break;
    case Shows::POPUP:
        SimplePopup::CreateAndShow(form, form, 0, String(), m.text(), m.type);
        if (m.type == E_POPUP_TYPE_LOADING) Qel::Ui::UiDriver().Settle();   // it stays till closed
        else SonaraTour::Settle();
        break;
    }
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
        for (const Message& m : Messages())
            for (bool turned : {false, true})
                out.push_back({m.name + (turned ? ", device turned" : ""),
                               [m, turned](SonaraTour& t) { ShowMessage(t, m, turned); }, Turns::PORTRAIT_ONLY,
                               Popup(m) && m.type != E_POPUP_TYPE_LOADING ? "IDC_POPUP_BUTTON_0" : "",
                               Popup(m) ? Opens::SCREEN : Opens::MESSAGE_BOX});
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
