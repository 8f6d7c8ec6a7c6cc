#pragma once
// The application class of the music store and player. It builds every
// singleton in a fixed order, refuses to run in USB mass-storage mode,
// without SIM or in a country the store does not serve, chooses the first
// screen from the launch arguments and the disclaimer flag, turns later
// launch requests into screen switches and headset events into player
// commands (with its own fast-forward and rewind steps), and at termination
// trims the caches, saves the play lists and destroys the singletons.

#include "Player/IMusicPlayerEventListener.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/System/IDeviceEventListener.h"
#include "Qel/System/IScreenEventListener.h"
#include "Qel/System/ISettingEventListener.h"

class Sonara : public Qel::App::Application,
               public Qel::System::IScreenEventListener,
               public Qel::System::IDeviceEventListener,
               public Qel::System::ISettingEventListener,
               public Qel::Base::Runtime::ITimerEventListener,
               public IMusicPlayerEventListener {
public:
    using String = Qel::Base::String;
    static constexpr int kExploreStepMs = 500;
    static Qel::App::Application* CreateInstance();

    bool OnAppInitializing(Qel::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Qel::App::AppRegistry& appRegistry, bool urgentTermination = false) override;
    void OnForeground() override {}
    void OnBackground() override {}
    void OnLowMemory() override {}
    void OnBatteryLevelChanged(Qel::App::BatteryLevel) override {}
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* pArgs) override;
    void OnScreenOn() override {}
    void OnScreenOff() override {}
    void OnDeviceStateChanged(Qel::System::DeviceType type, const String& state) override;
    void OnSettingChanged(String& key) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

    void OnPlayerOpened(MusicPlayerType, const MP3Info*, unsigned long) override {}
    void OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long) override {}
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int, long, long) override {}
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long) override {}
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType) override {}
    void OnPlayerReadyToPlayNext() override {}

    // One seek step each; true when another may follow.
    bool FastForward();
    bool Rewind();
    void StartExploringTimer();
    void StopExploringTimer();

    bool m_bDeviceListenerAdded = false;
    bool m_bFastForwarding = false;
    bool m_bRewinding = false;
    int m_nExploreStep = 0;
    Qel::Base::Runtime::Timer* m_pExploringTimer = nullptr;

private:
    void CreateServices();
    // The first screen by the launch arguments and the disclaimer.
    void OpenFirstForm();
    void EndSeek();
    bool SeekStep(bool forward);
};
