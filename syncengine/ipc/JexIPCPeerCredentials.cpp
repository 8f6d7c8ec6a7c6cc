#include "JexIPCPeerCredentials.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

DiagnosticsSocket& threadDiagnostics() {
  thread_local DiagnosticsSocket diagnostics;
  return diagnostics;
}

// The question about one socket by its four-tuple, numbered.
struct SocketQuestion {
  nlmsghdr header;
  inet_diag_req_v2 request;
};
void askAbout(SocketQuestion& message, uint32_t sequence, const JexIPCConnectionEnds& ends) {
  message = SocketQuestion{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.header.nlmsg_seq = sequence;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0u;
  message.request.id.idiag_sport = htons(ends.peerPort);
  message.request.id.idiag_dport = htons(ends.localPort);
  message.request.id.idiag_src[0] = htonl(ends.peerAddress);
  message.request.id.idiag_dst[0] = htonl(ends.localAddress);
  message.request.id.idiag_cookie[0] = message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
}

// What one answer of the socket diagnostics says: the socket's user, -1
// for no such socket, -2 for any other answer.
int64_t uidOfAnswer(const nlmsghdr* reply) {
  if (reply->nlmsg_type == SOCK_DIAG_BY_FAMILY && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)))
    return static_cast<const inet_diag_msg*>(NLMSG_DATA(reply))->idiag_uid;
  if (reply->nlmsg_type == NLMSG_ERROR && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) &&
      static_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == -ENOENT)
    return -1;
  return -2;
}

// Questions sent to the kernel whole; a socket that fails a send is made
// again for the next questions.
bool sendQuestions(DiagnosticsSocket& diagnostics, const SocketQuestion* questions, size_t count) {
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  const ssize_t length = static_cast<ssize_t>(count * sizeof(SocketQuestion));
  if (sendto(diagnostics.get(), questions, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof kernel) == length)
    return true;
  diagnostics.reset();
  return false;
}

// The one socket asked of the kernel's socket diagnostics by its four-tuple:
// -2 when the kernel cannot answer that way, -1 when it has no such socket.
// An answer counts only with the sequence number of its own question.
int64_t uidFromDiagnostics(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
  DiagnosticsSocket& diagnostics = threadDiagnostics();
  const int fd = diagnostics.get();
  if (fd < 0) return -2;
  SocketQuestion message;
  askAbout(message, diagnostics.nextSequence(),
           JexIPCConnectionEnds{peer.getIPAddr(), peer.getPort(), local.getIPAddr(), local.getPort()});
  if (!sendQuestions(diagnostics, &message, 1)) return -2;
  // An answer left by an earlier question (none is expected) is passed over.
  for (int stale = 0; stale < 8; ++stale) {
    alignas(nlmsghdr) char answer[8192];
    const ssize_t n = recv(fd, answer, sizeof answer, 0);
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
    if (n < static_cast<ssize_t>(sizeof(nlmsghdr)) || !NLMSG_OK(reply, static_cast<unsigned>(n))) break;
    if (reply->nlmsg_seq != message.header.nlmsg_seq) continue;
    // No such socket is an answer; any other error leaves the table.
    return uidOfAnswer(reply);
  }
  diagnostics.reset();
  return -2;
}
// Questions sent together: their answers (a few hundred bytes of the
// socket's buffer each) fit the socket's default receive buffer.
constexpr size_t kQuestionsAtOnce = 64;
// Room for one answer: the socket's message and its few attributes.
constexpr size_t kAnswerRoom = 512;

// Up to kQuestionsAtOnce connections asked in one send, their answers taken
// in one receive: each is written to uids (-1 for no such socket) or left
// at -2 when its answer did not come as expected.
void uidsAskedTogether(const JexIPCConnectionEnds* ends, size_t count, int64_t* uids) {
  std::fill(uids, uids + count, -2);
  DiagnosticsSocket& diagnostics = threadDiagnostics();
  const int fd = diagnostics.get();
  if (fd < 0) return;
  SocketQuestion questions[kQuestionsAtOnce];
  const uint32_t first = diagnostics.nextSequence();
  for (size_t i = 1; i < count; ++i) diagnostics.nextSequence();
  for (size_t i = 0; i < count; ++i) askAbout(questions[i], first + static_cast<uint32_t>(i), ends[i]);
  if (!sendQuestions(diagnostics, questions, count)) return;
  // The kernel answers while it takes the send: every answer is waiting.
  alignas(nlmsghdr) char answers[kQuestionsAtOnce][kAnswerRoom];
  iovec pieces[kQuestionsAtOnce];
  mmsghdr received[kQuestionsAtOnce]{};
  for (size_t i = 0; i < count; ++i) {
    pieces[i] = {answers[i], kAnswerRoom};
    received[i].msg_hdr.msg_iov = &pieces[i];
    received[i].msg_hdr.msg_iovlen = 1;
  }
  const int got = recvmmsg(fd, received, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
  if (got < 0) {
    diagnostics.reset();   // answers lost to a full buffer; a fresh socket next time
    return;
  }
  for (int k = 0; k < got; ++k) {
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answers[k]);
    const unsigned n = received[k].msg_len;
    if ((received[k].msg_hdr.msg_flags & MSG_TRUNC) || n < sizeof(nlmsghdr) || !NLMSG_OK(reply, n)) continue;
    const uint32_t index = reply->nlmsg_seq - first;
    if (index >= count) continue;   // an answer to an earlier question
    uids[index] = uidOfAnswer(reply);
  }
}
}  // namespace

int64_t JexIPCLookupPeerUid(const JexSockAddrIN& peer, const JexSockAddrIN& local) {
  const int64_t uid = uidFromDiagnostics(peer, local);
  return uid != -2 ? uid : uidFromTable(peer, local);
}

void JexIPCLookupPeerUids(const JexIPCConnectionEnds* ends, size_t count, int64_t* uids) {
  if (count > 1)
    for (size_t at = 0; at < count; at += kQuestionsAtOnce)
      uidsAskedTogether(ends + at, std::min(kQuestionsAtOnce, count - at), uids + at);
  // A single connection, and any whose answer did not come, are asked
  // alone (with the table as the last resort).
  for (size_t i = 0; i < count; ++i)
    if (count == 1 || uids[i] == -2)
      uids[i] = JexIPCLookupPeerUid(JexSockAddrIN(ends[i].peerAddress, ends[i].peerPort),
                                    JexSockAddrIN(ends[i].localAddress, ends[i].localPort));
}

int64_t JexIPCOwnUid() { return static_cast<int64_t>(getuid()); }
