/*
 * Runs the app with real files and database rows and checks what LocalTracksForm shows for them.
 * The fixture's helpers open the form and look up the one on screen, so a test body works on
 * whichever form is current. One test pages through device tracks on a hand-moved clock, reorders
 * them and starts one. The other two put rows in the download database before the form opens,
 * since opening the list is what settles which rows stay.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/MyMusic/LocalTracksForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/UiDriver.h"
#include "download/DBManager.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class LocalTracksFormTest : public AppTest {
protected:
    // Half a second of silence as a WAV file.
    static std::string Wav() {
        // Appends the lowest byte first, as RIFF wants: 8036 in 4 bytes becomes 64 1F 00 00 in
        // hex.
        auto le = [](std::string& s, unsigned value, int bytes) {
            for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        // 8000 bytes at 2 bytes a sample are 4000 samples, which last half a second at 8000
        // samples a second.
        std::string data(8000, '\0');
        std::string w = "RIFF";
        // The RIFF size leaves out its own 8 leading bytes: 36 bytes of header plus 8000 of data,
        // while the whole file is 8044 bytes.
        le(w, 36 + static_cast<unsigned>(data.size()), 4);
        w += "WAVEfmt ";
        // The format chunk in its fixed order: chunk length 16, PCM, one channel, sample rate,
        // bytes per second (8000 * 2), bytes per sample frame, bits per sample. Each pair is a
        // value and its width in bytes.
        for (auto [v, n] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {8000u, 4}, {16000u, 4}, {2u, 2}, {16u, 2}}) le(w, v, n);
        w += "data";
        le(w, static_cast<unsigned>(data.size()), 4);
        return w + data;
    }
    // Null while a form of another type is current, which is what Open polls for.
    static LocalTracksForm* Shown() {
        return dynamic_cast<LocalTracksForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
    }
    static void Open(FormManager& forms, FormType type) {
        forms.SetCurrentForm(type, true, false);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Shown() != nullptr; }));
    }
};

}  // namespace

TEST_F(LocalTracksFormTest, DeviceTracksPageByTwentyAndPlayOnATap) {
    AcceptDisclaimer();
    qeltest::ManualClock clock;
    for (int i = 1; i <= 45; ++i) {
        char name[32];
        // Two digits keep text order and number order the same: T02 sorts before T10.
        snprintf(name, sizeof name, "Media/Sounds/T%02d.wav", i);
        WriteFile(name, Wav());
    }
    Launch({}, [&](Sonara&, FormManager& forms) {
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the reply begins with "ok".
        EXPECT_EQ(Qel::Host::ControlChannel::Dispatch("media scan").rfind("ok", 0), 0u);
        Open(forms, FORM_MY_DEVICE);
        LocalTracksForm& form = *Shown();
        ASSERT_NE(form.GetListView(), nullptr);
        EXPECT_EQ(form.GetItemCount(), 20);
        // Pages grow the 45 tracks as 20, 40, 45: the last one adds only 5.
        for (int expected : {40, 45}) {
            form.OnScrollEndReached(*form.GetListView(), Qel::Ui::Controls::SCROLL_END_EVENT_END_BOTTOM);
            EXPECT_TRUE(form.IsLoading());
            EXPECT_EQ(form.GetListView()->GetItemCount(), form.GetItemCount() + 1);   // the loading row
            // Loading takes fifteen steps of 125 ms. After 14 of them (1750 ms) the page is still
            // pending, and the next one, at 1875 ms, brings it in.
            clock.Advance(std::chrono::milliseconds(125 * 14));
            EXPECT_TRUE(form.IsLoading());
            clock.Advance(std::chrono::milliseconds(125));
            EXPECT_FALSE(form.IsLoading());
            EXPECT_EQ(form.GetItemCount(), expected);
        }
        form.OnScrollEndReached(*form.GetListView(), Qel::Ui::Controls::SCROLL_END_EVENT_END_BOTTOM);
        EXPECT_FALSE(form.IsLoading());   // the last page is there

        // The same order again keeps the popup open; another closes it.
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        EXPECT_TRUE(form.GetListByPopup()->GetShowState());
        Qel::Ui::Control* orders = driver.FindByName(String(u"IDC_LIST_BY"));
        ASSERT_NE(orders, nullptr);
        ASSERT_EQ(driver.ChooseListItem(*orders, 0), E_SUCCESS);
        EXPECT_TRUE(form.GetListByPopup()->GetShowState());
        ASSERT_EQ(driver.ChooseListItem(*orders, 1), E_SUCCESS);
        EXPECT_FALSE(form.GetListByPopup()->GetShowState());
        EXPECT_EQ(MusicPlayer::ms_this->m_strLocalSortColumn, String("Artist"));
        // A new order starts again from the first page, so the 45 rows loaded before shrink to 20.
        EXPECT_EQ(form.GetItemCount(), 20);

        // Rows count from 0, so this taps the third track, and the player must take the same index
        // into its local play list.
        ASSERT_EQ(driver.ChooseListItem(*static_cast<Qel::Ui::Control*>(form.GetListView()), 2), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        MusicPlayer& p = *MusicPlayer::ms_this;
        EXPECT_EQ(p.m_ePlaylistType, E_PLAYLIST_LOCAL);
        EXPECT_EQ(p.GetNowMp3Index(), 2);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
    });
}

TEST_F(LocalTracksFormTest, NoTracksMeansNoListAndGoneDownloadsAreForgotten) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        DBManager& db = *DBManager::ms_this;
        // This row points at a file that is never written.
        ASSERT_TRUE(db.InsertFileInfoToDB(String("gone"), String("A"), String("B"), String("C"),
                                          String("/Media/Sounds/gone.mp3"), 10, Qel::Base::DateTime(), 1));
        // Makes the folder exist without the track in it. With the folder missing too, the row
        // would be kept, as the card's row is below.
        WriteFile("Media/Sounds/.keep", "");
        Open(forms, FORM_DOWNLOADED);
        EXPECT_EQ(Shown()->GetListView(), nullptr);
        EXPECT_EQ(Shown()->GetFooter()->GetItemCount(), 0);
        int status = -1;
        // Opening the list removed the row itself, not just its line on screen.
        EXPECT_FALSE(db.GetFileStatusFromDB(String("gone"), status));
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "sonara-no-downloads.png"), E_SUCCESS);

        // A download on a card that is not there keeps its row: its folder is gone, not the file.
        ASSERT_TRUE(db.InsertFileInfoToDB(String("card"), String("A"), String("B"), String("C"),
                                          String("/Storagecard/Music/away.mp3"), 10, Qel::Base::DateTime(), 1));
        // Leaving for another form makes Shown() null, so the next Open waits for a list built
        // after the new row went in.
        forms.SetCurrentForm(FORM_FEATURED, false, false);
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        Open(forms, FORM_DOWNLOADED);
        EXPECT_TRUE(db.GetFileStatusFromDB(String("card"), status));
        ASSERT_NE(Shown()->GetListView(), nullptr);
        EXPECT_EQ(Shown()->GetItemCount(), 1);
    });
}

// A run that ended between a download's row and putting its file in place
// left the whole file under its temporary name: the Downloaded list puts
// it in place and lists it. A file of another size there (the track
// downloading again) is not taken for it.
TEST_F(LocalTracksFormTest, ADownloadLeftUnderItsTemporaryNameIsPutInPlace) {
    AcceptDisclaimer();
    const std::string wav = Wav();
    WriteFile("Media/Sounds/A/B/Left_t1.TMP", wav);
    // Only 100 of the 8044 bytes that its row will state.
    WriteFile("Media/Sounds/A/B/Again_t2.TMP", wav.substr(0, 100));
    Launch({}, [&](Sonara&, FormManager& forms) {
        DBManager& db = *DBManager::ms_this;
        const int size = static_cast<int>(wav.size());
        // The row names the final .MP3 path and the full size. The .TMP file beside it has the
        // same base name, and its size decides whether it is the finished download.
        ASSERT_TRUE(db.InsertFileInfoToDB(String("t1"), String("A"), String("B"), String("Left"),
                                          String("/Media/Sounds/A/B/Left_t1.MP3"), size, Qel::Base::DateTime(), 1));
        ASSERT_TRUE(db.InsertFileInfoToDB(String("t2"), String("A"), String("B"), String("Again"),
                                          String("/Media/Sounds/A/B/Again_t2.MP3"), size, Qel::Base::DateTime(), 1));
        Open(forms, FORM_DOWNLOADED);
        ASSERT_NE(Shown()->GetListView(), nullptr);
        EXPECT_EQ(Shown()->GetItemCount(), 1);
        int status = -1;
        EXPECT_TRUE(db.GetFileStatusFromDB(String("t1"), status));
        EXPECT_FALSE(db.GetFileStatusFromDB(String("t2"), status)) << "its file is not there";
    });
    EXPECT_EQ(ReadFile("Media/Sounds/A/B/Left_t1.MP3"), wav);
    // Left_t1 was renamed, not copied, as no .TMP of it remains. The partial Again_t2.TMP stays on
    // disk although its row is gone.
    EXPECT_EQ(qeltest::RunShell("ls '" + HostPath("Media/Sounds/A/B") + "'"), "Again_t2.TMP\nLeft_t1.MP3");
}
