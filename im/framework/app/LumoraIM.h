#pragma once
// The IM client's application class: the platform entry that forwards its
// life-cycle callbacks to IMManager.

#include "Qel/App/Application.h"
#include "Qel/System/IScreenEventListener.h"

class LumoraIM : public Qel::App::Application, public Qel::System::IScreenEventListener {
public:
    static Qel::App::Application* CreateInstance();
    ~LumoraIM() override;

    bool OnAppInitializing(Qel::App::AppRegistry& registry) override;
    bool OnAppTerminating(Qel::App::AppRegistry& registry, bool urgentTermination = false) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override;
    void OnBatteryLevelChanged(Qel::App::BatteryLevel level) override;
    void OnScreenOn() override;
    void OnScreenOff() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

    static constexpr Qel::Base::RequestId kTerminateEvent = 10001;
    static constexpr Qel::Base::RequestId kRelaunchEvent = 0xFFFF0001;
    // Push registration, handed from the binding's thread to the UI thread.
    static constexpr Qel::Base::RequestId kRegisterPushEvent = 10002;
    // The message store refused a message: the current screen says so.
    static constexpr Qel::Base::RequestId kMessageRefusedEvent = 10004;
    // The disk refused the contact list, kept in memory: the screen says so.
    static constexpr Qel::Base::RequestId kListNotStoredEvent = 10005;

    // The sender of a relaunch from the non-buddy notification: exactly three
    // arguments, the third "Notification from Non Buddy:" and the id.
    static bool RelaunchSender(const Qel::Base::Collection::IList* args, Qel::Base::String& sender);

private:
    void initializeIMManager();
    void ReadUnreadPushMessages();
    void OpenNonBuddyChat(const Qel::Base::String& senderId);
};

// Runs the IM client of the given build: copies the launch arguments and
// executes the application (the deliverables' QelMain).
int RunLumoraIM(int argc, char** argv);
