// The voice recorder on the test clock: refused during a call, a busy
// recorder, battery levels with and without charging, MP3 when offered and
// the recorder's own format otherwise, the counter's rounding and its stop
// at 120 seconds, Stop pressed twice, the recording added to the room (read
// back by ffprobe), the cancel question, and names that never replace an
// earlier recording. A PNG dump of the recorder as a test artifact.
#include <string>
#include <vector>

#include "MediaFormFixture.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Media/AudioRecorder.h"
#include "Qel/Ui/UiDriver.h"
#include "RecordAudio.h"

using Qel::Base::String;
using namespace Qel::Media;

namespace {

class RecordAudioTest : public parlotest::MediaFormTest {
protected:
    void TearDown() override {
        for (const char* key : {"call.status", "battery.level", "battery.charging"})
            Qel::Host::DeviceProfile::Set(key, key[0] == 'c' ? "idle" : key[8] == 'l' ? "80" : "false");
        AudioRecorderHost::SetDeviceBusy(false);
        AudioRecorderHost::ResetSupportedFormats();
        MediaFormTest::TearDown();
    }
    // Pushes a recorder for the room and waits for it.
    RecordAudio* OpenRecorder(parlotest::RecordingForm& room) {
        auto* recorder = new RecordAudio(&room);
        recorder->SetName(String("Recorder"));
        recorder->Push();
        EXPECT_TRUE(Reach("Recorder"));
        return recorder;
    }
    void Press(RecordAudio& recorder, int actionId) { recorder.OnActionPerformed(recorder, actionId); }
    double Seconds(const std::string& virtualPath) {
        return std::stod("0" + qeltest::RunShell("ffprobe -v error -show_entries format=duration -of csv=p=0 '" +
                                                  HostPath(virtualPath.substr(1)) + "'"));
    }
};

TEST_F(RecordAudioTest, NamesRoundingAndCollisions) {
    Qel::Base::DateTime t;
    t.SetValue(2026, 3, 7, 14, 5, 9);
    struct Case {
        unsigned int container;
        const char* name;
    } cases[] = {{MEDIA_CONTAINER_MP3, "2026379" "5.mp3"}, {MEDIA_CONTAINER_AMR, "20263795.amr"},
                 {MEDIA_CONTAINER_WAV, "20263795.wav"},    {MEDIA_CONTAINER_MP4, "20263795.mp4"},
                 {MEDIA_CONTAINER_AAC, "20263795.aac"},    {MEDIA_CONTAINER_3GP, "20263795.3gp"},
                 {0x12345678, ""}};
    for (const Case& c : cases) EXPECT_EQ(RecordAudio::GetSaveFileName(t, c.container).ToUtf8(), c.name);
    // 14:05:09 and 15:05:09 of the same day name alike: the second gets "_1".
    qeltest::RunShell("mkdir -p '" + HostPath("Media/Sounds/Recorded files") + "' && cd '" +
                      HostPath("Media/Sounds/Recorded files") + "' && touch 20263795.mp3 20263795_1.mp3 20263795.amr");
    t.SetValue(2026, 3, 7, 15, 5, 9);
    EXPECT_EQ(RecordAudio::GetSaveFileName(t, MEDIA_CONTAINER_MP3).ToUtf8(), "20263795_2.mp3");
    EXPECT_EQ(RecordAudio::GetSaveFileName(t, MEDIA_CONTAINER_AMR).ToUtf8(), "20263795_1.amr");
    t.SetValue(2026, 12, 28, 0, 59, 30);
    EXPECT_EQ(RecordAudio::GetSaveFileName(t, MEDIA_CONTAINER_MP3).ToUtf8(), "2026122830" "59.mp3");
    const std::pair<long, int> rounding[] = {{0, 0}, {499, 0}, {500, 1}, {1499, 1}, {1500, 2}, {119600, 120}};
    for (const auto& [ms, seconds] : rounding) EXPECT_EQ(RecordAudio::SecondsOf(ms), seconds) << ms;
}

TEST_F(RecordAudioTest, ACallABusyRecorderAndALowBatteryKeepTheFormReady) {
    OnRoom([&](parlotest::RecordingForm& room) {
        parlotest::BoxWatcher watcher;
        Qel::Host::DeviceProfile::Set("call.status", "communicating");
        auto* refused = new RecordAudio(&room);
        refused->Push();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return watcher.boxes.size() == 1; }));
        EXPECT_EQ(watcher.boxes[0], "|You cannot record during a call|2000");
        EXPECT_EQ(Current(), "Room");
        Qel::Host::DeviceProfile::Set("call.status", "idle");

        RecordAudio* recorder = OpenRecorder(room);
        AudioRecorderHost::SetDeviceBusy(true);
        Press(*recorder, RecordAudio::ACTION_RECORD);
        ASSERT_EQ(watcher.boxes.size(), 2u);
        EXPECT_EQ(watcher.boxes[1], "|Sound recorder in use by another application|2000");
        EXPECT_FALSE(recorder->IsRecording());
        EXPECT_FALSE(Exists(recorder->GetPath().ToUtf8().substr(1)));   // the file made for it is gone
        AudioRecorderHost::SetDeviceBusy(false);

        struct Case {
            const char* level;
            const char* charging;
            bool blocked;
        } cases[] = {{"4", "false", true}, {"10", "false", true}, {"10", "true", false}, {"20", "false", false}};
        for (const Case& c : cases) {
            Qel::Host::DeviceProfile::Set("battery.level", c.level);
            Qel::Host::DeviceProfile::Set("battery.charging", c.charging);
            size_t before = watcher.boxes.size();
            Press(*recorder, RecordAudio::ACTION_RECORD);
            EXPECT_EQ(recorder->IsRecording(), !c.blocked) << c.level << c.charging;
            if (c.blocked) EXPECT_EQ(watcher.boxes.back(), "Warning|The battery is too low|2000") << c.level;
            EXPECT_EQ(watcher.boxes.size(), before + (c.blocked ? 1 : 0)) << c.level;
            if (recorder->IsRecording()) break;
        }
        Press(*recorder, RecordAudio::ACTION_STOP);
    });
}

TEST_F(RecordAudioTest, RecordingsStopAtTheLimitAndReachTheRoom) {
    OnRoom([&](parlotest::RecordingForm& room) {
        qeltest::ManualClock clock;
        Qel::Ui::UiDriver driver;
        // MP3 offered: the recording is MP3; it ends itself at 120 seconds.
        RecordAudio* recorder = OpenRecorder(room);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);   // Record
        ASSERT_TRUE(recorder->IsRecording());
        EXPECT_NE(recorder->GetFileName().ToUtf8().find(".mp3"), std::string::npos);
        EXPECT_EQ(recorder->GetPath().ToUtf8().rfind("/Media/Sounds/Recorded files/", 0), 0u);
        clock.Advance(std::chrono::milliseconds(1400));
        EXPECT_EQ(recorder->GetElapsedSeconds(), 1);
        clock.Advance(std::chrono::milliseconds(200));
        EXPECT_EQ(recorder->GetElapsedSeconds(), 2);
        clock.Advance(std::chrono::seconds(5));
        EXPECT_GE(recorder->GetSizeKb(), 1);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-voice-recorder.png"), E_SUCCESS);
        // The counter, the size and the file's name all show.
        qeltest::ExpectScreenReadable(driver, "the recorder while recording");
        clock.Advance(std::chrono::seconds(120));
        EXPECT_FALSE(recorder->IsRecording());
        EXPECT_EQ(recorder->GetElapsedSeconds(), 120);
        EXPECT_EQ(recorder->GetRegistrations(), 1);
        std::string first = recorder->GetPath().ToUtf8();
        EXPECT_NEAR(Seconds(first), 120.0, 0.1);
        Press(*recorder, RecordAudio::ACTION_ADD);
        ASSERT_TRUE(Reach("Room"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !room.events.empty(); }));
        EXPECT_EQ(room.events[0], "4593 1 " + first + " 3");

        // AMR only: the recorder's own format; Stop twice counts once.
        AudioRecorderHost::SetSupportedFormats({CODEC_AMR_NB}, {MEDIA_CONTAINER_AMR});
        recorder = OpenRecorder(room);
        Press(*recorder, RecordAudio::ACTION_RECORD);
        EXPECT_NE(recorder->GetFileName().ToUtf8().find(".amr"), std::string::npos);
        EXPECT_NE(recorder->GetPath().ToUtf8(), first);   // the same minute and second: a new name
        clock.Advance(std::chrono::milliseconds(3000));
        Press(*recorder, RecordAudio::ACTION_STOP);
        Press(*recorder, RecordAudio::ACTION_STOP);
        clock.Advance(std::chrono::milliseconds(100));
        EXPECT_FALSE(recorder->IsRecording());
        EXPECT_EQ(recorder->GetRegistrations(), 1);
        EXPECT_EQ(recorder->GetRecorder()->GetState(), RECORDER_STATE_CLOSED);
        EXPECT_NEAR(Seconds(recorder->GetPath().ToUtf8()), 3.0, 0.3);   // AMR's length as ffprobe estimates it
        EXPECT_TRUE(Exists(first.substr(1)));
        // Back asks; No stays, Yes deletes the recording and leaves.
        std::string second = recorder->GetPath().ToUtf8();
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        ASSERT_NE(recorder->GetDialogPopup(), nullptr);
        Press(*recorder, MsgDialog::ACTION_NO);
        EXPECT_EQ(recorder->GetDialogPopup(), nullptr);
        EXPECT_EQ(Current(), "Recorder");
        ASSERT_EQ(driver.PressBack(), E_SUCCESS);
        Press(*recorder, MsgDialog::ACTION_YES);
        ASSERT_TRUE(Reach("Room"));
        EXPECT_FALSE(Exists(second.substr(1)));
        EXPECT_EQ(room.events.size(), 1u);
    });
}

}  // namespace
