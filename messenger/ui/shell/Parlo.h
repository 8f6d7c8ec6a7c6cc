#pragma once
// The messenger's application class. Start-up loads the texts, reads the
// launch arguments, opens the settings registry, picks the start mode
// (registration, a chat for a push or a buddy launch, or the buddies tab),
// makes the form manager and the first form; the first foreground runs the
// data loading once; foreground and background reach the registered
// listeners; termination saves the settings and releases the singletons.

#include "Qel/App/Application.h"
#include "Qel/System/IScreenEventListener.h"

class Parlo : public Qel::App::Application, public Qel::System::IScreenEventListener {
public:
    // The platform's request id of a relaunch by a chosen notification.
    static constexpr long EVENT_NOTIFICATION_LAUNCH = -65535;
    // The launch argument of the messenger's own notifications.
    static const char* const PUSH_ARGUMENT;
    // The application-registry value that, when set, replaces both lookup
    // addresses (enciphered as the built-in ones are).
    static const char* const LOOKUP_SETTING;

    static Qel::App::Application* CreateInstance();
    ~Parlo() override;

    bool OnAppInitializing(Qel::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Qel::App::AppRegistry& appRegistry, bool urgentTermination = false) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override {}
    void OnBatteryLevelChanged(Qel::App::BatteryLevel) override {}
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnScreenOn() override {}
    void OnScreenOff() override {}

    // The launch arguments into InitConst::PUSH_LAUNCHED and PUSH_LAUNCH_MESSAGE.
    void AnalyzeArgument();
    // Reads a launch argument list (owned by the caller) the same way.
    static void AnalyzeArgumentList(const Qel::Base::Collection::IList* args);
    void SetMessageBox(const Qel::Base::String& text);
    int GetPendingStartMode() const { return __nPendingStartMode; }

private:
    int __nPendingStartMode = 0;   // start mode + 1 until the first foreground
};
