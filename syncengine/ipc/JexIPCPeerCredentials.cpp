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

// The socket-diagnostics socket of this thread, opened at its first lookup
// and kept (a lookup per admitted connection, each in a burst of them);
// closed when the thread ends or after a failed exchange.
class DiagnosticsSocket {
 public:
  ~DiagnosticsSocket() { reset(); }
  int get() {
    if (m_fd < 0) m_fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    return m_fd;
  }
  void reset() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }
  uint32_t nextSequence() { return ++m_sequence; }

 private:
  int m_fd = -1;
  uint32_t m_sequence = 0;
};

// The one socket asked of the kernel's socket diagnostics by its four-tuple:
// -2 when the kernel cannot answer that way, -1 when it has no such socket.
// An answer counts only with the sequence number of its own question.
int64_t uidFromDiagnostics(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
  thread_local DiagnosticsSocket diagnostics;
  const int fd = diagnostics.get();
  if (fd < 0) return -2;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.header.nlmsg_seq = diagnostics.nextSequence();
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
  if (sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
      static_cast<ssize_t>(sizeof message)) {
    diagnostics.reset();
    return -2;
  }
  // An answer left by an earlier question (none is expected) is passed over.
  for (int stale = 0; stale < 8; ++stale) {
    alignas(nlmsghdr) char answer[8192];
    const ssize_t n = recv(fd, answer, sizeof answer, 0);
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
    if (n < static_cast<ssize_t>(sizeof(nlmsghdr)) || !NLMSG_OK(reply, static_cast<unsigned>(n))) break;
    if (reply->nlmsg_seq != message.header.nlmsg_seq) continue;
    if (reply->nlmsg_type == SOCK_DIAG_BY_FAMILY && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)))
      return static_cast<const inet_diag_msg*>(NLMSG_DATA(reply))->idiag_uid;
    // No such socket is an answer; any other error leaves the table.
    if (reply->nlmsg_type == NLMSG_ERROR && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) &&
        static_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == -ENOENT)
      return -1;
    return -2;
  }
  diagnostics.reset();
  return -2;
}
}  // namespace

int64_t JexIPCLookupPeerUid(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
  const int64_t uid = uidFromDiagnostics(peer, local);
  return uid != -2 ? uid : uidFromTable(peer, local);
}

int64_t JexIPCOwnUid() { return static_cast<int64_t>(getuid()); }
