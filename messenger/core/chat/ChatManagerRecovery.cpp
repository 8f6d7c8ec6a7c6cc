// What the chat client does after trouble: a closed connection, a
// connection or reply time-out, a Wi-Fi change, a rejected session key.
// Connection time-outs run the fall-back cycle: the primary server three
// times, the secondary three times, a fresh lookup of the addresses, both
// again, then the pending operation is reported as failed.
#include "BuilderVerify.h"
#include "ChatManager.h"
#include "ChatText.h"
#include "IHttpVerifyCallBackListener.h"
#include "QMRSystemUtil.h"
#include "SMSConst.h"
#include "VerifyZkrKey.h"

using Qel::Base::String;
using namespace Qel::Net::Sockets;

void ChatManager::OnSocketClosed(Socket& socket, NetSocketClosedReason reason) {
    if (&socket != __pSocket) return;
    // An admission whose link went first gets no answer now.
    EndUnansweredRoomRequest();
    Disconnect(true);
    switch (reason) {
        case NET_SOCKET_CLOSED_REASON_NORMAL:
            QMRSystemUtil::WriteLog("[INFO] Socket is closed because a normal closed status by peer.");
            break;
        case NET_SOCKET_CLOSED_REASON_TIMEOUT:
            QMRSystemUtil::WriteLog("[INFO] Socket is closed because a connection attempt failed due to timeout.");
            FallBackStep();
            return;
        case NET_SOCKET_CLOSED_REASON_NETWORK_UNAVAILABLE:
            QMRSystemUtil::WriteLog("[INFO] Socket is closed because network is unavailable.");
            TimerSet(RETRY_SECONDS);
            return;
        case NET_SOCKET_CLOSED_REASON_SYSTEM:
            QMRSystemUtil::WriteLog("[INFO] Socket is closed because an internal error occurred.");
            break;
        default:
            return;
    }
    // Nothing will answer the pending operation on a closed connection.
    if (wait_nProtocol != STATE_IDLE) GiveUpPending();
}

void ChatManager::FallBackStep() {
    ++__nConnectRetry;
    if (__nConnectRetry <= 2) {
        QMRSystemUtil::WriteLog("[INFO] %d time(s) retry", __nConnectRetry);
        Connect();
        return;
    }
    __nConnectRetry = 0;
    if (!__bSecondaryServer) {
        __bSecondaryServer = true;
        {
            std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
            __serverHost = SMSConst::MUS_URL;
            __nPort = chattext::ParsePort(SMSConst::MUS_URL_PORT);
        }
        QMRSystemUtil::WriteLog("[INFO] Secondary Message Server = %S : %d", __serverHost.GetPointer(), __nPort);
        __serverIp = String();
        Connect();
        return;
    }
    if (!__bZkrRetried) {
        __bSecondaryServer = false;
        __bZkrRetried = true;
        GetZKR();
        return;
    }
    __bSecondaryServer = __bZkrRetried = false;
    {
        std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
        __serverHost = SMSConst::MU_URL;
        __nPort = chattext::ParsePort(SMSConst::MU_URL_PORT);
    }
    __serverIp = String();
    TimerSet(RETRY_SECONDS);
}

void ChatManager::OnGetZKRCompleted(bool success, int code) {
    __pZkrRequest = nullptr;
    QMRSystemUtil::WriteLog("ChatManager::OnGetZKRCompleted(%d, %d)", success ? 1 : 0, code);
    if (!success) {
        // The cycle ends here: the pending operation is not left waiting.
        __bZkrRetried = false;
        if (wait_nProtocol != STATE_IDLE) GiveUpPending();
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
        __serverHost = SMSConst::MU_URL;
        __nPort = chattext::ParsePort(SMSConst::MU_URL_PORT);
    }
    QMRSystemUtil::WriteLog("[INFO] Primary Message Server = %S : %d", __serverHost.GetPointer(), __nPort);
    __serverIp = String();
    Connect();
}

void ChatManager::OnGetKeyCompleted(bool success, int code) {
    __pKeyRequest = nullptr;
    QMRSystemUtil::WriteLog("ChatManager::OnGetKeyCompleted(%d, %d)", success ? 1 : 0, code);
}

bool ChatManager::GetZKR() {
    if (__pZkrRequest) __pZkrRequest->RemoveDelegate();
    delete __pZkrListener;
    __pZkrListener = new IHttpVerifyCallBackListener(this, IHttpVerifyCallBackListener::KIND_LOOKUP);
    __pZkrRequest = BuilderVerify::BuilderVerfifyZKR(__pZkrListener);
    return __pZkrRequest != nullptr;
}

bool ChatManager::GetKey() {
    if (__pKeyRequest) __pKeyRequest->RemoveDelegate();
    delete __pKeyListener;
    __pKeyListener = new IHttpVerifyCallBackListener(this, IHttpVerifyCallBackListener::KIND_KEY);
    __pKeyRequest = BuilderVerify::BuilderVerfifyGetKey(__pKeyListener);
    return __pKeyRequest != nullptr;
}

void ChatManager::ReportPending() {
    int room = __nChatRoomNo;
    switch (wait_nProtocol) {
        case INIT_CHAT_REQUEST:
        case CHAT_REQUEST:
        case INIT_CHAT_REPLY:
            if (room > 0) FailText(room, __nMsgNo);
            break;
        case ALLOW_CHAT_REQUEST:
            if (room > 0 && __nNextProtocol == END_CHAT_REQUEST) OnChatRoomClosed(room, -1);
            if (room > 0 && __nNextProtocol == INVITE_CHAT_REQUEST) OnInviteChatReply(room, String());
            break;
        case END_CHAT_REPLY:
            // The leave went out: the server may have ended the room.
            if (room > 0) OnChatRoomClosed(room, ROOM_CLOSE_UNKNOWN);
            break;
        case INVITE_CHAT_REPLY:
            if (room > 0) OnInviteChatReply(room, String());
            break;
        default:
            break;
    }
}

void ChatManager::EndUnansweredRoomRequest() {
    if (!__bRoomAnswerAwaited) return;
    __bRoomAnswerAwaited = false;
    const int room = __nChatRoomNo;
    QMRSystemUtil::WriteLog("[ERROR] No answer to the admission or members' check of %d", room);
    const int next = __nNextProtocol;
    __nNextProtocol = -1;
    if (room > 0 && next == END_CHAT_REQUEST) OnChatRoomClosed(room, -1);
    if (room > 0 && next == INVITE_CHAT_REQUEST) OnInviteChatReply(room, String());
    if (room > 0) OnUserInputEnable(room, true);
}

void ChatManager::GiveUpPending() {
    int state = wait_nProtocol;
    if (state < 0 && __bRoomAnswerAwaited) {
        // The link answered nothing to the room's request: it is silent.
        EndUnansweredRoomRequest();
        if (__pSocket) Disconnect(false);
        return;
    }
    if (state < 0) {
        QMRSystemUtil::WriteLog("[ERROR] OnTimerExpired(%d) in %d", __nChatRoomNo, state);
        // A connection attempt nothing waits for is not kept half-open.
        if (__pSocket && !__bConnected) Disconnect(false);
        return;
    }
    ReportPending();
    wait_nProtocol = STATE_IDLE;
    if (state == ALLOW_CHAT_REQUEST) __nNextProtocol = -1;
    switch (state) {
        case INIT_CHAT_REPLY:
            QMRSystemUtil::WriteLog("[ERROR] Fail to receive [Init]ChatReply(%d)", __nChatRoomNo);
            // The room's first text is given up: the room takes input again.
            OnUserInputEnable(__nChatRoomNo, true);
            break;
        case END_CHAT_REPLY:
            QMRSystemUtil::WriteLog("[ERROR] Fail to receive EndChatReply(%d)", __nChatRoomNo);
            break;
        case INVITE_CHAT_REPLY:
            QMRSystemUtil::WriteLog("[ERROR] Fail to receive InviteChatReply(%d)", __nChatRoomNo);
            break;
        default:
            ConnectionFailureTail(state);
            return;
    }
    // A reply that did not come on a link still open: the link is silent.
    CloseSilentLink();
}

void ChatManager::ConnectionFailureTail(int state) {
    OnUserInputEnable(__nChatRoomNo, true);
    QMRSystemUtil::WriteLog("[ERROR] Fail to connect to %S:%d for %d(%d)", __serverIp.GetPointer(), __nPort, state,
                            __nChatRoomNo);
    __serverIp = String();   // the next connection resolves the host again
    if (__pSocket) Disconnect(false);
}

void ChatManager::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (&timer == __pReplyTimer) {
        FailAwaited(false);
        return;
    }
    TimerReset();
    GiveUpPending();
}

void ChatManager::OnWifiConnected(const String& ssid, result r) {
    QMRSystemUtil::WriteLog("ChatManager::OnWifiConnected(%ls, %d)", ssid.GetPointer(), static_cast<int>(r));
    QMRSystemUtil::WriteLog("ChatManager::wait_nProtocol = %d)", wait_nProtocol);
    if (__pSocket) Disconnect(false);
    Connect();
}

void ChatManager::OnWifiDisconnected() {
    QMRSystemUtil::WriteLog("ChatManager::OnWifiDisconnected");
    QMRSystemUtil::WriteLog("ChatManager::wait_nProtocol = %d)", wait_nProtocol);
    // The admission of the room replaces what waited: that is reported first.
    if (wait_nProtocol != ALLOW_CHAT_REQUEST) ReportPending();
    if (__pSocket) Disconnect(false);
    wait_nProtocol = ALLOW_CHAT_REQUEST;
    Connect();
}

void ChatManager::OnWifiActivated(result r) {
    QMRSystemUtil::WriteLog("ChatManager::OnWifiActivated(%d)", static_cast<int>(r));
}

void ChatManager::OnWifiDeactivated(result r) {
    QMRSystemUtil::WriteLog("ChatManager::OnWifiDeactivated(%d)", static_cast<int>(r));
}

void ChatManager::OnWifiRssiChanged(long rssi) {
    QMRSystemUtil::WriteLog("ChatManager::OnWifiRssiChanged(%ld)", rssi);
}

void ChatManager::OnWifiScanCompletedN(const Qel::Base::Collection::IList*, result r) {
    QMRSystemUtil::WriteLog("ChatManager::OnWifiScanCompletedN(%d)", static_cast<int>(r));
}
