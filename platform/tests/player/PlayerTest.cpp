// The simulated player against real clips (lengths checked with ffprobe),
// the host clock, injected events and the first-frame capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../content/MediaClips.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/Player.h"
#include "Qel/Media/PlayerHost.h"
#include "qeltest/QelTest.h"

using namespace Qel::Media;
using Qel::Base::String;

namespace {

// Serves as both the player listener and the video listener, and puts the events of both into one
// list, so their order can be compared as well. Results are spelled out and error reasons stay
// numbers, as in "opened E_SUCCESS" and "error 1".
class Events : public IPlayerEventListener, public IPlayerVideoEventListener {
public:
    void OnPlayerOpened(result r) override { Add("opened " + std::string(GetErrorMessage(r))); }
    void OnPlayerEndOfClip() override { Add("end"); }
    void OnPlayerBuffering(int percent) override { Add("buffering " + std::to_string(percent)); }
    void OnPlayerErrorOccurred(PlayerErrorReason r) override { Add("error " + std::to_string(r)); }
    void OnPlayerInterrupted() override { Add("interrupted"); }
    void OnPlayerReleased() override { Add("released"); }
    void OnPlayerSeekCompleted(result r) override { Add("seeked " + std::string(GetErrorMessage(r))); }
    // The entry ends in " pixels" only if a buffer came along, in RGB565 and of the matching size.
    // At 2 bytes a pixel, 176x144 needs 50688 bytes. A failed capture therefore reads "frame 0x0
    // E_FAILURE" without the suffix.
    void OnVideoFrameDecoded(Player&, Qel::Graphics::BitmapPixelFormat format, const Qel::Graphics::Dimension& dim,
                             const byte* buffer, int size, result r) override {
        Add("frame " + std::to_string(dim.width) + "x" + std::to_string(dim.height) + " " + GetErrorMessage(r) +
            (buffer != nullptr && size == dim.width * dim.height * 2 && format == Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565
                 ? " pixels"
                 : ""));
    }
    bool Has(const std::string& event) const {
        for (const auto& e : seen) if (e == event) return true;
        return false;
    }
    std::vector<std::string> seen;

private:
    void Add(const std::string& e) { seen.push_back(e); }
};

}  // namespace

class PlayerTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        MediaClips::CopyInto(HostPath("Media/Videos/clips"));
        // The log of calls is static and would still hold those of earlier tests, while
        // InjectedEventsAndRecordedCalls compares it in full.
        PlayerHost::ClearCalls();
    }
    void TearDown() override {
        // Fixtures are static too. A length set for tone.wav by ShortClip() would otherwise stay
        // and upset the tests that compare the real clip with ffprobe.
        Qel::Content::MetadataFixtures::Clear();
        HostRootTest::TearDown();
    }
    static String Clip(const std::string& name) { return String(("/Media/Videos/clips/" + name).c_str()); }
    // A clip of a chosen length: the probe's answer for a real file.
    void ShortClip(const std::string& name, long ms) {
        Qel::Content::MetadataFixture fixture;
        fixture.durationMs = ms;
        ASSERT_EQ(E_SUCCESS, Qel::Content::MetadataFixtures::Set(Clip(name), fixture));
    }
};

// Opens each clip asynchronously with a fresh player and listener, then checks that synchronous
// opens report the same kinds of outcome through their return value alone.
TEST_F(PlayerTest, ClipTableOpensWithTheProbedLength) {
    // A file that is missing is refused by the call itself and sends no event. One that exists but
    // can't be played is accepted at first, and the failure comes with the event, as for
    // corrupt.mp3.
    struct Case {
        const char* name;
        result open;    // what OpenFile returns
        const char* event;   // what OnPlayerOpened says, "" for none
    } cases[] = {
        {"tagged.mp3", E_SUCCESS, "opened E_SUCCESS"}, {"clip.aac", E_SUCCESS, "opened E_SUCCESS"},
        {"voice.amr", E_SUCCESS, "opened E_SUCCESS"},  {"video.3gp", E_SUCCESS, "opened E_SUCCESS"},
        {"video.mp4", E_SUCCESS, "opened E_SUCCESS"},  {"tone.wav", E_SUCCESS, "opened E_SUCCESS"},
        {"tagged.m4a", E_SUCCESS, "opened E_SUCCESS"}, {"corrupt.mp3", E_SUCCESS, "opened E_UNSUPPORTED_FORMAT"},
        {"missing.mp3", E_FILE_NOT_FOUND, ""},
    };
    const auto& oracles = MediaClips::Oracles();
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Events events;
            Player player;
            ASSERT_EQ(E_SUCCESS, player.Construct(events));
            EXPECT_EQ(c.open, player.OpenFile(Clip(c.name), true));
            // Nothing was started, so there is no event to wait for and the player stays as it was
            // constructed.
            if (c.event[0] == '\0') {
                EXPECT_EQ(PLAYER_STATE_INITIALIZED, player.GetState());
                continue;
            }
            // The loop has not run since the call, so the opening can't have finished yet.
            EXPECT_EQ(PLAYER_STATE_OPENING, player.GetState());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !events.seen.empty(); }));
            EXPECT_EQ(std::vector<std::string>{c.event}, events.seen);
            // A failed open takes the player back to INITIALIZED: there is no clip to play and no
            // duration.
            if (std::string(c.event) != "opened E_SUCCESS") {
                EXPECT_EQ(PLAYER_STATE_INITIALIZED, player.GetState());
                EXPECT_EQ(E_INVALID_STATE, player.Play());
                EXPECT_EQ(0, player.GetDuration());
                continue;
            }
            EXPECT_EQ(PLAYER_STATE_OPENED, player.GetState());
            EXPECT_NEAR(oracles.at(c.name).ffprobeMs, player.GetDuration(), 160);
        }
        // Synchronous opens answer at once and send no event.
        Events events;
        Player player;
        ASSERT_EQ(E_SUCCESS, player.Construct(events));
        EXPECT_EQ(E_UNSUPPORTED_FORMAT, player.OpenFile(Clip("notes.txt")));
        // The same player opens a good clip after the failed one, so a failed open does not use it
        // up. The repeat after that is refused because a clip is already open.
        EXPECT_EQ(E_SUCCESS, player.OpenFile(Clip("voice.amr")));
        EXPECT_EQ(E_INVALID_STATE, player.OpenFile(Clip("voice.amr")));
        // Gives the loop a turn, so that an event still in the queue would show up before the list
        // is checked.
        qeltest::RunLoopFor(std::chrono::milliseconds(0));
        EXPECT_TRUE(events.seen.empty());
    }));
}

TEST_F(PlayerTest, PositionAndEndOfClipOnTheManualClock) {
    qeltest::ManualClock clock;
    const long length = MediaClips::Oracles().at("tone.wav").ffprobeMs;
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        Events events;
        Player player;
        ASSERT_EQ(E_SUCCESS, player.Construct(events));
        ASSERT_EQ(E_SUCCESS, player.OpenFile(Clip("tone.wav")));
        EXPECT_NEAR(length, player.GetDuration(), 40);
        // The steps below hit the end to the millisecond, so they use the player's own duration;
        // ffprobe's may differ from it by up to 40 ms.
        const long duration = player.GetDuration();
        EXPECT_EQ(E_INVALID_STATE, player.Pause());
        EXPECT_EQ(E_SUCCESS, player.Play());
        clock.Advance(std::chrono::milliseconds(400));
        EXPECT_EQ(400, player.GetPosition());
        EXPECT_EQ(E_SUCCESS, player.Pause());
        // Time that passes while paused must not move the position.
        clock.Advance(std::chrono::milliseconds(5000));
        EXPECT_EQ(400, player.GetPosition());
        // Positions beyond either end of the clip are refused, and the position stays usable for
        // the valid seek that follows.
        EXPECT_EQ(E_OUT_OF_RANGE, player.SeekTo(duration + 1));
        EXPECT_EQ(E_OUT_OF_RANGE, player.SeekTo(-1));
        EXPECT_EQ(E_SUCCESS, player.SeekTo(duration - 300));
        // The new position holds as soon as SeekTo() returns; the event comes later through the
        // loop.
        EXPECT_EQ(duration - 300, player.GetPosition());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("seeked E_SUCCESS"); }));
        EXPECT_EQ(E_SUCCESS, player.Play());
        // From 300 ms before the end, 299 ms lead to duration - 1 without an end event, and one
        // more millisecond brings it. The event is there when Advance() returns.
        clock.Advance(std::chrono::milliseconds(299));
        EXPECT_FALSE(events.Has("end"));
        EXPECT_EQ(duration - 1, player.GetPosition());
        clock.Advance(std::chrono::milliseconds(1));
        EXPECT_TRUE(events.Has("end"));
        EXPECT_EQ(PLAYER_STATE_ENDOFCLIP, player.GetState());
        EXPECT_EQ(duration, player.GetPosition());
        // Playing again after the end starts from the beginning.
        EXPECT_EQ(E_SUCCESS, player.Play());
        EXPECT_EQ(0, player.GetPosition());
        clock.Advance(std::chrono::milliseconds(100));
        EXPECT_EQ(E_SUCCESS, player.Stop());
        EXPECT_EQ(0, player.GetPosition());
        // Lets a whole clip length pass after Stop(). If the second playback still had its end
        // pending, it would fire now and the count would be 2.
        clock.Advance(std::chrono::milliseconds(duration));
        EXPECT_EQ(1, std::count(events.seen.begin(), events.seen.end(), "end"));
        EXPECT_EQ(E_SUCCESS, player.Close());
        EXPECT_EQ(0, player.GetDuration());
        // The volume stops at 100, and it can be set while no clip is open.
        EXPECT_EQ(E_OUT_OF_RANGE, player.SetVolume(101));
        EXPECT_EQ(E_SUCCESS, player.SetVolume(100));
    }));
}

TEST_F(PlayerTest, LoopingClipStartsAgainWithoutEnding) {
    qeltest::ManualClock clock;
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        Events events;
        Player player;
        ASSERT_EQ(E_SUCCESS, player.Construct(events));
        ASSERT_EQ(E_SUCCESS, player.OpenFile(Clip("voice.amr")));
        const long duration = player.GetDuration();
        player.SetLooping(true);
        ASSERT_EQ(E_SUCCESS, player.Play());
        // One jump over two full rounds plus 250 ms must leave the position at 250, so the clip
        // has to wrap more than once within a single step.
        clock.Advance(std::chrono::milliseconds(2 * duration + 250));
        EXPECT_EQ(250, player.GetPosition());
        EXPECT_EQ(PLAYER_STATE_PLAYING, player.GetState());
        EXPECT_FALSE(events.Has("end"));
        // Looping can be switched off during playback: the current round then plays out its
        // remaining duration - 250 ms and ends normally.
        player.SetLooping(false);
        clock.Advance(std::chrono::milliseconds(duration - 250));
        EXPECT_TRUE(events.Has("end"));
    }));
}

TEST_F(PlayerTest, InjectedEventsAndRecordedCalls) {
    // This test runs without a manual clock, so the clip is given a length of a minute to keep it
    // from ending while the events are injected.
    ShortClip("tone.wav", 60000);
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        Events events;
        Player player;
        ASSERT_EQ(E_SUCCESS, player.Construct(events));
        ASSERT_EQ(E_SUCCESS, player.OpenFile(Clip("tone.wav"), true));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("opened E_SUCCESS"); }));
        ASSERT_EQ(E_SUCCESS, player.Play());
        EXPECT_EQ("ok 1", Qel::Host::ControlChannel::Dispatch("media player buffering 40"));
        EXPECT_EQ("ok 1", Qel::Host::ControlChannel::Dispatch("media player interrupt"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("interrupted"); }));
        // The interruption has paused the player by the time its event is seen.
        EXPECT_EQ(PLAYER_STATE_PAUSED, player.GetState());
        EXPECT_EQ(1, PlayerHost::InjectRelease());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("released"); }));
        EXPECT_EQ("ok 1", Qel::Host::ControlChannel::Dispatch("media player error 1"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("error 1"); }));
        EXPECT_EQ(PLAYER_STATE_ERROR, player.GetState());
        // After an error Play() is refused, and Close() still works.
        EXPECT_EQ(E_INVALID_STATE, player.Play());
        EXPECT_EQ(E_SUCCESS, player.Close());
        EXPECT_EQ((std::vector<std::string>{"opened E_SUCCESS", "buffering 40", "interrupted", "released", "error 1"}),
                  events.seen);
        // The test never calls Pause() itself, so that entry comes from the interruption. The
        // asynchronous open is marked as such in the log.
        std::vector<std::string> calls = PlayerHost::GetCalls();
        EXPECT_EQ((std::vector<std::string>{"Construct", "OpenFile /Media/Videos/clips/tone.wav async", "Play", "Pause",
                                            "Play", "Close"}),
                  calls);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // answer begins with "error usage" and leaves the rest of its text open.
        EXPECT_EQ(0u, Qel::Host::ControlChannel::Dispatch("media player error 9").rfind("error usage", 0));
    }));
}

// Captures a frame from three clips, two with a picture beside them and one without, then tries it
// on a player that has no video listener.
TEST_F(PlayerTest, CapturedFrameComesFromThePictureBesideTheClip) {
    // Writes a blank picture of the given size under the clip's full name plus ".frame.png", so
    // video.3gp gets video.3gp.frame.png. The captured size can then be traced to the picture.
    auto writeFrame = [&](const std::string& clip, int w, int h) {
        Qel::Graphics::Bitmap bitmap;
        ASSERT_EQ(E_SUCCESS, bitmap.Construct(Qel::Graphics::Rectangle(0, 0, w, h)));
        Image image;
        image.Construct();
        ASSERT_EQ(E_SUCCESS, image.EncodeToFile(bitmap, IMG_FORMAT_PNG, Clip(clip + ".frame.png"), true));
    };
    writeFrame("video.3gp", 176, 144);
    writeFrame("video.mp4", 175, 144);
    struct Case {
        const char* clip;
        const char* frame;
    } cases[] = {
        {"video.3gp", "frame 176x144 E_SUCCESS pixels"},   // at the small-frame threshold
        {"video.mp4", "frame 175x144 E_SUCCESS pixels"},   // just below it
        {"clip.aac", "frame 0x0 E_FAILURE"},               // no picture beside the clip
    };
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.clip);
            Events events;
            Player player;
            // The second argument registers the video listener, which CaptureVideo() needs.
            ASSERT_EQ(E_SUCCESS, player.Construct(events, &events));
            EXPECT_EQ(E_INVALID_STATE, player.CaptureVideo());
            // A synchronous open sends no event, so the frame is the first and only entry in the
            // list.
            ASSERT_EQ(E_SUCCESS, player.OpenFile(Clip(c.clip)));
            // Succeeds even for the clip without a picture; that failure is reported by the frame
            // event.
            ASSERT_EQ(E_SUCCESS, player.CaptureVideo());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !events.seen.empty(); }));
            EXPECT_EQ(std::vector<std::string>{c.frame}, events.seen);
        }
        Events events;
        Player audioOnly;
        // Built without a video listener, so the capture is refused with E_INVALID_OPERATION
        // although the clip is open and has a picture. A player with no open clip gives
        // E_INVALID_STATE instead.
        ASSERT_EQ(E_SUCCESS, audioOnly.Construct(events));
        ASSERT_EQ(E_SUCCESS, audioOnly.OpenFile(Clip("video.3gp")));
        EXPECT_EQ(E_INVALID_OPERATION, audioOnly.CaptureVideo());
    }));
}
