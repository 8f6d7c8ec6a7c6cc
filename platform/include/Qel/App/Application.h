#pragma once
// The base of every interactive deliverable's application class. One per
// process, created by Execute through the deliverable's factory, driven on
// the main thread: OnAppInitializing once (false ends the run at once,
// without OnAppTerminating), OnForeground right after a successful start,
// then the main event loop until Terminate(), then OnAppTerminating once;
// Execute deletes the object and returns.
//
// The list Execute receives is the launcher's argv: element 0 names the
// application, the rest are the launch arguments that GetAppArgumentListN
// returns (APP_LAUNCH_NORMAL, OPERATION_MAIN, then the push or request data
// of a push or app-control launch). A later launch of the running
// application arrives as user event APP_LAUNCH_REQUEST_ID with the same
// kind of list.
//
// SendUserEvent is safe from any thread; events reach OnUserEventReceivedN
// on the main thread in the order they were sent. System events (fore- and
// background, low memory, battery, screen) are injected on this host
// through the control channel ("app.*" commands, see docs/app.md).

#include <string>
#include <vector>

#include "Qel/App/AppTypes.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace App {

class AppFrame;
class AppRegistry;
class AppResource;
class Application;
class ApplicationRun;

typedef Application* (*ApplicationInstanceFactory)();

class Application : public Base::Object {
public:
    ~Application() override;

    // Runs the application to its end (see above). E_INVALID_STATE while
    // another application runs in this process, E_INVALID_ARG for a null
    // factory, E_OUT_OF_MEMORY when the factory gives null, E_FAILURE when
    // OnAppInitializing refuses. The arguments are copied.
    static result Execute(ApplicationInstanceFactory pFactory, const Base::Collection::IList* pArguments,
                          AppAttributeType attribute = 0);
    static Application* GetInstance();

    virtual bool OnAppInitializing(AppRegistry& appRegistry) = 0;
    virtual bool OnAppTerminating(AppRegistry& appRegistry, bool urgentTermination = false) = 0;
    virtual void OnForeground();
    virtual void OnBackground();
    virtual void OnLowMemory();
    virtual void OnBatteryLevelChanged(BatteryLevel batteryLevel);
    virtual void OnScreenOn();
    virtual void OnScreenOff();
    // Owns pArgs; the default deletes the list and its elements.
    virtual void OnUserEventReceivedN(Base::RequestId requestId, Base::Collection::IList* pArgs);

    virtual Base::String GetAppName() const;
    virtual AppId GetAppId() const;
    Base::String GetAppVersion() const;
    AppUiState GetAppUiState() const { return uiState_; }
    // A new list (owning its strings) of the launch arguments.
    Base::Collection::IList* GetAppArgumentListN() const;

    AppRegistry* GetAppRegistry() const;
    AppResource* GetAppResource() const;
    AppFrame* GetAppFrame() const;

    // On success the list belongs to the receiver; on a failure (no running
    // loop, the application is ending) the caller keeps it.
    result SendUserEvent(Base::RequestId requestId, const Base::Collection::IList* pArgs);
    // Ends the main loop; OnAppTerminating follows. Safe from any thread.
    result Terminate();

protected:
    Application();

private:
    friend class ApplicationRun;
    void SetUiState(AppUiState state) { uiState_ = state; }

    AppUiState uiState_ = APP_UI_STATE_BACKGROUND;
    ApplicationRun* run_ = nullptr;   // the Execute that drives this object
};

}}  // namespace Qel::App
