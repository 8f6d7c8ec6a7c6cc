#pragma once
// The messenger's client of its chat server. One instance per chat screen
// keeps at most one TCP connection, writes the chat requests as encrypted
// frames (ChatFrame), reads the server's replies and deliveries, stores what
// arrives through its database bridge and tells its screen with user events
// (4098-4117). It remembers one pending operation (a send, an admission, an
// invitation, a user check) that waits for the connection or for its reply,
// and runs one timer for connection and reply time-outs. On trouble it
// retries the primary server, falls back to the secondary, looks the server
// addresses up again and finally reports the pending operation as failed.
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ICallbackListener.h"
#include "IInBoxListener.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Net/Dns.h"
#include "Qel/Net/IDnsEventListener.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/Socket.h"
#include "Qel/Net/Wifi/IWifiManagerEventListener.h"
#include "Qel/Net/Wifi/WifiManager.h"

class DbManager;
class IHttpVerifyCallBackListener;
class InBoxManager;
class VerifyZkrKey;
namespace Qel { namespace Ui { class Control; } }
namespace Qel { namespace Base { namespace Collection { class ArrayList; } } }
namespace google { namespace protobuf { class MessageLite; } }

class ChatManager : public Qel::Net::Sockets::ISocketEventListener,
                    public Qel::Base::Runtime::ITimerEventListener,
                    public Qel::Net::IDnsEventListener,
                    public Qel::Net::Wifi::IWifiManagerEventListener,
                    public IInBoxListener,
                    public ICallbackListener {
public:
    // Frame type codes.
    enum Type {
        INIT_CHAT_REQUEST = 0, INIT_CHAT_REPLY = 1, ALLOW_CHAT_REQUEST = 2, ALLOW_CHAT_REPLY = 3,
        CHAT_REQUEST = 4, CHAT_REPLY = 5, DELIVERY_CHAT = 6, DELIVERY_CHAT_REPLY = 7,
        END_CHAT_REQUEST = 8, END_CHAT_REPLY = 9, ANSWER_BACK = 10, ANSWER_BACK_REPLY = 11,
        INVITE_CHAT_REQUEST = 12, INVITE_CHAT_REPLY = 13, DISCONNECT_REQUEST = 14, DISCONNECT_REPLY = 15,
        ANNOUNCE_CHANGE = 16, ANNOUNCE_CHANGE_REPLY = 17, NICKNAME_REQUEST = 18, NICKNAME_REPLY = 19,
        INVALID_USER_REQUEST = 22, INVALID_USER_REPLY = 23,
    };
    // Protocol states beyond the type codes above: a user check waits for the
    // connection (22), the connection is dropped once a reply is out (14).
    static constexpr int STATE_IDLE = -1, STATE_DROP_AFTER_SEND = 14, STATE_USER_CHECK = 22;
    // The status of a room's close (EVENT_ROOM_CLOSED): 0 left, -1 not
    // left, ROOM_CLOSE_UNKNOWN the leave went out and no answer came (the
    // link closed or the reply time ran out): the server may have ended it.
    static constexpr int ROOM_CLOSE_UNKNOWN = -3;
    // User events posted to the screen.
    enum Event {
        EVENT_RECEIVE_MESSAGE = 4098, EVENT_RECEIVERS_ANSWER = 4099, EVENT_SENDING_STATUS = 4100,
        EVENT_USER_CHANGED = 4101, EVENT_INVITE_REPLY = 4102, EVENT_ROOM_CLOSED = 4105, EVENT_URGENT_EXIT = 4112,
        EVENT_BROADCAST_ANSWER = 4113, EVENT_NICKNAME_CHANGED = 4114, EVENT_INPUT_ENABLED = 4115,
        EVENT_INPUT_DISABLED = 4116, EVENT_RECEIVE_ALL = 4117,
    };
    static constexpr int CONNECT_SECONDS = 60, REPLY_SECONDS = 20, RETRY_SECONDS = 1;
    // The stored state of a message that did not go.
    static constexpr int MESSAGE_FAILED = 4;
    static constexpr int RESULT_SUCCESS = 1000, RESULT_PARTLY_UNREGISTERED = 1001, RESULT_NICKNAME_PARTLY = 1002,
                         RESULT_END_PENDING = 3003, RESULT_NONE_INVITED = 5011, RESULT_UNREACHABLE = 6002;

    // The room entered last; 0 once any instance is destroyed.
    static int ChatRoomNumber;

    ChatManager();
    ~ChatManager() override;
    ChatManager(const ChatManager&) = delete;
    ChatManager& operator=(const ChatManager&) = delete;

    // --- life cycle and connection ---
    int Initialize(void* control);
    int Uninitialize();
    void Connect();
    void Disconnect(bool quiet);
    void TimerSet(int seconds);
    void TimerReset();

    // --- operations of the screens ---
    int GetChatRoomID(const Qel::Base::String& buddyNo);
    int MakeChatRoom(const Qel::Base::String& participants, int chatType);
    int SendMessage(int chatNo, int msgNo, int msgType, const Qel::Base::String& text);
    // keptMsgId: a text sent again keeps the id of its first copy (0: a new
    // id), so that a server that got the first copy drops the repeat.
    int SendChatMessage(int chatNo, const Qel::Base::String& text, long long keptMsgId = 0);
    int SendGeotagMessage(int chatNo, const Qel::Base::String& location, long long keptMsgId = 0);
    int ResendChatMessage(int chatNo, int msgNo, const Qel::Base::String& text);
    int ResendGeotagMessage(int chatNo, int msgNo, const Qel::Base::String& location);
    int SendMediaMessage(int chatNo, int msgNo, int mediaKind, const Qel::Base::String& mediaUrl,
                         const Qel::Base::String& fileName, const Qel::Base::String& mimeType, bool resend);
    int AllowChat(int chatNo);
    int EnterChatRoom(int chatNo, int unreadCount, bool checkUsers);
    int ExitChatRoom(int chatNo, int chatType);
    int InviteChatBuddy(int chatNo, const Qel::Base::String& buddyNoList);
    bool NotifyStatus(bool foreground);
    void OnInBoxCompleted(long requestId, Qel::Base::Collection::IList* result) override;
    void OnInBoxGone(const void* request) override {
        if (request == __pInBoxManager) __pInBoxManager = nullptr;
    }

    // --- recovery ---
    bool GetZKR();
    bool GetKey();

    // --- writers (callers hold a socket) ---
    void SendInitChatRequest(long long msgId, int msgType, int chatType, const Qel::Base::String& receivers,
                             const Qel::Base::String& chatMsg);
    void SendAllowChatRequest(long long msgId, int chatType, const Qel::Base::String& sessionId,
                              const Qel::Base::String& participants);
    void SendChatRequest(long long msgId, int msgType, int chatType, const Qel::Base::String& sessionId,
                         const Qel::Base::String& receivers, const Qel::Base::String& chatMsg,
                         const Qel::Base::String& whisperReceiver);
    void SendDeliveryChatReply(int count, const long long* msgIds, const int* msgTypes,
                               const std::vector<std::string>& senders, const std::vector<std::string>& receivers);
    void SendDeliveryChatReply();
    void SendEndChatRequest(int chatNo, int chatType, const Qel::Base::String& sessionId,
                            const Qel::Base::String& receivers);
    void SendAnswerBackReply(int count, const long long* msgIds, const std::vector<std::string>& receivers);
    void SendInviteChatRequest(int chatNo, int msgType, const Qel::Base::String& sessionId,
                               const Qel::Base::String& receivers, const Qel::Base::String& invitingMembers);
    void SendDisconnectReply(long long msgId, bool holdOn);
    void SendAnnounceChangeReply(long long msgId, bool disconnectAfter);
    void SendNicknameRequest(const Qel::Base::String& users);
    void SendInvalidUserRequest(long long msgId, const Qel::Base::String& users);

    // --- handlers of received messages (the argument is the input stream) ---
    void OnInitChatReply(void* stream);
    void OnAllowChatReply(void* stream);
    void OnChatReply(void* stream);
    void OnEndChatReply(void* stream);
    void OnAnswerBack(void* stream);
    void OnInviteChatReply(void* stream);
    void OnDisconnectRequest(void* stream);
    void OnAnnounceChange(void* stream);
    void OnNicknameReply(void* stream);
    void OnInvalidUserReply(void* stream);
    void OnDeliveryChat(void* stream);

    // --- platform and verifier listeners ---
    void OnSocketConnected(Qel::Net::Sockets::Socket& socket) override;
    void OnSocketClosed(Qel::Net::Sockets::Socket& socket, Qel::Net::Sockets::NetSocketClosedReason reason) override;
    void OnSocketReadyToReceive(Qel::Net::Sockets::Socket& socket) override;
    void OnSocketReadyToSend(Qel::Net::Sockets::Socket& socket) override;
    void OnSocketAccept(Qel::Net::Sockets::Socket& socket) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnDnsResolutionCompletedN(Qel::Net::IpHostEntry* entry, result r) override;
    void OnGetZKRCompleted(bool success, int code) override;
    void OnGetKeyCompleted(bool success, int code) override;
    void OnWifiActivated(result r) override;
    void OnWifiConnected(const Qel::Base::String& ssid, result r) override;
    void OnWifiDeactivated(result r) override;
    void OnWifiDisconnected() override;
    void OnWifiRssiChanged(long rssi) override;
    void OnWifiScanCompletedN(const Qel::Base::Collection::IList* list, result r) override;

    // --- events to the screen ---
    virtual void OnReceiveChatMessage(int chatNo, int msgNo);
    virtual void OnReceiveAllMessages(int chatNo, bool needsMemberUpdate);
    virtual void OnReceiversAnswer(int chatNo, int msgNo, int remaining);
    virtual void OnSendingStatus(int chatNo, int msgNo, int status);
    virtual void OnUserChanged(int chatNo, const Qel::Base::String& buddyNo, int change,
                               const Qel::Base::String& names, long long time);
    virtual void OnInviteChatReply(int chatNo, const Qel::Base::String& buddyNos);
    virtual void OnChatRoomClosed(int chatNo, int status);
    virtual void OnUrgentExit();
    virtual void OnBroadcastAnswer(int chatNo);
    virtual void OnNicknameChanged(int chatNo);
    virtual void OnUserInputEnable(int chatNo, bool enable);

    // --- database bridge ---
    int DB_GetChatRoomID(int buddyNo);
    int DB_GetChatRoomID(const Qel::Base::String& buddyNo);
    int DB_MakeChatRoom(const Qel::Base::String& participants, int chatType);
    int DB_GetChatRoomInfo(int chatNo, int& chatType, Qel::Base::String& sessionId, Qel::Base::String& receiverIds);
    int DB_GetChatRoomInfo(int chatNo, int& chatType, Qel::Base::String& sessionId, Qel::Base::String& receiverIds,
                           Qel::Base::String& serverAddress, int& serverPort);
    int DB_GetChatType(int chatNo);
    int DB_SendChatMessage(int chatNo, const Qel::Base::String& text);
    int DB_InviteChatBuddy(int chatNo, const Qel::Base::String& buddyNos);
    int DB_ExitChatRoom(int chatNo);
    int DB_ReceiveChatMessage(int chatType, const Qel::Base::String& sessionId, const Qel::Base::String& sender,
                              long long msgId, const Qel::Base::String& content, int kind, long long sentTime,
                              const Qel::Base::String& path);
    int DB_ReceiversAnswer(long long msgId, const Qel::Base::String& receiver, int& remaining);
    int DB_UpdateChatSession(long long msgId, const Qel::Base::String& sessionId,
                             const Qel::Base::String& serverAddress, int serverPort,
                             const Qel::Base::String& memberIds);
    int DB_UserChanged(const Qel::Base::String& sessionId, const Qel::Base::String& buddyId,
                       const Qel::Base::String& name, bool joined);
    int DB_SendingStatus(long long msgId, int status, long long serverTime);
    void DB_CheckDateIndicator(int chatNo, long long serverTime);

    // Handles one whole received frame: its 40-byte header and payload.
    void HandleFrame(const uint8_t* header, const std::vector<uint8_t>& payload);

    // Read-only views for the screens and tests.
    int GetProtocolState() const { return wait_nProtocol; }
    bool IsConnected() const { return __bConnected; }
    bool HasSocket() const { return __pSocket != nullptr; }
    int AwaitedReplies() const { return static_cast<int>(__awaited.size()); }

private:
    // One frame on its way out: its bytes, how far they went, and what
    // follows once it is wholly out or given up.
    struct OutgoingFrame {
        std::vector<uint8_t> bytes;
        std::size_t offset = 0;
        std::function<void()> onSent, onFailed;
    };
    enum WriteStatus { WRITE_SENT, WRITE_QUEUED, WRITE_FAILED, WRITE_NO_KEY };
    // A ChatRequest written and not answered yet. Several can be out at
    // once; each fails when no valid reply names it within REPLY_SECONDS
    // or when its connection goes first.
    struct AwaitedText {
        long long msgId;
        int chatNo, msgNo;
        long long deadline;   // tick count in ms
    };

    // Builds and sends one frame. WRITE_SENT: wholly out, onSent has run;
    // WRITE_QUEUED: its tail goes out when the socket is ready, then onSent
    // (or onFailed when the connection goes first); WRITE_FAILED: onFailed
    // has run; WRITE_NO_KEY: nothing was sent and nothing has run.
    WriteStatus WriteFrame(int type, const google::protobuf::MessageLite& message, const char* name,
                           std::function<void()> onSent, std::function<void()> onFailed);
    // Sends as much of the queued frames as the socket takes.
    void FlushOutgoing();
    // Drops the connection when a reply was to be followed by a close and
    // nothing waits to go out.
    void DropIfWritten();
    // Pulls the read receipts of a broadcast room from the inbox; the end
    // comes back through OnInBoxCompleted.
    void StartAnswerbackPull(int chatNo);
    void ConnectSocketTo(const Qel::Base::String& address);
    void ReleaseSocket();
    void DispatchFrame(int type, const std::string& message);
    void ResetReceive();
    // Tells the screen that the operation waiting in the protocol state failed.
    void ReportPending();
    // Ends the waiting operation as the timer does when it gives up: reports
    // it, resets the state and, unless a reply was awaited, enables input,
    // forgets the resolved address and closes the socket.
    void GiveUpPending();
    void ConnectionFailureTail(int state);
    // The room's admission or its members' check went out and nothing
    // answered it (within the reply time, or before its link closed): the
    // room takes input again and what was to follow the admission (leaving,
    // inviting) is reported failed.
    void EndUnansweredRoomRequest();
    // A text that will not go: the store marks it failed, the screen is told.
    void FailText(int chatNo, int msgNo);
    void AwaitReply(long long msgId, int chatNo, int msgNo);
    // Removes the text's entry; false when it was not awaited.
    bool ForgetAwaited(long long msgId);
    // Fails the awaited texts: those past their reply time (the link is
    // then closed), or all of them.
    void FailAwaited(bool all);
    // Drops a link on which an answer did not come in time and gives up
    // what waited on it.
    void CloseSilentLink();
    // A read receipt for a text still waiting for its reply: the wait ends
    // as the reply would end it; false when the text did not wait.
    bool EndWaitByReceipt(long long msgId, int msgNo, int chatNo);
    void ArmReplyTimer();
    // The common handling of InitChatReply and ChatReply, for the room
    // that holds the answered message.
    template <typename Reply>
    void OnSendReply(const Reply& reply, const char* name, bool initReply, int room);
    void FallBackStep();
    // Gives the stored message the id of the copy it sends again.
    void KeepMessageId(int msgNo, long long keptMsgId);
    void PostEvent(int eventId, Qel::Base::Collection::ArrayList* args, const char* logLine);

    DbManager* __pDbManager = nullptr;
    Qel::Ui::Control* __pEventControl = nullptr;
    Qel::Net::Sockets::Socket* __pSocket = nullptr;
    Qel::Net::Dns* __pDns = nullptr;
    Qel::Net::Wifi::WifiManager* __pWifiManager = nullptr;
    Qel::Base::String __serverHost;
    Qel::Base::String __serverIp;
    bool __bSecondaryServer = false;
    bool __bZkrRetried = false;
    bool __bConnected = false;
    bool __bUserInputEnabled = false;
    // An AllowChatRequest out and no delivery yet, or an InvalidUserRequest
    // and no reply: the room's input waits for it.
    bool __bRoomAnswerAwaited = false;
    int __nPort = 0;
    int __nConnectRetry = 0;
    int __nUnreadCount = 0;
    // The frame being received: header bytes gathered so far, then the
    // payload once the whole header is in.
    uint8_t __recvHeader[40] = {};
    int __nRecvHeaderBytes = 0;
    bool __bRecvPayload = false;
    std::vector<uint8_t> __recvPayload;
    uint16_t __nRecvBytes = 0;
    Qel::Base::String __msisdn;
    Qel::Base::String __uid;
    Qel::Base::String __imei;
    int wait_nProtocol = STATE_IDLE;
    int __nNextProtocol = -1;
    int __nChatRoomNo = -1;
    int __nChatType = -1;
    int __nMsgNo = -1;
    int __nMsgType = -1;
    Qel::Base::String __sessionId;
    Qel::Base::String __buddyNoList;
    Qel::Base::String __msgText;
    Qel::Base::Runtime::Timer* __pTimer = nullptr;
    int __nTimerSeconds = 0;
    // The reply time of the awaited ChatRequests, apart from the timer of
    // the pending operation.
    Qel::Base::Runtime::Timer* __pReplyTimer = nullptr;
    std::deque<AwaitedText> __awaited;
    InBoxManager* __pInBoxManager = nullptr;
    VerifyZkrKey* __pZkrRequest = nullptr;
    VerifyZkrKey* __pKeyRequest = nullptr;
    IHttpVerifyCallBackListener* __pZkrListener = nullptr;
    IHttpVerifyCallBackListener* __pKeyListener = nullptr;
    Qel::Base::Collection::ArrayList* __pPendingAcks = nullptr;
    std::deque<OutgoingFrame> __outgoing;
};
