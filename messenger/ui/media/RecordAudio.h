#pragma once
// The voice recorder of the chat room: up to 120 seconds or 1024 KB into
// "/Media/Sounds/Recorded files/", a counter redrawn every 200 ms, Stop,
// Play in the handset's audio player and Add, which posts the recording's
// path to the chat room (event 4593 with 1, the path and 3) and closes the
// form. The back key asks whether to cancel; Yes deletes the recording.

#include <memory>

#include "MediaForm.h"
#include "Qel/Media/IAudioRecorderEventListener.h"
#include "Qel/Telephony/ITelephonyCallEventListener.h"

namespace Qel { namespace Media { class AudioRecorder; } }
namespace Qel { namespace Telephony { class CallManager; } }
namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Base { class DateTime; } }

class RecordAudio : public MediaForm,
                    public Qel::Media::IAudioRecorderEventListener,
                    public Qel::Telephony::ITelephonyCallEventListener {
public:
    static constexpr int ACTION_RECORD = 20200, ACTION_STOP = 20201, ACTION_ADD = 20202, ACTION_PLAY = 20203;
    static constexpr long EVENT_RECORDED = 4593;
    static constexpr int MAX_SECONDS = 120, MAX_KB = 1024, REFRESH_MS = 200, COUNTER_WIDTH = 320;
    static constexpr const char* FOLDER = "/Media/Sounds/Recorded files/";

    explicit RecordAudio(void* owner);
    ~RecordAudio() override;
    void Push();

    // False, after a two-second notice, while a call is in progress.
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    // The counter's refresh.
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    void OnAudioRecorderStopped(result r) override;
    void OnAudioRecorderCanceled(result r) override;
    void OnAudioRecorderPaused(result r) override;
    void OnAudioRecorderStarted(result r) override;
    void OnAudioRecorderEndReached(Qel::Media::RecordingEndCondition endCondition) override;
    void OnAudioRecorderClosed(result) override {}
    void OnAudioRecorderErrorOccurred(Qel::Media::RecorderErrorReason reason) override;
    void OnTelephonyCallStatusChangedN(Qel::Telephony::CallStatus status, Qel::Telephony::CallInfo* info) override;

    // The recording's name for that time and container: year, month, day,
    // second and minute, then the extension; a name already taken in the
    // folder gets "_1", "_2", ... before the extension. Empty for a
    // container without an extension.
    static Qel::Base::String GetSaveFileName(const Qel::Base::DateTime& time, unsigned int container);
    // Whole seconds of a recording time, rounded half up.
    static int SecondsOf(long milliseconds);

    const Qel::Base::String& GetPath() const { return __path; }
    const Qel::Base::String& GetFileName() const { return __fileName; }
    int GetElapsedSeconds() const { return __nSeconds; }
    int GetSizeKb() const { return __nSizeKb; }
    bool IsRecording() const { return __bRecording; }
    int GetRegistrations() const { return __nRegistrations; }
    Qel::Media::AudioRecorder* GetRecorder() const { return __pRecorder; }

private:
    void StartRecording();
    void StopPressed();
    void ReleaseMemory();
    result CreateFile();
    result Record();
    result Stop();
    result Close();
    void CancelRefresh();
    void ShowRecordedFooter();
    void SetFooterItems(std::initializer_list<std::pair<int, const char*>> items);
    void RegisterContent();
    static void ShowNotice(const Qel::Base::String& title, const Qel::Base::String& text);

    void* __pOwner;
    Qel::Media::AudioRecorder* __pRecorder = nullptr;
    Qel::Base::Runtime::Timer* __pRefreshTimer = nullptr;
    Qel::Graphics::Bitmap* __pRecorderIcon = nullptr;
    Qel::Graphics::Bitmap* __pIndicatorOff = nullptr;
    Qel::Graphics::Bitmap* __pIndicatorOn = nullptr;
    Qel::Telephony::CallManager* __pCallManager = nullptr;
    int __nSeconds = 0;
    int __nSizeKb = 0;
    int __nRegistrations = 0;
    Qel::Base::String __path;
    Qel::Base::String __fileName;
    bool __bRecording = false;
    bool __bCancelQuestion = false;
    bool __bStopHandled = false;
};
