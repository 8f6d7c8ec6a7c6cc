/*
 * Models an audio recorder whose file grows with the clock, written through SilentAudioWriter
 * instead of from captured sound. A recorder is bound to the current event loop by Construct, gets
 * its file from CreateAudioFile, and then moves through its states by Record, Pause, Stop, Cancel
 * and Close. While it records, a timer on the loop keeps extending the file to the elapsed time
 * and ends the recording at a time or size limit. Listener callbacks run on that loop.
 * Process-wide host state holds the supported formats, the busy flag and the list of recorders
 * that injected errors are posted to.
 */
#include "Qel/Media/AudioRecorder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "Qel/Base/Collection/ArrayListT.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/System/SystemTime.h"
#include "io/HostFile.h"
#include "media/control/MediaCommand.h"
#include "media/recorder/SilentAudioWriter.h"

namespace Qel { namespace Media {

namespace {

constexpr long kTickMs = 50;   // how often a recording writes while it runs

long long Now() {
    long long ticks = 0;
    System::SystemTime::GetTicks(ticks);
    return ticks;
}

// lock guards the two format lists and the recorder list; busy is atomic and is read and written
// without it.
struct HostState {
    std::mutex lock;
    std::vector<CodecType> codecs{CODEC_MP3, CODEC_AMR_NB, CODEC_LPCM};
    std::vector<MediaContainerType> containers{MEDIA_CONTAINER_MP3, MEDIA_CONTAINER_AMR, MEDIA_CONTAINER_WAV};
    std::atomic<bool> busy{false};
    // Each entry is the recorder, the loop it lives on and its lifetime token; the pointer may be
    // used only on that loop and while the token has not expired.
    std::vector<std::pair<AudioRecorder*, std::pair<Host::EventLoop*, std::weak_ptr<int>>>> recorders;
};

HostState& Shared() {
    // Never deleted, so a recorder destroyed during process exit can still take itself off the
    // list.
    static auto* state = new HostState();
    return *state;
}

// Each codec goes with exactly one container. The host's format lists can narrow this choice but
// cannot add a new pairing.
bool Pairs(CodecType codec, MediaContainerType container) {
    return (codec == CODEC_MP3 && container == MEDIA_CONTAINER_MP3) ||
           (codec == CODEC_AMR_NB && container == MEDIA_CONTAINER_AMR) ||
           (codec == CODEC_LPCM && container == MEDIA_CONTAINER_WAV);
}

int RateOf(RecordingQuality quality) {
    switch (quality) {
        case RECORDING_QUALITY_LOW: return 8000;
        case RECORDING_QUALITY_MEDIUM: return 11025;
        default: return 16000;
    }
}

}  // namespace

struct AudioRecorder::Impl {
    AudioRecorder* self = nullptr;
    IAudioRecorderEventListener* listener = nullptr;
    Host::EventLoop* loop = nullptr;
    // Posted work, timer callbacks and the host's list hold weak copies of this, so they can tell
    // that the recorder is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    RecorderState state = RECORDER_STATE_INITIALIZED;
    CodecType codec = CODEC_AMR_NB;
    MediaContainerType container = MEDIA_CONTAINER_AMR;
    RecordingQuality quality = RECORDING_QUALITY_MEDIUM;
    // 0 means no limit, here and for maxMs.
    long maxKilobytes = 0;
    long maxMs = 0;
    // Kept after creation so that Cancel can delete the file.
    std::string hostPath;
    Internal::SilentAudioWriter writer;
    long recordedMs = 0;          // time recorded before the current run
    long long runStartedAt = 0;   // ticks when the current run started
    Host::EventLoop::TimerId tick = 0;

    template <typename F>
    void Later(F work) {
        // Weak, so queued work does not prolong the recorder's life and is skipped once it has
        // ended.
        std::weak_ptr<int> token = alive;
        loop->Post([token, work] {
            if (!token.expired()) work();
        });
    }

    bool Running() const { return state == RECORDER_STATE_RECORDING; }
    // The current run counts only in RECORDING: with recordedMs 2000 and a run started at 10000, a
    // clock at 10750 gives 2750. Code that ends a run must therefore read this before it changes
    // the state, or the run is lost from the total.
    long Elapsed() const {
        long run = Running() ? static_cast<long>(std::max<long long>(0, Now() - runStartedAt)) : 0;
        return recordedMs + run;
    }
    long MaxBytes() const { return maxKilobytes > 0 ? maxKilobytes * 1024 : 0; }

    // The longest time whose file still fits the size limit.
    long TimeForSize() const {
        // Binary search over 0 to 24 hours in milliseconds, which takes at most 27 steps. It
        // relies on SizeAt never shrinking as the time grows. When no longer time fits, the result
        // is 0.
        long low = 0;
        long high = 24L * 3600 * 1000;
        while (low < high) {
            // Rounds up so that low = mid always advances: with low 4 and high 5, mid is 5, while
            // rounding down would give 4 again and never finish.
            long mid = low + (high - low + 1) / 2;
            if (writer.SizeAt(mid) <= MaxBytes()) low = mid;
            else high = mid - 1;
        }
        return low;
    }

    void Arm() {
        // Keeps at most one tick pending. The timer is used for a single shot, and Tick arms the
        // next one itself.
        Disarm();
        std::weak_ptr<int> token = alive;
        tick = loop->AddTimer(std::chrono::milliseconds(kTickMs), [this, token] {
            if (token.expired()) return;
            // The timer has fired, so its id is cleared before Tick may arm a new one or Fail
            // tries to cancel it.
            tick = 0;
            Tick();
        });
    }
    void Disarm() {
        if (tick != 0) loop->CancelTimer(tick);
        tick = 0;
    }

    // Writes up to now and ends the recording at a limit.
    void Tick() {
        if (!Running()) return;
        long now = Elapsed();
        // -1 means no limit, because 0 is a real result of the size search.
        long limit = maxMs > 0 ? maxMs : -1;
        RecordingEndCondition condition = RECORDING_END_CONDITION_MAX_TIME;
        if (MaxBytes() > 0) {
            long bySize = TimeForSize();
            // The earlier limit wins and names the reason: maxMs 5000 with room for 3200 ms ends
            // at 3200 as MAX_SIZE. On a tie the reason stays MAX_TIME.
            if (limit < 0 || bySize < limit) {
                limit = bySize;
                condition = RECORDING_END_CONDITION_MAX_SIZE;
            }
        }
        bool ends = limit >= 0 && now >= limit;
        // At a limit the file gets exactly that length, however late the tick: with a limit of
        // 1000 and a tick at 1030, 1000 ms are written.
        result r = writer.ExtendTo(ends ? limit : now);
        if (r != E_SUCCESS) {
            Fail(r == E_STORAGE_FULL ? RECORDER_ERROR_OUT_OF_STORAGE : RECORDER_ERROR_STORAGE_FAILED);
            return;
        }
        if (!ends) {
            Arm();
            return;
        }
        // Pins the reported time to the limit, dropping what the clock ran past it.
        recordedMs = limit;
        state = RECORDER_STATE_ENDOFFILE;
        writer.Close();
        // Comes last, when the state is final and the file closed, so the listener sees a finished
        // recording.
        listener->OnAudioRecorderEndReached(condition);
    }

    void Fail(RecorderErrorReason reason) {
        Disarm();
        // Read while the state is still RECORDING, so that the current run is included.
        recordedMs = Elapsed();
        state = RECORDER_STATE_ERROR;
        writer.Close();
        listener->OnAudioRecorderErrorOccurred(reason);
    }
};

AudioRecorder::AudioRecorder() : impl_(std::make_unique<Impl>()) { impl_->self = this; }

AudioRecorder::~AudioRecorder() {
    if (impl_->loop == nullptr) return;
    impl_->Disarm();
    // Adds the stretch since the last tick, which would otherwise be missing from the file. No
    // callback is made for a recording ended this way.
    if (impl_->Running()) impl_->writer.ExtendTo(impl_->Elapsed());
    HostState& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    s.recorders.erase(std::remove_if(s.recorders.begin(), s.recorders.end(), [&](const auto& e) { return e.first == this; }),
                      s.recorders.end());
}

result AudioRecorder::Construct(IAudioRecorderEventListener& listener) {
    if (impl_->loop != nullptr) return E_INVALID_STATE;
    Host::EventLoop* loop = Host::EventLoop::Current();
    // Ticks and callbacks need a loop, so Construct fails on a thread without one; a later attempt
    // is still possible because nothing has been stored yet.
    if (loop == nullptr) return E_INVALID_STATE;
    impl_->listener = &listener;
    impl_->loop = loop;
    HostState& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    s.recorders.push_back({this, {loop, impl_->alive}});
    return E_SUCCESS;
}

Base::Collection::IListT<CodecType>* AudioRecorder::GetSupportedCodecListN() const {
    // The caller receives a new list and owns it. It is a copy made under the lock, so later
    // changes by the host do not show in it.
    auto* list = new Base::Collection::ArrayListT<CodecType>();
    list->Construct();
    HostState& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    for (CodecType c : s.codecs) list->Add(c);
    return list;
}

Base::Collection::IListT<MediaContainerType>* AudioRecorder::GetSupportedContainerListN() const {
    auto* list = new Base::Collection::ArrayListT<MediaContainerType>();
    list->Construct();
    HostState& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    for (MediaContainerType c : s.containers) list->Add(c);
    return list;
}

result AudioRecorder::SetFormat(CodecType codec, MediaContainerType container) {
    // The format is handed to the writer when the file is created, so it can change only while no
    // file is open.
    if (impl_->state != RECORDER_STATE_INITIALIZED && impl_->state != RECORDER_STATE_CLOSED) return E_INVALID_STATE;
    HostState& s = Shared();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        bool known = std::find(s.codecs.begin(), s.codecs.end(), codec) != s.codecs.end() &&
                     std::find(s.containers.begin(), s.containers.end(), container) != s.containers.end();
        // Both must be on the host's current lists and also belong together: MP3 in a WAV
        // container is refused even when each is supported.
        if (!known || !Pairs(codec, container)) return E_UNSUPPORTED_FORMAT;
    }
    impl_->codec = codec;
    impl_->container = container;
    return E_SUCCESS;
}

void AudioRecorder::GetFormat(CodecType& codec, MediaContainerType& container) const {
    codec = impl_->codec;
    container = impl_->container;
}

result AudioRecorder::CreateAudioFile(const Base::String& mediaLocalPath, bool overwrite) {
    if (impl_->loop == nullptr) return E_INVALID_STATE;
    if (impl_->state != RECORDER_STATE_INITIALIZED && impl_->state != RECORDER_STATE_CLOSED) return E_INVALID_STATE;
    std::string hostPath;
    result r = Host::MapPathForWrite(mediaLocalPath, hostPath);
    if (r != E_SUCCESS) return r;
    // Checked before any folder or file is created, so a refusal changes nothing on disk.
    if (!overwrite && ::access(hostPath.c_str(), F_OK) == 0) return E_FILE_ALREADY_EXIST;
    r = Io::Internal::CreateParentFolders(hostPath);
    // Container and quality take effect here. If this fails, the state is unchanged and the caller
    // may try again.
    if (r == E_SUCCESS) r = impl_->writer.Create(hostPath, impl_->container, RateOf(impl_->quality));
    if (r != E_SUCCESS) return r;
    impl_->hostPath = hostPath;
    impl_->recordedMs = 0;
    impl_->state = RECORDER_STATE_OPENED;
    return E_SUCCESS;
}

result AudioRecorder::SetMaxRecordingSize(long kilobytes) {
    if (kilobytes < 0) return E_OUT_OF_RANGE;
    // Allowed in any state. Tick reads both limits afresh, so a change during a recording applies
    // from the next tick, and 0 lifts the limit.
    impl_->maxKilobytes = kilobytes;
    return E_SUCCESS;
}

result AudioRecorder::SetMaxRecordingTime(long milliseconds) {
    if (milliseconds < 0) return E_OUT_OF_RANGE;
    impl_->maxMs = milliseconds;
    return E_SUCCESS;
}

result AudioRecorder::SetQuality(RecordingQuality quality) {
    if (quality < RECORDING_QUALITY_LOW || quality > RECORDING_QUALITY_HIGH) return E_OUT_OF_RANGE;
    // Refused while a file is open, because the rate derived from the quality was fixed when the
    // file was created.
    if (impl_->state != RECORDER_STATE_INITIALIZED && impl_->state != RECORDER_STATE_CLOSED) return E_INVALID_STATE;
    impl_->quality = quality;
    return E_SUCCESS;
}

result AudioRecorder::Record() {
    if (impl_->state != RECORDER_STATE_OPENED && impl_->state != RECORDER_STATE_PAUSED) return E_INVALID_STATE;
    // The flag is looked at only here, so setting it later does not stop a recording already under
    // way.
    if (Shared().busy.load()) return E_DEVICE_BUSY;
    impl_->state = RECORDER_STATE_STARTING;
    impl_->Later([this] {
        // Stop, Cancel or an injected error may have come before this work ran; in that case the
        // recording must not start and no start event is sent.
        if (impl_->state != RECORDER_STATE_STARTING) return;
        impl_->state = RECORDER_STATE_RECORDING;
        // The run is timed from here and not from the Record call, so the wait in STARTING is not
        // counted. When resuming, recordedMs still holds the earlier runs.
        impl_->runStartedAt = Now();
        impl_->Arm();
        impl_->listener->OnAudioRecorderStarted(E_SUCCESS);
    });
    return E_SUCCESS;
}

result AudioRecorder::Pause() {
    if (impl_->state != RECORDER_STATE_RECORDING) return E_INVALID_STATE;
    impl_->Disarm();
    // Has to come before the state changes: Elapsed adds the current run only in RECORDING.
    impl_->recordedMs = impl_->Elapsed();
    impl_->state = RECORDER_STATE_PAUSING;
    result r = impl_->writer.ExtendTo(impl_->recordedMs);
    // The result of the write reaches the owner through the callback, while Pause itself returns
    // E_SUCCESS.
    impl_->Later([this, r] {
        // Skipped when Stop, Cancel or an error has already moved the recorder on, so the newer
        // state is not overwritten.
        if (impl_->state != RECORDER_STATE_PAUSING) return;
        impl_->state = RECORDER_STATE_PAUSED;
        impl_->listener->OnAudioRecorderPaused(r);
    });
    return E_SUCCESS;
}

result AudioRecorder::Stop() {
    RecorderState s = impl_->state;
    if (s != RECORDER_STATE_STARTING && s != RECORDER_STATE_RECORDING && s != RECORDER_STATE_PAUSING &&
        s != RECORDER_STATE_PAUSED) {
        return E_INVALID_STATE;
    }
    impl_->Disarm();
    // Works for all four states: a running recording gains its current run, and in the others the
    // total stays as it was.
    impl_->recordedMs = impl_->Elapsed();
    result r = impl_->writer.ExtendTo(impl_->recordedMs);
    impl_->writer.Close();
    if (r != E_SUCCESS) {
        // Not reported as recorded: the owner hears the error instead.
        impl_->state = RECORDER_STATE_ERROR;
        impl_->Later([this, r] {
            impl_->listener->OnAudioRecorderErrorOccurred(r == E_STORAGE_FULL ? RECORDER_ERROR_OUT_OF_STORAGE
                                                                                : RECORDER_ERROR_STORAGE_FAILED);
        });
        // The caller learns of the failed write at once, and the listener gets the matching error
        // event later from the loop.
        return r;
    }
    impl_->state = RECORDER_STATE_STOPPED;
    impl_->Later([this] { impl_->listener->OnAudioRecorderStopped(E_SUCCESS); });
    return E_SUCCESS;
}

result AudioRecorder::Cancel() {
    RecorderState s = impl_->state;
    // Unlike Stop, this also accepts OPENED, so a file that was created but never recorded to can
    // be discarded.
    if (s != RECORDER_STATE_STARTING && s != RECORDER_STATE_RECORDING && s != RECORDER_STATE_PAUSING &&
        s != RECORDER_STATE_PAUSED && s != RECORDER_STATE_OPENED) {
        return E_INVALID_STATE;
    }
    impl_->Disarm();
    // The writer lets go of the file before it is deleted.
    impl_->writer.Close();
    ::unlink(impl_->hostPath.c_str());
    impl_->recordedMs = 0;
    // Set at once, so a new file may be created before the cancel event arrives.
    impl_->state = RECORDER_STATE_CLOSED;
    impl_->Later([this] { impl_->listener->OnAudioRecorderCanceled(E_SUCCESS); });
    return E_SUCCESS;
}

result AudioRecorder::Close() {
    RecorderState s = impl_->state;
    // An active recording has to be ended by Stop or Cancel first. The file stays on disk, even
    // when closed straight from OPENED.
    if (s != RECORDER_STATE_OPENED && s != RECORDER_STATE_STOPPED && s != RECORDER_STATE_ENDOFFILE &&
        s != RECORDER_STATE_ERROR) {
        return E_INVALID_STATE;
    }
    impl_->writer.Close();
    impl_->state = RECORDER_STATE_CLOSED;
    impl_->Later([this] { impl_->listener->OnAudioRecorderClosed(E_SUCCESS); });
    return E_SUCCESS;
}

RecorderState AudioRecorder::GetState() const { return impl_->state; }
// Still readable after the recording ends, and Close keeps it; Cancel and the next CreateAudioFile
// set it back to 0.
long AudioRecorder::GetRecordingTime() const { return impl_->Elapsed(); }
long AudioRecorder::GetRecordingSize() const { return static_cast<long>(impl_->writer.GetSize()); }

void AudioRecorder::InjectError(RecorderErrorReason reason) {
    RecorderState s = impl_->state;
    // Only a recording that is starting, running or paused can fail this way; in other states the
    // error is ignored.
    if (s == RECORDER_STATE_RECORDING || s == RECORDER_STATE_PAUSED || s == RECORDER_STATE_STARTING ||
        s == RECORDER_STATE_PAUSING) {
        // Must precede Fail, which closes the writer. The outcome is not looked at, because the
        // listener is told the injected reason in any case.
        if (impl_->Running()) impl_->writer.ExtendTo(impl_->Elapsed());
        impl_->Fail(reason);
    }
}

void AudioRecorderHost::SetSupportedFormats(const std::vector<CodecType>& codecs,
                                            const std::vector<MediaContainerType>& containers) {
    HostState& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    // Applies to SetFormat calls from now on; recorders keep the format they already have.
    s.codecs = codecs;
    s.containers = containers;
}

void AudioRecorderHost::ResetSupportedFormats() {
    // Repeats the initial values in HostState, so the two must be changed together.
    SetSupportedFormats({CODEC_MP3, CODEC_AMR_NB, CODEC_LPCM},
                        {MEDIA_CONTAINER_MP3, MEDIA_CONTAINER_AMR, MEDIA_CONTAINER_WAV});
}

void AudioRecorderHost::SetDeviceBusy(bool busy) { Shared().busy.store(busy); }
bool AudioRecorderHost::IsDeviceBusy() { return Shared().busy.load(); }

int AudioRecorderHost::InjectError(RecorderErrorReason reason) {
    HostState& s = Shared();
    std::lock_guard<std::mutex> guard(s.lock);
    // The lock covers only the posting. Each error is raised later on the recorder's own loop, and
    // only if its token is still alive.
    for (const auto& [recorder, where] : s.recorders) {
        AudioRecorder* target = recorder;
        std::weak_ptr<int> alive = where.second;
        where.first->Post([target, alive, reason] {
            if (!alive.expired()) target->InjectError(reason);
        });
    }
    // Counts recorders posted to, including idle ones that will ignore the error.
    return static_cast<int>(s.recorders.size());
}

namespace {

std::string RecorderCommand(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "busy" && (args[1] == "on" || args[1] == "off")) {
        AudioRecorderHost::SetDeviceBusy(args[1] == "on");
        return "ok";
    }
    if (args.size() == 1 && args[0] == "error") {
        // This command takes no reason and always reports a device failure; the number after "ok"
        // is how many recorders were posted to.
        return "ok " + std::to_string(AudioRecorderHost::InjectError(RECORDER_ERROR_DEVICE_FAILED));
    }
    return "error usage: media recorder busy on|off|error";
}

// Its initialisation adds the sub-command, so no setup call is needed.
const bool registered = Internal::AddMediaSubcommand("recorder", "recorder busy on|off|error", RecorderCommand);

}  // namespace

}}  // namespace Qel::Media
