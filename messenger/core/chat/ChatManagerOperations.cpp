// The operations the chat screens call: open rooms, send and resend
// messages, enter, leave and invite, and tell the client of background and
// foreground. Each writes at once when connected, or records the request,
// sets the protocol state and connects, so that OnSocketConnected sends it.
#include "ChatManager.h"
#include "ChatText.h"
#include "DbManager.h"
#include "InBoxManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"

using Qel::Base::String;

namespace {
const char* const kMapMime = "application/x-map";
// Goes into both the stored row and the encoded text, so that the two agree.
constexpr int kLocationKind = 6;
}  // namespace

int ChatManager::GetChatRoomID(const String& buddyNo) {
    int chatNo = DB_GetChatRoomID(buddyNo);
    QMRSystemUtil::WriteLog("GetChatRoomID(BuddyNo=%S) returns %d", buddyNo.GetPointer(), chatNo);
    if (chatNo <= 0) {
        QMRSystemUtil::WriteLog("[ERROR] Fail to get chat room id with buddy No.(%s)", buddyNo.ToUtf8().c_str());
        return -1;
    }
    return chatNo;
}

int ChatManager::MakeChatRoom(const String& participants, int chatType) {
    QMRSystemUtil::WriteLog("MakeChatRoom(BuddyNoList=%S, nChatType=%d)", participants.GetPointer(), chatType);
    int chatNo = DB_MakeChatRoom(participants, chatType);
    // Read before the log call, which could replace the last result, and put back below when no
    // room was made.
    const result stored = GetLastResult();
    QMRSystemUtil::WriteLog("DB_MakeChatRoom(%S, %d) returns %d", participants.GetPointer(), chatType, chatNo);
    if (chatNo > 0) return chatNo;
    SetLastResult(stored);   // the caller tells a full store apart
    return -1;
}

// The common last step of text, media and location messages, first sent or resent. 0 means the
// message was sent on, recorded for the connection, or already marked failed here. -1 means
// nothing has been marked, so the caller must act on it: SendChatMessage calls FailText, the
// others return -3.
int ChatManager::SendMessage(int chatNo, int msgNo, int msgType, const String& text) {
    if (chatNo <= 0) return -1;
    // There is one set of fields for a waiting request. A second message accepted now would
    // overwrite the room, number and text of the first, so it is marked failed instead.
    if (wait_nProtocol != STATE_IDLE) {
        QMRSystemUtil::WriteLog("[ERROR] SendMessage(nChatRoomNo=%d) in %d", chatNo, wait_nProtocol);
        FailText(chatNo, msgNo);
        return 0;
    }
    int chatType = 0;
    String sessionId, participants;
    if (DB_GetChatRoomInfo(chatNo, chatType, sessionId, participants) < 0) return -1;
    if (participants.IsEmpty()) {
        FailText(chatNo, msgNo);
        return 0;
    }
    if (__pSocket == nullptr || !__bConnected) {
        // Sent once connected; a connection already on its way (one made
        // on returning to the foreground) is waited for under its bound.
        OnUserInputEnable(chatNo, false);
        __nChatRoomNo = chatNo;
        __nMsgNo = msgNo;
        __nMsgType = msgType;
        __msgText = text;
        // A room without a session id has to open a session first, so the text goes with the
        // opening request. The state is set before Connect because it selects what is sent once
        // connected.
        wait_nProtocol = sessionId.IsEmpty() ? INIT_CHAT_REQUEST : CHAT_REQUEST;
        QMRSystemUtil::WriteLog("Connect(nChatRoomNo=%d, nMsgNo=%d, nMsgType=%d, Text='%S') in nProtocol=%d", chatNo,
                                msgNo, msgType, text.GetPointer(), wait_nProtocol);
        // A socket that exists but is not connected is still on its way, so no second connection
        // is started.
        if (__pSocket) return 0;
        // A new session is opened through the configured message server.
        if (sessionId.IsEmpty()) __serverIp = String();
        Connect();
        return 0;
    }
    long long msgId = __pDbManager->GetMsgID(msgNo);
    if (sessionId.IsEmpty())
        SendInitChatRequest(msgId, msgType, chatType, participants, text);
    else
        SendChatRequest(msgId, msgType, chatType, sessionId, participants, text, String());
    return 0;
}

// The text is stored before it is sent, so the row exists whatever the connection does. The
// message number is returned even when sending fails, as the row then shows the failure. -1 means
// a bad room number and -2 that nothing was stored.
int ChatManager::SendChatMessage(int chatNo, const String& text, long long keptMsgId) {
    QMRSystemUtil::WriteLog("SendChatMessage(nChatRoomNo=%d, Text=%S)", chatNo, text.GetPointer());
    if (chatNo <= 0) {
        QMRSystemUtil::WriteLog("[ERROR] Invalid parameter: nChatRoomNo=%d", chatNo);
        return -1;
    }
    int msgNo = DB_SendChatMessage(chatNo, text);
    if (msgNo <= 0) return -2;   // the store's result stays the last one
    // Has to come before SendMessage, which on an open connection reads the message id back from
    // the store by msgNo.
    KeepMessageId(msgNo, keptMsgId);
    // A stored text that cannot go now is shown failed, to be sent again.
    if (SendMessage(chatNo, msgNo, 0, text) < 0) FailText(chatNo, msgNo);
    return msgNo;
}

// Unlike SendChatMessage, this returns -3 when SendMessage gives a negative result, although the
// row has been saved by then.
int ChatManager::SendGeotagMessage(int chatNo, const String& location, long long keptMsgId) {
    QMRSystemUtil::WriteLog("SendGeotagMessage(nChatRoomNo=%d, Text=%S)", chatNo, location.GetPointer());
    if (chatNo <= 0) {
        QMRSystemUtil::WriteLog("[ERROR] Invalid parameter: nChatRoomNo=%d", chatNo);
        return -1;
    }
    int msgNo = __pDbManager->SaveMediaMessage(chatNo, kLocationKind, location);
    if (msgNo <= 0) return -2;
    KeepMessageId(msgNo, keptMsgId);
    // The location takes the place that SendMediaMessage gives to the file name, and the URL stays
    // empty. The 1 passed on below marks encoded text, where plain text passes 0.
    String mediaText = QMRSystemUtil::EncodeMediaText(kLocationKind, location, String(), String(kMapMime));
    return SendMessage(chatNo, msgNo, 1, mediaText) < 0 ? -3 : msgNo;
}

// Zero or less means there is no earlier id to keep. A failure is only logged, and the message
// still goes out.
void ChatManager::KeepMessageId(int msgNo, long long keptMsgId) {
    if (keptMsgId <= 0) return;
    if (!__pDbManager->KeepMsgID(msgNo, keptMsgId))
        QMRSystemUtil::WriteLog("[ERROR] Message %d keeps a new id, not %lld", msgNo, keptMsgId);
}

// Works on the row that already exists, so success returns the same msgNo and no second row
// appears.
int ChatManager::ResendChatMessage(int chatNo, int msgNo, const String& text) {
    if (chatNo <= 0) {
        QMRSystemUtil::WriteLog("[ERROR] ResendChatMessage(nChatRoomNo=%d)", chatNo);
        return -1;
    }
    return SendMessage(chatNo, msgNo, 0, text) < 0 ? -3 : msgNo;
}

int ChatManager::ResendGeotagMessage(int chatNo, int msgNo, const String& location) {
    if (chatNo <= 0) {
        QMRSystemUtil::WriteLog("[ERROR] ResendGeotagMessage(nChatRoomNo=%d)", chatNo);
        return -1;
    }
    // Encoded again from the location with the same arguments as in SendGeotagMessage.
    String mediaText = QMRSystemUtil::EncodeMediaText(kLocationKind, location, String(), String(kMapMime));
    return SendMessage(chatNo, msgNo, 1, mediaText) < 0 ? -3 : msgNo;
}

int ChatManager::SendMediaMessage(int chatNo, int msgNo, int mediaKind, const String& mediaUrl,
                                  const String& fileName, const String& mimeType, bool resend) {
    QMRSystemUtil::WriteLog("SendMediaMessage(nChatRoomNo=%d, nMsgNo=%d, mediaURL=%S, fileName=%S, mimeType=%S)",
                            chatNo, msgNo, mediaUrl.GetPointer(), fileName.GetPointer(), mimeType.GetPointer());
    if (chatNo <= 0 || msgNo <= 0) {
        QMRSystemUtil::WriteLog("[ERROR] Invalid parameter: nChatRoomNo=%d, nMsgNo=%d", chatNo, msgNo);
        return -1;
    }
    // The first send writes the URL to the row, and if that fails nothing is sent. A resend leaves
    // the row as it is.
    if (!resend && !__pDbManager->UpdateMediaMessage(msgNo, mediaUrl, 0)) return -2;
    String mediaText = QMRSystemUtil::EncodeMediaText(mediaKind, fileName, mediaUrl, mimeType);
    return SendMessage(chatNo, msgNo, 1, mediaText) < 0 ? -3 : msgNo;
}

// Returns 1 when a connection was started and the request recorded, 0 when the request was passed
// on at once, and -1 when the socket is still connecting or the room cannot be read.
int ChatManager::AllowChat(int chatNo) {
    QMRSystemUtil::WriteLog("AllowChat(nChatRoomNo=%d)", chatNo);
    if (__pSocket == nullptr) {
        OnUserInputEnable(chatNo, false);
        __nChatRoomNo = chatNo;
        wait_nProtocol = ALLOW_CHAT_REQUEST;
        Connect();
        return 1;
    }
    // Unlike SendMessage, this does not wait for a connection on its way, and nothing is recorded
    // for it.
    if (!__bConnected) return -1;
    int chatType = 0;
    String sessionId, participants;
    if (DB_GetChatRoomInfo(chatNo, chatType, sessionId, participants) < 0) {
        QMRSystemUtil::WriteLog("[ERROR] Fail to DB_GetChatRoomInfo(%d)", chatNo);
        return -1;
    }
    QMRSystemUtil::WriteLog("DB_GetChatRoomInfo(nChatRoomNo=%d, nChatType=%d, SessionID=%S, Participants=%S)",
                            chatNo, chatType, sessionId.GetPointer(), participants.GetPointer());
    SendAllowChatRequest(chatNo, chatType, sessionId, participants);
    return 0;
}

// Besides opening a room, this is how ExitChatRoom and InviteChatBuddy reach the server of a room
// with a session. They set __nNextProtocol to the step that is to follow and then call this.
int ChatManager::EnterChatRoom(int chatNo, int unreadCount, bool checkUsers) {
    __nUnreadCount = unreadCount;
    ChatRoomNumber = chatNo;
    // Both of those callers come here only without a socket, so the follow-up they have just set
    // is not dropped by this line.
    if (__nNextProtocol != -1 && __pSocket) Disconnect(false);   // the unfinished follow-up goes with it
    QMRSystemUtil::WriteLog("EnterChatRoom(nChatRoomNo=%d, __pSocket=%d)", chatNo, __pSocket ? 1 : 0);
    int chatType = 0, port = 0;
    String sessionId, participants, address;
    if (DB_GetChatRoomInfo(chatNo, chatType, sessionId, participants, address, port) < 0) {
        QMRSystemUtil::WriteLog("[ERROR] Fail to DB_GetChatRoomInfo(%d)", chatNo);
        return -2;
    }
    QMRSystemUtil::WriteLog(
        "DB_GetChatRoomInfo(nChatRoomNo=%d, nChatType=%d, SessionID=%S, Participants=%S, ServerIP=%S, nPort=%d)",
        chatNo, chatType, sessionId.GetPointer(), participants.GetPointer(), address.GetPointer(), port);
    if (!sessionId.IsEmpty()) {
        // The session lives on the server that opened it.
        __serverIp = address;
        __nPort = port;
        // The address and port have to be set first, because AllowChat connects at once when there
        // is no socket.
        AllowChat(chatNo);
        return 0;
    }
    if (__pSocket) return 0;
    // Without a session id no end request is sent. The room is taken out of the store alone, and
    // the screen is told 0 or -1.
    if (chatType == 1 && __nNextProtocol == END_CHAT_REQUEST) {
        if (DB_ExitChatRoom(chatNo) <= 0) {
            QMRSystemUtil::WriteLog("[ERROR] DB_ExitChatRoom(%d)", chatNo);
            OnChatRoomClosed(chatNo, -1);
        } else {
            OnChatRoomClosed(chatNo, 0);
        }
        return 0;
    }
    // Rooms of type 2 get their messages through the inbox puller, not through a chat connection.
    // Input stays off until OnInBoxCompleted turns it on for the room number it receives.
    if (chatType == 2) {
        OnUserInputEnable(chatNo, false);
        StartAnswerbackPull(chatNo);
        return 0;
    }
    if (!checkUsers) return 0;
    String members = __pDbManager->GetParticipantsNO(chatNo);
    // The invite callback is used here to hand the screen the current members, before the
    // connection for the user check is made.
    OnInviteChatReply(chatNo, members);
    OnUserInputEnable(chatNo, false);
    wait_nProtocol = STATE_USER_CHECK;
    __nChatRoomNo = chatNo;
    __buddyNoList = members;
    Connect();
    return 0;
}

// Type 2 rooms are only removed from the store. Other rooms with a session need the end request,
// so without a socket the room's server is connected first. OnChatRoomClosed tells the screen the
// result, with 0 for closed and -1 for failure.
int ChatManager::ExitChatRoom(int chatNo, int chatType) {
    if (wait_nProtocol != STATE_IDLE) {
        QMRSystemUtil::WriteLog("[ERROR] ExitChatRoom(nChatRoomNo=%d) in %d", chatNo, wait_nProtocol);
        OnChatRoomClosed(chatNo, -1);
        return 0;
    }
    QMRSystemUtil::WriteLog("ExitChatRoom(nChatRoomNo=%d, nChatType=%d, __pSocket=%d)", chatNo, chatType,
                            __pSocket ? 1 : 0);
    if (chatType == 2) {
        if (DB_ExitChatRoom(chatNo) <= 0) {
            QMRSystemUtil::WriteLog("[ERROR] Fail to DB_ExitChatRoom(%d)", chatNo);
            OnChatRoomClosed(chatNo, -1);
            return -1;
        }
        OnChatRoomClosed(chatNo, 0);
        return 0;
    }
    String sessionId, participants;
    int found = DB_GetChatRoomInfo(chatNo, chatType, sessionId, participants);
    if (found >= 0 && __pSocket == nullptr && !sessionId.IsEmpty()) {
        // Set before EnterChatRoom so that ending the room is known as the next step while the
        // connection is made.
        __nNextProtocol = END_CHAT_REQUEST;
        __nChatRoomNo = chatNo;
        __nChatType = chatType;
        EnterChatRoom(chatNo, __nUnreadCount, false);
        return 0;
    }
    if (found < 0) {
        QMRSystemUtil::WriteLog("[ERROR] Fail to DB_GetChatRoomInfo(%d)", chatNo);
        OnChatRoomClosed(chatNo, -1);
        return -1;
    }
    // Reached with neither session nor socket, or with a socket still connecting. No request goes
    // out and the room is reported closed.
    if (!__bConnected) {
        OnChatRoomClosed(chatNo, 0);
        return 0;
    }
    SendEndChatRequest(chatNo, chatType, sessionId, participants);
    return 0;
}

// Each path returns 0, so the return value says nothing about success. A refusal is reported
// through OnInviteChatReply with an empty list.
int ChatManager::InviteChatBuddy(int chatNo, const String& buddyNoList) {
    if (wait_nProtocol != STATE_IDLE) {
        QMRSystemUtil::WriteLog("[ERROR] InviteChatBuddy(nChatRoomNo=%d) in %d", chatNo, wait_nProtocol);
        OnInviteChatReply(chatNo, String());
        return 0;
    }
    QMRSystemUtil::WriteLog("InviteChatBuddy(nChatRoomNo=%d, BuddyNoList=%S)", chatNo, buddyNoList.GetPointer());
    int chatType = 0;
    String sessionId, participants;
    if (DB_GetChatRoomInfo(chatNo, chatType, sessionId, participants) < 0) {
        QMRSystemUtil::WriteLog("[ERROR] Fail to DB_GetChatRoomInfo(%d)", chatNo);
        OnInviteChatReply(chatNo, String());
        return 0;
    }
    // Recorded before the paths part, since some of them connect first and the request has to
    // outlast this call.
    __sessionId = sessionId;
    __nChatRoomNo = chatNo;
    __buddyNoList = buddyNoList;
    String buddyIds = __pDbManager->GetBuddyIDList(buddyNoList);
    // Without a session the new members are added to the store and shown at once. The user check
    // follows, either directly on the existing socket or after connecting.
    if (sessionId.IsEmpty()) {
        int r = DB_InviteChatBuddy(chatNo, buddyNoList);
        QMRSystemUtil::WriteLog("DB_InviteChatBuddy(nChatRoomNo=%d, BuddyNoList=%S) returns %d", chatNo,
                                buddyNoList.GetPointer(), r);
        OnInviteChatReply(chatNo, buddyNoList);
        OnUserInputEnable(chatNo, false);
        if (__pSocket == nullptr) {
            wait_nProtocol = STATE_USER_CHECK;
            Connect();
        } else {
            SendInvalidUserRequest(chatNo, buddyIds);
        }
        return 0;
    }
    if (__pSocket == nullptr) {
        OnUserInputEnable(chatNo, false);
        // The invitation has to wait until the room's own server has been connected and the room
        // allowed.
        __nNextProtocol = INVITE_CHAT_REQUEST;
        EnterChatRoom(chatNo, __nUnreadCount, false);
        return 0;
    }
    if (!__bConnected) {
        OnInviteChatReply(chatNo, String());
        return 0;
    }
    SendInviteChatRequest(chatNo, chatType, sessionId, participants, buddyIds);
    return 0;
}

void ChatManager::StartAnswerbackPull(int chatNo) {
    // One puller is kept while it is at work. OnInBoxCompleted clears the pointer, so the next
    // pull creates a new one.
    if (__pInBoxManager == nullptr) {
        __pInBoxManager = new InBoxManager();
        __pInBoxManager->Construct(this, false);
    }
    __pInBoxManager->SetValueGetAnswerbackMessages(chatNo);
}

bool ChatManager::NotifyStatus(bool foreground) {
    // The caller must update IS_BACKGROUND first. With foreground true and the flag still true,
    // the two disagree and the call is ignored; with the flag false it goes on.
    if (InitConst::IS_BACKGROUND == foreground) return false;
    QMRSystemUtil::WriteLog("%S", String(foreground ? "FOREGROUND" : "BACKGROUND").GetPointer());
    if (InitConst::IS_BACKGROUND) return false;
    if (__pSocket == nullptr) {
        Connect();
        return false;
    }
    // Three waiting acknowledgements are left alone, while four are sent together. True is
    // returned only in that case.
    if (__pPendingAcks && __pPendingAcks->GetCount() > 3) {
        SendDeliveryChatReply();
        return true;
    }
    return false;
}

// Takes over the list and frees it with its items. The first item, if it is an Integer, is the
// room number, and it is read before RemoveAll frees it. A null list only ends the pull, with
// input left as it was.
void ChatManager::OnInBoxCompleted(long, Qel::Base::Collection::IList* result) {
    __pInBoxManager = nullptr;   // the puller ends itself
    if (result == nullptr) return;
    if (result->GetCount() > 0) {
        if (auto* number = dynamic_cast<Qel::Base::Integer*>(result->GetAt(0))) {
            int chatNo = number->ToInt();
            OnUserInputEnable(chatNo, true);
            OnBroadcastAnswer(chatNo);
        }
        result->RemoveAll(true);
    }
    delete result;
}
