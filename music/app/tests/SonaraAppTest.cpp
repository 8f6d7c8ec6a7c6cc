#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "AppHarness.h"
#include "Player/MusicPlayer.h"
#include "PlayerHarness.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/ChannelClient.h"
#include "data/DataManager.h"
#include "util/UtilFile.h"

using Qel::Base::String;
using sonaratest::AppTest;

namespace {

class SonaraAppTest : public AppTest {};

// A user event the application does not act on.
constexpr Qel::Base::RequestId kProbeEvent = 4242;

}  // namespace

TEST_F(SonaraAppTest, LaunchArgumentsChooseTheFirstScreen) {
    struct Case { std::vector<std::string> args; FormType form; bool purchased; bool search; } cases[] = {
        {{"search", "rock"}, FORM_SEARCH, false, true},
        {{"search"}, FORM_FEATURED, false, false},
        {{"PurchasedList"}, FORM_SIGN_IN, true, false},
        {{"Player"}, FORM_FEATURED, false, false},
        {{}, FORM_FEATURED, false, false},
    };
    for (const Case& c : cases) {
        AcceptDisclaimer();
        Launch(c.args, [&](Sonara&, FormManager& forms) {
            ASSERT_TRUE(WaitForm(c.form)) << c.args.size();
            EXPECT_EQ(forms.m_bShowPurchasedList, c.purchased);
            EXPECT_EQ(forms.m_bLaunchSearch, c.search);
            if (c.search) {
                EXPECT_EQ(DataManager::ms_this->GetSearchText(), String("rock"));
                EXPECT_EQ(DataManager::ms_this->GetSearchType(), 2);
            }
            EXPECT_EQ(forms.GetHistoryCount(), 0);
        });
    }
}

TEST_F(SonaraAppTest, TheDisclaimerComesFirstUntilAccepted) {
    Launch({"search", "jazz"}, [&](Sonara&, FormManager& forms) {
        ASSERT_TRUE(WaitForm(FORM_DISCLAIMER));
        EXPECT_EQ(forms.m_formTypeAfterDisclaimer, FORM_SEARCH);
        EXPECT_EQ(Util::GetRegValue(String(u"REG_SONARA_DISCLAIMER"), -1), 0);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Agree
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
        EXPECT_EQ(Util::GetRegValue(String(u"REG_SONARA_DISCLAIMER"), -1), 1);
        EXPECT_EQ(forms.GetHistoryCount(), 0);   // the disclaimer is never kept
    });
}

TEST_F(SonaraAppTest, UnservedPhonesEndOnTheMessageScreen) {
    struct Case { const char* mcc; bool sim; const char* usb; const char* message; } cases[] = {
        {"999", true, "None", "Sonara is not offered in this country."},
        {"234", false, "None", "Insert a SIM card to use Sonara."},
        {"234", true, "MassStorage", "Sonara cannot run while the phone is connected as USB storage."},
    };
    for (const Case& c : cases) {
        Qel::Host::DeviceProfile::Set("sim.mcc", c.mcc);
        Qel::Host::DeviceProfile::Set("sim.present", c.sim ? "true" : "false");
        Qel::Host::DeviceProfile::Set("settings.UsbMode", c.usb);
        Launch({}, [&](Sonara&, FormManager& forms) {
            EXPECT_EQ(forms.m_currentFormType, FORM_DUMMY) << c.mcc;
            EXPECT_EQ(forms.m_strTerminationMessage, String(c.message));
        });
    }
}

namespace {

// Notes the message boxes that open, without answering them (the message
// screen's box runs its own loop, where only timers reach the test).
class BoxWatcher : public Qel::Base::Runtime::ITimerEventListener {
public:
    BoxWatcher() {
        timer_.Construct(*this);
        timer_.Start(5);
    }
    ~BoxWatcher() override { timer_.Cancel(); }
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {
        using Qel::Ui::Controls::MessageBox;
        if (MessageBox* box = MessageBox::GetOpenBox()) {
            seen = box->GetText().ToUtf8();
            buttons = static_cast<int>(box->GetButtonResults().size());
        }
        timer_.Start(5);
    }
    std::string seen;
    int buttons = -1;

private:
    Qel::Base::Runtime::Timer timer_;
};

}  // namespace

// The message screen shows its text for its 3000 ms, then ends the application by itself.
TEST_F(SonaraAppTest, TheMessageScreenClosesTheApplication) {
    Qel::Host::DeviceProfile::Set("sim.mcc", "999");
    Launch({}, [&](Sonara& app, FormManager&) {
        BoxWatcher watcher;
        // Turns the loop until the application has ended it (or long after it should have).
        qeltest::RunLoopUntil([] { return false; }, std::chrono::milliseconds(15000));
        EXPECT_EQ(watcher.seen, "Sonara is not offered in this country.");
        EXPECT_EQ(watcher.buttons, 0);
        EXPECT_NE(app.SendUserEvent(kProbeEvent, nullptr), E_SUCCESS);   // ending: it takes no more events
    });
}

TEST_F(SonaraAppTest, LaterLaunchRequestsSwitchScreens) {
    AcceptDisclaimer();
    Launch({}, [&](Sonara& app, FormManager& forms) {
        auto request = [&](std::vector<std::string> words) {
            auto* args = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
            args->Construct(10);
            for (const std::string& w : words) args->Add(new String(w.c_str()));
            app.OnUserEventReceivedN(0xFFFF0001, args);
        };
        ASSERT_TRUE(WaitForm(FORM_FEATURED));
        request({"a", "b", "PurchasedList"});
        ASSERT_TRUE(WaitForm(FORM_SIGN_IN));
        EXPECT_TRUE(forms.m_bShowPurchasedList);
        DataManager::ms_this->SetSignedIn(true);
        request({"a", "b", "PurchasedList"});
        ASSERT_TRUE(WaitForm(FORM_PURCHASED_LIST));
        int history = forms.GetHistoryCount();
        request({"a", "b", "PurchasedList"});   // already shown: nothing
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        EXPECT_EQ(forms.GetHistoryCount(), history);
        // A basket at hand: the search screen asks the store for nothing else first.
        DataManager::ms_this->SetBasketID(String("b-held"));
        DataManager::ms_this->SetBasketReady(true);
        request({"a", "b", "search", "blues"});
        ASSERT_TRUE(WaitForm(FORM_SEARCH));
        EXPECT_EQ(DataManager::ms_this->GetSearchText(), String("blues"));
        MusicPlayer::ms_this->m_eType = E_PLAYER_TYPE_PREVIEW;
        request({"a", "b", "Player"});   // not while a preview plays
        qeltest::RunLoopFor(std::chrono::milliseconds(50));
        EXPECT_EQ(forms.m_currentFormType, FORM_SEARCH);
        MusicPlayer::ms_this->m_eType = E_PLAYER_TYPE_BASIC;
        request({"a", "b", "Player"});
        ASSERT_TRUE(WaitForm(FORM_PLAYER));
    });
}

TEST_F(SonaraAppTest, HeadsetSeekStepsGrowByThreePercent) {
    AcceptDisclaimer();
    qeltest::ManualClock clock;
    WriteFile("Media/Sounds/long.mp3", "sound");
    Qel::Content::MetadataFixture f;
    f.title = String("Long");
    f.durationMs = 200000;
    Qel::Content::MetadataFixtures::Set(String("/Media/Sounds/long.mp3"), f);
    Launch({}, [&](Sonara& app, FormManager&) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String("/Media/Sounds/long.mp3"), -1), 0);
        ASSERT_TRUE(p.PlayMyAlbum(0, 0));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_TRUE(app.m_bDeviceListenerAdded);
        p.Pause();
        p.SetPosition(10000);
        app.OnDeviceStateChanged(Qel::System::DEVICE_TYPE_BLUETOOTH_HEADSET, String("FastForward"));
        EXPECT_EQ(p.GetPosition(), 16000);
        app.OnDeviceStateChanged(Qel::System::DEVICE_TYPE_BLUETOOTH_HEADSET, String("FastForward"));   // no restart
        for (long expected : {28000L, 46000L, 70000L, 100000L, 136000L, 178000L}) {
            clock.Advance(std::chrono::milliseconds(500));
            EXPECT_EQ(p.GetPosition(), expected);
        }
        clock.Advance(std::chrono::milliseconds(500));   // 48,000 would pass the end
        EXPECT_EQ(p.GetPosition(), 199000);
        EXPECT_FALSE(app.m_bFastForwarding);
        p.SetPosition(5000);
        app.OnDeviceStateChanged(Qel::System::DEVICE_TYPE_BLUETOOTH_HEADSET, String("Rewind"));
        EXPECT_EQ(p.GetPosition(), 0);
        EXPECT_FALSE(app.m_bRewinding);
        app.OnDeviceStateChanged(Qel::System::DEVICE_TYPE_BLUETOOTH_HEADSET, String("Play"));
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PLAYING);
        app.OnDeviceStateChanged(Qel::System::DEVICE_TYPE_WIRED_HEADSET, String("Removed"));
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PAUSED);
    });
    Qel::Content::MetadataFixtures::Clear();
}

// A start with 40,000 tracks in the user play lists (some 13 MB, under the
// loader's limit) shows its first screen before it has read them, reads
// them a part a loop turn and indexes them all; All tracks then opens and
// the control channel keeps answering all along, while the lists are read
// and while the rows' prices come, each album's track list asked once. How
// fast the screen comes and the channel answers is the benchmarks' question
// (sonara_start_bench); the waits are wide for a sanitizer build on a loaded
// machine.
TEST_F(SonaraAppTest, ALargePlayListStartsWithoutAQuadraticWait) {
    AcceptDisclaimer();
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 40000");
    Emulator().Behave(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": 5000, )"
                      R"("first_track": 100000, "per_release": 10, "price": 0.79})");
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer* player = MusicPlayer::ms_this;
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(player->IsPlaylistLoaded()) << "the first screen came before the lists";
        // The control channel asked from another thread, as a driver asks it,
        // while the screen opens and its prices come in.
        std::atomic<bool> done{false};
        std::atomic<int> answers{0};
        std::atomic<bool> finished{false};
        std::thread driver([&] {
            qeltest::ChannelClient channel(Root() + "/control.sock");
            while (channel.Connected() && !done) {
                if (channel.Ask("app.state").rfind("ok", 0) != 0) break;
                ++answers;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            finished = true;
        });
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answers > 0; })) << "the control channel answers";
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return player->IsPlaylistLoaded(); }, std::chrono::milliseconds(60000)));
        EXPECT_EQ(player->GetMyAlbumCount(), 4);
        AllTracksMap& map = *player->GetAllTrackMap();
        EXPECT_EQ(map.GetCount() + map.GetSameCount(), 40000);
        forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
        const bool opened = WaitForm(FORM_ALL_TRACKS);
        IndexedMp3Info* first = map.GetAt(0, 0);
        MP3Info* top = first ? player->GetMyAlbumMP3Info(first->m_nMyAlbumIndex, first->m_nTrackIndex) : nullptr;
        const bool priced = opened && top &&
                            qeltest::RunLoopUntil([&] { return !top->m_strFormattedPrice.IsEmpty(); },
                                                  std::chrono::milliseconds(20000));
        // More albums' prices meanwhile.
        auto albums = [&] { return QueryValues("/1.2/release/tracks", "releaseid"); };
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return albums().size() > 1; })) << "one album's prices only";
        const int before = answers;
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return answers > before; })) << "the control channel still answers";
        done = true;
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return finished.load(); }));   // its last question answered
        driver.join();
        ASSERT_TRUE(opened);
        EXPECT_TRUE(priced) << "the first row's price";
        const std::vector<std::string> asked = albums();
        EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), asked.size())
            << "at most one catalogue call an album";
    });
}
