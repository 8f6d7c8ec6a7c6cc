#pragma once
// Value types and constants of the application layer: ids, UI states,
// battery levels, launch arguments and the platform's own user-event ids.

#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace App {

typedef Base::String AppId;

// The application's visibility, as GetAppUiState reports it.
enum AppUiState {
    APP_UI_STATE_FOREGROUND = 1,
    APP_UI_STATE_PARTIAL_BACKGROUND = 2,
    APP_UI_STATE_BACKGROUND = 4,
};

// Coarse battery level of OnBatteryLevelChanged.
enum BatteryLevel {
    BATTERY_FULL = 0,
    BATTERY_HIGH = 1,
    BATTERY_LOW = 2,
    BATTERY_CRITICAL = 3,
    BATTERY_EMPTY = 4,
};

// Passed to Execute by deliverables (the value 1 is the one in use); kept.
typedef int AppAttributeType;

// Launch arguments: element 0 the launch kind, element 1 the operation,
// element 2 (when present) the push text, URI or request data.
inline constexpr const wchar_t* APP_LAUNCH_NORMAL = L"qel.launch.NORMAL";
inline constexpr const wchar_t* OPERATION_MAIN = L"qel.operation.MAIN";
// A launch by another application through an application control:
// element 0 APP_LAUNCH_APPCONTROL, 1 the operation, 2 the application
// control's id, 3 the calling application's id, 4 the request id (decimal),
// then the caller's arguments from element 5 on.
inline constexpr const wchar_t* APP_LAUNCH_APPCONTROL = L"qel.launch.APPCONTROL";

// The user event under which a running application receives a new launch
// with its argument list.
inline constexpr Base::RequestId APP_LAUNCH_REQUEST_ID = static_cast<Base::RequestId>(0xFFFF0001);

}}  // namespace Qel::App
