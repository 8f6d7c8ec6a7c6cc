#pragma once
// What an audio recorder tells its owner, on the loop of the thread that
// constructed the recorder.

#include "Qel/Base/Result.h"
#include "Qel/Base/Runtime/IEventListener.h"
#include "Qel/Media/AudioRecorderTypes.h"

namespace Qel { namespace Media {

class IAudioRecorderEventListener : public Base::Runtime::IEventListener {
public:
    ~IAudioRecorderEventListener() override = default;
    virtual void OnAudioRecorderStopped(result r) = 0;
    virtual void OnAudioRecorderCanceled(result r) = 0;
    virtual void OnAudioRecorderPaused(result r) = 0;
    virtual void OnAudioRecorderStarted(result r) = 0;
    virtual void OnAudioRecorderEndReached(RecordingEndCondition endCondition) = 0;
    virtual void OnAudioRecorderClosed(result r) = 0;
    virtual void OnAudioRecorderErrorOccurred(RecorderErrorReason r) = 0;
};

}}  // namespace Qel::Media
