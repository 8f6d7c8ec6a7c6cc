#pragma once
// An audio recorder. There is no microphone on this host: the recorder
// writes silent frames for the time it records, measured on the host clock,
// into a real file that other tools read with the recorded length (MP3:
// MPEG-1 layer III, 32 kHz mono, 32 kbit/s; AMR: narrow band 4.75 kbit/s;
// WAV: 16-bit mono PCM, 8, 11.025 or 16 kHz by quality). The file is valid
// whenever the recorder is not writing (headers are rewritten after every
// write). Callbacks come on the loop of the constructing thread.
//
// Host side (AudioRecorderHost): the codec and container lists, the device
// held by another application (Record gives E_DEVICE_BUSY) and injected
// errors; also "media recorder busy on|off|error".

#include <memory>
#include <vector>

#include "Qel/Base/Collection/IListT.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Media/AudioRecorderTypes.h"
#include "Qel/Media/IAudioRecorderEventListener.h"

namespace Qel { namespace Media {

class AudioRecorder : public Base::Object {
public:
    AudioRecorder();
    ~AudioRecorder() override;
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    result Construct(IAudioRecorderEventListener& listener);

    // New lists the caller deletes.
    Base::Collection::IListT<CodecType>* GetSupportedCodecListN() const;
    Base::Collection::IListT<MediaContainerType>* GetSupportedContainerListN() const;
    // MP3 in MP3, AMR_NB in AMR, LPCM in WAV, each when both are supported;
    // E_UNSUPPORTED_FORMAT otherwise. Before a file is created.
    result SetFormat(CodecType codec, MediaContainerType container);
    void GetFormat(CodecType& codec, MediaContainerType& container) const;

    // From the initialized or closed state; E_FILE_ALREADY_EXIST without
    // overwrite. Missing folders above the file are created.
    result CreateAudioFile(const Base::String& mediaLocalPath, bool overwrite);
    result SetMaxRecordingSize(long kilobytes);   // 0: no limit
    result SetMaxRecordingTime(long milliseconds);
    result SetQuality(RecordingQuality quality);

    result Record();   // from opened or paused; E_DEVICE_BUSY when another application records
    result Pause();
    result Stop();     // while starting, recording, pausing or paused
    result Cancel();   // stops and removes the file
    result Close();    // from opened, stopped, end of file or error

    RecorderState GetState() const;
    long GetRecordingTime() const;        // milliseconds
    long GetRecordingSize() const;        // bytes in the file

    // ---- Host side ----
    void InjectError(RecorderErrorReason reason);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class AudioRecorderHost {
public:
    // Lists every later recorder reports (the defaults: MP3, AMR, WAV).
    static void SetSupportedFormats(const std::vector<CodecType>& codecs,
                                    const std::vector<MediaContainerType>& containers);
    static void ResetSupportedFormats();
    // While set, Record fails with E_DEVICE_BUSY.
    static void SetDeviceBusy(bool busy);
    static bool IsDeviceBusy();
    // Every recording recorder goes to the error state with the reason.
    static int InjectError(RecorderErrorReason reason);
};

}}  // namespace Qel::Media
