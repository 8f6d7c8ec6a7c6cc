#pragma once
// Host: the launch arguments of a launch by another application through an
// application control (APP_LAUNCH_APPCONTROL, see AppTypes.h), as the
// launcher ("qel-launch LIB.so --appcontrol <id> <operation> <caller>
// [ARGS...]") and the "app.appcontrol" command build them.

#include <string>
#include <vector>

namespace Qel { namespace App {

// request: the application control's id, the operation, the calling
// application's id, then the caller's arguments. The result: kind,
// operation, id, caller, a new request id, the arguments. Fewer than three
// words give an empty list.
std::vector<std::string> AppControlLaunchArguments(const std::vector<std::string>& request);

}}  // namespace Qel::App
