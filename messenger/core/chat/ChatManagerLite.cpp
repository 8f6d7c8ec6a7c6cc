/*
 * Carries out one request and one reply over a non-blocking TCP socket, driven by callbacks.
 * Construct prepares the socket and the timer, then reaches ConnectTo either directly or through a
 * name lookup. The first ready-to-send event sends the stored user list, and ready-to-receive
 * events gather a frame piece by piece in header_ and payload_ until it is whole and can be
 * decrypted. A decrypted frame, a closed socket and the timer all end in DeleteLater, so the
 * object has to come from new and its creator must not count on it once Construct has returned 0.
 */
#include "ChatManagerLite.h"

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cstring>
#include <memory>
#include <string>

#include "ChatFrame.h"
#include "ChatText.h"
#include "IChatListener.h"
#include "InitConst.h"
#include "QMRGPB.pb.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/IpHostEntry.h"
#include "Qel/Net/NetEndPoint.h"
#include "SMSConst.h"

using Qel::Base::String;
using namespace Qel::Net;
using namespace Qel::Net::Sockets;

namespace {

const char* const kSeparator = "---------------------------------------------------------------------------";

// std::stoi reads the leading digits, so "5223" and "5223x" both give 5223. Text without a number,
// or one too large for int, throws and becomes 0.
int ChatPort() {
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    try {
        return std::stoi(SMSConst::MU_URL_PORT.ToUtf8());
    } catch (...) {
        return 0;
    }
}

// The return value is built before the lock is released, so the slot is read entirely under it.
String ChatHost() {
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    return SMSConst::MU_URL;
}

}  // namespace

// The listener is removed before Close, so that closing cannot call back into an object being
// destroyed. After an early failure in Construct some pointers are still null, which delete
// accepts.
ChatManagerLite::~ChatManagerLite() {
    if (socket_) {
        socket_->RemoveSocketListener(*this);
        socket_->Close();
    }
    delete socket_;
    delete resolver_;
    delete guard_;
}

// The socket and timer callbacks end here, and the destructor deletes those same objects, so the
// deletion is posted to run after the callback has returned. leaving_ lets a close or a timeout
// that follows a reply pass without a second delete.
void ChatManagerLite::DeleteLater() {
    if (leaving_) return;
    leaving_ = true;
    if (socket_) socket_->RemoveSocketListener(*this);
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Main();
    // With no main loop, or when it refuses the task, the object is gone on return. Callers
    // therefore make DeleteLater their last step and touch no member after it.
    if (loop == nullptr || !loop->Post([this] { delete this; })) delete this;
}

// A negative return leaves what was already created in the members for the destructor. The timer
// is not running at that point and nothing here deletes the object, so that stays with the caller.
int ChatManagerLite::Construct(IChatListener* listener, const String& users, int requestType) {
    listener_ = listener;
    users_ = users;
    pendingType_ = requestType;
    if (listener == nullptr) return -1;
    socket_ = new (std::nothrow) Socket();
    if (socket_ == nullptr) return -2;
    if (socket_->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP) != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Socket::Construct failed");
        return -3;
    }
    unsigned long nonBlocking = 1;
    if (socket_->Ioctl(NET_SOCKET_FIONBIO, nonBlocking) != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Socket::Ioctl failed");
        return -4;
    }
    if (socket_->AddSocketListener(*this) != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Socket::AddSocketListener failed");
        return -5;
    }
    if (socket_->AsyncSelectByListener(0x17) != E_SUCCESS) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Socket::AsyncSelectByListener failed");
        return -6;
    }
    // Started before the lookup, so the one 30-second limit covers lookup, connection and reply
    // together.
    guard_ = new Qel::Base::Runtime::Timer();
    guard_->Construct(*this);
    guard_->Start(REPLY_WAIT_MS);
    resolver_ = new Dns();
    resolver_->Construct(*this);
    String host = ChatHost();
    // A literal address needs no lookup. For a name, OnDnsResolutionCompletedN goes on to
    // ConnectTo.
    if (QMRSystemUtil::IsIPAddress(host)) {
        ConnectTo(host, ChatPort());
    } else {
        resolver_->GetHostByName(host);
    }
    return 0;
}

void ChatManagerLite::ConnectTo(const String& address, int port) {
    Ip4Address ip(address);
    NetEndPoint endPoint(ip, static_cast<unsigned short>(port));
    socket_->Connect(endPoint);
    QMRSystemUtil::WriteLog(kSeparator);
    QMRSystemUtil::WriteLog("Socket::Connect to %ls:%d", address.GetPointer(), port);
    QMRSystemUtil::WriteLog(kSeparator);
}

void ChatManagerLite::OnDnsResolutionCompletedN(IpHostEntry* entry, result r) {
    // Takes over the entry, so each early return frees it. Those returns leave the client idle
    // until the timer removes it.
    std::unique_ptr<IpHostEntry> owned(entry);
    if (entry == nullptr) {
        QMRSystemUtil::WriteLog("[EXCEPTION] OnDnsResolutionCompletedN returns %d", static_cast<int>(r));
        return;
    }
    const Qel::Base::Collection::IList* addresses = entry->GetAddressList();
    if (addresses == nullptr) {
        QMRSystemUtil::WriteLog("[EXCEPTION] OnDnsResolutionCompletedN returns No GetAddressList");
        return;
    }
    // An empty list and a first address that is not IPv4 both give null here and share the branch
    // below.
    auto* first = addresses->GetCount() > 0 ? dynamic_cast<const Ip4Address*>(addresses->GetAt(0)) : nullptr;
    if (first == nullptr) {
        QMRSystemUtil::WriteLog("[EXCEPTION] OnDnsResolutionCompletedN has not assigned pIp4Address");
        return;
    }
    String text = first->ToString();
    QMRSystemUtil::WriteLog("OnDnsResolutionCompletedN(%d) : %ls", addresses->GetCount(), text.GetPointer());
    ConnectTo(text, ChatPort());
}

std::vector<uint8_t> ChatManagerLite::RequestFrame(const String& users, long long msgId) {
    com::nrw::qmr::common::NicknameRequest request;
    request.set_msgid(msgId);
    for (const String& user : chattext::Split(users)) request.add_user(user.ToUtf8());
    // Without a key, or beyond the 16-bit length field, nothing is sent.
    ChatFrame::Built built = ChatFrame::Build(TYPE_NICKNAME_REQUEST, request, InitConst::UID);
    return built.status == ChatFrame::BUILT ? built.bytes : std::vector<uint8_t>();
}

void ChatManagerLite::SendNicknameRequest(const String& users) {
    QMRSystemUtil::WriteLog(kSeparator);
    QMRSystemUtil::WriteLog("SendNicknameRequest(%ls)", users.GetPointer());
    QMRSystemUtil::WriteLog(kSeparator);
    // The current tick serves as message id. The id in the reply is only logged, not compared with
    // it.
    std::vector<uint8_t> frame = RequestFrame(users, QMRSystemUtil::GetCurrentTick());
    if (frame.empty()) {
        QMRSystemUtil::WriteLog(kSeparator);
        QMRSystemUtil::WriteLog("Fail to Aes128_CBC_PKCS7()");
        QMRSystemUtil::WriteLog(kSeparator);
        return;
    }
    unsigned long sent = 0;
    result r = socket_->Send(frame.data(), static_cast<int>(frame.size()), sent);
    if (r == E_SUCCESS && sent == frame.size()) {
        QMRSystemUtil::WriteLog(kSeparator);
        // The logged length leaves out the 40-byte header: a frame of 104 bytes is logged as 64.
        QMRSystemUtil::WriteLog("Send : NickNameRequest %d %d", TYPE_NICKNAME_REQUEST,
                                static_cast<int>(frame.size() - FRAME_HEADER));
        QMRSystemUtil::WriteLog("Socket:Send(%d) returns %s", static_cast<int>(sent), GetErrorMessage(r));
        QMRSystemUtil::WriteLog(kSeparator);
    }
}

void ChatManagerLite::OnSocketReadyToSend(Socket&) {
    if (pendingType_ < 0) return;
    QMRSystemUtil::WriteLog("ChatManagerLite::OnSocketReadyToSend(Protocol = %d)", pendingType_);
    int type = pendingType_;
    // pendingType_ also marks that a request is still to be sent. Clearing it before the send
    // makes later ready events return at the top.
    pendingType_ = -1;
    if (type == TYPE_NICKNAME_REQUEST) SendNicknameRequest(users_);
}

// Each call resumes where the last one stopped. If 10 header bytes came first, the next call reads
// up to 30 more at offset 10.
void ChatManagerLite::OnSocketReadyToReceive(Socket& socket) {
    if (!inFrame_) {
        // The header may come in pieces; it is collected before the payload.
        unsigned long got = 0;
        result r = socket.Receive(header_ + headerBytes_, FRAME_HEADER - headerBytes_, got);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("[EXCEPTION] Socket::Receive(%d) return %s", static_cast<int>(got),
                                    GetErrorMessage(r));
            return;
        }
        headerBytes_ += static_cast<int>(got);
        if (headerBytes_ < FRAME_HEADER) return;
        inFrame_ = true;
        // Bytes 0x01 and 0x20 give 288. The largest value, 65535, still fits the 16-bit received_.
        payload_.assign((header_[38] << 8) | header_[39], 0);
        received_ = 0;
    }
    // The payload is tried in the same call as the header, and an empty one skips the read. A
    // failed read keeps inFrame_ and received_, so the next event continues here.
    if (received_ < payload_.size()) {
        unsigned long got = 0;
        result r = socket.Receive(payload_.data() + received_, static_cast<int>(payload_.size() - received_), got);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("[EXCEPTION] Socket::Receive Return %s (%d)", GetErrorMessage(r),
                                    static_cast<int>(got));
            return;
        }
        received_ = static_cast<uint16_t>(received_ + got);
        if (received_ < payload_.size()) return;
    }
    int type = header_[37];
    // Reset before decrypting, so that after a frame that cannot be decrypted the next bytes are
    // read as a new header.
    inFrame_ = false;
    headerBytes_ = 0;
    std::string bytes;
    bool plain = ChatFrame::Decrypt(payload_.data(), payload_.size(), bytes);
    payload_.clear();
    if (!plain) return;
    // The stream reads from bytes without copying, so bytes must outlive it.
    google::protobuf::io::ArrayInputStream input(bytes.data(), static_cast<int>(bytes.size()));
    QMRSystemUtil::WriteLog(kSeparator);
    QMRSystemUtil::WriteLog("Header : %.36s %d %d", reinterpret_cast<const char*>(header_), type,
                            static_cast<int>(bytes.size()));
    QMRSystemUtil::WriteLog(kSeparator);
    if (type == TYPE_NICKNAME_REPLY) OnNicknameReply(&input);
    QMRSystemUtil::WriteLog("ChatManagerLite is destroyed.");
    // A decrypted frame of another type ends the client too, without a call to the listener.
    DeleteLater();
}

// The pointer is cast back unchecked, so it must be an ArrayInputStream.
void ChatManagerLite::OnNicknameReply(void* input) {
    com::nrw::qmr::common::NicknameReply reply;
    reply.ParseFromZeroCopyStream(static_cast<google::protobuf::io::ArrayInputStream*>(input));
    QMRSystemUtil::WriteLog(kSeparator);
    QMRSystemUtil::WriteLog("Receive : OnNicknameReply");
    QMRSystemUtil::WriteLog("msgId : %lld", static_cast<long long>(reply.msgid()));
    QMRSystemUtil::WriteLog(kSeparator);
    // The list is flat: two entries give user, nickname, user, nickname. A listener receives the
    // list and this code no longer frees it; without one, the strings and the list are freed here.
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(10);
    for (const auto& entry : reply.nickname()) {
        list->Add(new String(String::FromUtf8(entry.user())));
        list->Add(new String(String::FromUtf8(entry.nickname())));
    }
    QMRSystemUtil::WriteLog("resultcode : %d", reply.has_result() ? reply.result().resultcode() : -1);
    QMRSystemUtil::WriteLog(kSeparator);
    if (listener_) {
        listener_->OnNicknameReply(list);
    } else {
        list->RemoveAll(true);
        delete list;
    }
}

void ChatManagerLite::OnSocketClosed(Socket&, NetSocketClosedReason reason) {
    QMRSystemUtil::WriteLog("ChatManagerLite::OnSocketClosed(%d)", static_cast<int>(reason));
    DeleteLater();   // no reply can come any more
}
