// TCP and UDP sockets in asynchronous-select mode against loopback peers.

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/Socket.h"
#include "qeltest/FaultProxy.h"
#include "qeltest/Loopback.h"

using namespace Qel::Net::Sockets;
using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Net::Ip4Address;
using Qel::Net::NetEndPoint;
using NetTest::Buffer;

namespace {

NetEndPoint Loopback(int port) { return NetEndPoint(Ip4Address(String("127.0.0.1")), static_cast<unsigned short>(port)); }

// Records events; on ready-to-receive reads exactly what is waiting.
class SocketRecorder : public ISocketEventListener {
public:
    // Callback names in order of arrival. A name is added after the callback's own work, so once
    // "receive" stands here the bytes read for it are already in received.
    std::vector<std::string> events;
    std::string received;
    // Stays NONE until a close is reported, which lets a test compare it to tell a link that is
    // still open.
    NetSocketClosedReason reason = NET_SOCKET_CLOSED_REASON_NONE;
    // The recorder does not delete these; the test that takes one out wraps it in a unique_ptr.
    std::vector<Socket*> accepted;
    // Runs inside the callback, after the event was recorded. It may send, change the listeners,
    // run a nested loop or even delete the socket.
    std::function<void(Socket&, const std::string&)> hook;
    bool reads = true;   // false: a receive event is only recorded (reading held back)

    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    void OnSocketConnected(Socket& s) override { Record(s, "connected"); }
    void OnSocketClosed(Socket& s, NetSocketClosedReason r) override {
        reason = r;
        Record(s, "closed");
    }
    // Asks for the number of waiting bytes first and sizes the buffer by it, so one Receive takes
    // what was waiting. With zero bytes waiting the event is recorded without a read. A failed
    // Ioctl returns from the callback early, and then no "receive" is recorded.
    void OnSocketReadyToReceive(Socket& s) override {
        if (!reads) return Record(s, "receive");
        unsigned long waiting = 0;
        ASSERT_EQ(s.Ioctl(NET_SOCKET_FIONREAD, waiting), E_SUCCESS);
        if (waiting > 0) {
            ByteBuffer buffer;
            buffer.Construct(static_cast<int>(waiting));
            EXPECT_EQ(s.Receive(buffer), E_SUCCESS);
            // Flip makes the bytes just written the readable range, which is the range Text
            // copies.
            buffer.Flip();
            received += NetTest::Text(buffer);
        }
        Record(s, "receive");
    }
    void OnSocketReadyToSend(Socket& s) override { Record(s, "send"); }
    void OnSocketAccept(Socket& s) override {
        // One client is taken per accept event, so further clients in the queue need further
        // events.
        Socket* client = s.AcceptN();
        EXPECT_NE(client, nullptr);
        if (client) accepted.push_back(client);
        Record(s, "accept");
    }

private:
    // The hook must stay the last step: it may delete the socket, and after that s refers to
    // nothing.
    void Record(Socket& s, const std::string& e) {
        events.push_back(e);
        if (hook) hook(s, e);
    }
};

class SocketTest : public NetTest::LoopTest {};

// The request is sent from the connected callback, and the answer is awaited by its length, not by
// a number of receive events, because TCP may deliver the echo in several pieces.
TEST_F(SocketTest, TcpEchoThroughAsynchronousSelect) {
    QelPeer::TcpEchoServer echo;
    Socket socket;
    ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    EXPECT_EQ(socket.SetSockOpt(NET_SOCKET_TCP, NET_SOCKET_TCP_NODELAY, 1), E_SUCCESS);
    SocketRecorder recorder;
    socket.AddSocketListener(recorder);
    ASSERT_EQ(socket.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_WRITE |
                                           NET_SOCKET_EVENT_CLOSE),
              E_SUCCESS);
    const std::string message = "echo me, please";
    recorder.hook = [&](Socket& s, const std::string& e) {
        if (e != "connected") return;
        auto buffer = Buffer(message);
        EXPECT_EQ(s.Send(*buffer), E_SUCCESS);
        EXPECT_EQ(buffer->GetRemaining(), 0);
    };
    result r = socket.Connect(Loopback(echo.Port()));
    // On loopback the handshake may be finished when Connect returns or still be under way. Both
    // are accepted, and the connected event is expected in either case.
    EXPECT_TRUE(r == E_WOULD_BLOCK || r == E_SUCCESS);
    ASSERT_TRUE(RunUntil([&] { return recorder.received.size() >= message.size(); }));
    EXPECT_EQ(recorder.received, message);
    EXPECT_EQ(recorder.events.front(), "connected");
    EXPECT_EQ(recorder.Count("connected"), 1);
    EXPECT_EQ(recorder.Count("send"), 1);  // once after connecting, not on every turn
    ASSERT_NE(socket.GetPeerEndPoint(), nullptr);
    EXPECT_EQ(socket.GetPeerEndPoint()->GetPort(), echo.Port());
    EXPECT_EQ(socket.Close(), E_SUCCESS);
}

// An event reaches the listeners registered when it came, once each, in
// their order: one removed by an earlier listener's callback is skipped,
// one added meanwhile hears the next event only.
TEST_F(SocketTest, AListenerRemovedOrAddedDuringAnEventIsSkippedThatTime) {
    // With 1 the acting listener is also the last, so nothing is removed. With 2 the removed
    // listener is the very next in line, and with the larger counts others stand between the two
    // and must still be called.
    for (int count : {1, 2, 4, 5, 9}) {
        SCOPED_TRACE(count);
        QelPeer::TcpEchoServer echo;
        Socket socket;
        ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
        // The socket is given references to these elements and the hooks refer to them too, so the
        // vector gets its full size here and must not grow afterwards.
        std::vector<SocketRecorder> listeners(static_cast<std::size_t>(count));
        SocketRecorder late;
        std::vector<int> order;
        for (int i = 0; i < count; ++i) {
            socket.AddSocketListener(listeners[i]);
            listeners[i].hook = [&, i](Socket&, const std::string& e) {
                if (e == "connected") order.push_back(i);
            };
        }
        // Replaces the plain hook the loop above gave listener 0. Within the connected event it
        // removes the last listener, whose turn has not come yet, and adds late.
        listeners[0].hook = [&](Socket& s, const std::string& e) {
            if (e != "connected") return;
            order.push_back(0);
            // With a single listener, back() would be the one now running, so the removal is left
            // out.
            if (count > 1) s.RemoveSocketListener(listeners.back());
            s.AddSocketListener(late);
        };
        ASSERT_EQ(socket.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_WRITE), E_SUCCESS);
        result r = socket.Connect(Loopback(echo.Port()));
        EXPECT_TRUE(r == E_WOULD_BLOCK || r == E_SUCCESS);
        // The send event comes after the connected one, so waiting for it gives late its first
        // event to hear and the removed listener a second chance to be called wrongly.
        ASSERT_TRUE(RunUntil([&] { return listeners[0].Count("send") == 1; }));
        std::vector<int> expected;
        // For a count of 5 the last listener is removed and 0, 1, 2, 3 are expected; for a count
        // of 1 nothing is removed and only 0 is expected.
        for (int i = 0; i < (count > 1 ? count - 1 : 1); ++i) expected.push_back(i);
        EXPECT_EQ(order, expected);
        if (count > 1) EXPECT_TRUE(listeners.back().events.empty());
        EXPECT_EQ(late.events, std::vector<std::string>({"send"}));
        EXPECT_EQ(socket.Close(), E_SUCCESS);
    }
}

// Linux polls a stream socket that was never connected as hung up, so a watch that took this state
// at face value would report a close before Connect was even called.
TEST_F(SocketTest, AnUnconnectedStreamSocketReportsNothingUntilItConnects) {
    // Events selected before the address is known (a name lookup runs):
    // no close is reported meanwhile, and the later connect works.
    QelPeer::TcpEchoServer echo;
    Socket socket;
    ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    SocketRecorder recorder;
    socket.AddSocketListener(recorder);
    ASSERT_EQ(socket.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_WRITE |
                                           NET_SOCKET_EVENT_CLOSE),
              E_SUCCESS);
    // A condition that is never true makes the loop run for the whole time given. The tests here
    // use this form to show that no further event comes.
    loop_.RunUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(recorder.events.empty());
    result r = socket.Connect(Loopback(echo.Port()));
    EXPECT_TRUE(r == E_WOULD_BLOCK || r == E_SUCCESS);
    ASSERT_TRUE(RunUntil([&] { return recorder.Count("connected") == 1; }));
    EXPECT_EQ(recorder.Count("closed"), 0);
    EXPECT_EQ(socket.Close(), E_SUCCESS);
}

// The accept queue a listening socket of this process on the port got, as
// the kernel reports it (0 when none is found).
unsigned AcceptQueueOf(int port) {
    // Walks the process's own descriptors, because Socket hands out no descriptor to ask directly.
    // If several listeners match the port, the last one found counts.
    unsigned found = 0;
    DIR* fds = opendir("/proc/self/fd");
    // When the folder cannot be opened the entry is null at once, and the result stays 0.
    while (dirent* entry = fds ? readdir(fds) : nullptr) {
        // The entries "." and ".." turn into 0 here and are dropped below together with the three
        // standard streams.
        int fd = std::atoi(entry->d_name);
        sockaddr_in addr{};
        // Set afresh for each descriptor, since getsockname overwrites it with the size of the
        // address it found.
        socklen_t length = sizeof addr;
        int listening = 0;
        socklen_t flagLength = sizeof listening;
        // The port alone is not enough: a connection accepted from a listener has the same local
        // port. SO_ACCEPTCONN keeps only the socket that listens.
        if (fd <= 2 || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0 || addr.sin_family != AF_INET ||
            ntohs(addr.sin_port) != port || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flagLength) != 0 ||
            !listening)
            continue;
        tcp_info info{};
        socklen_t infoLength = sizeof info;
        // Linux uses this field for the accept queue's limit only on a listening socket; on a
        // connected one it counts segments, so the listening check above has to come first.
        if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoLength) == 0) found = info.tcpi_sacked;  // the backlog
    }
    if (fds) closedir(fds);
    return found;
}

// A listener without a backlog of its own takes the system's: a handful of
// slots dropped the connects of clients that came together, each of which
// then waited a second for its next try.
TEST_F(SocketTest, AListenerWithoutABacklogOfItsOwnTakesTheSystems) {
    // Both -1 and 0 stand for no backlog of its own, while 3 must reach the kernel unchanged. The
    // system's limit differs between machines, so the first two are checked against a lower bound
    // only.
    for (int backlog : {-1, 0, 3}) {
        Socket server;
        ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
        // Port 0 lets the kernel choose a free port, which is then read back from the local end
        // point. This keeps tests that run side by side from meeting on one port.
        ASSERT_EQ(server.Bind(Loopback(0)), E_SUCCESS);
        ASSERT_EQ(server.Listen(backlog), E_SUCCESS);
        unsigned queue = AcceptQueueOf(server.GetLocalEndPoint()->GetPort());
        if (backlog > 0) EXPECT_EQ(queue, static_cast<unsigned>(backlog));
        else EXPECT_GE(queue, 128u) << backlog;
    }
}

// Takes every descriptor the process may open under a soft limit lowered
// to `limit`, until Release() (or its end) closes them and restores it.
class DescriptorsTaken {
public:
    // Lowering the limit first keeps the number of duplicates small. The limit is only ever
    // lowered: if the process already has a soft limit of 256, a request for 512 leaves it at 256.
    explicit DescriptorsTaken(rlim_t limit) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min(limit, saved_.rlim_cur);
        setrlimit(RLIMIT_NOFILE, &lowered);
        // Duplicates standard error until the first dup fails, which leaves no descriptor number
        // free below the limit.
        for (int fd; (fd = dup(STDERR_FILENO)) >= 0;) held_.push_back(fd);
        // Taken straight after the failing dup, before another call can change errno. EMFILE says
        // that the limit of the process was met.
        error_ = errno;
    }
    ~DescriptorsTaken() { Release(); }
    int Error() const { return error_; }
    // May run twice, since the destructor calls it again: the list is empty by then, and setting
    // the saved limit a second time changes nothing.
    void Release() {
        for (int fd : held_) close(fd);
        held_.clear();
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    // The limits as they were before lowering, needed to put the process back for the tests that
    // follow.
    rlimit saved_{};
    std::vector<int> held_;
    int error_ = 0;
};

// Counts the accept events and takes what each one can.
class AcceptCounter : public ISocketEventListener {
public:
    int events = 0;
    std::vector<std::unique_ptr<Socket>> taken;

    void OnSocketConnected(Socket&) override {}
    void OnSocketClosed(Socket&, NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Socket&) override {}
    void OnSocketReadyToSend(Socket&) override {}
    void OnSocketAccept(Socket& s) override {
        ++events;
        // AcceptN gives null when no client could be taken; a client it does give is owned by the
        // vector from here on.
        if (Socket* client = s.AcceptN()) taken.emplace_back(client);
    }
};

// A process without a free descriptor cannot take the client that waits:
// its listener is not reported again at every turn of the loop (which
// spun at full speed on the accept it could not make), and the client is
// taken once descriptors were closed.
TEST_F(SocketTest, AListenerOutOfDescriptorsWaitsWithoutSpinningAndTakesTheClientLater) {
    Socket server;
    ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    ASSERT_EQ(server.Bind(Loopback(0)), E_SUCCESS);
    ASSERT_EQ(server.Listen(-1), E_SUCCESS);
    AcceptCounter accepts;
    server.AddSocketListener(accepts);
    ASSERT_EQ(server.AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT), E_SUCCESS);
    const int port = server.GetLocalEndPoint()->GetPort();
    // One client is taken and one timer run first: the sanitizers of the
    // test build need a free descriptor to look at a type they have not met.
    bool ran = false;
    loop_.AddRealTimer(std::chrono::milliseconds(0), [&] { ran = true; });
    ASSERT_TRUE(RunUntil([&] { return ran; }));
    // Both clients are constructed while descriptors are still free, so that the second has only
    // to connect once they are all taken.
    Socket first, waiting;
    for (Socket* client : {&first, &waiting})
        ASSERT_EQ(client->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    // This client selected no events, so Connect waits for the handshake and returns success. The
    // kernel completes it through the listen queue, before the server's callback has run.
    ASSERT_EQ(first.Connect(Loopback(port)), E_SUCCESS);
    ASSERT_TRUE(RunUntil([&] { return accepts.taken.size() == 1; }));
    // The first client's accept is already counted here, so only tries made without descriptors
    // enter the difference below.
    const int eventsBefore = accepts.events;

    DescriptorsTaken descriptors(512);
    const int error = descriptors.Error();
    // The handshake needs no descriptor on the server's side, so the connect succeeds although the
    // accept cannot be made yet.
    const result connected = waiting.Connect(Loopback(port));   // the queue holds it
    const std::uint64_t callbacksBefore = loop_.GetCallbackCount();
    // Runs a full second without descriptors, long enough for a watch that fires at every turn to
    // go far beyond the bounds checked below.
    loop_.RunUntil([] { return false; }, std::chrono::seconds(1));
    const std::uint64_t callbacks = loop_.GetCallbackCount() - callbacksBefore;
    // The counts are copied now, while no descriptor is free. Once descriptors are released the
    // waiting client can be accepted, and the live values would change.
    const int tries = accepts.events - eventsBefore;
    const std::size_t taken = accepts.taken.size();
    descriptors.Release();   // before any check: a failed one writes through a stream
    ASSERT_EQ(error, EMFILE);
    ASSERT_EQ(connected, E_SUCCESS);
    // At least one try shows that the listener heard of the client; the upper bound leaves room
    // for spaced retries but not for one at every turn.
    EXPECT_GE(tries, 1);
    EXPECT_LE(tries, 50);
    // Counts the callbacks of the whole loop, so it also catches a watch that keeps waking without
    // passing the event on to the listener.
    EXPECT_LE(callbacks, 200u);
    EXPECT_EQ(taken, 1u);
    // With descriptors free again the same queued client must be taken, without a new connect to
    // wake the listener.
    ASSERT_TRUE(RunUntil([&] { return accepts.taken.size() == 2; }));
}

// Takes a connection through its whole life on the server's side: accept, a read with nothing
// there, data, then the peer's close.
TEST_F(SocketTest, ListeningSocketAcceptsAndReportsDataThenThePeersClose) {
    Socket server;
    ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    ASSERT_EQ(server.SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_REUSEADDR, 1), E_SUCCESS);
    ASSERT_EQ(server.Bind(Loopback(0)), E_SUCCESS);
    ASSERT_EQ(server.Listen(4), E_SUCCESS);
    SocketRecorder serverEvents;
    server.AddSocketListener(serverEvents);
    ASSERT_EQ(server.AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT), E_SUCCESS);
    int port = server.GetLocalEndPoint()->GetPort();

    Socket client;
    client.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    SocketRecorder clientEvents;
    client.AddSocketListener(clientEvents);
    client.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE);
    client.Connect(Loopback(port));
    // Either side may learn of the connection first, so the test waits for both before it goes on.
    ASSERT_TRUE(RunUntil([&] { return !serverEvents.accepted.empty() && clientEvents.Count("connected"); }));

    std::unique_ptr<Socket> peer(serverEvents.accepted.front());
    // Taken by a listener in asynchronous-select mode, the connection does
    // not block: a read before the peer sent anything returns at once.
    ByteBuffer nothing;
    nothing.Construct(16);
    EXPECT_EQ(peer->Receive(nothing), E_WOULD_BLOCK);
    SocketRecorder peerEvents;
    peer->AddSocketListener(peerEvents);
    ASSERT_EQ(peer->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE), E_SUCCESS);
    // The text and the close follow each other without a turn of the loop, so the end of the
    // stream may already be there when the data is reported. The data must still be read first.
    EXPECT_EQ(client.Send(*Buffer("last words")), E_SUCCESS);
    client.Close();
    ASSERT_TRUE(RunUntil([&] { return peerEvents.Count("closed") > 0; }));
    EXPECT_EQ(peerEvents.received, "last words");
    EXPECT_EQ(peerEvents.events.back(), "closed");
    EXPECT_EQ(peerEvents.reason, NET_SOCKET_CLOSED_REASON_NORMAL);
}

// Data that waits while the peer is still there is reported as data (no
// probe of the stream), and data that comes with the peer's end is read
// before the close is reported, once.
TEST_F(SocketTest, DataBeforeAndWithThePeersEndIsReadAndTheCloseReportedOnce) {
    Socket server;
    ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    ASSERT_EQ(server.Bind(Loopback(0)), E_SUCCESS);
    ASSERT_EQ(server.Listen(4), E_SUCCESS);
    SocketRecorder serverEvents;
    server.AddSocketListener(serverEvents);
    ASSERT_EQ(server.AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT), E_SUCCESS);
    Socket client;
    client.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    client.Connect(Loopback(server.GetLocalEndPoint()->GetPort()));
    ASSERT_TRUE(RunUntil([&] { return !serverEvents.accepted.empty(); }));
    std::unique_ptr<Socket> peer(serverEvents.accepted.front());
    SocketRecorder peerEvents;
    peer->AddSocketListener(peerEvents);
    ASSERT_EQ(peer->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE), E_SUCCESS);
    // Waiting for each piece before sending the next keeps them apart, so every piece has to be
    // reported by itself: received grows from "one" to "onetwo" to "onetwothree".
    for (const char* piece : {"one", "two", "three"}) {
        EXPECT_EQ(client.Send(*Buffer(piece)), E_SUCCESS);
        const std::string expected = peerEvents.received + piece;
        ASSERT_TRUE(RunUntil([&] { return peerEvents.received == expected; }));
    }
    EXPECT_EQ(peerEvents.Count("closed"), 0);
    // Unlike the pieces above, this one is followed by the close at once, so the data and the end
    // can be found in the same turn.
    EXPECT_EQ(client.Send(*Buffer("last")), E_SUCCESS);
    client.Close();
    ASSERT_TRUE(RunUntil([&] { return peerEvents.Count("closed") > 0; }));
    loop_.RunUntil([] { return false; }, std::chrono::milliseconds(30));   // a second close would come now
    EXPECT_EQ(peerEvents.received, "onetwothreelast");
    EXPECT_EQ(peerEvents.Count("closed"), 1);
    EXPECT_EQ(peerEvents.events.back(), "closed");
    EXPECT_EQ(peerEvents.reason, NET_SOCKET_CLOSED_REASON_NORMAL);
}

// A peer that resets the connection (SO_LINGER {1, 0}, then close) is
// reported closed at once, whatever the read side waits for: reading armed
// with nothing sent, a receive event reported but not read (reading held
// back), or only close events selected with data left unread.
TEST_F(SocketTest, APeersResetReachesTheCloseCallbackWhateverTheReadSideWaitsFor) {
    // The mask is what the client selects besides the connect event, and dataFirst has the peer
    // send six bytes before it resets.
    struct Case {
        const char* name;
        unsigned long mask;
        bool dataFirst;
    };
    const Case cases[] = {{"armed", NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE, false},
                          {"held", NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE, true},
                          {"close only", NET_SOCKET_EVENT_CLOSE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer is made from plain system calls because the test needs its descriptor to set
        // SO_LINGER on it.
        int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length), 0);

        Socket client;
        client.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
        SocketRecorder events;
        // Nothing is read in any of the cases, so bytes the peer sent still lie in the socket when
        // the reset comes.
        events.reads = false;
        client.AddSocketListener(events);
        client.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | c.mask);
        client.Connect(Loopback(ntohs(addr.sin_port)));
        // Blocks until the client's connection is in the queue. Connect was called before, so the
        // connection needs no turn of the loop to get there.
        int peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        close(listener);
        ASSERT_GE(peer, 0);
        ASSERT_TRUE(RunUntil([&] { return events.Count("connected") == 1; }));
        if (c.dataFirst) {
            ASSERT_EQ(send(peer, "unread", 6, MSG_NOSIGNAL), 6);
            // With read events selected, the reported event proves that the data arrived. With
            // close events only there is no such sign, so the loop runs 100 ms to let the bytes
            // come in.
            if (c.mask & NET_SOCKET_EVENT_READ) ASSERT_TRUE(RunUntil([&] { return events.Count("receive") == 1; }));
            else loop_.RunUntil([] { return false; }, std::chrono::milliseconds(100));
        }
        // Lingering switched on with a time of zero makes close send a reset in place of the
        // orderly end, so the client sees a broken connection.
        linger reset{1, 0};
        ASSERT_EQ(setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
        close(peer);
        ASSERT_TRUE(RunUntil([&] { return events.Count("closed") == 1; }));
        // A reset must be told apart from an orderly end, which is reported as NORMAL in the tests
        // above.
        EXPECT_EQ(events.reason, NET_SOCKET_CLOSED_REASON_SYSTEM);
        // Once the close was reported, a send is refused for the socket's state and not tried on
        // the broken connection.
        EXPECT_EQ(client.Send(*Buffer("too late")), E_INVALID_STATE);
    }
}

// A peer behind the fault proxy: what a TCP socket reports when the answer
// is cut, stalled, held, reset or never comes. Held, stalled and silent
// links stay open (sockets have no time-out of their own).
TEST_F(SocketTest, EachFaultOfTheLinkIsReportedAsItHappened) {
    QelPeer::TcpEchoServer echo;
    qeltest::FaultProxy proxy(echo.Port());
    ASSERT_TRUE(proxy.Started());
    struct Case {
        const char* mode;
        std::string received;
        NetSocketClosedReason reason;   // NONE: still open
    };
    const std::string message = "a request of forty bytes, give or take.";
    // "cut 5" and "stall 5" both let through "a req", the first five bytes; only the reason tells
    // them apart, as the first then ends the connection in order and the second leaves it open.
    const Case cases[] = {{"pass", message, NET_SOCKET_CLOSED_REASON_NONE},
                          {"cut 5", message.substr(0, 5), NET_SOCKET_CLOSED_REASON_NORMAL},
                          {"stall 5", message.substr(0, 5), NET_SOCKET_CLOSED_REASON_NONE},
                          {"hold", "", NET_SOCKET_CLOSED_REASON_NONE},
                          {"reset", "", NET_SOCKET_CLOSED_REASON_SYSTEM},
                          {"silent", "", NET_SOCKET_CLOSED_REASON_NONE},
                          {"refuse", "", NET_SOCKET_CLOSED_REASON_SYSTEM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(proxy.Mode(c.mode));
        Socket client;
        ASSERT_EQ(client.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
        SocketRecorder events;
        client.AddSocketListener(events);
        client.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
        events.hook = [&](Socket& s, const std::string& e) {
            if (e == "connected") EXPECT_EQ(s.Send(*Buffer(message)), E_SUCCESS);
        };
        client.Connect(Loopback(proxy.Port()));
        // A case that ends waits for its close, and one that stays open but delivers bytes waits
        // for those. "hold" and "silent" show neither and rely on the quiet time below alone.
        if (c.reason != NET_SOCKET_CLOSED_REASON_NONE)
            ASSERT_TRUE(RunUntil([&] { return events.Count("closed") == 1; }));
        else if (!c.received.empty())
            ASSERT_TRUE(RunUntil([&] { return events.received.size() >= c.received.size(); }));
        loop_.RunUntil([] { return false; }, std::chrono::milliseconds(300));   // nothing more comes
        EXPECT_EQ(events.received, c.received);
        EXPECT_EQ(events.reason, c.reason);
        // Checked after the quiet time, so a second close for the same fault would be noticed as
        // well as a close on a link that should stay open.
        EXPECT_EQ(events.Count("closed"), c.reason == NET_SOCKET_CLOSED_REASON_NONE ? 0 : 1);
    }
    // Seven cases ran, and all but "refuse" brought a request to the proxy.
    EXPECT_EQ(proxy.Stats().requestsTotal, 6);   // a refused connection carries none
}

// Both datagrams are sent before the loop turns, so they may be waiting together. The reader takes
// one per event, so the second is only read if an event comes for it too.
TEST_F(SocketTest, UdpExchangeReportsOneEventPerDatagram) {
    QelPeer::UdpEchoServer echo;
    Socket socket;
    ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_DATAGRAM, NET_SOCKET_PROTOCOL_UDP), E_SUCCESS);
    ASSERT_EQ(socket.Bind(Loopback(0)), E_SUCCESS);
    std::vector<std::string> datagrams;
    std::vector<int> fromPorts;
    // A reader of its own is needed because SocketRecorder reads with Receive and so would not
    // learn which port a datagram came from.
    class UdpReader : public ISocketEventListener {
    public:
        std::vector<std::string>& got;
        std::vector<int>& ports;
        UdpReader(std::vector<std::string>& g, std::vector<int>& p) : got(g), ports(p) {}
        void OnSocketConnected(Socket&) override {}
        void OnSocketClosed(Socket&, NetSocketClosedReason) override {}
        void OnSocketReadyToSend(Socket&) override {}
        void OnSocketAccept(Socket&) override {}
        void OnSocketReadyToReceive(Socket& s) override {
            ByteBuffer buffer;
            // Far larger than the six bytes sent, so no datagram is cut short.
            buffer.Construct(1500);
            // Only a start value; ReceiveFrom replaces it with the sender's address, and the test
            // compares the port with the echo server's.
            NetEndPoint from = Loopback(0);
            ASSERT_EQ(s.ReceiveFrom(buffer, from), E_SUCCESS);
            buffer.Flip();
            got.push_back(NetTest::Text(buffer));
            ports.push_back(from.GetPort());
        }
    } reader(datagrams, fromPorts);
    socket.AddSocketListener(reader);
    ASSERT_EQ(socket.AsyncSelectByListener(NET_SOCKET_EVENT_READ), E_SUCCESS);
    for (const char* text : {"ping-1", "ping-2"}) {
        auto buffer = Buffer(text);
        ASSERT_EQ(socket.SendTo(*buffer, Loopback(echo.Port())), E_SUCCESS);
    }
    ASSERT_TRUE(RunUntil([&] { return datagrams.size() == 2; }));
    EXPECT_EQ(datagrams, (std::vector<std::string>{"ping-1", "ping-2"}));
    EXPECT_EQ(fromPorts, (std::vector<int>{echo.Port(), echo.Port()}));
}

// A refusal may be known when Connect returns or only later. The first is told by the result, the
// second by a single closed event without a connected one before it.
TEST_F(SocketTest, RefusedConnectEndsWithCloseAndNoConnectedEvent) {
    qeltest::ClosedPort closed;  // held bound, never listening
    int port = closed.Port();

    Socket socket;
    socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    SocketRecorder recorder;
    socket.AddSocketListener(recorder);
    socket.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE);
    result r = socket.Connect(Loopback(port));
    if (r == E_WOULD_BLOCK) {
        ASSERT_TRUE(RunUntil([&] { return recorder.Count("closed") > 0; }));
        EXPECT_EQ(recorder.events, std::vector<std::string>{"closed"});
        // A connect that fails later is reported with TIMEOUT even though the port refused it;
        // SYSTEM is what the tests above see when a connection is reset.
        EXPECT_EQ(recorder.reason, NET_SOCKET_CLOSED_REASON_TIMEOUT);
    } else {
        EXPECT_EQ(r, E_CONNECTION_FAILED);
    }
}

TEST_F(SocketTest, DeletingTheSocketInItsCallbackStopsItsEvents) {
    QelPeer::TcpEchoServer echo;
    // Made with new because the hook deletes it inside the callback. The recorder lives on the
    // stack and outlives it, so its record can still be read afterwards.
    auto* socket = new Socket();
    socket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    SocketRecorder recorder;
    recorder.hook = [&](Socket& s, const std::string& e) {
        if (e == "connected") delete &s;
    };
    socket->AddSocketListener(recorder);
    socket->AsyncSelectByListener(0x17);
    socket->Connect(Loopback(echo.Port()));
    ASSERT_TRUE(RunUntil([&] { return recorder.Count("connected") > 0; }));
    // Time for events the connection would still bring; none may reach the recorder once the
    // socket is gone.
    loop_.RunUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"connected"});
}

// A read event is reported once; the next comes only after a read, whether
// the listener reads in its callback, later, or in a callback that first
// runs a nested loop in which another socket's event is reported and read.
// A listener that does not read is not called again, nor is its watch.
TEST_F(SocketTest, AReadEventComesAgainOnlyAfterARead) {
    Socket server;
    ASSERT_EQ(server.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    ASSERT_EQ(server.Bind(Loopback(0)), E_SUCCESS);
    ASSERT_EQ(server.Listen(4), E_SUCCESS);
    SocketRecorder serverEvents;
    server.AddSocketListener(serverEvents);
    ASSERT_EQ(server.AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT), E_SUCCESS);
    const int port = server.GetLocalEndPoint()->GetPort();
    Socket clients[2];
    SocketRecorder clientEvents[2];
    for (int i = 0; i < 2; ++i) {
        clients[i].Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
        clients[i].AddSocketListener(clientEvents[i]);
        clients[i].AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_CLOSE);
        clients[i].Connect(Loopback(port));
        // Connecting one client at a time and waiting for its accept makes accepted[i] the other
        // end of clients[i], which the cases below depend on.
        ASSERT_TRUE(RunUntil([&] { return serverEvents.accepted.size() == static_cast<size_t>(i + 1) &&
                                          clientEvents[i].Count("connected") > 0; }));
    }
    std::unique_ptr<Socket> peer(serverEvents.accepted[0]), other(serverEvents.accepted[1]);
    SocketRecorder peerEvents, otherEvents;
    peer->AddSocketListener(peerEvents);
    other->AddSocketListener(otherEvents);
    ASSERT_EQ(peer->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE), E_SUCCESS);
    ASSERT_EQ(other->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE), E_SUCCESS);

    // Runs the loop through a chain of tasks; whether anything else ran.
    auto othersRan = [&](int turns) {
        // Each task lowers this by one and posts the next while it stays above zero: from 50, the
        // fiftieth run reaches 0 and posts no more, which makes exactly 50 callbacks. A larger
        // difference in the loop's count means that something else ran.
        int left = turns;
        // The function refers to itself and to locals of this call, so the call must not return
        // before the chain has ended; the wait for zero sees to that.
        std::function<void()> next = [&] {
            if (--left > 0) loop_.Post(next);
        };
        const std::uint64_t before = loop_.GetCallbackCount();
        loop_.Post(next);
        EXPECT_TRUE(RunUntil([&] { return left == 0; }));
        return loop_.GetCallbackCount() - before != static_cast<std::uint64_t>(turns);
    };
    // Takes what one Receive gives, up to 64 bytes, which is more than any case leaves waiting.
    auto readAll = [](Socket& s) {
        char bytes[64];
        unsigned long got = 0;
        EXPECT_EQ(s.Receive(bytes, sizeof bytes, got), E_SUCCESS);
        return std::string(bytes, got);
    };

    enum How { kInCallback, kLater, kAfterANestedLoop };
    // Reading in the callback comes round again at the end, to show that the nested loop left the
    // reporting of events in order.
    for (How how : {kInCallback, kLater, kAfterANestedLoop, kInCallback}) {
        SCOPED_TRACE(how);
        // The record grows over all the cases, so each case counts from where the last one ended.
        const int events = peerEvents.Count("receive");
        // In the other two cases the recorder only notes the event, and the bytes are taken by
        // hand: after the loop has returned, or at the end of the hook.
        peerEvents.reads = how == kInCallback;
        std::string nested;
        peerEvents.hook = [&](Socket& s, const std::string& e) {
            if (e != "receive" || how != kAfterANestedLoop) return;
            // Sent from within the first socket's callback, while its own data is still unread, so
            // that the other socket's event arrives in the nested loop.
            EXPECT_EQ(clients[1].Send(*Buffer("other")), E_SUCCESS);
            EXPECT_TRUE(RunUntil([&] { return otherEvents.received.size() >= 5; }));
            nested = readAll(s);
        };
        peerEvents.received.clear();
        otherEvents.received.clear();
        EXPECT_EQ(clients[0].Send(*Buffer("first")), E_SUCCESS);
        ASSERT_TRUE(RunUntil([&] { return peerEvents.Count("receive") == events + 1; }));
        if (how == kLater) {
            // Unread: neither the listener nor the watch comes again.
            EXPECT_EQ(clients[0].Send(*Buffer("+more")), E_SUCCESS);
            EXPECT_FALSE(othersRan(50));
            EXPECT_EQ(peerEvents.Count("receive"), events + 1);
            // Both pieces are five bytes long and TCP may hand them over in parts, so reading goes
            // on until ten have come.
            std::string read;
            while (read.size() < 10) read += readAll(*peer);
            EXPECT_EQ(read, "first+more");
        } else if (how == kAfterANestedLoop) {
            EXPECT_EQ(nested, "first");
            EXPECT_EQ(otherEvents.received, "other");
        } else {
            EXPECT_EQ(peerEvents.received, "first");
        }
        // Everything sent so far has been read, so the loop must be idle again: no late event and
        // no watch waking for nothing.
        EXPECT_FALSE(othersRan(50));
        // Read: the next data is reported.
        peerEvents.hook = nullptr;
        EXPECT_EQ(clients[0].Send(*Buffer("next")), E_SUCCESS);
        ASSERT_TRUE(RunUntil([&] { return peerEvents.Count("receive") == events + 2; }));
        // When reading is held back the bytes must be taken here, or they would still be unread
        // when the next case starts and no new event would come. Otherwise the recorder has read
        // them, and received holds "first" and "next" together.
        if (!peerEvents.reads || how == kAfterANestedLoop) EXPECT_EQ(readAll(*peer), "next");
        else EXPECT_EQ(peerEvents.received, "firstnext");
    }
}

TEST_F(SocketTest, InvalidUseIsRefused) {
    Socket socket;
    unsigned long value = 1;
    EXPECT_EQ(socket.Ioctl(NET_SOCKET_FIONBIO, value), E_INVALID_STATE);
    // A stream socket does not go with UDP. The refused call leaves the socket as it was, so the
    // valid Construct after it still works, while another one on top of that is refused.
    EXPECT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_UDP), E_INVALID_ARG);
    ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    EXPECT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_INVALID_STATE);
    // The option is one of the TCP level, and the same option is accepted there in the echo test;
    // naming it at the socket level makes it invalid.
    EXPECT_EQ(socket.SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_TCP_NODELAY, 1), E_INVALID_ARG);
    EXPECT_EQ(socket.SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_KEEPALIVE, 1), E_SUCCESS);
    int keepAlive = 0;
    EXPECT_EQ(socket.GetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_KEEPALIVE, keepAlive), E_SUCCESS);
    EXPECT_EQ(keepAlive, 1);
    EXPECT_EQ(socket.Send(*Buffer("x")), E_INVALID_STATE);  // not connected
    EXPECT_EQ(socket.AsyncSelectByListener(0x100), E_INVALID_ARG);
    // AcceptN returns a pointer, so the cause of a null is read from GetLastResult, and that
    // before another call can replace it.
    EXPECT_EQ(socket.AcceptN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);

    // This setting belongs to the host and not to the socket; the fixture's Reset at the end of
    // the test keeps it from reaching later ones.
    Qel::Net::NetConnectionHost::SetAvailable(false);
    EXPECT_EQ(socket.Connect(NetEndPoint(Ip4Address(String("10.255.255.1")), 80)), E_NETWORK_UNAVAILABLE);
    socket.Close();
    EXPECT_EQ(socket.Send(*Buffer("x")), E_INVALID_STATE);
}

}  // namespace

#include "Qel/Net/Sockets/ISecureSocketEventListener.h"
#include "Qel/Net/Sockets/SecureSocket.h"

namespace {

// Sends its request as soon as it is connected and gathers the answer. Received data is not
// entered in events, so the list holds only the connect and the close, however many pieces the
// answer comes in.
class TlsRecorder : public ISecureSocketEventListener {
public:
    std::vector<std::string> events;
    std::string received;
    NetSocketClosedReason reason = NET_SOCKET_CLOSED_REASON_NONE;
    void OnSocketConnected(SecureSocket& s) override {
        events.push_back("connected");
        // Asking for "Connection: close" has the server end the connection after its answer, and
        // that end brings the closed event the test waits for.
        auto request = Buffer("GET /secure HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(s.Send(*request), E_SUCCESS);
        EXPECT_EQ(request->GetRemaining(), 0);
    }
    void OnSocketClosed(SecureSocket&, NetSocketClosedReason r) override {
        events.push_back("closed");
        reason = r;
    }
    void OnSocketReadyToReceive(SecureSocket& s) override {
        ByteBuffer buffer;
        buffer.Construct(4096);
        // A read that gives nothing is not counted as an error: with TLS the bytes that arrived
        // may be only part of a record and hold no readable data yet.
        if (s.Receive(buffer) == E_SUCCESS) {
            buffer.Flip();
            received += NetTest::Text(buffer);
        }
    }
    void OnSocketReadyToSend(SecureSocket&) override {}
};

class SecureSocketTest : public NetTest::LoopTest {};

// The fixture installs Ca() as the CA file, so a certificate from OtherCa() cannot be verified.
// Both servers run in the same way otherwise, which leaves the certificate as the cause of the
// different outcome.
TEST_F(SecureSocketTest, TlsExchangeWithATrustedServerAndRefusalOfAnUntrustedOne) {
    QelPeer::HttpServer trusted(NetTest::Ca());
    trusted.Route("/secure", QelPeer::Text(200, "secret"));
    trusted.Start();
    QelPeer::HttpServer untrusted(NetTest::OtherCa());
    untrusted.Start();

    struct Case {
        QelPeer::HttpServer* server;
        std::vector<std::string> events;
        NetSocketClosedReason reason;
    };
    // For the untrusted server the close comes without a connected event before it, so the
    // recorder never sends its request to that server.
    for (const Case& c : {Case{&trusted, {"connected", "closed"}, NET_SOCKET_CLOSED_REASON_NORMAL},
                          Case{&untrusted, {"closed"}, NET_SOCKET_CLOSED_REASON_SYSTEM}}) {
        SCOPED_TRACE(c.server->BaseUrl());
        SecureSocket socket;
        ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_SSL), E_SUCCESS);
        TlsRecorder recorder;
        socket.AddSecureSocketListener(recorder);
        ASSERT_EQ(socket.AsyncSelectByListener(0x17), E_SUCCESS);
        EXPECT_EQ(socket.Connect(Loopback(c.server->Port())), E_WOULD_BLOCK);
        ASSERT_TRUE(RunUntil([&] { return !recorder.events.empty() && recorder.events.back() == "closed"; }));
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_EQ(recorder.reason, c.reason);
        if (c.server == &trusted) {
            // rfind with position 0 can only match at the start, so this checks that the answer
            // begins with the status line.
            EXPECT_EQ(recorder.received.rfind("HTTP/1.1 200", 0), 0u);
            EXPECT_NE(recorder.received.find("\r\n\r\nsecret"), std::string::npos);
        }
    }
}

TEST_F(SecureSocketTest, BlockingConnectSendAndReceive) {
    QelPeer::HttpServer server(NetTest::Ca());
    server.Route("/secure", QelPeer::Text(200, "blocking"));
    server.Start();
    SecureSocket socket;
    // A secure socket accepts only the SSL protocol here. The refusal leaves it free to be
    // constructed properly on the next line.
    EXPECT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_INVALID_ARG);
    ASSERT_EQ(socket.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_SSL), E_SUCCESS);
    ASSERT_EQ(socket.Connect(Loopback(server.Port())), E_SUCCESS);
    auto request = Buffer("GET /secure HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(socket.Send(*request), E_SUCCESS);
    std::string answer;
    for (;;) {
        ByteBuffer buffer;
        buffer.Construct(1024);
        ASSERT_EQ(socket.Receive(buffer), E_SUCCESS);
        // Success with nothing written to the buffer marks the end of the stream and is the only
        // way out of the loop besides a failed check.
        if (buffer.GetPosition() == 0) break;
        buffer.Flip();
        answer += NetTest::Text(buffer);
    }
    EXPECT_NE(answer.find("\r\n\r\nblocking"), std::string::npos);
    EXPECT_EQ(socket.Close(), E_SUCCESS);
}

}  // namespace

namespace {

TEST_F(SocketTest, LargeSendGoesOutInPartsWithReadyToSendBetween) {
    Socket server;
    server.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    // Set before Listen, because accepted connections take the size over from the listening
    // socket. The small buffer keeps the sender from passing on much at a time.
    server.SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_RCVBUF, 4096);
    server.Bind(Loopback(0));
    server.Listen(1);
    SocketRecorder serverEvents;
    server.AddSocketListener(serverEvents);
    server.AsyncSelectByListener(NET_SOCKET_EVENT_ACCEPT);

    const int total = 4 * 1024 * 1024;
    std::string payload(total, 'p');
    // One buffer serves all the sends. Its position moves on by what each Send took, so the next
    // callback continues where the last one stopped.
    auto buffer = Buffer(payload);
    int partial = 0;
    Socket client;
    client.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
    client.SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_SNDBUF, 4096);
    SocketRecorder clientEvents;
    clientEvents.hook = [&](Socket& s, const std::string& e) {
        if (e != "connected" && e != "send") return;
        int before = buffer->GetRemaining();
        result r = s.Send(*buffer);
        EXPECT_TRUE(r == E_SUCCESS || r == E_WOULD_BLOCK);
        // Counts the sends that left something over, among them one that took nothing. At least
        // one is needed to show that the payload did not go out in a single call.
        if (buffer->GetRemaining() > 0 && buffer->GetRemaining() <= before) ++partial;
    };
    client.AddSocketListener(clientEvents);
    client.AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_WRITE | NET_SOCKET_EVENT_CLOSE);
    client.Connect(Loopback(server.GetLocalEndPoint()->GetPort()));

    std::unique_ptr<Socket> peer;
    SocketRecorder peerEvents;
    // The condition also does work: on the first turn after the accept it takes the peer over and
    // starts its reading. The check for an empty pointer keeps this from happening twice.
    ASSERT_TRUE(RunUntil([&] {
        if (!peer && !serverEvents.accepted.empty()) {
            peer.reset(serverEvents.accepted.front());
            peer->AddSocketListener(peerEvents);
            peer->AsyncSelectByListener(NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
        }
        return peerEvents.received.size() == payload.size();
    }));
    EXPECT_EQ(buffer->GetRemaining(), 0);
    EXPECT_GT(partial, 0);
    // The connected callback makes only the first send, so the rest can go out only if
    // ready-to-send is reported when there is room again.
    EXPECT_GT(clientEvents.Count("send"), 0);
}

}  // namespace

namespace {

TEST_F(SocketTest, BlockingTcpAndUdpWithoutTheLoop) {
    QelPeer::TcpEchoServer tcpEcho;
    Socket tcp;
    ASSERT_EQ(tcp.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP), E_SUCCESS);
    ASSERT_EQ(tcp.Connect(Loopback(tcpEcho.Port())), E_SUCCESS);
    unsigned long sent = 0;
    char out[] = "blocking";
    ASSERT_EQ(tcp.Send(out, 8, sent), E_SUCCESS);
    EXPECT_EQ(sent, 8u);
    std::string back;
    // TCP may return the eight bytes in several reads. The check that a read gave something keeps
    // the loop from running forever if the peer ends the stream early.
    while (back.size() < 8) {
        char in[16];
        unsigned long got = 0;
        ASSERT_EQ(tcp.Receive(in, sizeof in, got), E_SUCCESS);
        ASSERT_GT(got, 0u);
        back.append(in, got);
    }
    EXPECT_EQ(back, "blocking");

    // Until here the calls waited for their result. Switched to non-blocking, the same Receive
    // returns at once, and as the whole echo was read above there is nothing for it to find.
    unsigned long nonBlocking = 1;
    ASSERT_EQ(tcp.Ioctl(NET_SOCKET_FIONBIO, nonBlocking), E_SUCCESS);
    ByteBuffer empty;
    empty.Construct(16);
    EXPECT_EQ(tcp.Receive(empty), E_WOULD_BLOCK);  // nothing waiting

    QelPeer::UdpEchoServer udpEcho;
    Socket udp;
    ASSERT_EQ(udp.Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_DATAGRAM, NET_SOCKET_PROTOCOL_UDP), E_SUCCESS);
    // The socket was not bound, so this first send gives it the local port to which the echo comes
    // back.
    ASSERT_EQ(udp.SendTo(*Buffer("dgram"), Loopback(udpEcho.Port())), E_SUCCESS);
    ByteBuffer reply;
    reply.Construct(64);
    NetEndPoint from = Loopback(0);
    ASSERT_EQ(udp.ReceiveFrom(reply, from), E_SUCCESS);
    reply.Flip();
    EXPECT_EQ(NetTest::Text(reply), "dgram");
    EXPECT_EQ(from.GetPort(), udpEcho.Port());
}

}  // namespace
