#include "net/IMSocket.h"

#include <string>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Net/Dns.h"
#include "Qel/Net/IDnsEventListener.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/IpHostEntry.h"
#include "Qel/Net/NetEndPoint.h"
#include "Qel/Net/Sockets/ISecureSocketEventListener.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/SecureSocket.h"
#include "Qel/Net/Sockets/Socket.h"
#include "runtime/IMThread.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using namespace Qel::Net;
using namespace Qel::Net::Sockets;

namespace {

enum Code { CONNECT = 1, SEND = 2, RESOLVE = 3, STOP = 4, RESUME_READING = 5 };
constexpr int kChunkSize = 8192;

// The end of the stream, told apart from any chunk of data.
ByteBuffer* EndMarker()
{
    static ByteBuffer marker;
    return &marker;
}

bool IsName(const String& host)
{
    for (int i = 0; i < host.GetLength(); ++i) {
        mchar c = host[i];
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
    }
    return false;
}

}  // namespace

// The socket thread: owns the platform socket and DNS object.
class SocketThreadBase : public Qel::Base::Runtime::Thread, public IDnsEventListener {
public:
    SocketThreadBase(IMSocketBase& owner, const String& host, int port) : owner_(owner), host_(host), port_(port) {}
    bool OnStart() override
    {
        owner_.Answer(E_SUCCESS);
        return true;
    }
    void OnUserEventReceivedN(Qel::Base::RequestId code, Qel::Base::Collection::IList* args) override
    {
        ByteBuffer* buffer = nullptr;
        if (args != nullptr && args->GetCount() > 0) buffer = static_cast<ByteBuffer*>(args->GetAt(0));
        if (args != nullptr) args->RemoveAll(false);
        delete args;
        switch (code) {
        case RESOLVE: Resolve(); break;
        case CONNECT: DoConnect(); break;
        case SEND: StartSend(buffer); break;
        case RESUME_READING: Receive(); break;
        case STOP:
            closing_ = true;
            CloseSocket();
            Stop();
            break;
        default: delete buffer; break;
        }
    }
    void OnDnsResolutionCompletedN(IpHostEntry* entry, result r) override
    {
        std::unique_ptr<IpHostEntry> owned(entry);
        result status = IsFailed(r) ? r : E_FAILURE;
        if (!IsFailed(r) && entry != nullptr && entry->GetAddressList()->GetCount() > 0) {
            auto* address = dynamic_cast<const IpAddress*>(entry->GetAddressList()->GetAt(0));
            if (address != nullptr) {
                host_ = address->ToString();
                status = E_SUCCESS;
            }
        }
        dns_.reset();
        owner_.lastError_ = status;
        owner_.Answer(status);
    }

protected:
    virtual result CreateSocket(const String& hostName) = 0;
    virtual result PlatformConnect(const NetEndPoint& endPoint) = 0;
    virtual result PlatformSend(ByteBuffer& buffer) = 0;
    virtual result PlatformReceive(ByteBuffer& buffer) = 0;
    virtual void CloseSocket() = 0;
    virtual bool HasSocket() const = 0;

    void Resolve()
    {
        dns_ = std::make_unique<Dns>();
        if (IsFailed(dns_->Construct(*this)) || IsFailed(dns_->GetHostByName(host_))) {
            dns_.reset();
            owner_.lastError_ = E_FAILURE;
            owner_.Answer(E_FAILURE);
        }
    }

    void DoConnect()
    {
        if (!HasSocket() && IsFailed(CreateSocket(hostName_))) {
            owner_.Answer(IM_FAILURE);
            return;
        }
        NetEndPoint endPoint(Ip4Address(host_), static_cast<unsigned short>(port_));
        result r = PlatformConnect(endPoint);
        if (IsFailed(r) && r != E_WOULD_BLOCK) owner_.Answer(IM_FAILURE);
        // Otherwise OnSocketConnected or OnSocketClosed answers.
    }

    void StartSend(ByteBuffer* buffer)
    {
        if (buffer == nullptr || !HasSocket()) {
            delete buffer;
            owner_.Answer(IM_FAILURE);
            return;
        }
        sending_.reset(buffer);
        ContinueSend();
    }

    void ContinueSend()
    {
        while (sending_ && sending_->HasRemaining()) {
            result r = PlatformSend(*sending_);
            if (r == E_WOULD_BLOCK) return;   // OnSocketReadyToSend goes on
            if (IsFailed(r)) {
                sending_.reset();
                owner_.Answer(r);
                return;
            }
        }
        if (sending_) {
            sending_.reset();
            owner_.Answer(E_SUCCESS);
        }
    }

    // Receives one chunk unless the reader has too many waiting.
    void Receive()
    {
        IMSocketInputStream* input = owner_.getSocketInputStream();
        if (!HasSocket() || closing_) return;
        if (input->Full()) {
            paused_ = true;
            return;
        }
        paused_ = false;
        auto chunk = std::make_unique<ByteBuffer>();
        chunk->Construct(kChunkSize);
        result r = PlatformReceive(*chunk);
        if (IsFailed(r)) return;
        chunk->Flip();
        if (chunk->GetLimit() > 0) input->Deliver(chunk.release());
    }

    void Connected()
    {
        owner_.connected_ = true;
        owner_.Answer(E_SUCCESS);
    }

    void Closed()
    {
        owner_.connected_ = false;
        owner_.getSocketInputStream()->End();
        owner_.Answer(IM_FAILURE);
    }

public:
    std::atomic<bool> paused_{false};
    String hostName_;   // the name the TLS server's certificate must carry

protected:
    IMSocketBase& owner_;
    String host_;
    int port_;
    bool closing_ = false;
    std::unique_ptr<Dns> dns_;
    std::unique_ptr<ByteBuffer> sending_;
};

template <class SocketT, class ListenerT>
class SocketThread : public SocketThreadBase, public ListenerT {
public:
    using SocketThreadBase::SocketThreadBase;

    void OnSocketConnected(SocketT&) override { Connected(); }
    void OnSocketClosed(SocketT&, NetSocketClosedReason) override { Closed(); }
    void OnSocketReadyToReceive(SocketT&) override { Receive(); }
    void OnSocketReadyToSend(SocketT&) override { ContinueSend(); }

protected:
    result CreateSocket(const String& hostName) override
    {
        auto socket = std::make_unique<SocketT>();
        bool secure = std::is_same<SocketT, SecureSocket>::value;
        result r = socket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM,
                                     secure ? NET_SOCKET_PROTOCOL_SSL : NET_SOCKET_PROTOCOL_TCP);
        if (!IsFailed(r)) r = socket->SetSockOpt(NET_SOCKET_SOL_SOCKET, NET_SOCKET_SO_KEEPALIVE, 1);
        if (!IsFailed(r)) r = AddListener(*socket);
        if (!IsFailed(r))
            r = socket->AsyncSelectByListener(NET_SOCKET_EVENT_WRITE | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE |
                                              NET_SOCKET_EVENT_CONNECT);
        if constexpr (std::is_same<SocketT, SecureSocket>::value) {
            if (!IsFailed(r) && !hostName.IsEmpty()) r = socket->SetHostName(hostName);
        }
        if (IsFailed(r)) return r;
        socket_ = std::move(socket);
        return E_SUCCESS;
    }
    result PlatformConnect(const NetEndPoint& endPoint) override { return socket_->Connect(endPoint); }
    result PlatformSend(ByteBuffer& buffer) override { return socket_->Send(buffer); }
    result PlatformReceive(ByteBuffer& buffer) override { return socket_->Receive(buffer); }
    bool HasSocket() const override { return socket_ != nullptr; }
    void CloseSocket() override
    {
        if (!socket_) return;
        socket_->Close();
        socket_.reset();
    }

private:
    result AddListener(SocketT& socket)
    {
        if constexpr (std::is_same<SocketT, SecureSocket>::value) return socket.AddSecureSocketListener(*this);
        else return socket.AddSocketListener(*this);
    }

    std::unique_ptr<SocketT> socket_;
};

// TCP needs the accept callback too; it never accepts.
class SocketOpenThread : public SocketThread<Socket, ISocketEventListener> {
public:
    using SocketThread::SocketThread;
    void OnSocketAccept(Socket&) override {}
};

typedef SocketThread<SecureSocket, ISecureSocketEventListener> SecureSocketThread;

// ---- The socket ----

IMSocketBase::IMSocketBase(bool secure)
    : secure_(secure), input_(std::make_unique<IMSocketInputStream>(*this)), output_(std::make_unique<IMSocketOutputStream>(*this))
{
    monitor_.Construct();
}

IMSocketBase::~IMSocketBase() { Close(); }

void IMSocketBase::Answer(result status)
{
    monitor_.Enter();
    status_ = status;
    ++answers_;
    monitor_.NotifyAll();
    monitor_.Exit();
}

bool IMSocketBase::Request(int code, ByteBuffer* buffer)
{
    monitor_.Enter();
    unsigned long before = answers_;
    Qel::Base::Collection::ArrayList* args = nullptr;
    if (buffer != nullptr) {
        args = new Qel::Base::Collection::ArrayList();
        args->Construct(1);
        args->Add(buffer);
    }
    if (!thread_ || IsFailed(thread_->SendUserEvent(code, args))) {
        monitor_.Exit();
        delete args;
        delete buffer;
        return false;
    }
    while (answers_ == before && !IsFailed(monitor_.Wait())) {
    }
    monitor_.Exit();
    return true;
}

result IMSocketBase::Connect(IMString host, int port)
{
    if (!thread_) {
        if (secure_) thread_ = std::make_unique<SecureSocketThread>(*this, host, port);
        else thread_ = std::make_unique<SocketOpenThread>(*this, host, port);
        if (IsName(host)) thread_->hostName_ = host;
        monitor_.Enter();
        unsigned long before = answers_;
        if (IsFailed(thread_->Construct(String("IMSocket"), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN)) ||
            IsFailed(thread_->Start())) {
            monitor_.Exit();
            thread_.reset();
            return IM_FAILURE;
        }
        while (answers_ == before && !IsFailed(monitor_.Wait())) {
        }
        monitor_.Exit();
    }
    Qel::Base::Runtime::Thread::Sleep(100);
    if (IsName(host)) {
        if (!Request(RESOLVE, nullptr)) return IM_FAILURE;
        if (IsFailed(status_)) return lastError_;
    }
    if (!Request(CONNECT, nullptr)) return IM_FAILURE;
    return status_;
}

void IMSocketBase::Close()
{
    input_->End();
    if (!thread_) return;
    thread_->SendUserEvent(STOP, nullptr);
    thread_->Join();
    thread_.reset();
    connected_ = false;
}

void IMSocketBase::ReadingResumable()
{
    if (thread_ && thread_->paused_) thread_->SendUserEvent(RESUME_READING, nullptr);
}

// ---- Streams ----

IMSocketInputStream::IMSocketInputStream(IMSocketBase& socket) : socket_(socket) {}

IMSocketInputStream::~IMSocketInputStream()
{
    if (current_ != EndMarker()) delete current_;
    unsigned long r = 0;
    while (ByteBuffer* chunk = static_cast<ByteBuffer*>(queue_.take(0, &r))) {
        if (chunk != EndMarker()) delete chunk;
    }
}

void IMSocketInputStream::Deliver(ByteBuffer* chunk)
{
    unsigned long r = 0;
    queue_.put(chunk, &r);
    if (r != 0) delete chunk;   // cannot happen: reading pauses before the queue is full
}

void IMSocketInputStream::End()
{
    if (ended_.exchange(true)) return;
    unsigned long r = 0;
    queue_.put(EndMarker(), &r);
}

int IMSocketInputStream::read()
{
    while (current_ == nullptr || !current_->HasRemaining()) {
        if (current_ == EndMarker()) return -1;
        delete current_;
        current_ = nullptr;
        if (ended_ && queue_.empty()) return -1;
        waiting_ = true;
        unsigned long r = 0;
        auto* chunk = static_cast<ByteBuffer*>(queue_.take(&r));
        waiting_ = false;
        if (r != 0 || chunk == nullptr) return -1;
        socket_.ReadingResumable();
        if (chunk == EndMarker()) {
            current_ = chunk;
            return -1;
        }
        current_ = chunk;
    }
    byte value = 0;
    current_->GetByte(value);
    return value;
}

void IMSocketOutputStream::write(ByteBuffer* buffer, unsigned long* result)
{
    bool asked = socket_.Request(SEND, buffer);
    if (result != nullptr) *result = asked && !IsFailed(socket_.status_) ? 0 : IM_FAILURE;
}
