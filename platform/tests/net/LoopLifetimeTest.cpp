// Network objects made on an event-driven thread and deleted after that
// thread (and its loop) ended: deleting them touches nothing of the loop.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "NetTestSupport.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/Socket.h"

using namespace Qel::Net::Http;
using namespace Qel::Net::Sockets;
using Qel::Base::String;

namespace {

// Runs make() on a new event-driven thread, lets its loop turn until ready()
// says so, then ends the thread; what make() created outlives it.
class MakerThread : public Qel::Base::Runtime::Thread {
public:
    // Both functions must be set before the thread starts, because OnStart uses them unchecked and
    // calling an empty std::function throws.
    std::function<void()> make;
    std::function<bool()> ready;
    std::atomic<bool> made{false};
    bool OnStart() override {
        make();
        // The result is not used: after 5 seconds without ready() the thread carries on as if it
        // had succeeded. The tests therefore check their own condition again after RunAndEnd.
        Qel::Host::EventLoop::Current()->RunUntil(ready, std::chrono::seconds(5));
        // Set only after the loop has turned, so RunAndEnd does not stop the thread while make()
        // or ready() still runs. It also publishes what make() stored to the waiting thread.
        made = true;
        return true;
    }
};

// The thread object goes as well: its loop is destroyed with it.
void RunAndEnd(std::unique_ptr<MakerThread>& thread) {
    ASSERT_EQ(thread->Construct(Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(thread->Start(), E_SUCCESS);
    while (!thread->made) std::this_thread::yield();
    thread->Stop();
    thread->Join();
    // The pointer is passed by reference so that the thread object dies here, before the test
    // touches the network object it made.
    thread.reset();
}

class Quiet : public ISocketEventListener {
public:
    // Written in a callback on the maker thread and read from the test's thread too, hence atomic.
    std::atomic<bool> connected{false};
    void OnSocketConnected(Socket&) override { connected = true; }
    void OnSocketClosed(Socket&, NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Socket&) override {}
    void OnSocketReadyToSend(Socket&) override {}
    void OnSocketAccept(Socket&) override {}
};

TEST(LoopLifetimeTest, ConnectedSocketDeletedAfterItsThreadEnded) {
    // Locals are destroyed in reverse order, so the echo server and the listener outlive the
    // socket even when an ASSERT ends the test early.
    QelPeer::TcpEchoServer echo;
    Quiet listener;
    std::unique_ptr<Socket> socket;
    auto thread = std::make_unique<MakerThread>();
    thread->make = [&] {
        // Assigns to the test's own variable, captured by reference; that is how the socket
        // outlives the thread that made it.
        socket = std::make_unique<Socket>();
        socket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP);
        socket->AddSocketListener(listener);
        // The events are selected before Connect, so the connect event that ready() depends on has
        // been asked for by then.
        socket->AsyncSelectByListener(NET_SOCKET_EVENT_CONNECT | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE);
        socket->Connect(Qel::Net::NetEndPoint(Qel::Net::Ip4Address(String("127.0.0.1")),
                                              static_cast<unsigned short>(echo.Port())));
    };
    thread->ready = [&] { return listener.connected.load(); };
    RunAndEnd(thread);
    ASSERT_TRUE(listener.connected);
    // Runs on the test's thread when the maker's loop is already gone, and must still report
    // success.
    EXPECT_EQ(socket->Close(), E_SUCCESS);
    socket.reset();
}

// The callbacks play no part in this test's verdict, so the listener only frees the certificate
// text it is handed.
class Ignoring : public IHttpTransactionEventListener {
public:
    void OnTransactionReadyToRead(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionAborted(HttpSession&, HttpTransaction&, result) override {}
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction&, int, bool) override {}
    void OnTransactionCompleted(HttpSession&, HttpTransaction&) override {}
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* cert) override { delete cert; }
};

TEST(LoopLifetimeTest, SessionWithATransferInFlightDeletedAfterItsThreadEnded) {
    Qel::Net::NetConnectionHost::Reset();
    QelPeer::HttpServer server;
    std::atomic<bool> arrived{false};
    server.Route("/hang", [&](QelPeer::Exchange& exchange) {
        arrived = true;
        // Holding the exchange open keeps the transfer unfinished while the maker thread ends.
        exchange.Pause(std::chrono::seconds(30));   // until the server stops
    });
    server.Start();
    Ignoring listener;
    std::unique_ptr<HttpSession> session;
    auto thread = std::make_unique<MakerThread>();
    thread->make = [&] {
        session = std::make_unique<HttpSession>();
        session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, String(server.Url("/").c_str()), nullptr,
                           NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
        HttpTransaction* tx = session->OpenTransactionN();
        tx->AddHttpTransactionListener(listener);
        tx->GetRequest()->SetUri(String(server.Url("/hang").c_str()));
        tx->Submit();
    };
    // Waits until the request has reached the handler, so the session has a transfer really under
    // way and not just one submitted.
    thread->ready = [&] { return arrived.load(); };
    RunAndEnd(thread);
    ASSERT_TRUE(arrived);
    // The session goes while the server still holds the exchange. Stopping the server first would
    // end the transfer, and the test would no longer cover one in flight.
    session.reset();
    server.Stop();
}

}  // namespace
