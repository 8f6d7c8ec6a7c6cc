#pragma once
// A one-shot client of the chat server: on a connection of its own it sends
// one NicknameRequest frame for a list of user ids, reads one reply frame,
// hands the (user id, nickname) pairs of a NicknameReply to its listener
// and deletes itself. Frames: 36 bytes of user id, a flag byte, the frame
// type, the payload length (big-endian), then the message encrypted under
// the session key. Main thread.

#include <cstdint>
#include <vector>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Dns.h"
#include "Qel/Net/IDnsEventListener.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/Socket.h"

class IChatListener;

class ChatManagerLite : public Qel::Net::IDnsEventListener,
                        public Qel::Net::Sockets::ISocketEventListener,
                        public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int FRAME_HEADER = 40, UID_BYTES = 36;
    // Without a reply by then the client closes and goes.
    static constexpr int REPLY_WAIT_MS = 30000;
    static constexpr int TYPE_NICKNAME_REQUEST = 18, TYPE_NICKNAME_REPLY = 19;

    ChatManagerLite() = default;
    ~ChatManagerLite() override;
    // 0 when the connection or the name lookup has started; -1 without a
    // listener, -2 to -6 when the socket cannot be made ready.
    int Construct(IChatListener* listener, const Qel::Base::String& users, int requestType);
    void SendNicknameRequest(const Qel::Base::String& users);
    void OnNicknameReply(void* input);

    void OnDnsResolutionCompletedN(Qel::Net::IpHostEntry* entry, result r) override;
    void OnSocketAccept(Qel::Net::Sockets::Socket&) override {}
    void OnSocketClosed(Qel::Net::Sockets::Socket&, Qel::Net::Sockets::NetSocketClosedReason reason) override;
    void OnSocketConnected(Qel::Net::Sockets::Socket&) override {}
    void OnSocketReadyToSend(Qel::Net::Sockets::Socket&) override;
    void OnSocketReadyToReceive(Qel::Net::Sockets::Socket&) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override { DeleteLater(); }

    // The request frame for the users, as it goes on the wire; empty without
    // a usable session key.
    static std::vector<uint8_t> RequestFrame(const Qel::Base::String& users, long long msgId);

private:
    void ConnectTo(const Qel::Base::String& address, int port);
    // Deletes the client from the main loop, after the current dispatch.
    void DeleteLater();

    IChatListener* listener_ = nullptr;
    Qel::Net::Sockets::Socket* socket_ = nullptr;
    Qel::Net::Dns* resolver_ = nullptr;
    Qel::Base::Runtime::Timer* guard_ = nullptr;
    bool leaving_ = false;
    Qel::Base::String users_;
    int pendingType_ = -1;
    bool inFrame_ = false;
    uint8_t header_[FRAME_HEADER] = {};
    int headerBytes_ = 0;
    std::vector<uint8_t> payload_;
    uint16_t received_ = 0;
};
