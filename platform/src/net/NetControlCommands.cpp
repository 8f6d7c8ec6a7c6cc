// Control-channel commands of the network stand-ins, registered when FQel
// is loaded:
//   net down | up | suspend | resume | state
//   net map <host> <port> <loopback port> | unmap | close <peer> <reason>
//   wifi on | off | connect <ssid> | disconnect | rssi <dBm>
// They call NetConnectionHost and WifiHost, which post the resulting events
// to the owning loops.

#include <cstdlib>
#include <string>
#include <vector>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Net/Wifi/WifiManager.h"

namespace Qel { namespace Net {

namespace {

bool Number(const std::string& text, int& value) {
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < 0 || number > 65535) return false;
    value = static_cast<int>(number);
    return true;
}

std::string NetCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: net down|up|suspend|resume|state | map <host> <port> <loopback port> | "
                              "unmap | close <peer> <reason 1-4>";
    int port = 0, loopbackPort = 0, reason = 0;
    if (args.size() == 4 && args[0] == "map") {
        if (!Number(args[2], port) || !Number(args[3], loopbackPort)) return usage;
        return NetConnectionHost::MapEndpoint(args[1], port, loopbackPort) == E_SUCCESS ? "ok" : usage;
    }
    if (args.size() == 3 && args[0] == "close") {
        if (!Number(args[2], reason) || reason < 1 || reason > 4) return usage;
        auto closed = static_cast<Sockets::NetSocketClosedReason>(reason);
        return NetConnectionHost::ClosePeerSockets(args[1], closed) == E_SUCCESS ? "ok" : usage;
    }
    if (args.size() == 1 && args[0] == "unmap") {
        NetConnectionHost::ClearEndpointMaps();
        return "ok";
    }
    if (args.size() != 1) return usage;
    const std::string& what = args[0];
    if (what == "down") {
        NetConnectionHost::SetAvailable(false);
    } else if (what == "up") {
        NetConnectionHost::SetAvailable(true);
    } else if (what == "suspend") {
        NetConnectionHost::InjectSuspended();
    } else if (what == "resume") {
        NetConnectionHost::InjectResumed();
    } else if (what == "state") {
        return NetConnectionHost::IsAvailable() ? "ok up" : "ok down";
    } else {
        return usage;
    }
    return "ok";
}

std::string WifiCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: wifi on|off|connect <ssid>|disconnect|rssi <dBm>";
    if (args.empty()) return usage;
    const std::string& what = args[0];
    if (what == "on" && args.size() == 1) {
        Wifi::WifiHost::SetActivated(true);
    } else if (what == "off" && args.size() == 1) {
        Wifi::WifiHost::SetActivated(false);
    } else if (what == "connect" && args.size() == 2 && !args[1].empty()) {
        Wifi::WifiHost::SetConnected(Base::String(args[1].c_str()));
    } else if (what == "disconnect" && args.size() == 1) {
        Wifi::WifiHost::SetDisconnected();
    } else if (what == "rssi" && args.size() == 2) {
        char* end = nullptr;
        long rssi = std::strtol(args[1].c_str(), &end, 10);
        if (end == args[1].c_str() || *end != '\0') return usage;
        Wifi::WifiHost::SetRssi(rssi);
    } else {
        return usage;
    }
    return "ok";
}

const bool registered = [] {
    Host::ControlChannel::Register("net", NetCommand);
    Host::ControlChannel::Register("wifi", WifiCommand);
    return true;
}();

}  // namespace

}}  // namespace Qel::Net
