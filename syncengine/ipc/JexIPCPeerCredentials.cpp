#include "JexIPCPeerCredentials.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// An endpoint as the kernel's table writes it: the address's bytes in
// network order printed as one host-order word, then the port.
std::string tableEndpoint(const JexSockAddrIN& address) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X:%04X", static_cast<unsigned>(htonl(address.getIPAddr())),
                static_cast<unsigned>(address.getPort()));
  return text;
}
}  // namespace

int64_t JexIPCLookupPeerUid(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
  std::ifstream table("/proc/net/tcp");
  if (!table) return -1;
  const std::string own = tableEndpoint(peer), remote = tableEndpoint(local);
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, localEnd, remoteEnd, state, queues, timer, retransmits;
    int64_t uid = -1;
    if (!(fields >> slot >> localEnd >> remoteEnd >> state >> queues >> timer >> retransmits >> uid)) continue;
    if (localEnd == own && remoteEnd == remote) return uid;
  }
  return -1;
}

int64_t JexIPCOwnUid() { return static_cast<int64_t>(getuid()); }
