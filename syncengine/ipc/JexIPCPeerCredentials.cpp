#include "JexIPCPeerCredentials.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The whole table: every TCP socket of the machine, read line by line.
int64_t uidFromTable(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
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

// The one socket asked of the kernel's socket diagnostics by its four-tuple:
// -2 when the kernel cannot answer that way, -1 when it has no such socket.
int64_t uidFromDiagnostics(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
  const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return -2;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0u;
  message.request.id.idiag_sport = htons(peer.getPort());
  message.request.id.idiag_dport = htons(local.getPort());
  message.request.id.idiag_src[0] = htonl(peer.getIPAddr());
  message.request.id.idiag_dst[0] = htonl(local.getIPAddr());
  message.request.id.idiag_cookie[0] = message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  int64_t uid = -2;
  if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
      static_cast<ssize_t>(sizeof message)) {
    alignas(nlmsghdr) char answer[8192];
    const ssize_t n = recv(fd, answer, sizeof answer, 0);
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
    if (n >= static_cast<ssize_t>(sizeof(nlmsghdr)) && NLMSG_OK(reply, static_cast<unsigned>(n))) {
      if (reply->nlmsg_type == SOCK_DIAG_BY_FAMILY && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
        uid = static_cast<const inet_diag_msg*>(NLMSG_DATA(reply))->idiag_uid;
      } else if (reply->nlmsg_type == NLMSG_ERROR && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        // No such socket is an answer; any other error leaves the table.
        if (static_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == -ENOENT) uid = -1;
      }
    }
  }
  close(fd);
  return uid;
}
}  // namespace

int64_t JexIPCLookupPeerUid(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
  const int64_t uid = uidFromDiagnostics(peer, local);
  return uid != -2 ? uid : uidFromTable(peer, local);
}

int64_t JexIPCOwnUid() { return static_cast<int64_t>(getuid()); }
