#pragma once
// The music application's screens and messages, each with how to open it on
// the running application against the demo catalogue: the form tour judges
// every one of them, the back-key test presses Back on each. music/README.md
// lists each form type and the row or test that opens it.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Control/SimplePopup.h"
#include "Form/Base/BaseForm.h"
#include "Form/Base/FormText.h"
#include "Form/FormTypes.h"
#include "Form/MyPage/PurchasedListForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/String.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

// The application against the demo catalogue, with what the openers need.
class SonaraScreens : public sonaratest::CatalogueAppTest {
public:
    using String = Qel::Base::String;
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
    // The device tracks holding one track, indexed.
    void DeviceTracks() {
        // A second of silence as a WAV file, which the media index reads.
        std::string wav = "RIFF";
        auto le = [&wav](unsigned value, int bytes) {
            for (int i = 0; i < bytes; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        le(36 + 8000, 4);
        wav += "WAVEfmt ";
        for (auto [v, n] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {8000u, 4}, {8000u, 4}, {1u, 2}, {8u, 2}}) le(v, n);
        wav += "data";
        le(8000, 4);
        WriteFile("Media/Sounds/Night Harbour.wav", wav + std::string(8000, '\x80'));
        ASSERT_EQ(Qel::Host::ControlChannel::Dispatch("media scan").rfind("ok", 0), 0u);
        Show(FORM_MY_DEVICE);
    }
    void TrackInformation() {
        Player();
        Show(FORM_TRACK_INFO);
    }
};

using Open = std::function<void(SonaraScreens&)>;
struct Screen {
    std::string name;
    Open open;
    std::string shows;
};
// Every screen, opened over what leads to it.
const std::vector<Screen>& Screens();

// How a screen shows a message: a box with OK, a box that closes itself, the
// box whose OK ends the application, a popup of the given type, or the
// screen brings the popup up itself (text unused).
enum class Shows { BOX, TIMED_BOX, END_BOX, POPUP, BY_SCREEN };
struct Message {
    std::string name;
    Open host;
    std::function<Qel::Base::String()> text;
    Shows shows;
    PopupType type = E_POPUP_TYPE_OK;
};
// Every message a music screen can show, once per text and way of showing,
// over a screen that shows it.
const std::vector<Message>& Messages();
bool Popup(const Message& m);
// Opens the message's screen (turned first when asked) and shows the
// message on it; a box runs its own wait.
void ShowMessage(SonaraScreens& t, const Message& m, bool turned);
