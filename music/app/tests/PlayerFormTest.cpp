/*
 * Exercises the player screen against the real MusicPlayer, with time moved by hand so that seeks,
 * slides and hide delays can be checked at exact moments. The first fixture builds a play list of
 * device tracks with known metadata, opens the screen and passes player, form and clock to each
 * test body. The tests then act through taps, raw touches and keys, and compare what the form
 * shows with what the player or the volume setting holds. The second fixture plays a catalogue
 * track against the emulated service, to follow the basket button from the tap to the answer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/Player/PlayerForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Media/Image.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

using Qel::Base::String;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;
using sonaratest::AppTest;

namespace {

std::string TextOf(const char16_t* name) {
    Qel::Ui::Control* c = Qel::Ui::UiDriver().FindByName(String(name));
    return c ? c->GetDisplayText().ToUtf8() : std::string("<none>");
}

// Starts from -1, which is no volume level, so a read that leaves the variable alone cannot match
// an expected value.
int Volume() {
    int v = -1;
    Qel::System::SettingInfo::GetValue(String(u"MediaSoundVolume"), v);
    return v;
}

// Tracks "One", "Two", ... of 125 s in play list 0; the body runs on the
// player screen once the first entry plays (or, with start -1, with nothing
// played).
class PlayerFormTest : public AppTest {
protected:
    // The order matters: files and metadata exist before the launch, the play list is filled
    // before playback starts, and the form is fetched once its screen is up. A failed ASSERT
    // inside the launch callback leaves just that callback, so the fixtures are still cleared at
    // the end.
    void OnPlayer(const std::vector<std::string>& titles, int start,
                  const std::function<void(MusicPlayer&, PlayerForm&, qeltest::ManualClock&)>& body) {
        AcceptDisclaimer();
        // Created before the launch and destroyed after it, so the clock outlives every timer step
        // the body asks for.
        qeltest::ManualClock clock;
        for (const std::string& name : titles) {
            std::string path = "/Media/Sounds/" + name + ".mp3";
            // WriteFile takes the path without its leading slash, while the metadata and the
            // player use the path with it.
            WriteFile(path.substr(1), "sound");
            Qel::Content::MetadataFixture f;
            f.title = String(name.c_str());
            f.artist = String("Band");
            f.album = String("Album");
            // 125 s is what the tests expect to see as "02:05" and as a progress bar maximum of
            // 125.
            f.durationMs = 125000;
            Qel::Content::MetadataFixtures::Set(String(path.c_str()), f);
        }
        Launch({}, [&](Sonara&, FormManager& forms) {
            MusicPlayer& p = *MusicPlayer::ms_this;
            ASSERT_TRUE(p.CreateMyAlbum(String("L")));
            for (const std::string& name : titles)
                ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(("/Media/Sounds/" + name + ".mp3").c_str()), -1), 0);
            if (start >= 0) ASSERT_TRUE(p.PlayMyAlbum(0, start));
            forms.SetCurrentForm(FORM_PLAYER, true, false);
            ASSERT_TRUE(WaitForm(FORM_PLAYER));
            // Playback starts asynchronously; without this wait a body could look at the screen
            // before there is a position or a length.
            if (start >= 0)
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
            auto* form = dynamic_cast<PlayerForm*>(forms.m_pFrame->GetCurrentForm());
            ASSERT_NE(form, nullptr);
            body(p, *form, clock);
        });
        Qel::Content::MetadataFixtures::Clear();
    }

    // Middle of a control in screen coordinates: bounds of x 100, y 200, 60 wide and 40 high give
    // (130, 220). An unknown name gives (0, 0).
    static Point Centre(const char16_t* name) {
        Qel::Ui::Control* c = Qel::Ui::UiDriver().FindByName(String(name));
        Rectangle r = c ? c->GetAbsoluteBounds() : Rectangle();
        return Point(r.x + r.width / 2, r.y + r.height / 2);
    }
    // For touches sent one phase at a time, where a test must look at the state between press and
    // release; the driver's Tap and Drag do the whole gesture in one call.
    static Qel::Ui::Controls::Frame& Frame() { return *Qel::Ui::UiDriver().GetFrame(); }
};

}  // namespace

TEST_F(PlayerFormTest, TransportButtonsDriveThePlayer) {
    OnPlayer({"One", "Two"}, 0, [&](MusicPlayer& p, PlayerForm& form, qeltest::ManualClock& clock) {
        SlideCtrl& bar = *form.GetPlayPanel();
        EXPECT_EQ(TextOf(u"IDC_PLAYER_TITLE"), "One");
        EXPECT_EQ(TextOf(u"IDC_PLAYER_ARTIST"), "Band");
        EXPECT_EQ(TextOf(u"IDC_PLAYER_ALBUM"), "Album");
        EXPECT_EQ(bar.GetMaxText().ToUtf8(), "02:05");
        EXPECT_EQ(bar.GetMax(), 125);
        EXPECT_EQ(bar.GetPosBuffer(), 125);   // a device track is whole
        p.SetPosition(60000);
        // 60000 ms plus 1600 ms of play is 61.6 s; the bar and its text cut this down to 61 and
        // "01:01".
        clock.Advance(std::chrono::milliseconds(1600));
        EXPECT_EQ(bar.GetMinText().ToUtf8(), "01:01");
        EXPECT_EQ(bar.GetPos(), 61);

        Qel::Ui::UiDriver driver;
        // The same button pauses and resumes, so the second tap has to bring back the state the
        // first one left.
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAY")), E_SUCCESS);
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PAUSED);
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAY")), E_SUCCESS);
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PLAYING);
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_NEXT")), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(TextOf(u"IDC_PLAYER_TITLE"), "Two");
        EXPECT_TRUE(driver.FindByName(String(u"IDC_PLAYER_INFO"))->IsEnabled());   // a device track
        // Repeat cycles off -> all -> one -> off; one loops the clip.
        for (RepeatState want : {E_REPEAT_ALL, E_REPEAT_ONE, E_REPEAT_OFF}) {
            // Three taps go once round the cycle and end at off, so the repeat state is the
            // initial one again for what follows.
            ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_REPEAT")), E_SUCCESS);
            EXPECT_EQ(p.m_eRepeatState, want);
        }
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_SHUFFLE")), E_SUCCESS);
        EXPECT_EQ(p.m_eShuffleState, E_SHUFFLE_ON);
        EXPECT_FALSE(form.HasBasketButton());   // device tracks never offer the basket
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-player.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAYLIST")), E_SUCCESS);   // back to the list being played
        ASSERT_TRUE(WaitForm(FORM_MY_ALBUM));
        // Play list 0 is the one being played, so the list button must select that index for the
        // form it opens.
        EXPECT_EQ(p.m_nSelectedMyAlbumIndex, 0);
    });
}

// Every button lies inside the client area (the bottom row ends above the
// footer) and shows a drawn glyph: some of its pixels, not all, stand out
// from the ground at its corner.
TEST_F(PlayerFormTest, ButtonsShowTheirGlyphsInsideTheClientArea) {
    OnPlayer({"One", "Two"}, 0, [&](MusicPlayer&, PlayerForm& form, qeltest::ManualClock&) {
        Qel::Ui::UiDriver driver;
        // The screen is saved through the host path and decoded below through the application's
        // own path to the same file.
        ASSERT_EQ(driver.SavePng(HostPath("Home/player.png")), E_SUCCESS);
        Qel::Media::Image decoder;
        ASSERT_EQ(decoder.Construct(), E_SUCCESS);
        // The decoded bitmap belongs to the caller, hence the unique_ptr; it is null when decoding
        // fails, which is checked before the pixels are read.
        std::unique_ptr<Qel::Graphics::Bitmap> screen(
            decoder.DecodeN(String(u"/Home/player.png"), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        ASSERT_NE(screen, nullptr);
        Rectangle client = form.GetClientAreaBounds();
        // Mean of the three colour channels: pure red (255, 0, 0) gives 85. The coordinates are
        // those of the whole screen, like the absolute bounds used below.
        auto brightness = [&](int x, int y) {
            Qel::Graphics::Color c;
            screen->GetPixel(x, y, c);
            return (c.GetRed() + c.GetGreen() + c.GetBlue()) / 3;
        };
        for (const char16_t* name : {u"IDC_PLAYER_PREV", u"IDC_PLAYER_PLAY", u"IDC_PLAYER_NEXT", u"IDC_PLAYER_PLAYLIST",
                                     u"IDC_PLAYER_VOLUME", u"IDC_PLAYER_INFO", u"IDC_PLAYER_SHUFFLE",
                                     u"IDC_PLAYER_REPEAT"}) {
            SCOPED_TRACE(String(name).ToUtf8());
            Qel::Ui::Control* button = driver.FindByName(String(name));
            ASSERT_NE(button, nullptr);
            Rectangle r = button->GetAbsoluteBounds();
            // Touching the edge is allowed: a button may end exactly where the client area ends.
            EXPECT_TRUE(r.y >= client.y && r.y + r.height <= client.y + client.height) << r.y << "+" << r.height;
            // One pixel in from the corner, taken as the button's background; the glyph must not
            // reach this point for the comparison to work.
            const int ground = brightness(r.x + 1, r.y + 1);
            int standOut = 0;
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) standOut += std::abs(brightness(x, y) - ground) > 60;
            const int area = r.width * r.height;
            // For a button of 80 by 80, 6400 pixels, more than 128 and fewer than 3200 must differ
            // from the ground by over 60 levels.
            EXPECT_GT(standOut, area / 50) << "a glyph is drawn";
            EXPECT_LT(standOut, area / 2) << "not a filled square";
        }
    });
}

TEST_F(PlayerFormTest, NothingToPlaySaysTheFileIsNotFound) {
    OnPlayer({"One"}, -1, [&](MusicPlayer& p, PlayerForm& form, qeltest::ManualClock&) {
        // With start -1 nothing was played, so opening the screen alone must bring up the popup.
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        EXPECT_EQ(form.GetPlayPanel()->GetMinText().ToUtf8(), "");
        EXPECT_EQ(form.GetPlayPanel()->GetMax(), 200);
        EXPECT_EQ(TextOf(u"IDC_PLAYER_TITLE"), "<none>");   // the top bar only
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAY")), E_INVALID_OPERATION);   // the popup covers the screen
        // The popup has to go before the second tap, otherwise that one would be refused like the
        // first. The tap then reaches the button, yet the player stays stopped.
        SimplePopup::ClosePopup();
        driver.Settle();
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_PLAY")), E_SUCCESS);
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_STOPPED);
    });
}

TEST_F(PlayerFormTest, ProgressBarSeeksOnTapAndOnRelease) {
    OnPlayer({"One", "Two"}, 0, [&](MusicPlayer& p, PlayerForm& form, qeltest::ManualClock& clock) {
        SlideCtrl& bar = *form.GetPlayPanel();
        Rectangle at = bar.GetAbsoluteBounds();
        Rectangle track = bar.GetBarTouchRect();
        // The touch rectangle is relative to the bar, so the bar's own screen position is added to
        // get a point that can be tapped.
        Point middle(at.x + track.x + track.width / 2, at.y + track.y + track.height / 2);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(middle), E_SUCCESS);
        int second = bar.GetPos();
        // The middle of a 125 s track is 62.5 s; the tolerance of 2 leaves room for rounding
        // between pixels and seconds.
        EXPECT_NEAR(second, 62, 2);
        // The player counts in milliseconds and the bar in whole seconds, so 62400 ms and 62
        // agree.
        EXPECT_EQ(p.GetPosition() / 1000, second);
        clock.Advance(std::chrono::milliseconds(10));
        EXPECT_EQ(bar.GetMinText().ToUtf8(), PlayerForm::GetStringBySeconds(second).ToUtf8());

        // Dragging the button moves only the elapsed text; the release seeks.
        Rectangle button = bar.GetButtonRect();
        Point from(at.x + button.x + button.width / 2, at.y + button.y + button.height / 2);
        Frame().InjectTouch(Qel::Ui::TOUCH_PRESSED, from);
        // Moves 100 pixels to the left without letting go, which must lower the bar's position
        // while the player stays at the second that was tapped.
        Frame().InjectTouch(Qel::Ui::TOUCH_MOVED, Point(from.x - 100, from.y));
        driver.Settle();
        int dragged = bar.GetPos();
        EXPECT_LT(dragged, second);
        EXPECT_EQ(bar.GetMinText().ToUtf8(), PlayerForm::GetStringBySeconds(dragged).ToUtf8());
        EXPECT_EQ(p.GetPosition() / 1000, second);
        // Released at the point of the last move, so the player must land on the second the bar
        // already showed.
        Frame().InjectTouch(Qel::Ui::TOUCH_RELEASED, Point(from.x - 100, from.y));
        driver.Settle();
        EXPECT_EQ(p.GetPosition() / 1000, dragged);
    });
}

TEST_F(PlayerFormTest, LongPressSeeksInGrowingJumps) {
    OnPlayer({"One", "Two"}, 0, [&](MusicPlayer& p, PlayerForm& form, qeltest::ManualClock& clock) {
        Qel::Ui::UiDriver driver;
        // 3 % of 125 s is 3750 ms: jumps of 3.75, 7.5, 11.25 s every 500 ms.
        Point next = Centre(u"IDC_PLAYER_NEXT");
        p.SetPosition(100000);
        Frame().InjectTouch(Qel::Ui::TOUCH_PRESSED, next);
        // The press alone does not seek; the long-press event starts the jumps, and the first
        // comes within the next 5 ms of the clock.
        Frame().InjectTouch(Qel::Ui::TOUCH_LONG_PRESSED, next);
        clock.Advance(std::chrono::milliseconds(5));
        EXPECT_NEAR(p.GetPosition(), 103750, 20);
        clock.Advance(std::chrono::milliseconds(500));
        // The second jump adds 7500 ms to 103750. The track also plays on during the 500 ms
        // between jumps, which the tolerance of 520 covers.
        EXPECT_NEAR(p.GetPosition(), 111250, 520);
        clock.Advance(std::chrono::milliseconds(500));
        // 111250 plus 11250 is 122500; up to a second of normal play may come on top, so the
        // expected value lies in the middle of that range.
        EXPECT_NEAR(p.GetPosition(), 123000, 1020);
        clock.Advance(std::chrono::milliseconds(500));
        // A further jump of 15 s would pass the end of the 125 s track, so the position is held at
        // 124000.
        EXPECT_NEAR(p.GetPosition(), 124000, 520);   // one second before the end
        EXPECT_EQ(form.GetPlayPanel()->GetPos(), 124);
        Frame().InjectTouch(Qel::Ui::TOUCH_RELEASED, next);
        driver.Settle();
        EXPECT_EQ(TextOf(u"IDC_PLAYER_TITLE"), "One");   // the click after the seek changes nothing
        long held = p.GetPosition();
        clock.Advance(std::chrono::milliseconds(500));
        // Half a second of normal play adds about 500 ms, while even the smallest jump adds 3750,
        // so the limit of 1000 tells the two apart.
        EXPECT_LT(p.GetPosition() - held, 1000);   // the seek stopped with the release

        Point prev = Centre(u"IDC_PLAYER_PREV");
        // The first jump back is 3750 ms, more than the 2000 ms available, so it has to stop at
        // the start without going to another track.
        p.SetPosition(2000);
        Frame().InjectTouch(Qel::Ui::TOUCH_PRESSED, prev);
        Frame().InjectTouch(Qel::Ui::TOUCH_LONG_PRESSED, prev);
        clock.Advance(std::chrono::milliseconds(5));
        EXPECT_LT(p.GetPosition(), 100);   // rewind stops at 0
        Frame().InjectTouch(Qel::Ui::TOUCH_RELEASED, prev);
        driver.Settle();
        EXPECT_EQ(TextOf(u"IDC_PLAYER_TITLE"), "One");
    });
}

TEST_F(PlayerFormTest, SwipesSlideToTheNeighbourUnlessAtAnEnd) {
    OnPlayer({"One", "Two", "Three"}, 0, [&](MusicPlayer& p, PlayerForm& form, qeltest::ManualClock& clock) {
        Qel::Ui::UiDriver driver;
        struct Case {
            const char* what;
            Point from, to;
            const char* title;   // playing afterwards
        };
        // The cases build on each other: each starts on the track the one before it left playing.
        // A swipe of 40 pixels is too short, and one going 100 across and 200 down is too steep,
        // while 10 pixels of slant over 300 still counts.
        const Case cases[] = {
            {"right on the first entry", {100, 300}, {300, 300}, "One"},
            {"too short", {300, 300}, {260, 300}, "One"},
            {"too steep", {300, 200}, {200, 400}, "One"},
            {"left to the next", {400, 300}, {100, 300}, "Two"},
            {"right to the previous", {100, 300}, {400, 310}, "One"},
        };
        for (const Case& c : cases) {
            ASSERT_EQ(driver.Drag(c.from, c.to), E_SUCCESS) << c.what;
            // The slide moves on with the clock, so it is advanced in small steps; afterwards no
            // slide may be left running, also where none was started.
            for (int i = 0; i < 6; ++i) clock.Advance(std::chrono::milliseconds(1));
            EXPECT_FALSE(form.IsSliding()) << c.what;
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return TextOf(u"IDC_PLAYER_TITLE") == c.title; })) << c.what;
        }
        // With repeat all the first entry wraps round to the last.
        p.SetRepeatState(E_REPEAT_ALL);
        // The previous entry is worked out again after the repeat state has changed, so that the
        // swipe from the first entry finds the last one.
        p.GeneratePrevMp3Index();
        ASSERT_EQ(driver.Drag(Point(100, 300), Point(400, 300)), E_SUCCESS);
        for (int i = 0; i < 6; ++i) clock.Advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return TextOf(u"IDC_PLAYER_TITLE") == "Three"; }));
        EXPECT_TRUE(form.AreControlsShown());   // a swipe is no tap
    });
}

TEST_F(PlayerFormTest, OneEntryListNeverSlides) {
    OnPlayer({"One"}, 0, [&](MusicPlayer&, PlayerForm& form, qeltest::ManualClock& clock) {
        Qel::Ui::UiDriver driver;
        // This swipe would lead to the next entry in a longer list; with one entry it must neither
        // slide nor pass for a tap, which would hide the controls.
        ASSERT_EQ(driver.Drag(Point(400, 300), Point(100, 300)), E_SUCCESS);
        clock.Advance(std::chrono::milliseconds(5));
        EXPECT_FALSE(form.IsSliding());
        EXPECT_TRUE(form.AreControlsShown());
        // A plain tap on the picture toggles the top bar and the progress bar.
        ASSERT_EQ(driver.Tap(Point(240, 300)), E_SUCCESS);
        EXPECT_FALSE(form.AreControlsShown());
        EXPECT_FALSE(form.GetPlayPanel()->GetShowState());
        ASSERT_EQ(driver.Tap(Point(240, 300)), E_SUCCESS);
        EXPECT_TRUE(form.AreControlsShown());
        EXPECT_TRUE(form.GetPlayPanel()->GetShowState());
    });
}

TEST_F(PlayerFormTest, EndOfTheLastEntryStopsWithoutRepeat) {
    OnPlayer({"One", "Two"}, 1, [&](MusicPlayer& p, PlayerForm& form, qeltest::ManualClock& clock) {
        // Half a second before the end, so that advancing by one second carries playback past it.
        p.SetPosition(124500);
        clock.Advance(std::chrono::milliseconds(1000));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_STOPPED; }));
        // Both times go back to zero after the end; the length of the finished track does not stay
        // on the screen.
        EXPECT_EQ(form.GetPlayPanel()->GetMinText().ToUtf8(), "00:00");
        EXPECT_EQ(form.GetPlayPanel()->GetMaxText().ToUtf8(), "00:00");
    });
}

TEST_F(PlayerFormTest, VolumeFollowsButtonKeysAndIcons) {
    // Set before the launch and one below the maximum of 15, so that a single key press reaches
    // the top.
    Qel::Host::DeviceProfile::Set("settings.MediaSoundVolume", "14");
    OnPlayer({"One"}, 0, [&](MusicPlayer&, PlayerForm& form, qeltest::ManualClock& clock) {
        SlideCtrl& bar = *form.GetVolumeBar();
        Qel::Ui::UiDriver driver;
        EXPECT_FALSE(bar.GetShowState());
        EXPECT_EQ(bar.GetMax(), 15);
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_VOLUME")), E_SUCCESS);
        EXPECT_TRUE(bar.GetShowState());
        EXPECT_EQ(bar.GetPos(), 14);
        clock.Advance(std::chrono::milliseconds(3000));
        EXPECT_FALSE(bar.GetShowState());   // hidden 3 s later

        // Side keys: up to the maximum and no further, the bar shown each time.
        for (int want : {15, 15}) {
            // The first press goes from 14 to 15, the second must leave it at 15 and still show
            // the bar.
            ASSERT_EQ(driver.PressKey(Qel::Ui::KEY_SIDE_UP), E_SUCCESS);
            EXPECT_EQ(Volume(), want);
            EXPECT_TRUE(bar.GetShowState());
            EXPECT_EQ(bar.GetPos(), want);
        }
        ASSERT_EQ(driver.PressKey(Qel::Ui::KEY_SIDE_DOWN), E_SUCCESS);
        EXPECT_EQ(Volume(), 14);
        // Holding down steps every 200 ms; the release hides the bar 3 s later.
        ASSERT_EQ(driver.HoldKey(Qel::Ui::KEY_SIDE_DOWN), E_SUCCESS);
        // The first step comes with the key press itself, 14 to 13; each further 200 ms takes off
        // one more.
        EXPECT_EQ(Volume(), 13);
        clock.Advance(std::chrono::milliseconds(200));
        EXPECT_EQ(Volume(), 12);
        clock.Advance(std::chrono::milliseconds(200));
        EXPECT_EQ(Volume(), 11);
        ASSERT_EQ(driver.ReleaseKey(Qel::Ui::KEY_SIDE_DOWN), E_SUCCESS);
        // Two repeat intervals pass without a change, which shows that the stepping ended with the
        // release. Together with the 2600 ms below they make up the 3000 ms after which the bar
        // hides.
        clock.Advance(std::chrono::milliseconds(400));
        EXPECT_EQ(Volume(), 11);
        EXPECT_TRUE(bar.GetShowState());
        clock.Advance(std::chrono::milliseconds(2600));
        EXPECT_FALSE(bar.GetShowState());

        // The bar's icons step it; a tap elsewhere hides it.
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_VOLUME")), E_SUCCESS);
        Rectangle at = bar.GetAbsoluteBounds(), up = bar.GetUpIconRect(), down = bar.GetDownIconRect();
        // The icon rectangles are relative to the bar, so its screen position is added. The two
        // taps go up to 12 and back to 11.
        ASSERT_EQ(driver.Tap(Point(at.x + up.x + up.width / 2, at.y + up.y + up.height / 2)), E_SUCCESS);
        EXPECT_EQ(Volume(), 12);
        ASSERT_EQ(driver.Tap(Point(at.x + down.x + down.width / 2, at.y + down.y + down.height / 2)), E_SUCCESS);
        EXPECT_EQ(Volume(), 11);
        EXPECT_TRUE(bar.GetShowState());
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-player-volume.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.Tap(Point(300, 300)), E_SUCCESS);
        EXPECT_FALSE(bar.GetShowState());
        // A tap on the picture would otherwise toggle the controls, so they must still be shown
        // here.
        EXPECT_TRUE(form.AreControlsShown());   // that tap only closed the bar
    });
}

namespace {
class PlayerBasketTest : public sonaratest::CatalogueAppTest {
protected:
    // The player over a play list's catalogue track (its preview cannot come:
    // that popup closed), its basket button shown.
    PlayerForm* PlayCatalogueTrack(FormManager& forms) {
        // Returns null if the player form did not come up, so callers assert on the result. The
        // other checks use EXPECT, as the fatal macros cannot be used in a function that returns a
        // value.
        MusicPlayer& p = *MusicPlayer::ms_this;
        EXPECT_TRUE(RequestManager::ms_this->RequestCreateBasket());
        // The basket's id arrives with the answer to the request, so the helper waits for it
        // before anything can be added.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return !DataManager::ms_this->GetBasketID().IsEmpty(); }));
        StreamingMp3AddInfo track;
        track.m_strTitle = String(u"Harbour Lights");
        track.m_strArtist = String(u"The Harbour Band");
        track.m_strTrackId = String(u"T77");
        track.m_strAlbumId = String(u"R7");
        EXPECT_TRUE(p.CreateMyAlbum(String("L")));
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, track, -1), 0);
        EXPECT_TRUE(p.PlayMyAlbum(0, 0));
        forms.SetCurrentForm(FORM_PLAYER, true, false);
        EXPECT_TRUE(WaitForm(FORM_PLAYER));
        auto* form = dynamic_cast<PlayerForm*>(forms.m_pFrame->GetCurrentForm());
        if (!form) return nullptr;
        // The state may already have moved on by now, so the text is checked only while the
        // address is still being requested.
        if (p.GetPlayerState() == E_PLAYER_STATE_URL_REQUESTING)   // the preview's address is asked for
            EXPECT_EQ(form->GetPlayPanel()->GetMaxText().ToUtf8(), "Connecting...");
        EXPECT_TRUE(form->HasBasketButton());
        EXPECT_FALSE(Qel::Ui::UiDriver().FindByName(String(u"IDC_PLAYER_INFO"))->IsEnabled());
        // The emulator has no preview: the open error comes as a popup.
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return SimplePopup::ms_pGlobalSimplePopup != nullptr; },
                                          std::chrono::milliseconds(20000)));
        // Left open, the popup would cover the screen and the tests could not tap the footer.
        SimplePopup::ClosePopup();
        Qel::Ui::UiDriver().Settle();
        return form;
    }
};
}  // namespace

TEST_F(PlayerBasketTest, CatalogueTrackOffersTheBasketUntilItIsThere) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        PlayerForm* form = PlayCatalogueTrack(forms);
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        // The hit shows only that the request reached the service. The button goes away later,
        // when the answer has been handled, so that is waited for separately.
        ASSERT_TRUE(WaitHits("/1.2/basket/additem", 1));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form->HasBasketButton(); }, std::chrono::milliseconds(20000)));
        EXPECT_TRUE(DataManager::ms_this->IsTrackInBasket(String(u"T77")));
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);   // the busy popup closed
        EXPECT_EQ(form->GetNotifyPanel()->GetText().ToUtf8(), "Added to basket");
    });
}

// An add answered 500 says nothing of what was done: the player says the
// basket may have changed (never a failure) and it is read again.
TEST_F(PlayerBasketTest, AnAddAnswered500SaysTheBasketMayHaveChanged) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        PlayerForm* form = PlayCatalogueTrack(forms);
        ASSERT_NE(form, nullptr);
        // Set before the tap, so that the very first add request gets this answer.
        Emulator().Behave(R"({"path": "/1.2/basket/additem", "mode": "status", "code": 500})");
        // Counted before the tap, because the basket may have been requested earlier in the run;
        // only the difference matters below.
        const int reads = Hits("/1.2/basket");
        sonaratest::BoxAnswerer boxes;
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"The answer was lost: your basket may have changed. It is shown "
                                                        "as the store holds it."});
        // The message can come before the new read is finished; once the doubt is gone, the counts
        // can be compared.
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return !DataManager::ms_this->GetBasketInDoubt(); }));
        EXPECT_EQ(Hits("/1.2/basket"), reads + 1) << "read again";
        // The add is sent once and not repeated after the 500, since it may already have taken
        // effect.
        EXPECT_EQ(Hits("/1.2/basket/additem"), 1);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);   // the busy popup closed
    });
}
