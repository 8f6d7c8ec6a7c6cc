/*
 * Records what the application asks to notify and keeps a badge number per application. Each
 * accepted request goes through Record, which writes a line to notifications.jsonl and keeps a
 * copy in memory; the calls that carry a badge then go on to SetBadge, which updates badges.txt.
 * All managers share one state behind one mutex, and the badges are read from the file when first
 * needed. SelectNotification plays the person tapping a recorded entry and sends the application a
 * launch event.
 */
#include "Qel/App/NotificationManager.h"

#include "Qel/Base/Collection/ArrayList.h"

#include <fstream>
#include <map>
#include <mutex>

#include "Qel/App/Application.h"
#include "Qel/Host/HostEnvironment.h"
#include "app/HostRecord.h"
#include "io/HostFile.h"

namespace Qel { namespace App {

namespace {

// Shared by all managers of the process; the mutex guards the other members.
struct NotificationState {
    std::mutex mutex;
    std::vector<NotificationRecord> records;
    std::map<std::string, int> badges;   // by UTF-8 app id
    std::string loadedRoot;              // the root badges were read from
};

// Allocated once and never deleted, so it stays usable while other static objects are destroyed at
// exit.
NotificationState& State() {
    static NotificationState* state = new NotificationState();
    return *state;
}

std::string BadgeFile() { return Host::GetHostRoot() + "/badges.txt"; }

// Reads the badges of the current root once (caller holds the lock).
void LoadBadges(NotificationState& state) {
    const std::string& root = Host::GetHostRoot();
    // The cache belongs to one root. When the host root changes, the old badges are dropped and
    // the new root's file is read.
    if (state.loadedRoot == root) return;
    state.loadedRoot = root;
    state.badges.clear();
    if (root.empty()) return;
    std::ifstream in(BadgeFile());
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the last '=', so an id may hold one itself: "a=b=3" is id "a=b" with badge 3.
        // A line without '=' is skipped.
        std::size_t equals = line.rfind('=');
        if (equals == std::string::npos) continue;
        state.badges[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
}

// Rewrites the whole file from the map, so LoadBadges must have run under the same lock; otherwise
// the badges of other applications would be lost. Without a root the badges live in memory only.
void SaveBadges(const NotificationState& state) {
    if (state.loadedRoot.empty()) return;
    std::string content;
    for (const auto& [appId, badge] : state.badges) content += appId + '=' + std::to_string(badge) + '\n';
    Io::Internal::ReplaceFileContent(BadgeFile(), content);
}

// Before an Application exists, or after it is gone, the host's configured id stands in.
AppId OwnAppId() {
    Application* app = Application::GetInstance();
    return app != nullptr ? app->GetAppId() : Host::GetAppId();
}

}  // namespace

NotificationManager::NotificationManager() = default;

NotificationManager::~NotificationManager() = default;

result NotificationManager::Construct() {
    if (constructed_) return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

int NotificationManager::GetBadgeNumber() const { return GetBadgeNumber(OwnAppId()); }

// -1 comes only with E_INVALID_STATE when Construct has not run, unless the file itself holds it;
// an application without an entry reads as 0.
int NotificationManager::GetBadgeNumber(const AppId& appId) const {
    if (!constructed_) {
        SetLastResult(E_INVALID_STATE);
        return -1;
    }
    NotificationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    LoadBadges(state);
    auto it = state.badges.find(appId.ToUtf8());
    SetLastResult(E_SUCCESS);
    return it != state.badges.end() ? it->second : 0;
}

// Leaves out fields that were not given: a badge of -1 is omitted, while 0 is written because it
// clears the badge. The file line is written before the state lock is taken, so file and list may
// differ in order between threads.
result NotificationManager::Record(const NotificationRecord& record) {
    if (!constructed_) return E_INVALID_STATE;
    HostRecord line(record.kind.c_str());
    line.Text("appId", record.appId);
    if (!record.text.IsEmpty()) line.Text("text", record.text);
    if (record.badgeNumber >= 0) line.Number("badge", record.badgeNumber);
    if (!record.launchArguments.IsEmpty()) line.Text("launchArguments", record.launchArguments);
    line.AppendTo("notifications.jsonl");
    NotificationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.records.push_back(record);
    return E_SUCCESS;
}

// Does not check constructed_ or the range; the callers do so first. It takes the state lock
// itself, so it must not be called with that lock held.
result NotificationManager::SetBadge(const AppId& appId, int badgeNumber) {
    NotificationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    LoadBadges(state);
    // A badge that stays as it was (no badge reads as 0) leaves the file
    // alone: an application clears its badge at every start.
    std::string id = appId.ToUtf8();
    auto it = state.badges.find(id);
    if ((it != state.badges.end() ? it->second : 0) == badgeNumber) return E_SUCCESS;
    state.badges[id] = badgeNumber;
    SaveBadges(state);
    return E_SUCCESS;
}

result NotificationManager::Notify(int badgeNumber) {
    if (!constructed_) return E_INVALID_STATE;
    if (badgeNumber < 0) return E_INVALID_ARG;
    NotificationRecord record{"badge", OwnAppId(), Base::String(), badgeNumber, Base::String()};
    // The checks above already cover the one failure Record can return, so its result is not
    // looked at.
    Record(record);
    return SetBadge(record.appId, badgeNumber);
}

result NotificationManager::Notify(const Base::String& messageText) {
    // -1 marks a message without a badge, so the stored badge stays as it is.
    return Record(NotificationRecord{"notify", OwnAppId(), messageText, -1, Base::String()});
}

result NotificationManager::Notify(const Base::String& messageText, int badgeNumber) {
    return Notify(messageText, badgeNumber, Base::String());
}

result NotificationManager::Notify(const Base::String& messageText, int badgeNumber, const Base::String& launchArguments) {
    if (!constructed_) return E_INVALID_STATE;
    if (badgeNumber < 0) return E_INVALID_ARG;
    NotificationRecord record{"notify", OwnAppId(), messageText, badgeNumber, launchArguments};
    Record(record);
    return SetBadge(record.appId, badgeNumber);
}

result NotificationManager::NotifyOnBehalf(const AppId& appId, int badgeNumber) {
    if (!constructed_) return E_INVALID_STATE;
    // Unlike Notify, the id comes from the caller, and an empty one would leave a line in
    // badges.txt that belongs to no application.
    if (badgeNumber < 0 || appId.IsEmpty()) return E_INVALID_ARG;
    Record(NotificationRecord{"badge", appId, Base::String(), badgeNumber, Base::String()});
    return SetBadge(appId, badgeNumber);
}

result NotificationManager::RemoveNotification() {
    return Record(NotificationRecord{"remove", OwnAppId(), Base::String(), -1, Base::String()});
}

result NotificationManager::NotifyOngoingActivity(const Base::String& messageText) {
    return NotifyOngoingActivity(messageText, Base::String());
}

result NotificationManager::NotifyOngoingActivity(const Base::String& messageText, const Base::String& launchArguments) {
    return Record(NotificationRecord{"ongoing", OwnAppId(), messageText, -1, launchArguments});
}

result NotificationManager::RemoveOngoingActivityNotification() {
    return Record(NotificationRecord{"remove-ongoing", OwnAppId(), Base::String(), -1, Base::String()});
}

// Returns a copy, so the caller can walk it without the lock while other threads add records.
std::vector<NotificationRecord> NotificationManager::GetRecords() {
    NotificationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.records;
}

void NotificationManager::Reset() {
    NotificationState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.records.clear();
    state.badges.clear();
    // Forgetting the root makes the next badge call read the file again, if a root is set. Nothing
    // on disk is removed.
    state.loadedRoot.clear();
}

// Counts back from the newest message, 1 being the latest; "badge" and the two remove kinds are
// passed over. After notify A, badge, ongoing B, 1 picks B, 2 picks A and 3 gives E_OBJ_NOT_FOUND.
result NotificationManager::SelectNotification(int n) {
    if (n < 1) return E_INVALID_ARG;
    // The chosen pointer looks into this copy, so the copy must live until the arguments are
    // built.
    std::vector<NotificationRecord> records = GetRecords();
    const NotificationRecord* chosen = nullptr;
    for (auto it = records.rbegin(); it != records.rend() && chosen == nullptr; ++it) {
        if ((it->kind == "notify" || it->kind == "ongoing") && --n == 0) chosen = &*it;
    }
    if (chosen == nullptr) return E_OBJ_NOT_FOUND;
    Application* app = Application::GetInstance();
    if (app == nullptr) return E_INVALID_STATE;
    auto* arguments = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
    arguments->Add(new Base::String(APP_LAUNCH_NORMAL));
    arguments->Add(new Base::String(OPERATION_MAIN));
    // The launch arguments come third, after the launch condition and the operation, and are left
    // out when empty.
    if (!chosen->launchArguments.IsEmpty()) arguments->Add(new Base::String(chosen->launchArguments));
    result r = app->SendUserEvent(APP_LAUNCH_REQUEST_ID, arguments);
    // The list owns its strings. It is freed here only when the event was not sent; after success
    // it must not be touched.
    if (IsFailed(r)) delete arguments;
    return r;
}

}}  // namespace Qel::App
