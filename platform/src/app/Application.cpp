/*
 * Runs one application from its creation to its deletion. Application::Execute claims the
 * process-wide slot and builds an ApplicationRun, whose Run makes the application object,
 * registers the control commands, calls OnAppInitializing, runs the main loop and then tears
 * everything down in a fixed order. Commands, stop signals and user events reach the application's
 * callbacks through that run. Application itself keeps little: its getters, SendUserEvent and
 * Terminate go through run_, which Run sets only after the factory has returned, so they have no
 * run to work with in the application's constructor.
 */
#include "Qel/App/Application.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "Qel/App/AppControlLaunch.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Log.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/HostEnvironment.h"
#include "app/AppRegistryLink.h"
#include "app/ApplicationRun.h"
#include "app/StopSignals.h"
#include "runtime/UserEventArgs.h"

namespace Qel { namespace App {

using Base::String;
using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;
using Base::Collection::IList;

namespace {

// Set by Run for the lifetime of the application object; GetInstance reads it.
std::atomic<Application*> runningApp{nullptr};
// True from Claim to Release, which is longer than runningApp is set: it also covers the factory
// call and the teardown.
std::atomic<bool> executing{false};

// The verbs the application layer serves on the control channel.
constexpr const char* kVerbs[] = {"app.foreground", "app.background", "app.lowmemory", "app.battery",
                                  "app.screen",     "app.launch",     "app.event",     "app.terminate",
                                  "app.state"};

// The list holds its own copies of the strings. The caller must delete it or pass it on.
IList* NewStringListN(const std::vector<String>& items) {
    auto* list = new ArrayList(ElementOwnership::Owned);
    list->Construct(items.size() < 10 ? 10 : static_cast<int>(items.size()));
    for (const String& item : items) list->Add(new String(item));
    return list;
}

std::vector<String> Utf8Strings(const std::vector<std::string>& words) {
    std::vector<String> out;
    for (const std::string& word : words) out.push_back(String(word.c_str()));
    return out;
}

// Takes the name or the number of a level as text. On false, level is left untouched.
bool ParseBatteryLevel(const std::string& text, BatteryLevel& level) {
    static const struct {
        const char* name;
        BatteryLevel level;
    } kLevels[] = {{"full", BATTERY_FULL},         {"high", BATTERY_HIGH}, {"low", BATTERY_LOW},
                   {"critical", BATTERY_CRITICAL}, {"empty", BATTERY_EMPTY}};
    for (const auto& entry : kLevels) {
        if (text == entry.name || text == std::to_string(static_cast<int>(entry.level))) {
            level = entry.level;
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- ApplicationRun ------------------------------------------------------

bool ApplicationRun::Claim() { return !executing.exchange(true); }

// To be called only by whoever got true from Claim, and after its ApplicationRun is gone.
void ApplicationRun::Release() { executing.store(false); }

// The first argument is the application's name, the rest its arguments: {"demo", "a", "b"} gives
// the name "demo" and the arguments "a" and "b". The constructing thread becomes the main loop's
// thread, so Run has to be called on it too.
ApplicationRun::ApplicationRun(const IList* arguments, bool withUi) : withUi_(withUi) {
    if (arguments != nullptr) {
        for (int i = 0; i < arguments->GetCount(); ++i) {
            const auto* text = dynamic_cast<const String*>(arguments->GetAt(i));
            String value = text != nullptr ? *text : String();
            if (i == 0) {
                name_ = value;
            } else {
                arguments_.push_back(value);
            }
        }
    }
    loop_.BindToCurrentThread();
    loop_.SetAsMain();
}

ApplicationRun::~ApplicationRun() {
    UnregisterCommands();
    // Stops the channel only if this run started it; one that was already listening belongs to
    // someone else.
    if (ownsChannel_) Host::ControlChannel::Stop();
}

// The application runs without a channel when there is no host root or the start fails; the
// failure is only logged.
void ApplicationRun::StartControlChannel() {
    const std::string& root = Host::GetHostRoot();
    if (root.empty() || Host::ControlChannel::IsListening()) return;
    result r = Host::ControlChannel::Start(root + "/control.sock", loop_);
    if (IsFailed(r)) {
        AppLogException("control channel %s not available: %s", (root + "/control.sock").c_str(), GetErrorMessage(r));
        return;
    }
    ownsChannel_ = true;
}

// Calls back only on a real change, so a repeated app.foreground has no effect. Without a UI
// nothing happens at all, though the command still answers "ok".
void ApplicationRun::SetForeground(bool foreground) {
    if (app_ == nullptr || !withUi_) return;
    AppUiState wanted = foreground ? APP_UI_STATE_FOREGROUND : APP_UI_STATE_BACKGROUND;
    if (app_->GetAppUiState() == wanted) return;
    // The state changes before the callback, so GetAppUiState already gives the new state inside
    // OnForeground and OnBackground.
    app_->SetUiState(wanted);
    if (foreground) {
        app_->OnForeground();
    } else {
        app_->OnBackground();
    }
}

// Called once app_ is set, since the handlers use it without a test. Each handler checks its words
// first and answers with a line that starts with "ok" or "error".
void ApplicationRun::RegisterCommands() {
    using Host::ControlChannel;
    ControlChannel::Register("app.foreground", [this](const std::vector<std::string>& args) {
        if (!args.empty()) return ControlChannel::ExtraWords(args, 0, "app.foreground");
        SetForeground(true);
        return std::string("ok");
    });
    ControlChannel::Register("app.background", [this](const std::vector<std::string>& args) {
        if (!args.empty()) return ControlChannel::ExtraWords(args, 0, "app.background");
        SetForeground(false);
        return std::string("ok");
    });
    ControlChannel::Register("app.lowmemory", [this](const std::vector<std::string>& args) {
        if (!args.empty()) return ControlChannel::ExtraWords(args, 0, "app.lowmemory");
        app_->OnLowMemory();
        return std::string("ok");
    });
    ControlChannel::Register("app.battery", [this](const std::vector<std::string>& args) {
        BatteryLevel level;
        if (args.size() != 1 || !ParseBatteryLevel(args[0], level)) {
            return std::string("error usage: app.battery full|high|low|critical|empty");
        }
        app_->OnBatteryLevelChanged(level);
        return std::string("ok");
    });
    ControlChannel::Register("app.screen", [this](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return std::string("error usage: app.screen on|off");
        if (args[0] == "on") {
            app_->OnScreenOn();
        } else {
            app_->OnScreenOff();
        }
        return std::string("ok");
    });
    ControlChannel::Register("app.launch", [this](const std::vector<std::string>& args) {
        // The words travel as a user event with the launch request id, so "ok" means queued, not
        // handled.
        IList* list = NewStringListN(Utf8Strings(args));
        result r = app_->SendUserEvent(APP_LAUNCH_REQUEST_ID, list);
        if (IsFailed(r)) {
            // SendUserEvent takes the list over only on success; after a failure it is still ours
            // to delete.
            Host::UserEventArgs::DeleteWithElements(list);
            return std::string("error ") + GetErrorMessage(r);
        }
        return std::string("ok");
    });
    // A launch through an application control: <app control id> <operation> <caller app id> [args...].
    ControlChannel::Register("app.appcontrol", [this](const std::vector<std::string>& args) {
        if (args.size() < 3) return std::string("error usage: app.appcontrol <app control id> <operation> <caller> [ARGS...]");
        // The same event as for app.launch, but its list begins with APP_LAUNCH_APPCONTROL, the
        // operation, the control id, the caller and a request number. The size test above keeps
        // this list from being empty.
        IList* list = NewStringListN(Utf8Strings(AppControlLaunchArguments(args)));
        result r = app_->SendUserEvent(APP_LAUNCH_REQUEST_ID, list);
        if (IsFailed(r)) {
            Host::UserEventArgs::DeleteWithElements(list);
            return std::string("error ") + GetErrorMessage(r);
        }
        return std::string("ok");
    });
    ControlChannel::Register("notification", [](const std::vector<std::string>& args) {
        long n = 1;
        char* end = nullptr;
        errno = 0;
        // Without a number the first notification is meant, as n stays 1. "select 3" gives 3,
        // while "3x" leaves *end at "x" and is refused. An empty word parses as 0 and fails the
        // test n < 1.
        if (args.size() == 2) n = std::strtol(args[1].c_str(), &end, 10);
        if (args.empty() || args[0] != "select" || args.size() > 2 ||
            (args.size() == 2 && (*end != '\0' || errno == ERANGE || n < 1 || n > std::numeric_limits<int>::max())))
            return std::string("error usage: notification select [n]");
        result r = NotificationManager::SelectNotification(static_cast<int>(n));
        return r == E_SUCCESS ? std::string("ok") : std::string("error ") + GetErrorMessage(r);
    });
    ControlChannel::Register("app.event", [this](const std::vector<std::string>& args) {
        if (args.empty()) return std::string("error usage: app.event ID [TEXT...]");
        char* end = nullptr;
        errno = 0;
        // Base 0 accepts the C notations: "16", "0x10" and "020" all give the id 16. errno is
        // cleared beforehand because strtoll sets it on overflow but does not reset it on success.
        long long id = std::strtoll(args[0].c_str(), &end, 0);
        if (end == args[0].c_str() || *end != '\0') return std::string("error bad event id");
        // Not clamped to the largest id: an id that does not fit is refused.
        if (errno == ERANGE || id < std::numeric_limits<Base::RequestId>::min() ||
            id > std::numeric_limits<Base::RequestId>::max())
            return "error E_OUT_OF_RANGE event id " + args[0] + " does not fit a request id";
        std::vector<std::string> texts(args.begin() + 1, args.end());
        // Without texts the receiver gets a null list, not an empty one.
        IList* list = texts.empty() ? nullptr : NewStringListN(Utf8Strings(texts));
        result r = app_->SendUserEvent(static_cast<Base::RequestId>(id), list);
        if (IsFailed(r)) {
            Host::UserEventArgs::DeleteWithElements(list);
            return std::string("error ") + GetErrorMessage(r);
        }
        return std::string("ok");
    });
    ControlChannel::Register("app.terminate", [this](const std::vector<std::string>& args) {
        if (!args.empty()) return ControlChannel::ExtraWords(args, 0, "app.terminate");
        // Only asks the loop to end, so the answer "ok" comes before OnAppTerminating.
        app_->Terminate();
        return std::string("ok");
    });
    ControlChannel::Register("app.state", [this](const std::vector<std::string>& args) {
        if (!args.empty()) return ControlChannel::ExtraWords(args, 0, "app.state");
        return std::string(app_->GetAppUiState() == APP_UI_STATE_FOREGROUND ? "ok foreground" : "ok background");
    });
}

void ApplicationRun::UnregisterCommands() {
    for (const char* verb : kVerbs) Host::ControlChannel::Unregister(verb);
}

// Returns E_OUT_OF_MEMORY if the factory gives no object and E_FAILURE if OnAppInitializing
// returns false. In the second case there is no loop and no OnAppTerminating, but the teardown
// below still takes place.
result ApplicationRun::Run(Factory factory) {
    StartControlChannel();
    app_ = factory();
    if (app_ == nullptr) return E_OUT_OF_MEMORY;
    // From here on the application's getters work. Its constructor has already run, so code that
    // needs the registry, the resources or the frame belongs in OnAppInitializing or later.
    app_->run_ = this;
    runningApp.store(app_);
    registry_ = CreateAppRegistryN();
    AppFrame::FrameFactory frameFactory = AppFrame::GetFrameFactory();
    // A run without a UI or without a hook keeps a null frame.
    if (withUi_ && frameFactory != nullptr) frame_.SetFrame(frameFactory());
    RegisterCommands();
    // A TERM or an INT (a stop from a shell or a supervisor) ends the
    // application as app.terminate does, until everything here is gone.
    StopSignals stopSignals(loop_, [this](int number) {
        AppLog("Signal %d: the application ends as app.terminate ends it.", number);
        // The signal watcher is a local of Run and so outlives app_, which is deleted further
        // down; hence the test.
        if (app_ != nullptr) app_->Terminate();
    });

    result outcome = E_SUCCESS;
    if (app_->OnAppInitializing(*registry_)) {
        // A launched application comes to the front once it has started.
        if (withUi_) loop_.Post([this] { SetForeground(true); });
        // Blocks until Quit. The foreground call posted above runs inside it, so OnForeground
        // comes after OnAppInitializing has returned.
        loop_.Run();
        app_->OnAppTerminating(*registry_, false);
    } else {
        outcome = E_FAILURE;
    }

    UnregisterCommands();
    AppFrame::FrameDeleter frameDeleter = AppFrame::GetFrameDeleter();
    // The deleter is used only on a frame made by a factory in this run. This comes before the
    // application object is deleted, so its destructor finds no frame any more.
    if (frame_.GetFrame() != nullptr && frameDeleter != nullptr && frameFactory != nullptr) {
        frameDeleter(frame_.GetFrame());
    }
    frame_.SetFrame(nullptr);
    // Events still queued are dropped with their lists before the object goes:
    // its destructor may free what a dropped list still holds.
    loop_.Quit();
    loop_.DropPending();
    // runningApp and the registry are given up only after this, so the destructor can still use
    // GetInstance and GetAppRegistry.
    delete app_;
    app_ = nullptr;
    runningApp.store(nullptr);
    DeleteAppRegistry(registry_);
    registry_ = nullptr;
    return outcome;
}

// ---- Application -----------------------------------------------------------

Application::Application() = default;

Application::~Application() = default;

// Blocks for the whole life of the application. The attribute argument is ignored, and the run
// always has a UI.
result Application::Execute(ApplicationInstanceFactory pFactory, const IList* pArguments, AppAttributeType) {
    if (pFactory == nullptr) return E_INVALID_ARG;
    // A second Execute while one is under way, for instance from a callback, gets E_INVALID_STATE
    // and leaves the running application alone.
    if (!ApplicationRun::Claim()) return E_INVALID_STATE;
    result r;
    {
        // The inner block destroys the run, with its loop and control channel, before Release lets
        // another Execute begin.
        ApplicationRun run(pArguments, true);
        r = run.Run(pFactory);
    }
    ApplicationRun::Release();
    return r;
}

// Null until the factory has returned and again once the application has been deleted.
Application* Application::GetInstance() { return runningApp.load(); }

void Application::OnForeground() {}
void Application::OnBackground() {}
void Application::OnLowMemory() {}
void Application::OnBatteryLevelChanged(BatteryLevel) {}
void Application::OnScreenOn() {}
void Application::OnScreenOff() {}

// The receiver owns the list, so the default frees it with its elements. An override has to do the
// same or keep it.
void Application::OnUserEventReceivedN(Base::RequestId, IList* pArgs) { Host::UserEventArgs::DeleteWithElements(pArgs); }

// The name is the first argument given to Execute; without one the application id stands in.
String Application::GetAppName() const {
    if (run_ != nullptr && !run_->Name().IsEmpty()) return run_->Name();
    return Host::GetAppId();
}

AppId Application::GetAppId() const { return Host::GetAppId(); }

String Application::GetAppVersion() const {
    // "version=" in the package's app.ini; 1.0.0 when the package has none.
    std::ifstream in(Host::GetResourceRoot() + "/app.ini");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // rfind with position 0 matches only at the start of the line, and 8 is the length of
        // "version=": "version=2.1" gives "2.1". The first such line wins.
        if (line.rfind("version=", 0) == 0) return String(line.substr(8).c_str());
    }
    return String("1.0.0");
}

// Gives a new list on each call, which the caller must delete. The name is not in it, and without
// a run the list is empty.
IList* Application::GetAppArgumentListN() const {
    SetLastResult(E_SUCCESS);
    return NewStringListN(run_ != nullptr ? run_->Arguments() : std::vector<String>());
}

AppRegistry* Application::GetAppRegistry() const { return run_ != nullptr ? run_->Registry() : nullptr; }

AppResource* Application::GetAppResource() const { return run_ != nullptr ? run_->Resource() : nullptr; }

AppFrame* Application::GetAppFrame() const { return run_ != nullptr ? run_->Frame() : nullptr; }

// Queues the event for the main loop and returns without waiting for it. On E_SUCCESS the list
// passes to OnUserEventReceivedN; on failure it stays with the caller.
result Application::SendUserEvent(Base::RequestId requestId, const IList* pArgs) {
    if (run_ == nullptr || run_->Ending()) return E_INVALID_STATE;
    std::shared_ptr<Host::UserEventArgs> args = Host::UserEventArgs::Make(pArgs);
    // The shared holder keeps the list while the event waits, and Release hands it to the
    // receiver. An event dropped at the end of the run takes its list with it.
    bool queued = run_->Loop().Post([this, requestId, args] { OnUserEventReceivedN(requestId, args->Release()); });
    if (!queued) {
        args->Release();   // refused: the caller keeps the list
        return E_INVALID_STATE;
    }
    return E_SUCCESS;
}

// Ends the loop only; Run then calls OnAppTerminating and deletes the object, so the caller can go
// on using it until it returns to the loop.
result Application::Terminate() {
    if (run_ == nullptr) return E_INVALID_STATE;
    run_->Loop().Quit(0);
    return E_SUCCESS;
}

}}  // namespace Qel::App
