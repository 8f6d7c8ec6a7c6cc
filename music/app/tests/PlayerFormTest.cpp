#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Control/SimplePopup.h"
#include "Form/Player/PlayerForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class PlayerFormTest : public AppTest {};

std::string TextOf(const char16_t* name) {
    Qel::Ui::Control* c = Qel::Ui::UiDriver().FindByName(String(name));
    return c ? c->GetDisplayText().ToUtf8() : std::string("<none>");
}

}  // namespace

TEST_F(PlayerFormTest, TransportButtonsDriveThePlayer) {
    AcceptDisclaimer();
    qeltest::ManualClock clock;
    for (const char* name : {"One", "Two"}) {
        std::string path = std::string("/Media/Sounds/") + name + ".mp3";
        WriteFile(path.substr(1), "sound");
        Qel::Content::MetadataFixture f;
        f.title = String(name);
        f.artist = String("Band");
        f.durationMs = 125000;
        Qel::Content::MetadataFixtures::Set(String(path.c_str()), f);
    }
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String("/Media/Sounds/One.mp3"), -1), 0);
        ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String("/Media/Sounds/Two.mp3"), -1), 0);
        ASSERT_TRUE(p.PlayMyAlbum(0, 0));
        forms.SetCurrentForm(FORM_PLAYER, true, false);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(TextOf(u"IDC_PLAYER_TITLE"), "One");
        EXPECT_EQ(TextOf(u"IDC_PLAYER_ARTIST"), "Band");
        EXPECT_EQ(TextOf(u"IDC_PLAY_DURATION"), "02:05");
        p.SetPosition(60000);
        clock.Advance(std::chrono::milliseconds(1600));
        EXPECT_EQ(TextOf(u"IDC_PLAY_POSITION"), "01:01");

        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAY")), E_SUCCESS);
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PAUSED);
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAY")), E_SUCCESS);
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PLAYING);
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_NEXT")), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(TextOf(u"IDC_PLAYER_TITLE"), "Two");
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_REPEAT")), E_SUCCESS);
        EXPECT_EQ(p.m_eRepeatState, E_REPEAT_ALL);
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_SHUFFLE")), E_SUCCESS);
        EXPECT_EQ(p.m_eShuffleState, E_SHUFFLE_ON);
        EXPECT_EQ(driver.SavePng(::testing::TempDir() + "sonara-player.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAYLIST")), E_SUCCESS);   // back to the list being played
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        EXPECT_EQ(p.m_nSelectedMyAlbumIndex, 0);
    });
    Qel::Content::MetadataFixtures::Clear();
}

TEST_F(PlayerFormTest, NothingToPlaySaysTheFileIsNotFound) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara&, FormManager& forms) {
        forms.SetCurrentForm(FORM_PLAYER, true, false);
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_EQ(TextOf(u"IDC_PLAY_POSITION"), "");
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAY")), E_INVALID_OPERATION);   // the popup covers the screen
    });
}
