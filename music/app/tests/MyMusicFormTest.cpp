/*
 * Drives the my-music screen inside the launched application, first as a list and then as a way to
 * start playback. One test creates play lists through the player, leaves the screen, opens it
 * again, and checks the row order in the driver's tree dump before following two rows. The other
 * puts sound files with metadata on the device, scans them and starts them from a row's picture.
 * Both go through Open, which waits until the form is the current one before any row is looked at.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/MyMusic/MyMusicForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class MyMusicFormTest : public AppTest {
protected:
    // One second of 8 kHz 16-bit mono silence as a WAV file.
    static std::string Wav() {
        // Appends the lowest byte first, as WAV numbers are stored: 16000 (0x3E80) in 4 bytes
        // becomes 80 3E 00 00.
        auto le = [](std::string& s, unsigned value, int bytes) {
            for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        std::string data(16000, '\0');
        std::string w = "RIFF";
        // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and
        // 8 for the data header make 36, so 16036 with this data.
        le(w, 36 + static_cast<unsigned>(data.size()), 4);
        w += "WAVEfmt ";
        le(w, 16, 4);
        le(w, 1, 2);
        le(w, 1, 2);
        le(w, 8000, 4);
        le(w, 16000, 4);
        le(w, 2, 2);
        le(w, 16, 2);
        w += "data";
        le(w, static_cast<unsigned>(data.size()), 4);
        return w + data;
    }
    // Null while another kind of form is current; WaitMyMusic relies on that to tell when the
    // change is done.
    static MyMusicForm* Shown() {
        return dynamic_cast<MyMusicForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
    }
    static bool WaitMyMusic() { return qeltest::RunLoopUntil([] { return Shown() != nullptr; }); }
    static void Open(FormManager& forms) {
        forms.SetCurrentForm(FORM_MY_MUSIC, false, false);
        ASSERT_TRUE(WaitMyMusic());
    }
};

}  // namespace

TEST_F(MyMusicFormTest, RowsListTheFixedEntriesAndPlayListsNewestFirst) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(Shown()->GetItemCount(), 4);
        EXPECT_NE(driver.FindByName(String(u"IDC_CREATE_PLAYLIST")), nullptr);
        EXPECT_EQ(driver.FindByName(String(u"IDC_DELETE_PLAYLISTS")), nullptr);
        MusicPlayer& p = *MusicPlayer::ms_this;
        for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(p.CreateMyAlbum(String(name)));
        p.AddStreamingMp3InfoToMyAlbum(2, StreamingMp3AddInfo(), -1);
        // The screen is left and entered again, so the count is taken on a new visit: 4 fixed rows
        // plus 3 play lists.
        forms.SetCurrentForm(FORM_FEATURED, false, false);
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        Open(forms);
        EXPECT_EQ(Shown()->GetItemCount(), 7);
        EXPECT_NE(driver.FindByName(String(u"IDC_DELETE_PLAYLISTS")), nullptr);
        std::string tree = driver.DumpTree();
        // A, B and C have the indices 0, 1 and 2, while the rows run from the newest down: C in
        // row 2, B in row 3, A in row 4.
        size_t c = tree.find("row 2 \"C |"), b = tree.find("row 3 \"B |"), a = tree.find("row 4 \"A |");
        ASSERT_NE(c, std::string::npos) << tree;
        EXPECT_TRUE(c < b && b < a) << tree;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-my-music.png"), E_SUCCESS);   // an artifact

        // The text of row 2 opens the newest play list; its picture would play it.
        ASSERT_EQ(driver.ChooseListItem(*static_cast<Qel::Ui::Control*>(Shown()->GetListView()), 2), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        EXPECT_EQ(p.m_nSelectedMyAlbumIndex, 2);
        EXPECT_EQ(forms.GetHistoryAt(forms.GetHistoryCount() - 1)->m_formType, FORM_MY_MUSIC);
        forms.HistoryBack();
        ASSERT_TRUE(WaitMyMusic());
        ASSERT_EQ(driver.ChooseListItem(*static_cast<Qel::Ui::Control*>(Shown()->GetListView()), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_RECENTLY_PLAYED));
    });
}

TEST_F(MyMusicFormTest, TheDevicePicturePlaysTheFirstDeviceTrack) {
    AcceptDisclaimer();
    WriteFile("Media/Sounds/First.mp3", Wav());
    WriteFile("Media/Sounds/Second.mp3", Wav());
    for (const char* name : {"First", "Second"}) {
        Qel::Content::MetadataFixture f;
        f.title = String(name);
        f.durationMs = 60000;
        Qel::Content::MetadataFixtures::Set(String((std::string("/Media/Sounds/") + name + ".mp3").c_str()), f);
    }
    Launch({}, [&](Sonara&, FormManager& forms) {
        // Searching backwards from position 0 can match only at the very start, so any reply that
        // begins with "ok" passes.
        EXPECT_EQ(Qel::Host::ControlChannel::Dispatch("media scan").rfind("ok", 0), 0u);
        Open(forms);
        Qel::Ui::UiDriver driver;
        // Row 3 is the device entry while there is no play list; 303 its picture.
        ASSERT_EQ(driver.ChooseListItem(*static_cast<Qel::Ui::Control*>(Shown()->GetListView()), 3, 303), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(p.m_ePlaylistType, E_PLAYLIST_LOCAL);
        EXPECT_EQ(p.GetNowMp3Title(), String("First"));
        EXPECT_TRUE(p.PlayNextMusic());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(p.GetNowMp3Title(), String("Second"));
        forms.HistoryBack();
        ASSERT_TRUE(WaitMyMusic());
        EXPECT_TRUE(Shown()->GetHeader()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_LEFT));   // the player button
    });
    // The fixtures are set through static calls before the launch, so they are cleared here once
    // the run is over.
    Qel::Content::MetadataFixtures::Clear();
}
