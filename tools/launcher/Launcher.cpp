// qel-launch [--root DIR] [--res DIR] [--app-id ID] [--map HOST:PORT=LOOPBACK_PORT]... LIB.so [ARGS... | --appcontrol ID OPERATION CALLER [ARGS...]]
//
// Starts a deliverable on this host: sets the application's host root
// (default $QEL_HOME/<name>, else $HOME/.qel/<name>), its package resource
// folder (default <root>/Res) and its application id (default the name),
// loads LIB and calls its exported QelMain with argv[0] = the application's
// name (LIB's file name without "lib" and ".so") and the launch arguments;
// without ARGS the launch is a normal one (APP_LAUNCH_NORMAL, OPERATION_MAIN).
// The exit code is 0 for success; for a failure it is taken from the low
// bits of the result and never 0. Launcher errors exit with 2.
//
// The host root is the application's sandbox: it is made (or kept) mode
// 0700, and the application runs with umask 077, so nothing it or its
// libraries write there is open to other users. A write past a file-size
// limit fails (EFBIG, a full-storage result) instead of ending the process
// with SIGXFSZ.

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Qel/App/AppControlLaunch.h"
#include "Qel/App/AppTypes.h"
#include "Qel/Base/String.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"

namespace {

using QelMainFunction = int (*)(int, char**);

int Usage(const char* message) {
    if (message != nullptr) std::fprintf(stderr, "qel-launch: %s\n", message);
    std::fprintf(stderr, "usage: qel-launch [--root DIR] [--res DIR] [--app-id ID] [--map HOST:PORT=LOOPBACK_PORT]... LIB.so [ARGS... | --appcontrol ID OPERATION CALLER [ARGS...]]\n");
    return 2;
}

std::string AppNameOf(const std::string& library) {
    std::string name = library.substr(library.find_last_of('/') + 1);
    if (name.rfind("lib", 0) == 0) name.erase(0, 3);
    std::size_t dot = name.find(".so");
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string DefaultRoot(const std::string& appName) {
    const char* home = std::getenv("QEL_HOME");
    if (home != nullptr && *home != '\0') return std::string(home) + "/" + appName;
    home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : ".") + "/.qel/" + appName;
}

// The process exit status of a platform result: 0 only for success.
int ExitCodeOf(int outcome) {
    if (outcome == 0) return 0;
    unsigned int low = static_cast<unsigned int>(outcome) & 0xFFFFu;
    int code = static_cast<int>(low & 0xFFu);
    return code != 0 ? code : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root, resources, appId;
    std::vector<std::string> maps;
    int index = 1;
    for (; index < argc; ++index) {
        std::string option = argv[index];
        if (option == "--help" || option == "-h") return Usage(nullptr);
        if (option != "--root" && option != "--res" && option != "--app-id" && option != "--map") break;
        if (index + 1 >= argc) return Usage(("missing value of " + option).c_str());
        std::string value = argv[++index];
        if (option == "--root") root = value;
        if (option == "--res") resources = value;
        if (option == "--app-id") appId = value;
        if (option == "--map") maps.push_back(value);
    }
    if (index >= argc) return Usage("no library given");
    const std::string library = argv[index++];
    const std::string appName = AppNameOf(library);
    if (appName.empty()) return Usage("cannot name the application from the library's file name");

    if (root.empty()) root = DefaultRoot(appName);
    ::umask(077);
    ::signal(SIGXFSZ, SIG_IGN);
    result r = Qel::Host::SetHostRoot(root);
    if (!IsFailed(r) && ::chmod(Qel::Host::GetHostRoot().c_str(), 0700) != 0) r = E_ILLEGAL_ACCESS;
    if (IsFailed(r)) {
        std::fprintf(stderr, "qel-launch: cannot use host root %s: %s\n", root.c_str(), GetErrorMessage(r));
        return 2;
    }
    if (!resources.empty()) Qel::Host::SetResourceRoot(resources);
    // Endpoints that reach loopback peers from the first request on (the
    // control channel's "net map" comes only once the application listens).
    for (const std::string& map : maps) {
        const std::size_t colon = map.rfind(':'), equals = map.find('=');
        int port = 0, loopbackPort = 0;
        if (colon == std::string::npos || equals == std::string::npos || equals < colon ||
            std::sscanf(map.c_str() + colon + 1, "%d=%d", &port, &loopbackPort) != 2 ||
            IsFailed(Qel::Net::NetConnectionHost::MapEndpoint(map.substr(0, colon), port, loopbackPort)))
            return Usage(("bad --map " + map).c_str());
    }
    Qel::Host::SetAppId(Qel::Base::String((appId.empty() ? appName : appId).c_str()));

    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "qel-launch: cannot load %s: %s\n", library.c_str(), dlerror());
        return 2;
    }
    auto entry = reinterpret_cast<QelMainFunction>(dlsym(handle, "QelMain"));
    if (entry == nullptr) {
        std::fprintf(stderr, "qel-launch: %s exports no QelMain\n", library.c_str());
        return 2;
    }

    std::vector<std::string> launch{appName};
    if (index < argc && std::string(argv[index]) == "--appcontrol") {
        // An application-control launch: --appcontrol <id> <operation> <caller> [ARGS...].
        std::vector<std::string> request(argv + index + 1, argv + argc);
        std::vector<std::string> arguments = Qel::App::AppControlLaunchArguments(request);
        if (arguments.empty()) return Usage("--appcontrol needs an id, an operation and a caller");
        launch.insert(launch.end(), arguments.begin(), arguments.end());
        index = argc;
    }
    for (; index < argc; ++index) launch.push_back(argv[index]);
    if (launch.size() == 1) {
        launch.push_back(Qel::Base::String(Qel::App::APP_LAUNCH_NORMAL).ToUtf8());
        launch.push_back(Qel::Base::String(Qel::App::OPERATION_MAIN).ToUtf8());
    }
    std::vector<char*> launchArgv;
    for (std::string& arg : launch) launchArgv.push_back(arg.data());
    launchArgv.push_back(nullptr);

    int outcome = entry(static_cast<int>(launch.size()), launchArgv.data());
    if (outcome != 0) std::fprintf(stderr, "qel-launch: %s ended with result 0x%08x\n", appName.c_str(), outcome);
    // The library stays loaded: its objects may still be referenced by
    // static destructors of the platform.
    return ExitCodeOf(outcome);
}
