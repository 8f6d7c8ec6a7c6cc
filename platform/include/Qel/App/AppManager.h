#pragma once
// Other applications, as this application sees them: launching them,
// asking whether they run, finding the application controls they provide
// and answering the application that started this one through an
// application control. A process-wide singleton; safe from any thread.
//
// Host side: no other application exists here. Launches, app-control
// starts and sent results are recorded in memory (for tests) and appended
// as JSON lines to "<host root>/appmanager.jsonl" (for people). Providers
// are stand-ins: registered in process (RegisterAppControlProvider), or
// read from "<host root>/appcontrols.txt", one per line:
//     <appControlId>|<operationId or *>|<result text>[|<value>...]
// e.g. "qel.appcontrol.CAMERA|qel.appcontrol.operation.CAPTURE|Succeeded|/Media/Images/a.jpg".
// An in-process provider wins over the file.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Qel/App/AppTypes.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace App {

class AppControl;

// A start of an application control, as the provider sees it.
struct AppControlRequest {
    Base::String appControlId;
    Base::String operationId;
    std::vector<Base::String> arguments;
    bool hasListener = false;
};

// What a stand-in provider does with a start: the result Start returns
// and, when reply is set and the caller gave a listener, the result list
// delivered asynchronously (element 0 the result text). A refused start
// (a failed startResult) is answered only with replyWhenRefused, as a
// provider that reports although it said no.
struct AppControlAnswer {
    result startResult = E_SUCCESS;
    bool reply = true;
    bool replyWhenRefused = false;
    std::vector<Base::String> results;
};

using AppControlProvider = std::function<AppControlAnswer(const AppControlRequest& request)>;

struct AppLaunchRecord {
    AppId appId;
    std::vector<Base::String> arguments;
};

struct AppControlResultRecord {
    AppId callerAppId;
    std::vector<Base::String> results;
};

class AppManager : public Base::Object {
public:
    static AppManager* GetInstance();

    // True for this application and for ids marked running (SetRunning).
    bool IsRunning(const AppId& appId) const;
    // Records the launch; a launch of this application itself brings it to
    // the foreground. The list stays the caller's.
    result LaunchApplication(const AppId& appId, const Base::Collection::IList* pArguments = nullptr);
    // A new control, or null with E_OBJ_NOT_FOUND when no provider offers it.
    AppControl* FindAppControlN(const Base::String& appControlId, const Base::String& operationId);
    // Answers the application that started this one; the list stays the caller's.
    result SendAppControlResult(const AppId& callerAppId, const Base::Collection::IList* pResultList);

    // ---- Host side ----
    // operationId "*" matches every operation of the control.
    void RegisterAppControlProvider(const Base::String& appControlId, const Base::String& operationId,
                                    AppControlProvider provider);
    void SetRunning(const AppId& appId, bool running);
    std::vector<AppControlRequest> GetStartedAppControls() const;
    std::vector<AppLaunchRecord> GetLaunches() const;
    std::vector<AppControlResultRecord> GetSentResults() const;
    // Forgets providers, running marks and records (between tests).
    void Reset();

    // Used by AppControl::Start: records the request and asks its provider.
    // False when no provider offers it any more.
    bool Answer(const AppControlRequest& request, AppControlAnswer& answer);

private:
    AppManager();
    bool FindProvider(const Base::String& appControlId, const Base::String& operationId, AppControlProvider* provider) const;
    bool FindFileProvider(const Base::String& appControlId, const Base::String& operationId, AppControlAnswer* answer) const;

    struct ProviderEntry {
        Base::String appControlId;
        Base::String operationId;
        AppControlProvider provider;
    };

    mutable std::mutex mutex_;
    std::vector<ProviderEntry> providers_;
    std::vector<AppId> running_;
    std::vector<AppControlRequest> started_;
    std::vector<AppLaunchRecord> launches_;
    std::vector<AppControlResultRecord> sentResults_;
};

}}  // namespace Qel::App
