/*
 * Finds who answers an application control and keeps track of launches, starts and results.
 * FindAppControlN and Answer search in the same order: registered providers, then the lines of
 * appcontrols.txt in the host root, then the built-in providers. Launches, starts and results go
 * both to the record file and to lists in memory, which the getters return as copies. mutex_
 * guards those lists, the registered providers and the running ids, and is released before a
 * provider runs.
 */
#include "Qel/App/AppManager.h"

#include <algorithm>
#include <fstream>

#include "Qel/App/AppControl.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Media/MediaControlStandIns.h"
#include "app/BuiltInProviders.h"
#include "app/HostRecord.h"

namespace Qel { namespace App {

using Base::String;

namespace {

constexpr const char* kRecordFile = "appmanager.jsonl";

// A null list gives no strings. An element that is null or no String gives an empty one, so "a",
// null, "b" becomes {"a", "", "b"}.
std::vector<String> StringsOf(const Base::Collection::IList* list) {
    std::vector<String> out;
    if (list == nullptr) return out;
    for (int i = 0; i < list->GetCount(); ++i) {
        const auto* text = dynamic_cast<const String*>(list->GetAt(i));
        out.push_back(text != nullptr ? *text : String());
    }
    return out;
}

}  // namespace

AppManager::AppManager() = default;

AppManager* AppManager::GetInstance() {
    static AppManager* instance = new AppManager();   // lives as long as the process
    return instance;
}

// The application of this process counts as running without an entry in running_; other ids count
// only after SetRunning(id, true).
bool AppManager::IsRunning(const AppId& appId) const {
    Application* app = Application::GetInstance();
    if (app != nullptr && !appId.IsEmpty() && app->GetAppId() == appId) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(running_.begin(), running_.end(), appId) != running_.end();
}

// Starts no process: the launch is recorded, and a non-empty id gets E_SUCCESS whether or not such
// an application is known.
result AppManager::LaunchApplication(const AppId& appId, const Base::Collection::IList* pArguments) {
    if (appId.IsEmpty()) return E_INVALID_ARG;
    AppLaunchRecord record{appId, StringsOf(pArguments)};
    HostRecord("launch").Text("appId", appId).Texts("arguments", record.arguments).AppendTo(kRecordFile);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        launches_.push_back(record);
    }
    // The foreground command is posted to the main loop, so this call returns without waiting for
    // OnForeground.
    Application* app = Application::GetInstance();
    if (app != nullptr && app->GetAppId() == appId && Host::EventLoop::Main() != nullptr) {
        // Launching oneself brings the application to the front.
        Host::EventLoop::Main()->Post([] { Host::ControlChannel::Dispatch("app.foreground"); });
    }
    return E_SUCCESS;
}

// The null arguments make the lookups test for a match only; no provider runs here. The caller
// owns the returned object. Its Start searches again, so a Reset in between can still make it fail
// with E_OBJ_NOT_FOUND.
AppControl* AppManager::FindAppControlN(const String& appControlId, const String& operationId) {
    if (!FindProvider(appControlId, operationId, nullptr) && !FindFileProvider(appControlId, operationId, nullptr) &&
        !FindBuiltInProvider(appControlId, operationId, nullptr)) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return new AppControl(appControlId, operationId);
}

result AppManager::SendAppControlResult(const AppId& callerAppId, const Base::Collection::IList* pResultList) {
    AppControlResultRecord record{callerAppId, StringsOf(pResultList)};
    HostRecord("appcontrol-result").Text("callerAppId", callerAppId).Texts("results", record.results).AppendTo(kRecordFile);
    std::lock_guard<std::mutex> lock(mutex_);
    sentResults_.push_back(record);
    return E_SUCCESS;
}

void AppManager::RegisterAppControlProvider(const String& appControlId, const String& operationId,
                                            AppControlProvider provider) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removing the old entry first keeps at most one per pair of id and operation: a second
    // registration replaces the first.
    providers_.erase(std::remove_if(providers_.begin(), providers_.end(),
                                    [&](const ProviderEntry& entry) {
                                        return entry.appControlId == appControlId && entry.operationId == operationId;
                                    }),
                     providers_.end());
    providers_.push_back(ProviderEntry{appControlId, operationId, std::move(provider)});
}

void AppManager::SetRunning(const AppId& appId, bool running) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removed in either case, so setting the same id running twice leaves one entry and a single
    // SetRunning(id, false) clears it.
    running_.erase(std::remove(running_.begin(), running_.end(), appId), running_.end());
    if (running) running_.push_back(appId);
}

std::vector<AppControlRequest> AppManager::GetStartedAppControls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

std::vector<AppLaunchRecord> AppManager::GetLaunches() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return launches_;
}

std::vector<AppControlResultRecord> AppManager::GetSentResults() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sentResults_;
}

// Clears what is held in memory, registered providers included. The record file and
// appcontrols.txt stay as they are.
void AppManager::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    providers_.clear();
    running_.clear();
    started_.clear();
    launches_.clear();
    sentResults_.clear();
}

// An exact operation wins over "*" in whatever order they were registered: with entries for "view"
// and "*", "view" gets its own provider and "edit" gets the "*" one. The provider is copied out
// under the lock, so the caller can run it after the lock is gone.
bool AppManager::FindProvider(const String& appControlId, const String& operationId, AppControlProvider* provider) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const ProviderEntry* wildcard = nullptr;
    for (const ProviderEntry& entry : providers_) {
        if (entry.appControlId != appControlId) continue;
        if (entry.operationId == operationId) {
            if (provider != nullptr) *provider = entry.provider;
            return true;
        }
        // The pointer into providers_ stays valid because the lock is held until the method
        // returns.
        if (entry.operationId == String("*")) wildcard = &entry;
    }
    if (wildcard == nullptr) return false;
    if (provider != nullptr) *provider = wildcard->provider;
    return true;
}

// Reads the file anew on each call, so an edited line counts from the next lookup on. Here the
// first matching line wins: a "*" line above an exact one hides it, unlike in FindProvider.
bool AppManager::FindFileProvider(const String& appControlId, const String& operationId, AppControlAnswer* answer) const {
    const std::string& root = Host::GetHostRoot();
    if (root.empty()) return false;
    std::ifstream in(root + "/appcontrols.txt");
    std::string line;
    const std::string id = appControlId.ToUtf8();
    const std::string operation = operationId.ToUtf8();
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = HostRecord::SplitFields(line);
        // The fields are id, operation or "*", and at least one result: {"x", "*", "a", "b"}
        // answers any operation of "x" with the results "a" and "b".
        if (fields.size() < 3 || fields[0] != id || (fields[1] != operation && fields[1] != "*")) continue;
        if (answer != nullptr) {
            answer->startResult = E_SUCCESS;
            answer->reply = true;
            answer->results.clear();
            for (std::size_t i = 2; i < fields.size(); ++i) answer->results.push_back(String(fields[i].c_str()));
        }
        return true;
    }
    return false;
}

// The request is recorded before the search, so GetStartedAppControls lists it even when nobody
// answers and this returns false.
bool AppManager::Answer(const AppControlRequest& request, AppControlAnswer& answer) {
    HostRecord("appcontrol-start")
        .Text("appControlId", request.appControlId)
        .Text("operationId", request.operationId)
        .Texts("arguments", request.arguments)
        .AppendTo(kRecordFile);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_.push_back(request);
    }
    AppControlProvider provider;
    if (FindProvider(request.appControlId, request.operationId, &provider)) {
        // Called without the lock: a provider may register or reset.
        answer = provider(request);
        return true;
    }
    if (FindFileProvider(request.appControlId, request.operationId, &answer)) {
        // "copy:<fixture>" values ask the media stand-ins for a copy.
        Media::MediaControlStandIns::ResolveFileAnswer(request, answer);
        return true;
    }
    if (!FindBuiltInProvider(request.appControlId, request.operationId, &provider)) return false;
    answer = provider(request);
    return true;
}

}}  // namespace Qel::App
