// The recorder's states, its files (read back with ffprobe), its limits and
// the device held by another application.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Collection/IListT.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Media/AudioRecorder.h"
#include "qeltest/FullDisk.h"
#include "qeltest/QelTest.h"

using namespace Qel::Media;
using Qel::Base::String;

namespace {

// Writes the callbacks down as text in the order they arrive, so a test can compare the whole
// history or look for one entry. Results are spelled by GetErrorMessage, as in "paused E_SUCCESS",
// while end conditions and error reasons appear as the bare enum number, as in "end 1" or "error
// 3".
class Events : public IAudioRecorderEventListener {
public:
    void OnAudioRecorderStopped(result r) override { seen.push_back("stopped " + std::string(GetErrorMessage(r))); }
    void OnAudioRecorderCanceled(result r) override { seen.push_back("canceled " + std::string(GetErrorMessage(r))); }
    void OnAudioRecorderPaused(result r) override { seen.push_back("paused " + std::string(GetErrorMessage(r))); }
    void OnAudioRecorderStarted(result r) override { seen.push_back("started " + std::string(GetErrorMessage(r))); }
    void OnAudioRecorderEndReached(RecordingEndCondition c) override { seen.push_back("end " + std::to_string(c)); }
    void OnAudioRecorderClosed(result r) override { seen.push_back("closed " + std::string(GetErrorMessage(r))); }
    void OnAudioRecorderErrorOccurred(RecorderErrorReason r) override { seen.push_back("error " + std::to_string(r)); }
    // Matches a whole entry anywhere in the history. Nothing is taken out of the list, so after a
    // second Record() this is already true for "started E_SUCCESS"; waits at that point have to go
    // by GetState() or by the last entry instead.
    bool Has(const std::string& e) const {
        for (const auto& s : seen) if (s == e) return true;
        return false;
    }
    std::vector<std::string> seen;
};

// Returns ffprobe's bare values, without keys or section lines, for the entries asked for. The
// packet count is needed for nb_read_packets, and error text is dropped so that it can't mix with
// the value. The path goes to the shell in single quotes, so it must not contain one.
std::string Probe(const std::string& path, const char* entries) {
    return qeltest::RunShell(std::string("ffprobe -v error -count_packets -show_entries ") + entries +
                             " -of default=noprint_wrappers=1:nokey=1 '" + path + "' 2>/dev/null");
}

// Turns ffprobe's seconds into milliseconds, rounded to the nearest: "2.160000" becomes 2160. A
// file without a known length gives -1, which fails the callers' comparisons with a readable
// number, where std::stod would throw on the empty text.
long ProbedMs(const std::string& path) {
    std::string text = Probe(path, "format=duration");
    return text.empty() || text == "N/A" ? -1 : static_cast<long>(std::stod(text) * 1000 + 0.5);
}

}  // namespace

class AudioRecorderTest : public qeltest::HostRootTest {
protected:
    // A WAV file of whole frames whose header counts them, at least 100 ms long.
    void ExpectWholeFrames(const std::string& relative) {
        std::string bytes = ReadFile(relative);
        // The checks below index up to byte 43, so a file shorter than the 44 header bytes has to
        // stop here. The ASSERT leaves this helper only; the calling test goes on.
        ASSERT_GE(bytes.size(), 44u);
        // A frame is 2 bytes here, so an odd count of sample bytes means one was cut in half. A
        // file broken off at 10001 bytes would hold 9957 of them and fail.
        EXPECT_EQ(0u, (bytes.size() - 44) % 2);
        // Reads a little-endian 32-bit number. Each byte passes through unsigned char first,
        // because a plain char may be signed: 0x80 would then widen to 0xFFFFFF80 and spoil the
        // bytes it is combined with.
        auto le32 = [&](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
        };
        // The RIFF size at offset 4 counts what follows it, which is the file less 8 bytes; the
        // data size at offset 40 counts the samples, the file less its 44 header bytes. Both must
        // agree with the real length, so a header that was not brought up to date shows here.
        EXPECT_EQ(bytes.size() - 8, le32(4));
        EXPECT_EQ(bytes.size() - 44, le32(40));
        EXPECT_GE(ProbedMs(HostPath(relative)), 100);
    }

    void TearDown() override {
        // The busy device and the format lists are set through static calls and belong to no
        // single recorder, so they would carry over into the next test. TearDown also runs after a
        // failed ASSERT, when the test body never reached its own clean-up.
        AudioRecorderHost::SetDeviceBusy(false);
        AudioRecorderHost::ResetSupportedFormats();
        HostRootTest::TearDown();
    }
};

// Drives one recorder through a list of calls and checks the result and the state after each, so a
// refused call is also shown to leave the state as it was.
TEST_F(AudioRecorderTest, StateTable) {
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        Events events;
        AudioRecorder recorder;
        ASSERT_EQ(E_SUCCESS, recorder.Construct(events));
        // The rows form one sequence, each starting from the state the row before it left. Record
        // and Pause go through STARTING and PAUSING until their event is delivered, whereas Stop
        // and Close show their final state at once and the event follows. The last "create" names
        // the file the first one made, with false as its second argument, and so meets
        // E_FILE_ALREADY_EXIST.
        struct Step {
            const char* call;
            result expected;
            RecorderState after;
        } steps[] = {
            {"record", E_INVALID_STATE, RECORDER_STATE_INITIALIZED},
            {"stop", E_INVALID_STATE, RECORDER_STATE_INITIALIZED},
            {"close", E_INVALID_STATE, RECORDER_STATE_INITIALIZED},
            {"create", E_SUCCESS, RECORDER_STATE_OPENED},
            {"create", E_INVALID_STATE, RECORDER_STATE_OPENED},
            {"format", E_INVALID_STATE, RECORDER_STATE_OPENED},
            {"pause", E_INVALID_STATE, RECORDER_STATE_OPENED},
            {"record", E_SUCCESS, RECORDER_STATE_STARTING},
            {"wait started", E_SUCCESS, RECORDER_STATE_RECORDING},
            {"close", E_INVALID_STATE, RECORDER_STATE_RECORDING},
            {"pause", E_SUCCESS, RECORDER_STATE_PAUSING},
            {"wait paused", E_SUCCESS, RECORDER_STATE_PAUSED},
            {"record", E_SUCCESS, RECORDER_STATE_STARTING},
            {"wait started", E_SUCCESS, RECORDER_STATE_RECORDING},
            {"stop", E_SUCCESS, RECORDER_STATE_STOPPED},
            {"stop", E_INVALID_STATE, RECORDER_STATE_STOPPED},
            {"wait stopped", E_SUCCESS, RECORDER_STATE_STOPPED},
            {"close", E_SUCCESS, RECORDER_STATE_CLOSED},
            {"wait closed", E_SUCCESS, RECORDER_STATE_CLOSED},
            {"create", E_FILE_ALREADY_EXIST, RECORDER_STATE_CLOSED},
            {"format", E_SUCCESS, RECORDER_STATE_CLOSED},
        };
        for (const Step& s : steps) {
            std::string call = s.call;
            SCOPED_TRACE(call);
            result r = E_SUCCESS;
            if (call == "record") r = recorder.Record();
            else if (call == "stop") r = recorder.Stop();
            else if (call == "pause") r = recorder.Pause();
            else if (call == "close") r = recorder.Close();
            else if (call == "format") r = recorder.SetFormat(CODEC_LPCM, MEDIA_CONTAINER_WAV);
            else if (call == "create") r = recorder.CreateAudioFile(String("/Media/Sounds/Recorded files/a.amr"), false);
            else {
                // Dropping the 5 characters of "wait " turns "wait started" into "started
                // E_SUCCESS". On these rows r keeps its initial E_SUCCESS, which is why the table
                // expects that value.
                std::string event = call.substr(5) + " E_SUCCESS";
                // Looks at the last entry rather than anywhere in the list, since "started
                // E_SUCCESS" occurs twice: the second wait must not be met by the first event.
                ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !events.seen.empty() && events.seen.back() == event; }));
            }
            EXPECT_EQ(s.expected, r);
            EXPECT_EQ(s.after, recorder.GetState());
        }
        // Comparing the full history also shows that the refused calls and the file creation sent
        // no events.
        EXPECT_EQ((std::vector<std::string>{"started E_SUCCESS", "paused E_SUCCESS", "started E_SUCCESS",
                                            "stopped E_SUCCESS", "closed E_SUCCESS"}),
                  events.seen);
        // The recorder is CLOSED here, a state in which the "format" row succeeded, so these
        // refusals are about the pairing. MP3 itself is in the codec list below, yet is not
        // accepted inside a WAV container.
        EXPECT_EQ(E_UNSUPPORTED_FORMAT, recorder.SetFormat(CODEC_MP3, MEDIA_CONTAINER_WAV));
        EXPECT_EQ(E_UNSUPPORTED_FORMAT, recorder.SetFormat(CODEC_AAC, MEDIA_CONTAINER_AAC));
        std::unique_ptr<Qel::Base::Collection::IListT<CodecType>> codecs(recorder.GetSupportedCodecListN());
        EXPECT_TRUE(codecs->Contains(CODEC_MP3));
        // The narrowed lists apply to the recorder that already exists: MP3 in an MP3 container is
        // now refused, and the container list shrinks to one entry.
        AudioRecorderHost::SetSupportedFormats({CODEC_AMR_NB}, {MEDIA_CONTAINER_AMR});
        EXPECT_EQ(E_UNSUPPORTED_FORMAT, recorder.SetFormat(CODEC_MP3, MEDIA_CONTAINER_MP3));
        std::unique_ptr<Qel::Base::Collection::IListT<MediaContainerType>> containers(
            recorder.GetSupportedContainerListN());
        EXPECT_EQ(1, containers->GetCount());
    }));
}

// Records 1440 ms and 720 ms around a pause and expects 2160 ms from the recorder, from ffprobe
// and, for AMR, from the packet count. That total is a whole number of frames for each format, 60
// of 36 ms or 108 of 20 ms, so no partial frame blurs the comparison.
TEST_F(AudioRecorderTest, FilesHoldTheRecordedLength) {
    struct Case {
        CodecType codec;
        MediaContainerType container;
        const char* name;
        // Length of one coded frame, used for the tolerance only: half a frame plus 2 ms, and 10
        // ms more for AMR. That allows 20 ms for MP3, 22 ms for AMR and 2 ms for WAV.
        long frameMs;
    } cases[] = {
        {CODEC_MP3, MEDIA_CONTAINER_MP3, "r.mp3", 36},
        {CODEC_AMR_NB, MEDIA_CONTAINER_AMR, "r.amr", 20},
        {CODEC_LPCM, MEDIA_CONTAINER_WAV, "r.wav", 1},
    };
    qeltest::ManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long recorded = 0;
        EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
            Events events;
            AudioRecorder recorder;
            ASSERT_EQ(E_SUCCESS, recorder.Construct(events));
            ASSERT_EQ(E_SUCCESS, recorder.SetFormat(c.codec, c.container));
            ASSERT_EQ(E_SUCCESS, recorder.CreateAudioFile(String((std::string("/Media/Sounds/") + c.name).c_str()), true));
            ASSERT_EQ(E_SUCCESS, recorder.Record());
            // The state is still STARTING until this event is delivered, so the clock is moved
            // only afterwards.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("started E_SUCCESS"); }));
            clock.Advance(std::chrono::milliseconds(1440));
            // Counting stops with the Pause() call and not with its event: the 3000 ms go by
            // before the paused event is waited for, and the total still comes to 2160.
            ASSERT_EQ(E_SUCCESS, recorder.Pause());
            clock.Advance(std::chrono::milliseconds(3000));   // paused time does not count
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("paused E_SUCCESS"); }));
            ASSERT_EQ(E_SUCCESS, recorder.Record());
            // Waits on the state, because "started E_SUCCESS" is already in the list from the
            // first Record().
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.GetState() == RECORDER_STATE_RECORDING; }));
            clock.Advance(std::chrono::milliseconds(720));
            ASSERT_EQ(E_SUCCESS, recorder.Stop());
            // Read right after Stop(), before its event, and kept outside the lambda for the
            // comparison with the finished file.
            recorded = recorder.GetRecordingTime();
            EXPECT_EQ(2160, recorded);
            EXPECT_GT(recorder.GetRecordingSize(), 0);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("stopped E_SUCCESS"); }));
        }));
        std::string file = HostPath(std::string("Media/Sounds/") + c.name);
        // ffprobe reckons the AMR length from the bit rate, header included.
        EXPECT_NEAR(recorded, ProbedMs(file), c.frameMs / 2 + 2 + (c.container == MEDIA_CONTAINER_AMR ? 10 : 0));
        if (c.container == MEDIA_CONTAINER_AMR) {
            // Counting packets avoids the bit rate estimate. At 20 ms a packet, 2160 ms needs 108
            // of them; 107 would give 2140, which is outside the tolerance of 10, so a single lost
            // or extra frame fails.
            long packets = std::stol(Probe(file, "stream=nb_read_packets"));
            EXPECT_NEAR(recorded, packets * 20, 10);
        }
    }
}

// Uses one recorder for two files, the first ended by the time limit and the second by the size
// limit, without a call to Stop().
TEST_F(AudioRecorderTest, LimitsEndTheRecording) {
    qeltest::ManualClock clock;
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        Events events;
        AudioRecorder recorder;
        ASSERT_EQ(E_SUCCESS, recorder.Construct(events));
        ASSERT_EQ(E_SUCCESS, recorder.SetFormat(CODEC_LPCM, MEDIA_CONTAINER_WAV));
        ASSERT_EQ(E_SUCCESS, recorder.SetQuality(RECORDING_QUALITY_LOW));
        ASSERT_EQ(E_SUCCESS, recorder.CreateAudioFile(String("/Media/Sounds/time.wav"), false));
        recorder.SetMaxRecordingTime(200);
        ASSERT_EQ(E_SUCCESS, recorder.Record());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("started E_SUCCESS"); }));
        // One millisecond short of the limit nothing may happen. The next step goes on to 499 ms
        // in one jump, yet the recording time must read exactly 200: the excess is cut off, not
        // recorded. The event is already there when Advance() returns, so no loop wait is needed.
        clock.Advance(std::chrono::milliseconds(199));
        EXPECT_FALSE(events.Has("end 1"));
        clock.Advance(std::chrono::milliseconds(300));
        EXPECT_TRUE(events.Has("end 1"));
        EXPECT_EQ(RECORDER_STATE_ENDOFFILE, recorder.GetState());
        EXPECT_EQ(200, recorder.GetRecordingTime());
        // A recording that ended at its limit can be closed directly, and the recorder then takes
        // a new file with the format it was given before.
        EXPECT_EQ(E_SUCCESS, recorder.Close());

        ASSERT_EQ(E_SUCCESS, recorder.CreateAudioFile(String("/Media/Sounds/size.wav"), false));
        // Zero lifts the 200 ms limit of the first recording, leaving the size limit to end this
        // one.
        recorder.SetMaxRecordingTime(0);
        // The limit counts units of 1024 bytes, so 2 allows 2048. The two bounds below check that
        // the recording stays within it and still comes close to filling it.
        recorder.SetMaxRecordingSize(2);
        ASSERT_EQ(E_SUCCESS, recorder.Record());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.GetState() == RECORDER_STATE_RECORDING; }));
        clock.Advance(std::chrono::milliseconds(1000));
        EXPECT_TRUE(events.Has("end 0"));
        EXPECT_LE(recorder.GetRecordingSize(), 2048);
        EXPECT_GT(recorder.GetRecordingSize(), 2000);
    }));
    EXPECT_NEAR(200, ProbedMs(HostPath("Media/Sounds/time.wav")), 1);
    // The limit holds for the whole file, header included, and not just for the samples.
    EXPECT_LE(std::stol(Probe(HostPath("Media/Sounds/size.wav"), "format=size")), 2048);
}

TEST_F(AudioRecorderTest, BusyDeviceAndInjectedErrors) {
    qeltest::ManualClock clock;
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        Events events;
        AudioRecorder recorder;
        ASSERT_EQ(E_SUCCESS, recorder.Construct(events));
        ASSERT_EQ(E_SUCCESS, recorder.SetFormat(CODEC_MP3, MEDIA_CONTAINER_MP3));
        ASSERT_EQ(E_SUCCESS, recorder.CreateAudioFile(String("/Media/Sounds/busy.mp3"), false));
        EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("media recorder busy on"));
        EXPECT_EQ(E_DEVICE_BUSY, recorder.Record());
        EXPECT_EQ(std::string("E_DEVICE_BUSY"), GetErrorMessage(E_DEVICE_BUSY));
        // A refused Record() leaves the file open, so the same recorder can simply try again once
        // the device is free.
        EXPECT_EQ(RECORDER_STATE_OPENED, recorder.GetState());
        EXPECT_EQ("ok", Qel::Host::ControlChannel::Dispatch("media recorder busy off"));
        ASSERT_EQ(E_SUCCESS, recorder.Record());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.GetState() == RECORDER_STATE_RECORDING; }));
        clock.Advance(std::chrono::milliseconds(500));
        EXPECT_EQ("ok 1", Qel::Host::ControlChannel::Dispatch("media recorder error"));
        // The injected error reaches the listener through the main loop, so the state and the
        // history are checked only after it has arrived.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return events.Has("error 3"); }));
        EXPECT_EQ(RECORDER_STATE_ERROR, recorder.GetState());
        EXPECT_FALSE(events.Has("stopped E_SUCCESS"));
        // From the ERROR state Stop() is refused and Close() is the way out.
        EXPECT_EQ(E_INVALID_STATE, recorder.Stop());
        EXPECT_EQ(E_SUCCESS, recorder.Close());
    }));
    EXPECT_GT(ProbedMs(HostPath("Media/Sounds/busy.mp3")), 0);   // what was written stays readable
}

// A write that fails half way (the file size limit stands in for a full
// disk) is reported as an error, never as a recording, and leaves a valid
// file of whole frames whose header matches its length.
TEST_F(AudioRecorderTest, FailedWriteLeavesAValidFileAndNoRecording) {
    qeltest::ManualClock clock;
    struct rlimit saved {};
    // The file size limit applies to the whole process, so the old value is needed to put it back
    // for whatever writes files afterwards.
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error code that the recorder can handle.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
        Events events;
        AudioRecorder recorder;
        ASSERT_EQ(E_SUCCESS, recorder.Construct(events));
        ASSERT_EQ(E_SUCCESS, recorder.SetFormat(CODEC_LPCM, MEDIA_CONTAINER_WAV));
        ASSERT_EQ(E_SUCCESS, recorder.CreateAudioFile(String("/Media/Sounds/full.wav"), false));
        ASSERT_EQ(E_SUCCESS, recorder.Record());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.GetState() == RECORDER_STATE_RECORDING; }));
        // These 100 ms are written before the limit drops, and they are the minimum that
        // ExpectWholeFrames asks for at the end.
        clock.Advance(std::chrono::milliseconds(100));
        // Starting from a copy keeps the hard limit as it was. Only the soft limit is lowered,
        // which a process may raise again without privileges.
        struct rlimit limit = saved;
        limit.rlim_cur = 10001;   // an odd size: the next write breaks off inside a frame
        ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
        // The failing write happens within this step, so the low limit is needed just around it
        // and is lifted before the checks run.
        clock.Advance(std::chrono::milliseconds(1000));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(events.Has("error 1"));   // out of storage
        EXPECT_FALSE(events.Has("stopped E_SUCCESS"));
        EXPECT_EQ(RECORDER_STATE_ERROR, recorder.GetState());
        EXPECT_EQ(E_INVALID_STATE, recorder.Stop());
    }));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The signal handling comes back after the limit, so the default action is never in force
    // while the limit is still low.
    std::signal(SIGXFSZ, oldSignal);
    ExpectWholeFrames("Media/Sounds/full.wav");
}

// The same on a really full disk, where the header's rewrite is refused too:
// a write that breaks off inside a frame, and the frames of a tick written
// whole with no room left for the header that counts them. The file keeps
// what its header says.
TEST_F(AudioRecorderTest, OnAFullDiskAFailedWriteLeavesAValidFileAndNoRecording) {
    struct Case {
        const char* name;
        bool wholeChunk;   // room for the next tick's frames exactly, else an odd 777 bytes
    };
    for (const Case& c : {Case{"inside a frame", false}, Case{"the header's rewrite", true}}) {
        SCOPED_TRACE(c.name);
        qeltest::ManualClock clock;
        qeltest::FullDisk disk(HostPath("Media"));
        // Kept without a leading slash, as HostPath() and ExpectWholeFrames() are given it; the
        // slash is added for the recorder's own path below.
        const std::string path = std::string("Media/Sounds/full-") + (c.wholeChunk ? "chunk" : "frame") + ".wav";
        EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop([&] {
            Events events;
            AudioRecorder recorder;
            ASSERT_EQ(E_SUCCESS, recorder.Construct(events));
            ASSERT_EQ(E_SUCCESS, recorder.SetFormat(CODEC_LPCM, MEDIA_CONTAINER_WAV));
            ASSERT_EQ(E_SUCCESS, recorder.CreateAudioFile(String(("/" + path).c_str()), false));
            ASSERT_EQ(E_SUCCESS, recorder.Record());
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return recorder.GetState() == RECORDER_STATE_RECORDING; }));
            clock.Advance(std::chrono::milliseconds(100));
            // 100 ms of frames after the 44 header bytes; the recording writes every 50 ms.
            const auto tenth = static_cast<unsigned long long>(std::filesystem::file_size(HostPath(path)) - 44);
            // With no sample bytes yet, half of this value would be zero and the second case would
            // leave no room for a chunk.
            ASSERT_GT(tenth, 0u);
            // The argument is the room left on the disk. The 100 ms just written are two chunks of
            // 50 ms, so half of them lets the next chunk fit to its last byte, while the odd 777
            // runs out between the two bytes of a frame.
            disk.Fill(c.wholeChunk ? tenth / 2 : 777);
            clock.Advance(std::chrono::milliseconds(1000));
            disk.Empty();
            EXPECT_TRUE(events.Has("error 1"));   // out of storage
            EXPECT_FALSE(events.Has("stopped E_SUCCESS"));
            EXPECT_EQ(RECORDER_STATE_ERROR, recorder.GetState());
            EXPECT_EQ(E_INVALID_STATE, recorder.Stop());
        }));
        // At least the first 100 ms must survive in both cases. When the header's rewrite failed,
        // the file may not keep frames that its header does not count.
        ExpectWholeFrames(path);
    }
}
