#pragma once
// The store client's application class. It owns the application-wide
// user-event fan-out, decides the start-up mode from the launch arguments
// (a push of request type "WebOTADL" starts the web-purchase download),
// stacks the first form, and sorts the user events it receives into launch
// requests (deep links, Mirel::HandleLanch in MirelDeepLink.cpp) and
// everything else (broadcast to the subscribed observers). Main thread.

#include <memory>

#include "CMirelEventHandler.h"
#include "config/CMirelConfiguration.h"
#include "util/IMirelEventSubscription.h"

#include "Qel/App/Application.h"
#include "Qel/System/IScreenEventListener.h"

class Mirel : public Qel::App::Application,
              public Qel::System::IScreenEventListener,
              public IMirelEventSubscription {
public:
    static Qel::App::Application* CreateInstance();
    // The running store client, or null.
    static Mirel* Running();

    bool OnAppInitializing(Qel::App::AppRegistry& registry) override;
    bool OnAppTerminating(Qel::App::AppRegistry& registry, bool urgent) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override;
    void OnBatteryLevelChanged(Qel::App::BatteryLevel) override {}
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnScreenOn() override {}
    void OnScreenOff() override {}

    void SubscribeEventObserver(CMirelUserEventObserver* observer) override;
    void UnSubscribeEventObserver(CMirelUserEventObserver* observer) override;
    bool IsForeground() const { return foreground_; }

    static EMirelStartMode GetStartupMode(const Qel::Base::Collection::IList* args);
    // Launch requests (0xFFFF0001) open deep links and are consumed
    // (success); every other id fails, so the caller passes it on.
    MIResult HandleLanch(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args);

private:
    Mirel() = default;
    bool StartUp();

    std::unique_ptr<CMirelEventHandler> eventHandler_;
    bool foreground_ = false;
};
