// The chat client's life cycle, its connection, the frame reader and writer
// and the timer.
#include "ChatManager.h"

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cstring>
#include <memory>
#include <string>

#include "ChatFrame.h"
#include "ChatText.h"
#include "DbManager.h"
#include "IHttpVerifyCallBackListener.h"
#include "InBoxManager.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/IpHostEntry.h"
#include "Qel/Net/NetEndPoint.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "VerifyZkrKey.h"

using Qel::Base::String;
using namespace Qel::Net;
using namespace Qel::Net::Sockets;
using chattext::Rule;

// Shared by all instances; the destructor sets it back to 0.
int ChatManager::ChatRoomNumber = 0;

ChatManager::ChatManager() = default;

// The socket, the timers and the listeners are released in Uninitialize, not here.
ChatManager::~ChatManager() {
    ChatRoomNumber = 0;
}

// Without the store it returns -1 before the resolver and the timers are made, so their pointers
// may be null later; TimerSet, TimerReset and ArmReplyTimer check for that. Otherwise the result
// is that of the last Construct.
int ChatManager::Initialize(void* control) {
    __pEventControl = static_cast<Qel::Ui::Control*>(control);
    __msisdn = InitConst::MSISDN;
    __uid = InitConst::UID;
    __imei = InitConst::IMEI;
    __bSecondaryServer = __bZkrRetried = false;
    {
        // Host and port are read under one lock, so that they belong to the same server.
        std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
        __serverHost = SMSConst::MU_URL;
        __nPort = chattext::ParsePort(SMSConst::MU_URL_PORT);
    }
    QMRSystemUtil::WriteLog("[INFO] Message Server = %S : %d", __serverHost.GetPointer(), __nPort);
    SingleTone* app = SingleTone::GetInstance();
    __pDbManager = app ? app->__pDbManager : nullptr;
    if (__pDbManager == nullptr) {
        QMRSystemUtil::WriteLog("[ERROR] Cannot create DB Manager.");
        return -1;
    }
    __pDns = new Dns();
    __pDns->Construct(*this);
    __pWifiManager = new Wifi::WifiManager();
    __pWifiManager->Construct(*this);
    __pReplyTimer = new Qel::Base::Runtime::Timer();
    __pReplyTimer->Construct(*this);
    __pTimer = new Qel::Base::Runtime::Timer();
    return static_cast<int>(__pTimer->Construct(*this));
}

int ChatManager::Uninitialize() {
    // The screen is going (the store may be gone already): what still
    // waits is its to show, and nothing is told any more.
    __awaited.clear();
    // Emptied, like the awaited texts, before Disconnect runs: it would otherwise call onFailed
    // for each frame and FailText for each text.
    __outgoing.clear();
    __bRoomAnswerAwaited = false;
    if (__pSocket) Disconnect(false);
    ResetReceive();
    __pDbManager = nullptr;
    if (__pTimer) __pTimer->Cancel();
    delete __pTimer;
    __pTimer = nullptr;
    __nTimerSeconds = 0;
    if (__pReplyTimer) __pReplyTimer->Cancel();
    delete __pReplyTimer;
    __pReplyTimer = nullptr;
    delete __pDns;
    __pDns = nullptr;
    delete __pWifiManager;
    __pWifiManager = nullptr;
    if (__pInBoxManager) __pInBoxManager->ResetListener();   // the puller ends by itself
    __pInBoxManager = nullptr;
    // The requests let go of their delegates before the listeners are deleted below. The request
    // objects themselves are only forgotten here, not deleted.
    if (__pZkrRequest) __pZkrRequest->RemoveDelegate();
    if (__pKeyRequest) __pKeyRequest->RemoveDelegate();
    __pZkrRequest = __pKeyRequest = nullptr;
    delete __pZkrListener;
    delete __pKeyListener;
    __pZkrListener = __pKeyListener = nullptr;
    if (__pPendingAcks) {
        __pPendingAcks->RemoveAll(true);
        delete __pPendingAcks;
        __pPendingAcks = nullptr;
    }
    __pEventControl = nullptr;
    return 0;
}

// Only starts the connection. A host name goes through the resolver and on in
// OnDnsResolutionCompletedN, a known address goes straight to ConnectSocketTo; either way
// OnSocketConnected then takes up the request that was waiting. A socket that exists counts as
// connected here even while it is still connecting.
void ChatManager::Connect() {
    if (__pSocket) {
        QMRSystemUtil::WriteLog("[INFO] Socket already connected");
        return;
    }
    __pSocket = new (std::nothrow) Socket();
    if (__pSocket == nullptr) {
        QMRSystemUtil::WriteLog("[EXCEPTION] Insufficient memory");
        return;
    }
    unsigned long nonBlocking = 1;
    const char* failure = nullptr;
    if (__pSocket->Construct(NET_SOCKET_AF_IPV4, NET_SOCKET_TYPE_STREAM, NET_SOCKET_PROTOCOL_TCP) != E_SUCCESS)
        failure = "[EXCEPTION] Socket Construction failed";
    else if (__pSocket->Ioctl(NET_SOCKET_FIONBIO, nonBlocking) != E_SUCCESS)
        failure = "[EXCEPTION] Socket Ioctl failed";
    else if (__pSocket->AddSocketListener(*this) != E_SUCCESS)
        failure = "[EXCEPTION] Socket AddSocketListener failed";
    else if (__pSocket->AsyncSelectByListener(0x17) != E_SUCCESS)
        failure = "[EXCEPTION] Socket AsyncSelectByListener failed";
    if (failure) {
        // A half-made socket is not kept: it would pass for a connection.
        QMRSystemUtil::WriteLog("%s", failure);
        ReleaseSocket();
        return;
    }
    // Started before the lookup, so the time covers both the lookup and the connection. A failed
    // lookup only logs and returns, which leaves this timer running.
    TimerSet(CONNECT_SECONDS);
    // A host given as an IP address needs no lookup. An address found earlier is kept in
    // __serverIp and used again.
    if (__serverIp.IsEmpty() && QMRSystemUtil::IsIPAddress(__serverHost)) __serverIp = __serverHost;
    if (__serverIp.IsEmpty()) {
        __pDns->GetHostByName(__serverHost);
        return;
    }
    ConnectSocketTo(__serverIp);
}

// The socket does not block, so the result is logged and not acted on; the completed connection is
// reported through OnSocketConnected.
void ChatManager::ConnectSocketTo(const String& address) {
    Ip4Address ip(address);
    NetEndPoint endPoint(ip, static_cast<unsigned short>(__nPort));
    result r = __pSocket->Connect(endPoint);
    QMRSystemUtil::WriteLog("Socket::Connecting to %S:%d (%d)", address.GetPointer(), __nPort, static_cast<int>(r));
}

// Takes ownership of the entry, which is freed on every return.
void ChatManager::OnDnsResolutionCompletedN(IpHostEntry* entry, result r) {
    std::unique_ptr<IpHostEntry> owned(entry);
    if (entry == nullptr) {
        QMRSystemUtil::WriteLog("[EXCEPTION] OnDnsResolutionCompletedN returns %d.", static_cast<int>(r));
        return;
    }
    const Qel::Base::Collection::IList* addresses = entry->GetAddressList();
    if (addresses == nullptr || addresses->GetCount() < 0) {
        QMRSystemUtil::WriteLog("[EXCEPTION] OnDnsResolutionCompletedN returns No GetAddressList.");
        return;
    }
    // Only the first address is tried. An empty list and a first entry that is not IPv4 both end
    // up as null here.
    auto* first = addresses->GetCount() > 0 ? dynamic_cast<const Ip4Address*>(addresses->GetAt(0)) : nullptr;
    if (first == nullptr) {
        QMRSystemUtil::WriteLog("[EXCEPTION] OnDnsResolutionCompletedN has not assigned pIp4Address.");
        return;
    }
    if (__pSocket == nullptr) return;   // the connection was dropped meanwhile
    // The port chosen before the lookup stays: the secondary's or a room's.
    __serverIp = first->ToString();
    ConnectSocketTo(__serverIp);
}

// Takes up the request that had to connect first, from the room, message and text kept in the
// members. For those states wait_nProtocol goes back to idle before the request is made again; any
// other state is left as it is.
void ChatManager::OnSocketConnected(Socket& socket) {
    // An event of a socket that has since been replaced or dropped is ignored; the other socket
    // handlers check the same.
    if (&socket != __pSocket) return;
    __bConnected = true;
    int state = wait_nProtocol;
    switch (state) {
        case INIT_CHAT_REQUEST:
        case CHAT_REQUEST:
            wait_nProtocol = STATE_IDLE;
            SendMessage(__nChatRoomNo, __nMsgNo, __nMsgType, __msgText);
            break;
        case ALLOW_CHAT_REQUEST:
            wait_nProtocol = STATE_IDLE;
            AllowChat(__nChatRoomNo);
            break;
        case STATE_USER_CHECK:
            wait_nProtocol = STATE_IDLE;
            SendInvalidUserRequest(__nChatRoomNo, __pDbManager->GetBuddyIDList(__buddyNoList));
            break;
        default:
            break;
    }
}

void ChatManager::OnSocketAccept(Socket&) {
    QMRSystemUtil::WriteLog("ChatManager::OnSocketAccept");
}

// Makes the reader expect a new header. The payload's memory is given back too, since one frame
// can take up to 65535 bytes.
void ChatManager::ResetReceive() {
    __nRecvHeaderBytes = 0;
    __bRecvPayload = false;
    __recvPayload.clear();
    __recvPayload.shrink_to_fit();
    __nRecvBytes = 0;
}

// Reads one frame over several events, with one Receive each. For a header that comes as 10 and
// then 30 bytes, the second event completes it and sizes the payload. If that is 300 bytes, later
// events fill it, say 200 and then 100, and the last one hands the frame on. A payload of length 0
// is handed on at once with its header.
void ChatManager::OnSocketReadyToReceive(Socket& socket) {
    if (&socket != __pSocket) return;
    unsigned long got = 0;
    if (!__bRecvPayload) {
        // The header may come in pieces; its size is used only once it is whole.
        result r = socket.Receive(__recvHeader + __nRecvHeaderBytes, ChatFrame::HEADER - __nRecvHeaderBytes, got);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("[EXCEPTION] Socket::Receive(%d) return %s", static_cast<int>(got),
                                    GetErrorMessage(r));
            return;
        }
        __nRecvHeaderBytes += static_cast<int>(got);
        if (__nRecvHeaderBytes < ChatFrame::HEADER) return;
        __recvPayload.assign(ChatFrame::PayloadLength(__recvHeader), 0);
        __nRecvBytes = 0;
        __bRecvPayload = true;
    } else {
        result r = socket.Receive(__recvPayload.data() + __nRecvBytes,
                                  static_cast<int>(__recvPayload.size() - __nRecvBytes), got);
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("[EXCEPTION] Socket::Receive(%d) returns %s", static_cast<int>(got),
                                    GetErrorMessage(r));
            return;
        }
        // Receive is asked for no more than what is missing, so the sum stays within the payload's
        // size, at most 65535, and fits 16 bits.
        __nRecvBytes = static_cast<uint16_t>(__nRecvBytes + got);
    }
    if (__nRecvBytes < __recvPayload.size()) {
        QMRSystemUtil::WriteLog("Receiving : %d / %d", static_cast<int>(__nRecvBytes),
                                static_cast<int>(__recvPayload.size()));
        return;
    }
    // The frame is moved into locals and the reader reset before the frame is handled: handling it
    // can disconnect, which clears the receive members while the frame is still in use.
    uint8_t header[ChatFrame::HEADER];
    std::memcpy(header, __recvHeader, sizeof header);
    std::vector<uint8_t> payload = std::move(__recvPayload);
    ResetReceive();
    HandleFrame(header, payload);
}

// Deciphers the payload unless it is flagged as plain, then dispatches it by type. A payload that
// does not decipher goes to OnUrgentExit and nothing else is done with the frame.
void ChatManager::HandleFrame(const uint8_t* header, const std::vector<uint8_t>& payload) {
    // One byte longer than the field and zeroed, so the id is terminated even when it fills all 36
    // bytes.
    char uid[ChatFrame::UID_BYTES + 1] = {};
    std::memcpy(uid, header, ChatFrame::UID_BYTES);
    int flags = header[36];
    int type = header[37];
    QMRSystemUtil::WriteLog("no encryption : %d, user key error : %d", flags & ChatFrame::FLAG_PLAIN,
                            (flags & ChatFrame::FLAG_KEY_ERROR) ? 1 : 0);
    std::string message;
    if (flags & ChatFrame::FLAG_PLAIN) {
        message.assign(payload.begin(), payload.end());
    } else if (!ChatFrame::Decrypt(payload.data(), payload.size(), message)) {
        OnUrgentExit();
        return;
    }
    if (type != DISCONNECT_REQUEST)
        QMRSystemUtil::WriteLog("Header : uid=%s, type=%d, size=%d", uid, type, static_cast<int>(payload.size()));
    DispatchFrame(type, message);
    // The key error flag does not stop the frame: it is dispatched first, then the key is asked
    // for.
    if (flags & ChatFrame::FLAG_KEY_ERROR) GetKey();
    // The handler may have asked for a drop after its last frame. If that frame went out at once,
    // the queue is empty already and the drop can be done here.
    DropIfWritten();
}

// The stream reads straight from the message without a copy, and both end with this call, so a
// handler must parse before it returns.
void ChatManager::DispatchFrame(int type, const std::string& message) {
    google::protobuf::io::ArrayInputStream input(message.data(), static_cast<int>(message.size()));
    switch (type) {
        case INIT_CHAT_REPLY: OnInitChatReply(&input); break;
        case ALLOW_CHAT_REPLY: OnAllowChatReply(&input); break;
        case CHAT_REPLY: OnChatReply(&input); break;
        case DELIVERY_CHAT: OnDeliveryChat(&input); break;
        case END_CHAT_REPLY: OnEndChatReply(&input); break;
        case ANSWER_BACK: OnAnswerBack(&input); break;
        case INVITE_CHAT_REPLY: OnInviteChatReply(&input); break;
        case DISCONNECT_REQUEST: OnDisconnectRequest(&input); break;
        case ANNOUNCE_CHANGE: OnAnnounceChange(&input); break;
        case NICKNAME_REPLY: OnNicknameReply(&input); break;
        case INVALID_USER_REPLY: OnInvalidUserReply(&input); break;
        default: break;   // unknown codes are read and dropped
    }
}

// Sends the frame at once if it can, else queues it. WRITE_NO_KEY is returned without calling
// either callback, so the caller has to deal with it. WRITE_SENT and WRITE_FAILED have run their
// callback before the return. For WRITE_QUEUED it runs later, from FlushOutgoing or Disconnect, or
// not at all if Uninitialize clears the queue.
ChatManager::WriteStatus ChatManager::WriteFrame(int type, const google::protobuf::MessageLite& message,
                                                 const char* name, std::function<void()> onSent,
                                                 std::function<void()> onFailed) {
    ChatFrame::Built built = ChatFrame::Build(type, message, __uid);
    if (built.status == ChatFrame::NO_KEY) return WRITE_NO_KEY;
    if (built.status == ChatFrame::TOO_LARGE || __pSocket == nullptr) {
        QMRSystemUtil::WriteLog("[ERROR] %s not sent: %s", name,
                                __pSocket ? "the payload exceeds 65535 bytes" : "no connection");
        if (onFailed) onFailed();
        return WRITE_FAILED;
    }
    OutgoingFrame frame{std::move(built.bytes), 0, std::move(onSent), std::move(onFailed)};
    // A frame must not overtake the queue: the front one may be partly out, and bytes put in
    // between would break the receiver's framing.
    if (!__outgoing.empty()) {
        __outgoing.push_back(std::move(frame));
        return WRITE_QUEUED;
    }
    unsigned long sent = 0;
    // The socket may take only part: of a 340-byte frame it accepts 200, say, then the offset
    // becomes 200 and FlushOutgoing sends the other 140.
    result r = __pSocket->Send(frame.bytes.data(), static_cast<int>(frame.bytes.size()), sent);
    if (r == E_SUCCESS && sent == frame.bytes.size()) {
        QMRSystemUtil::WriteLog("Send : %s %d %d", name, type, built.payloadLength);
        QMRSystemUtil::WriteLog("Socket::Send(%d) returns %s", static_cast<int>(sent), GetErrorMessage(r));
        if (frame.onSent) frame.onSent();
        return WRITE_SENT;
    }
    if (r == E_SUCCESS || r == E_WOULD_BLOCK) {
        // The tail goes out when the socket is ready again.
        frame.offset = sent;
        __outgoing.push_back(std::move(frame));
        return WRITE_QUEUED;
    }
    QMRSystemUtil::WriteLog("[ERROR] Socket::Send(%d / %d) returns %s", static_cast<int>(sent), built.payloadLength,
                            GetErrorMessage(r));
    if (frame.onFailed) frame.onFailed();
    return WRITE_FAILED;
}

// Writes queued frames in order until the queue is empty, the socket takes no more or the
// connection is gone. The socket is checked again on each round because a callback may have
// dropped it.
void ChatManager::FlushOutgoing() {
    while (!__outgoing.empty() && __pSocket) {
        OutgoingFrame& front = __outgoing.front();
        unsigned long sent = 0;
        result r = __pSocket->Send(front.bytes.data() + front.offset,
                                   static_cast<int>(front.bytes.size() - front.offset), sent);
        if (r == E_WOULD_BLOCK) return;
        if (r != E_SUCCESS) {
            QMRSystemUtil::WriteLog("[ERROR] Socket::Send(%d) returns %s", static_cast<int>(sent), GetErrorMessage(r));
            // The callback is moved out and the frame popped before the call, as the callback may
            // write or disconnect and so change the queue that front refers to.
            std::function<void()> failed = std::move(front.onFailed);
            __outgoing.pop_front();
            if (failed) failed();
            continue;
        }
        front.offset += sent;
        // Only part was taken: the rest waits for the next ready event.
        if (front.offset < front.bytes.size()) return;
        std::function<void()> done = std::move(front.onSent);
        __outgoing.pop_front();
        if (done) done();
    }
}

void ChatManager::OnSocketReadyToSend(Socket& socket) {
    if (&socket != __pSocket) return;
    FlushOutgoing();
    DropIfWritten();
}

// Carries out a drop that was put off until the last frame is out. It does nothing while frames
// are queued, so it is called again after each flush and each handled frame.
void ChatManager::DropIfWritten() {
    if (wait_nProtocol != STATE_DROP_AFTER_SEND || __pSocket == nullptr || !__outgoing.empty()) return;
    // Idle comes first: Disconnect fails the awaited texts, and FailText gives the input back only
    // in the idle state.
    wait_nProtocol = STATE_IDLE;
    Disconnect(false);
}

// For a socket whose setup failed. Unlike Disconnect it touches neither the timer nor the queue
// nor the awaited texts.
void ChatManager::ReleaseSocket() {
    if (__pSocket == nullptr) return;
    __pSocket->RemoveSocketListener(*this);
    delete __pSocket;
    __pSocket = nullptr;
    __bConnected = false;
}

// Ends the connection and then fails what depended on it: queued frames first, then texts without
// a reply. The timer is stopped even if there is no socket. With quiet set, only the log line for
// Close is left out.
void ChatManager::Disconnect(bool quiet) {
    TimerReset();
    if (__pSocket == nullptr) {
        QMRSystemUtil::WriteLog("[INFO] Socket already disconnected");
        return;
    }
    result r = __pSocket->Close();
    if (!quiet) QMRSystemUtil::WriteLog("[INFO] Socket::Close returns %s", GetErrorMessage(r));
    if (__pSocket->RemoveSocketListener(*this) != E_SUCCESS)
        QMRSystemUtil::WriteLog("[EXCEPTION] Error in remove socket Listener");
    delete __pSocket;
    // Cleared before the callbacks below run, so that one which writes finds no connection instead
    // of a deleted socket.
    __pSocket = nullptr;
    __bConnected = false;
    // A half-received frame cannot continue on another connection.
    ResetReceive();
    // Frames not wholly out were not sent.
    std::deque<OutgoingFrame> unsent = std::move(__outgoing);
    // A moved-from deque has no promised content, so it is emptied. The loop walks the local one,
    // and a callback that changes __outgoing does not disturb it.
    __outgoing.clear();
    for (OutgoingFrame& frame : unsent)
        if (frame.onFailed) frame.onFailed();
    // Replies to what went out on this connection cannot come on another;
    // an admission is made again on the next one.
    FailAwaited(true);
    __bRoomAnswerAwaited = false;
}

// Starts the timer anew, replacing a time still running. A __nTimerSeconds other than 0 tells
// TimerReset that there is something to cancel.
void ChatManager::TimerSet(int seconds) {
    if (__pTimer == nullptr) return;
    __pTimer->Cancel();
    __pTimer->Start(seconds * 1000L);
    __nTimerSeconds = seconds;
}

// Each text gets the same time to be answered, so appending keeps the queue sorted by deadline.
// The timer is armed for the first text only; later ones are reached when ArmReplyTimer runs
// again.
void ChatManager::AwaitReply(long long msgId, int chatNo, int msgNo) {
    __awaited.push_back({msgId, chatNo, msgNo, QMRSystemUtil::GetCurrentTick() + REPLY_SECONDS * 1000LL});
    if (__awaited.size() == 1) ArmReplyTimer();
}

// Returns whether the text was still awaited; false means that it was answered or failed before,
// or not registered. With other texts left the timer keeps its old time: should FailAwaited(false)
// then find nothing due, it just arms the timer for the next one.
bool ChatManager::ForgetAwaited(long long msgId) {
    for (auto it = __awaited.begin(); it != __awaited.end(); ++it) {
        if (it->msgId != msgId) continue;
        __awaited.erase(it);
        if (__awaited.empty() && __pReplyTimer) __pReplyTimer->Cancel();
        return true;
    }
    return false;
}

// Fails every awaited text when all is set, as after a disconnect, else those whose deadline has
// passed. In the second case closing the link comes back here with all set and fails the remaining
// texts too; that inner call does not close again, so it ends there.
void ChatManager::FailAwaited(bool all) {
    const long long now = QMRSystemUtil::GetCurrentTick();
    // Collected first and told afterwards: FailText calls out to the store and the screen, which
    // must not happen while the queue is being walked.
    std::deque<AwaitedText> failed;
    for (auto it = __awaited.begin(); it != __awaited.end();) {
        if (all || it->deadline <= now) {
            failed.push_back(*it);
            it = __awaited.erase(it);
        } else {
            ++it;
        }
    }
    ArmReplyTimer();
    for (const AwaitedText& text : failed) {
        QMRSystemUtil::WriteLog("[ERROR] Fail to receive ChatReply(%lld) in %d", text.msgId, text.chatNo);
        FailText(text.chatNo, text.msgNo);
    }
    // A reply time that ran out: the link has gone silent (a NAT that
    // forgot it, a server that hangs). It is not used again; the next
    // request connects anew.
    if (!all && !failed.empty()) CloseSilentLink();
}

void ChatManager::CloseSilentLink() {
    if (__pSocket == nullptr) return;
    QMRSystemUtil::WriteLog("[ERROR] No answer on the link within %d s: closed", REPLY_SECONDS);
    // Disconnect leaves a waiting request's state alone, so it is still there to be given up
    // below.
    Disconnect(false);
    // What waited for an answer on it gets none now.
    if (wait_nProtocol != STATE_IDLE) GiveUpPending();
}

// Sets the timer to the earliest deadline, or leaves it stopped when nothing is awaited.
void ChatManager::ArmReplyTimer() {
    if (__pReplyTimer == nullptr) return;
    __pReplyTimer->Cancel();
    if (__awaited.empty()) return;
    // The entries come in the order they were written: the first is due first.
    long long left = __awaited.front().deadline - QMRSystemUtil::GetCurrentTick();
    // With a deadline of 5000 and a tick of 4200 it runs for 800 ms. At tick 5100 the deadline is
    // past, and 1 ms makes it fire right away instead of passing a negative time.
    __pReplyTimer->Start(left > 0 ? left : 1);
}

// Marks the text as failed in the store and tells the screen. If the store refuses, only status 2
// (sent) or 3 (read) stops the report; with any other status, without a store or with a msgNo of 0
// or less, the failure is still told.
void ChatManager::FailText(int chatNo, int msgNo) {
    // A text already answered or read (a receipt came before its lost
    // reply) stays as it is.
    if (__pDbManager && msgNo > 0 && !__pDbManager->FailUnfinishedMessage(msgNo)) {
        const int status = __pDbManager->GetMessageStatus(msgNo);
        if (status == 2 || status == 3) {
            QMRSystemUtil::WriteLog("[INFO] Message %d is %s already: not failed", msgNo, status == 3 ? "read" : "sent");
            return;
        }
    }
    OnSendingStatus(chatNo, msgNo, -1);
    // The send that disabled the input (a text that had to connect first)
    // has ended: unless another operation still holds the room, it takes
    // input again, and the failed row offers Send again.
    if (!__bUserInputEnabled && wait_nProtocol == STATE_IDLE) OnUserInputEnable(chatNo, true);
}

// Can be called at any time, also twice or without a timer: Cancel is called only if TimerSet has
// started a time since the last reset.
void ChatManager::TimerReset() {
    if (__nTimerSeconds != 0 && __pTimer) __pTimer->Cancel();
    __nTimerSeconds = 0;
}
