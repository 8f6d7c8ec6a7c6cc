#pragma once
// Blocking stream sockets over the platform's asynchronous ones: IMSocket
// (TCP) and IMSecureSocket (TLS from the first byte, checking the server's
// certificate against the host name it was given). Each socket owns one
// event-driven thread that owns the platform socket, resolves the host,
// connects, sends on request and feeds received chunks to the input stream;
// callers block until that thread reports.
//
// Reading stops while 150 chunks wait to be read (nothing is dropped) and
// goes on when the reader has taken one; the end of the stream is told
// apart from the data, so every byte value and chunk reaches the reader.

#include <atomic>
#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Runtime/Monitor.h"
#include "runtime/BlockingQueue.h"
#include "runtime/IMString.h"

namespace Qel { namespace Net { class NetEndPoint; } }

class SocketThreadBase;
class IMSocketBase;

class IMSocketInputStream {
public:
    static constexpr int kMaxWaitingChunks = 150;

    explicit IMSocketInputStream(IMSocketBase& socket);
    ~IMSocketInputStream();
    // The next byte (0 to 255), or -1 at the end of the stream.
    int read();
    BlockingQueue* getBlockingQueue() { return &queue_; }
    bool isWaitingToRead() const { return waiting_; }
    void close() {}

    // The socket thread's side.
    bool Full() const { return queue_.size() >= kMaxWaitingChunks; }
    void Deliver(Qel::Base::ByteBuffer* chunk);
    void End();

private:
    IMSocketBase& socket_;
    std::atomic<bool> waiting_{false};
    std::atomic<bool> ended_{false};
    BlockingQueue queue_{kMaxWaitingChunks + 1};   // room for the end marker
    Qel::Base::ByteBuffer* current_ = nullptr;
};

class IMSocketOutputStream {
public:
    explicit IMSocketOutputStream(IMSocketBase& socket) : socket_(socket) {}
    // Sends the whole buffer, blocking; the buffer passes to the socket.
    void write(Qel::Base::ByteBuffer* buffer, unsigned long* result);

private:
    IMSocketBase& socket_;
};

class IMSocketBase {
public:
    virtual ~IMSocketBase();

    // Blocking connect; 0 on success, otherwise a failure code.
    result Connect(IMString host, int port);
    void Close();
    IMSocketInputStream* getSocketInputStream() { return input_.get(); }
    IMSocketOutputStream* getSocketOutputStream() { return output_.get(); }
    void setlogOutRequest(bool value) { logOutRequest_ = value; }
    bool IsConnected() const { return connected_; }

protected:
    explicit IMSocketBase(bool secure);

private:
    friend class SocketThreadBase;
    friend class IMSocketInputStream;
    friend class IMSocketOutputStream;
    template <class, class>
    friend class SocketThread;

    // Posts the code to the socket thread and waits for its answer.
    bool Request(int code, Qel::Base::ByteBuffer* buffer);
    void Answer(result status);   // the socket thread's reply
    void ReadingResumable();

    bool secure_;
    result status_ = -1;
    result lastError_ = E_SUCCESS;
    Qel::Base::Runtime::Monitor monitor_;
    unsigned long answers_ = 0;   // under the monitor
    std::atomic<bool> connected_{false};
    bool logOutRequest_ = false;
    std::unique_ptr<SocketThreadBase> thread_;
    std::unique_ptr<IMSocketInputStream> input_;
    std::unique_ptr<IMSocketOutputStream> output_;
};

class IMSocket : public IMSocketBase {
public:
    IMSocket() : IMSocketBase(false) {}
    // Connecting by end point is not offered: returns 0 and does nothing.
    result Connect(const Qel::Net::NetEndPoint&) { return E_SUCCESS; }
    using IMSocketBase::Connect;
};

class IMSecureSocket : public IMSocketBase {
public:
    IMSecureSocket() : IMSocketBase(true) {}
};
