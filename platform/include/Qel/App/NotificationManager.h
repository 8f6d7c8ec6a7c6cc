#pragma once
// Notifications of the running application: the badge number of its icon
// (and of another application's icon, on its behalf), a text notification
// that relaunches the application with its launch arguments when chosen,
// and the ongoing-activity notification (music playing, a chat waiting).
// Two-phase: construct, then Construct(). Main thread.
//
// Host side: there is no notification tray. Every call is appended as a
// JSON line to "<host root>/notifications.jsonl" and kept in memory
// (GetRecords) for tests; badge numbers are kept per application id in
// memory and in "<host root>/badges.txt" so they survive a restart.

#include <string>
#include <vector>

#include "Qel/App/AppTypes.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace App {

struct NotificationRecord {
    std::string kind;   // "notify", "ongoing", "remove", "remove-ongoing", "badge"
    AppId appId;
    Base::String text;
    int badgeNumber = -1;   // -1: not given
    Base::String launchArguments;
};

class NotificationManager : public Base::Object {
public:
    NotificationManager();
    ~NotificationManager() override;

    result Construct();

    // The badge of this application's icon (0 when none was set), or -1
    // with E_INVALID_STATE before Construct.
    int GetBadgeNumber() const;
    int GetBadgeNumber(const AppId& appId) const;

    // E_INVALID_ARG for a negative badge number.
    result Notify(int badgeNumber);
    result Notify(const Base::String& messageText);
    result Notify(const Base::String& messageText, int badgeNumber);
    result Notify(const Base::String& messageText, int badgeNumber, const Base::String& launchArguments);
    result NotifyOnBehalf(const AppId& appId, int badgeNumber);
    result RemoveNotification();

    result NotifyOngoingActivity(const Base::String& messageText);
    result NotifyOngoingActivity(const Base::String& messageText, const Base::String& launchArguments);
    result RemoveOngoingActivityNotification();

    // ---- Host side ----
    static std::vector<NotificationRecord> GetRecords();
    // Forgets records and badges (between tests).
    static void Reset();
    // As if the person chose a notification in the tray: the n-th most
    // recent text or ongoing notification of this application (1 = the
    // latest) relaunches it with APP_LAUNCH_NORMAL, OPERATION_MAIN and the
    // notification's launch arguments (when it has any), as user event
    // APP_LAUNCH_REQUEST_ID. Also "notification select [n]" on the control
    // channel. E_OBJ_NOT_FOUND when there is no such notification,
    // E_INVALID_STATE without a running application.
    static result SelectNotification(int n = 1);

private:
    result Record(const NotificationRecord& record);
    result SetBadge(const AppId& appId, int badgeNumber);

    bool constructed_ = false;
};

}}  // namespace Qel::App
