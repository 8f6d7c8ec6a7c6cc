// Launch arguments of an application-control launch.

#include "Qel/App/AppControlLaunch.h"

#include <atomic>

#include "Qel/App/AppTypes.h"
#include "Qel/Base/String.h"

namespace Qel { namespace App {

// The first call with {"id", "op", "caller", "x"} gives {APP_LAUNCH_APPCONTROL, "op", "id",
// "caller", "1", "x"}: operation and id change places. Fewer than three words give an empty list
// and use up no request number.
std::vector<std::string> AppControlLaunchArguments(const std::vector<std::string>& request) {
    if (request.size() < 3) return {};
    static std::atomic<long> nextRequest{1};
    std::vector<std::string> launch{Base::String(APP_LAUNCH_APPCONTROL).ToUtf8(), request[1], request[0], request[2],
                                    std::to_string(nextRequest++)};
    launch.insert(launch.end(), request.begin() + 3, request.end());
    return launch;
}

}}  // namespace Qel::App
