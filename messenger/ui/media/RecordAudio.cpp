#include "RecordAudio.h"

#include <algorithm>
#include <cstdio>

#include "FileUtil.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Io/File.h"
#include "Qel/Media/AudioRecorder.h"
#include "Qel/System/Battery.h"
#include "Qel/System/RuntimeInfo.h"
#include "Qel/System/SystemTime.h"
#include "Qel/Telephony/CallInfo.h"
#include "Qel/Telephony/CallManager.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;
using namespace Qel::Media;

namespace {

constexpr unsigned long kNoticeMs = 2000;

const char* ExtensionOf(unsigned int container) {
    switch (container) {
    case MEDIA_CONTAINER_MP3: return "mp3";
    case MEDIA_CONTAINER_MP4: return "mp4";
    case MEDIA_CONTAINER_AAC: return "aac";
    case MEDIA_CONTAINER_3GP: return "3gp";
    case MEDIA_CONTAINER_AMR: return "amr";
    case MEDIA_CONTAINER_WAV: return "wav";
    default: return nullptr;
    }
}

}  // namespace

RecordAudio::RecordAudio(void* owner) : __pOwner(owner) {}

RecordAudio::~RecordAudio() {
    delete __pRecorder;
    delete __pRefreshTimer;
    delete __pRecorderIcon;
    delete __pIndicatorOff;
    delete __pIndicatorOn;
    delete __pCallManager;
}

void RecordAudio::Push() { PushForm(this); }

void RecordAudio::ShowNotice(const String& title, const String& text) {
    Qel::Ui::Controls::MessageBox box;
    box.Construct(title, text, Qel::Ui::Controls::MSGBOX_STYLE_NONE, kNoticeMs);
    int answer = 0;
    box.ShowAndWait(answer);
}

bool RecordAudio::Initialize() {
    __pCallManager = new Qel::Telephony::CallManager();
    if (__pCallManager->Construct(*this) != E_SUCCESS) return false;
    if (__pCallManager->GetCurrentCallStatus() != Qel::Telephony::CALL_STATUS_IDLE) {
        ShowNotice(String(), QMRSystemUtil::GetStringTableStr(String("IDS_CHAT_RECORD_DURING_CALL")));
        return false;
    }
    if (Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_HEADER |
                  Qel::Ui::Controls::FORM_STYLE_FOOTER) != E_SUCCESS)
        return false;
    // The white texts stand on the footer's dark colour.
    SetBackgroundColor(FooterBackColor);
    return true;
}

result RecordAudio::OnInitializing() {
    result r = SetMediaBars("IDS_CAHTVIEW_INSERT_POPUP_VOICE_RECORDING",
                                             {{ACTION_RECORD, "IDS_FILE_RECORD"}});
    __pRecorderIcon = QMRImageConverter::GetResourceBitmapN(String("/chatList/parlo_recorder_icon.png"));
    __pIndicatorOff = QMRImageConverter::GetResourceBitmapN(String("/chatList/parlo_recorder_rec_off.png"));
    __pIndicatorOn = QMRImageConverter::GetResourceBitmapN(String("/chatList/parlo_recorder_rec_on.png"));
    return r;
}

result RecordAudio::OnTerminating() {
    if (__pRecorder && __pRecorder->GetState() == RECORDER_STATE_RECORDING) __pRecorder->Stop();
    delete __pRecorder;
    __pRecorder = nullptr;
    CancelRefresh();
    delete __pRefreshTimer;
    __pRefreshTimer = nullptr;
    for (Qel::Graphics::Bitmap** picture : {&__pRecorderIcon, &__pIndicatorOff, &__pIndicatorOn}) {
        delete *picture;
        *picture = nullptr;
    }
    delete __pCallManager;
    __pCallManager = nullptr;
    return E_SUCCESS;
}

// ---- the recorder's guarded steps ----

result RecordAudio::Record() {
    if (__pRecorder == nullptr) return E_INVALID_STATE;
    RecorderState state = __pRecorder->GetState();
    if (state != RECORDER_STATE_OPENED && state != RECORDER_STATE_PAUSED) return E_INVALID_STATE;
    return __pRecorder->Record();
}

result RecordAudio::Stop() {
    if (__pRecorder == nullptr) return E_INVALID_STATE;
    RecorderState state = __pRecorder->GetState();
    if (state != RECORDER_STATE_STARTING && state != RECORDER_STATE_RECORDING && state != RECORDER_STATE_PAUSING &&
        state != RECORDER_STATE_PAUSED)
        return E_INVALID_STATE;
    return __pRecorder->Stop();
}

result RecordAudio::Close() {
    if (__pRecorder == nullptr) return E_INVALID_STATE;
    RecorderState state = __pRecorder->GetState();
    if (state != RECORDER_STATE_OPENED && state != RECORDER_STATE_STOPPED && state != RECORDER_STATE_ENDOFFILE &&
        state != RECORDER_STATE_ERROR)
        return E_INVALID_STATE;
    return __pRecorder->Close();
}

void RecordAudio::CancelRefresh() {
    if (__pRefreshTimer) __pRefreshTimer->Cancel();
}

void RecordAudio::ReleaseMemory() {
    Stop();
    Close();
    delete __pRecorder;
    __pRecorder = nullptr;
    CancelRefresh();
    delete __pRefreshTimer;
    __pRefreshTimer = nullptr;
}

// ---- recording ----

String RecordAudio::GetSaveFileName(const Qel::Base::DateTime& time, unsigned int container) {
    const char* extension = ExtensionOf(container);
    if (extension == nullptr) return String();
    char stem[64];
    std::snprintf(stem, sizeof stem, "%d%d%d%d%d", time.GetYear(), time.GetMonth(), time.GetDay(), time.GetSecond(),
                  time.GetMinute());
    // The hour is not in the name: an earlier recording of the same name
    // is kept, the new one takes the next free suffix.
    std::string name = std::string(stem) + "." + extension;
    for (int n = 1; Qel::Io::File::IsFileExist(String(FOLDER) + String(name.c_str())); ++n)
        name = std::string(stem) + "_" + std::to_string(n) + "." + extension;
    return String(name.c_str());
}

result RecordAudio::CreateFile() {
    if (__pRecorder == nullptr) return E_INVALID_STATE;
    RecorderState state = __pRecorder->GetState();
    if (state != RECORDER_STATE_INITIALIZED && state != RECORDER_STATE_CLOSED) return E_INVALID_STATE;
    std::unique_ptr<Qel::Base::Collection::IListT<CodecType>> codecs(__pRecorder->GetSupportedCodecListN());
    std::unique_ptr<Qel::Base::Collection::IListT<MediaContainerType>> containers(
        __pRecorder->GetSupportedContainerListN());
    CodecType codec = CODEC_NONE;
    MediaContainerType container = MEDIA_CONTAINER_NONE;
    __pRecorder->GetFormat(codec, container);
    if (codecs && containers && codecs->Contains(CODEC_MP3) && containers->Contains(MEDIA_CONTAINER_MP3)) {
        result r = __pRecorder->SetFormat(CODEC_MP3, MEDIA_CONTAINER_MP3);
        if (r != E_SUCCESS) return r;
        container = MEDIA_CONTAINER_MP3;
    }
    Qel::Base::DateTime now;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::WALL_TIME, now);
    __fileName = GetSaveFileName(now, container);
    if (__fileName.IsEmpty()) return E_UNSUPPORTED_FORMAT;
    __path = String(FOLDER) + __fileName;
    if (FileUtil::IsDirExisting(String(FOLDER)) != E_SUCCESS) FileUtil::CreateDir(String(FOLDER));
    result r = __pRecorder->CreateAudioFile(__path, false);
    if (r != E_SUCCESS) return r;
    __pRecorder->SetMaxRecordingSize(MAX_KB);
    __pRecorder->SetMaxRecordingTime(MAX_SECONDS * 1000L);
    __pRecorder->SetQuality(RECORDING_QUALITY_HIGH);
    return E_SUCCESS;
}

void RecordAudio::StartRecording() {
    ReleaseMemory();
    __pRecorder = new AudioRecorder();
    __pRefreshTimer = new Qel::Base::Runtime::Timer();
    if (__pRecorder->Construct(*this) != E_SUCCESS || __pRefreshTimer->Construct(*this) != E_SUCCESS) return;
    String busy = QMRSystemUtil::GetStringTableStr(String("IDS_APPCONTROL_BUSY"));
    if (busy.IsEmpty()) busy = String("Sound recorder in use by another application");
    RecorderState state = __pRecorder->GetState();
    if (state == RECORDER_STATE_OPENED || state == RECORDER_STATE_RECORDING) {
        ShowNotice(String(), busy);
        return;
    }
    Qel::App::BatteryLevel level = Qel::System::Battery::GetCurrentLevel();
    bool charging = false;
    Qel::System::RuntimeInfo::GetValue(String("IsCharging"), charging);
    if ((level == Qel::App::BATTERY_CRITICAL || level == Qel::App::BATTERY_EMPTY) && !charging) {
        ShowNotice(QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_WARNING")),
                   QMRSystemUtil::GetStringTableStr(String("IDS_COMMON_LOW_BATTERY")));
        return;
    }
    if (CreateFile() != E_SUCCESS) return;
    result r = Record();
    if (r == E_SUCCESS) {
        __bRecording = true;
        __pRefreshTimer->Start(REFRESH_MS);
        SetFooterItems({{ACTION_STOP, "IDS_FILE_STOP"}});
        __nRegistrations = 0;
    } else if (r == E_DEVICE_BUSY) {
        Close();
        FileUtil::RemoveAudioFile(__path);
        Qel::Io::File::Remove(__path);
        ShowNotice(String(), busy);
    } else {
        Close();
    }
}

void RecordAudio::SetFooterItems(std::initializer_list<std::pair<int, const char*>> items) {
    Qel::Ui::Controls::Footer* footer = GetFooter();
    if (footer == nullptr) return;
    footer->RemoveAllItems();
    for (const auto& [actionId, textKey] : items)
        AddFooterText(*footer, actionId, QMRSystemUtil::GetStringTableStr(String(textKey)));
}

void RecordAudio::ShowRecordedFooter() { SetFooterItems({{ACTION_PLAY, "IDS_FILE_PLAY"}, {ACTION_ADD, "IDS_COMMON_ADD"}}); }

int RecordAudio::SecondsOf(long milliseconds) {
    return static_cast<int>(milliseconds / 1000) + (milliseconds % 1000 >= 500 ? 1 : 0);
}

void RecordAudio::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    if (__pRecorder == nullptr) return;
    __nSeconds = SecondsOf(__pRecorder->GetRecordingTime());
    if (__nSeconds < MAX_SECONDS) {
        if (__pRefreshTimer) __pRefreshTimer->Start(REFRESH_MS);
    } else {
        __nSeconds = MAX_SECONDS;
    }
    long size = __pRecorder->GetRecordingSize();
    if (size >= 1000) __nSizeKb = static_cast<int>(size / 1000);
    Draw();
    Show();
}

void RecordAudio::StopPressed() {
    if (__bStopHandled) return;
    __bStopHandled = true;
    CancelRefresh();
    if (Stop() == E_SUCCESS) {
        __bRecording = false;
        ShowRecordedFooter();
        RegisterContent();
    }
    Draw();
    Show();
}

void RecordAudio::RegisterContent() {
    if (++__nRegistrations != 1) return;
    Qel::Content::AudioContentInfo info;
    if (info.Construct(__path) != E_SUCCESS) return;
    Qel::Content::ContentManager content;
    if (content.Construct() != E_SUCCESS) return;
    content.CreateContent(info);
}

// ---- recorder reports ----

void RecordAudio::OnAudioRecorderStopped(result) {
    if (__bStopHandled) {
        Close();
        return;
    }
    __bStopHandled = true;
    CancelRefresh();
    __bRecording = false;
    Stop();
    Close();
    ShowRecordedFooter();
    RegisterContent();
    Draw();
    Show();
}

void RecordAudio::OnAudioRecorderEndReached(RecordingEndCondition endCondition) {
    if (__bCancelQuestion) {
        OnHide();
        __bCancelQuestion = false;
    }
    __bRecording = false;
    CancelRefresh();
    if (endCondition == RECORDING_END_CONDITION_MAX_TIME) __nSeconds = MAX_SECONDS;
    ShowRecordedFooter();
    Draw();
    Show();
    if (Close() == E_SUCCESS) RegisterContent();
}

void RecordAudio::OnAudioRecorderStarted(result r) {
    if (r != E_SUCCESS) Close();
}

void RecordAudio::OnAudioRecorderPaused(result r) {
    if (r != E_SUCCESS) Close();
}

void RecordAudio::OnAudioRecorderCanceled(result) { Close(); }

void RecordAudio::OnAudioRecorderErrorOccurred(RecorderErrorReason) { Close(); }

void RecordAudio::OnTelephonyCallStatusChangedN(Qel::Telephony::CallStatus, Qel::Telephony::CallInfo* info) {
    delete info;
}

// ---- the user ----

void RecordAudio::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    switch (actionId) {
    case ACTION_RECORD: StartRecording(); break;
    case ACTION_STOP: StopPressed(); break;
    case ACTION_PLAY: StartPlayerApplication(Qel::App::APPCONTROL_AUDIO, "audio", __path); break;
    case ACTION_ADD: {
        Stop();
        Close();
        auto* owner = static_cast<Qel::Ui::Control*>(__pOwner);
        auto* args = new Qel::Base::Collection::ArrayList();
        args->Construct(3);
        args->Add(new Qel::Base::Integer(1));
        args->Add(new String(__path));
        args->Add(new Qel::Base::Integer(3));
        if (owner == nullptr || owner->SendUserEvent(EVENT_RECORDED, args) != E_SUCCESS) {
            args->RemoveAll(true);
            delete args;
        }
        BaseForm::OnFormBackRequested(*this);
        break;
    }
    case ACTION_YES:
        __bCancelQuestion = false;
        OnHide();
        Stop();
        Close();
        if (!__path.IsEmpty()) {
            FileUtil::RemoveAudioFile(__path);
            Qel::Io::File::Remove(__path);
        }
        BaseForm::OnFormBackRequested(*this);
        break;
    case ACTION_NO:
        __bCancelQuestion = false;
        OnHide();
        break;
    default: break;
    }
}

void RecordAudio::OnFormBackRequested(Qel::Ui::Controls::Form&) {
    __bCancelQuestion = true;
    OnShow(String(), QMRSystemUtil::GetStringTableStr(String("IDS_FILE_CANCEL_RECORDING")), KIND_YES_NO, *this);
}

// ---- painting ----

result RecordAudio::OnDraw() {
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetClientAreaCanvasN());
    if (!canvas) return E_SUCCESS;
    const Qel::Graphics::Color white = Qel::Graphics::Color::COLOR_WHITE;
    int clientWidth = GetClientAreaBounds().width;
    auto text = [&](const std::string& value, int width, int height, Qel::Graphics::TextHorizontalAlignment align,
                    int size) {
        Qel::Graphics::EnrichedText* t = QMRSystemUtil::CreateText(String(value.c_str()),
                                                                   Qel::Graphics::Dimension(width, height), align,
                                                                   white, size);
        if (t) t->SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_MIDDLE);
        return std::unique_ptr<Qel::Graphics::EnrichedText, void (*)(Qel::Graphics::EnrichedText*)>(
            t, [](Qel::Graphics::EnrichedText* p) { QMRSystemUtil::Delete(p); });
    };
    char counter[32];
    std::snprintf(counter, sizeof counter, "%03d / %d", __nSeconds, MAX_SECONDS);
    // A box wide enough for "120 / 120" in this font.
    auto count = text(counter, COUNTER_WIDTH, 60, Qel::Graphics::TEXT_ALIGNMENT_LEFT, 60);
    int w = count ? QMRSystemUtil::GetTextWidth(*count, Qel::Graphics::Dimension(COUNTER_WIDTH, 60)).width : 0;
    int x = (clientWidth - w) / 2;
    if (count) canvas->DrawText(Qel::Graphics::Point(x, 418), *count);
    if (auto unit = text("sec", 120, 48, Qel::Graphics::TEXT_ALIGNMENT_LEFT, 45))
        canvas->DrawText(Qel::Graphics::Point(x + w + 18, 430), *unit);
    if (__pRecorderIcon) canvas->DrawBitmap(Qel::Graphics::Point(120, 106), *__pRecorderIcon);
    if (Qel::Graphics::Bitmap* indicator = __bRecording ? __pIndicatorOn : __pIndicatorOff)
        canvas->DrawBitmap(Qel::Graphics::Point(x - 60, 424), *indicator);
    bool sizeShown = __bRecording || __nSizeKb >= 1;
    if (sizeShown) {
        // The size and the file's name on the client area's last line.
        const int line = GetClientAreaBounds().height - 44;
        if (auto size = text(std::to_string(__nSizeKb) + "kb", 120, 36, Qel::Graphics::TEXT_ALIGNMENT_LEFT, 30))
            canvas->DrawText(Qel::Graphics::Point(12, line), *size);
        if (!__fileName.IsEmpty()) {
            if (auto name = text(__fileName.ToUtf8(), clientWidth - 132, 36, Qel::Graphics::TEXT_ALIGNMENT_RIGHT, 30))
                canvas->DrawText(Qel::Graphics::Point(120, line), *name);
        }
    }
    return E_SUCCESS;
}
