// The chat client's handlers of the server's replies and of the messages
// the server starts itself (read receipts, membership changes, disconnect
// requests). Each parses its message, updates the store, adjusts the
// pending operation, acknowledges where the protocol asks and tells the
// screen.
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <string>
#include <vector>

#include "ChatManager.h"
#include "ChatText.h"
#include "DbManager.h"
#include "QMRGPB.pb.h"
#include "QMRSystemUtil.h"

using Qel::Base::String;
using chattext::Decimal;
using chattext::Narrow;
using chattext::Rule;
using chattext::Wide;
namespace pb = com::nrw::qmr::common;

namespace {

// False when the payload is not a whole message; what parsed is kept.
template <typename Message>
bool Parse(Message& message, void* stream) {
    // The cast back from void* is unchecked, so a handler must be given a stream that really is an
    // ArrayInputStream. Missing required fields make the parse return false too.
    return message.ParseFromZeroCopyStream(static_cast<google::protobuf::io::ArrayInputStream*>(stream));
}

// A reply without a result gives -1 and an empty text instead of the message's own defaults. Both
// outputs are assigned on either path, so callers need no other check before using them.
template <typename Message>
void ReadResult(const Message& message, int& code, std::string& text) {
    code = message.has_result() ? message.result().resultcode() : -1;
    text = message.has_result() ? message.result().resultmsg() : std::string();
}

}  // namespace

// The shared ending of InitChatReply and ChatReply; both types offer the same accessors, hence the
// template. Callers have already matched the message id to a message in the store. The result code
// is turned into a status, the session is stored if it holds, unreachable receivers are reported,
// and then the message is marked. initReply changes two things: broadcast rooms keep their
// session, and input is enabled again without looking at its present state.
template <typename Reply>
void ChatManager::OnSendReply(const Reply& reply, const char* name, bool initReply, int room) {
    // Taken over before the session is stored, because DB_UpdateChatSession below saves these two
    // members. Without server info, the current address and port are saved with the session.
    if (reply.has_serverinfo()) {
        __serverIp = Wide(reply.serverinfo().address());
        __nPort = reply.serverinfo().port();
    }
    long long msgId = reply.msgid();
    long long receivedTime = reply.msgreceivedtime();
    String sessionId = Wide(reply.sessionid());
    int code = 0;
    std::string text;
    ReadResult(reply, code, text);
    Rule();
    QMRSystemUtil::WriteLog("Receive : %s", name);
    QMRSystemUtil::WriteLog("msgId           : %lld", msgId);
    QMRSystemUtil::WriteLog("sessionID       : %s", reply.sessionid().c_str());
    QMRSystemUtil::WriteLog("msgReceivedTime : %lld", receivedTime);
    QMRSystemUtil::WriteLog("serverIP        : %s", Narrow(__serverIp).c_str());
    QMRSystemUtil::WriteLog("serverPort      : %d", __nPort);
    QMRSystemUtil::WriteLog("resultcode      : %d", code);
    QMRSystemUtil::WriteLog("resultmsg       : %s", text.c_str());
    Rule();
    // 0 stands for sent and -1 for failed. Success gives 0 at once; the group and broadcast
    // exception below can still turn -1 into 0.
    int status = code == RESULT_SUCCESS ? 0 : -1;
    // The type is that of the message's own room, not the manager's current one, as a late reply
    // can belong to another room.
    int chatType = DB_GetChatType(__pDbManager->GetChatNoFromMsgID(msgId));
    // Group rooms (and, for the first message, broadcast rooms) keep the
    // session when some receivers cannot be reached.
    bool keepsSession = chatType == 1 || (initReply && chatType == 2);
    // Example: RESULT_UNREACHABLE in a group room stores the session and ends with status 0, while
    // in a one-to-one room it stores nothing and stays -1. In a broadcast room the first message
    // gets 0 and a later one -1.
    if (code == RESULT_SUCCESS ||
        ((code == RESULT_PARTLY_UNREGISTERED || code == RESULT_UNREACHABLE) && keepsSession)) {
        DB_UpdateChatSession(msgId, sessionId, __serverIp, __nPort, String());
        status = 0;
    }
    if (code == RESULT_PARTLY_UNREGISTERED) {
        int index = 1;
        for (const String& id : chattext::UnregisteredReceivers(text, 50)) {
            if (id.IsEmpty()) continue;
            QMRSystemUtil::WriteLog("unregistered receiver%d : %S", index++, id.GetPointer());
            Rule();
            int buddyNo = __pDbManager->GetBuddyNO(id);
            // An id that matches no buddy is skipped for both the store and the screen. The
            // numbering in the log still counts it.
            if (buddyNo <= 0) continue;
            String names = __pDbManager->GetBuddyNameList(Decimal(buddyNo));
            DB_UserChanged(sessionId, id, names, false);
            // The -1 differs from the 1 (joined) and 0 (left) that OnAnnounceChange passes: it
            // marks a member the server could not serve.
            OnUserChanged(room, Decimal(buddyNo), -1, names, receivedTime);
        }
    }
    // In a one-to-one room the person concerned is the room's receiver, so it is read from the
    // room's record and not from the result text. The status is still -1 here, as this type does
    // not keep the session.
    if (code == RESULT_UNREACHABLE && chatType == 0) {
        int roomType = 0;
        String roomSession, receiver;
        if (DB_GetChatRoomInfo(room, roomType, roomSession, receiver) < 0) {
            QMRSystemUtil::WriteLog("[ERROR] Fail to DB_GetChatRoomInfo(%d)", room);
        } else if (int buddyNo = __pDbManager->GetBuddyNO(receiver); buddyNo > 0) {
            OnUserChanged(room, Decimal(buddyNo), -1, __pDbManager->GetBuddyNameList(Decimal(buddyNo)),
                          receivedTime);
        }
    }
    // The store is updated before the screen is told, so a screen that reads the message again
    // finds the new status.
    DB_SendingStatus(msgId, status, receivedTime);
    OnSendingStatus(room, __pDbManager->GetMsgNO(msgId), status);
    if (initReply || !__bUserInputEnabled) OnUserInputEnable(room, true);
}

// Handles the reply to a room's first text. It is matched against wait_nProtocol and __nMsgNo,
// which SendInitChatRequest records once the frame is sent. A matching reply goes to OnSendReply,
// an unusable one fails the pending text, and one that comes when nothing waits for it is still
// applied to its own message.
void ChatManager::OnInitChatReply(void* stream) {
    pb::InitChatReply reply;
    const bool usable = Parse(reply, stream) && reply.has_msgid();
    // An unusable reply gets -1, so the later test for msgNo <= 0 covers both a broken message and
    // an unknown id.
    const int msgNo = usable ? __pDbManager->GetMsgNO(reply.msgid()) : -1;
    // This happens after the wait was given up or a receipt ended it. The state and the timer are
    // left alone, since they may now belong to another operation.
    if (wait_nProtocol != INIT_CHAT_REPLY) {
        // A late answer: it still tells what became of the message.
        if (msgNo > 0) OnSendReply(reply, "InitChatReply", true, __pDbManager->GetChatNoFromMsgID(reply.msgid()));
        else QMRSystemUtil::WriteLog("[ERROR] InitChatReply for no message of ours dropped");
        return;
    }
    // Cleared before any screen callback: if a callback starts a new operation, that one's state
    // and timer must not be wiped afterwards.
    TimerReset();
    wait_nProtocol = STATE_IDLE;
    // Example: with message 12 pending, a reply that resolves to message 11 fails 12, because the
    // single wait has been used up.
    if (msgNo <= 0 || msgNo != __nMsgNo) {
        // No answer to the pending text: it did not go.
        QMRSystemUtil::WriteLog("[ERROR] InitChatReply unusable (%s)", usable ? "another message" : "not a message");
        FailText(__nChatRoomNo, __nMsgNo);
        if (!__bUserInputEnabled) OnUserInputEnable(__nChatRoomNo, true);
        return;
    }
    OnSendReply(reply, "InitChatReply", true, __nChatRoomNo);
}

// Several texts can wait for their ChatReply at once: the reply names its
// text, and the pending operation and its timer are not this reply's.
void ChatManager::OnChatReply(void* stream) {
    pb::ChatReply reply;
    if (!Parse(reply, stream) || !reply.has_msgid()) {
        // The text it answers is unknown: that one fails at its reply time.
        QMRSystemUtil::WriteLog("[ERROR] ChatReply that is not a whole message dropped");
        return;
    }
    // Removed before the store lookup, so the reply timer cannot fail a text that has been
    // answered. The return value is ignored, because a receipt may have ended the wait already and
    // the reply still brings the session.
    ForgetAwaited(reply.msgid());
    if (__pDbManager->GetMsgNO(reply.msgid()) <= 0) {
        QMRSystemUtil::WriteLog("[ERROR] ChatReply for no message of ours dropped (%lld)",
                                static_cast<long long>(reply.msgid()));
        return;
    }
    OnSendReply(reply, "ChatReply", false, __pDbManager->GetChatNoFromMsgID(reply.msgid()));
}

// Neither the wait nor its timer is touched here. Apart from a pending leave, the reply just sets
// the current room.
void ChatManager::OnAllowChatReply(void* stream) {
    pb::AllowChatReply message;
    Parse(message, stream);
    int code = 0;
    std::string text;
    ReadResult(message, code, text);
    Rule();
    QMRSystemUtil::WriteLog("Receive : AllowChatReply");
    QMRSystemUtil::WriteLog("msgId      : %lld", static_cast<long long>(message.msgid()));
    QMRSystemUtil::WriteLog("resultcode : %d", code);
    QMRSystemUtil::WriteLog("resultmsg  : %s", text.c_str());
    Rule();
    if (code == RESULT_END_PENDING && __nNextProtocol == END_CHAT_REQUEST) {
        // Cleared before ExitChatRoom, so the leave stored as the next step is not started a
        // second time.
        __nNextProtocol = -1;
        ExitChatRoom(__nChatRoomNo, __nChatType);
        return;
    }
    __nChatRoomNo = static_cast<int>(message.msgid());
}

// The msgid is the room number, as SendEndChatRequest put it there, so the room comes from the
// reply and not from __nChatRoomNo. The wait ends first, whatever the message turns out to hold.
void ChatManager::OnEndChatReply(void* stream) {
    TimerReset();
    wait_nProtocol = STATE_IDLE;
    pb::EndChatReply message;
    Parse(message, stream);
    int chatNo = static_cast<int>(message.msgid());
    int code = 0;
    std::string text;
    ReadResult(message, code, text);
    // Members who cannot be reached do not stop a leave, so these two partial codes count as
    // success here in every type of room.
    int status = (code == RESULT_SUCCESS || code == RESULT_PARTLY_UNREGISTERED || code == RESULT_UNREACHABLE) ? 0 : -1;
    // A leave the server refused keeps the room and its messages here, as
    // the box then says; one the store could not delete is told so too.
    if (status == 0) {
        int r = DB_ExitChatRoom(chatNo);
        // Zero counts as a failure as well as a negative result. It turns the status to -1, so a 0
        // on the screen means that both the server and the store have let go of the room.
        if (r <= 0) {
            QMRSystemUtil::WriteLog("[ERROR] DB_ExitChatRoom(%d) : %d", chatNo, r);
            status = -1;
        }
    }
    OnChatRoomClosed(chatNo, status);
    Rule(78);
    QMRSystemUtil::WriteLog("Receive : EndChatReply(%d) = %d", chatNo, status);
    Rule(78);
    QMRSystemUtil::WriteLog("msgid      : %lld", static_cast<long long>(message.msgid()));
    QMRSystemUtil::WriteLog("resultcode : %d", code);
    QMRSystemUtil::WriteLog("resultmsg  : %s", text.c_str());
    Rule(78);
}

// Takes the server's answer; the overload with a room and a list tells the screen. The reply does
// not list who was invited, so the room and the invitees come from __nChatRoomNo and
// __buddyNoList, which must still describe this invitation. The result code then decides which
// invitees stay in the list.
void ChatManager::OnInviteChatReply(void* stream) {
    TimerReset();
    wait_nProtocol = STATE_IDLE;
    pb::InviteChatReply message;
    Parse(message, stream);
    int code = 0;
    std::string text;
    ReadResult(message, code, text);
    int room = __nChatRoomNo;
    Rule();
    QMRSystemUtil::WriteLog("Receive : InviteChatReply");
    QMRSystemUtil::WriteLog("msgId      : %lld", static_cast<long long>(message.msgid()));
    QMRSystemUtil::WriteLog("resultcode : %d", code);
    Rule();
    QMRSystemUtil::WriteLog("nChatRoomNo: %d", room);
    QMRSystemUtil::WriteLog("BuddyNoList: %ls", __buddyNoList.GetPointer());
    Rule();
    std::vector<String> invitees = chattext::Split(__buddyNoList, ",");
    if (code == RESULT_PARTLY_UNREGISTERED) {
        std::vector<String> unregistered = chattext::UnregisteredReceivers(text, 50);
        for (std::size_t i = 0; i < unregistered.size(); ++i) {
            QMRSystemUtil::WriteLog("unregistered receiver%d : %S", static_cast<int>(i),
                                    unregistered[i].GetPointer());
            Rule();
        }
        // The server names ids while the list holds buddy numbers, so each number is turned into
        // its id to compare. Example: for "3,5,8" with the id of 5 unregistered, 5 is reported to
        // the screen and "3,8" goes on to the store.
        std::vector<String> kept;
        for (const String& number : invitees) {
            String id = __pDbManager->GetBuddyIDList(number);
            bool gone = false;
            // A number without an id is kept: the empty check stops it from matching an empty
            // entry in the server's list.
            for (const String& other : unregistered) gone = gone || (!id.IsEmpty() && id == other);
            if (gone)
                OnUserChanged(room, number, -1, __pDbManager->GetBuddyNameList(number), 0);
            else
                kept.push_back(number);
        }
        invitees = kept;
    } else if (code == RESULT_NONE_INVITED) {
        for (const String& number : invitees)
            OnUserChanged(room, number, -1, __pDbManager->GetBuddyNameList(number), 0);
        invitees.clear();
    } else if (code != RESULT_SUCCESS) {
        invitees.clear();
    }
    if (invitees.empty()) return;
    // Joined again with commas between the numbers and none at the end, the form in which
    // __buddyNoList was split.
    String joined;
    for (std::size_t i = 0; i < invitees.size(); ++i) {
        if (i) joined += String(",");
        joined += invitees[i];
    }
    int r = DB_InviteChatBuddy(room, joined);
    Rule();
    QMRSystemUtil::WriteLog("DB_InviteChatBuddy(nChatRoomNo=%d, BuddyNoList=%S) returns %d", room,
                            joined.GetPointer(), r);
    Rule();
    OnInviteChatReply(room, joined);
}

void ChatManager::OnDisconnectRequest(void* stream) {
    pb::DisconnectRequest message;
    Parse(message, stream);
    Rule();
    QMRSystemUtil::WriteLog("Receive : DisconnectRequest");
    QMRSystemUtil::WriteLog("msgId     : %lld", static_cast<long long>(message.msgid()));
    QMRSystemUtil::WriteLog("sessionID : %s", message.sessionid().c_str());
    QMRSystemUtil::WriteLog("discType  : %d", static_cast<int>(message.disconnecttype()));
    Rule();
    // Type 0 is answered with "hold on", any other type with "close". This handler sends the
    // answer and leaves the connection as it is.
    SendDisconnectReply(message.msgid(), message.disconnecttype() == 0);
}

void ChatManager::OnInvalidUserReply(void* stream) {
    if (__bRoomAnswerAwaited) {
        __bRoomAnswerAwaited = false;
        // The room's answer and the pending operation share one timer. If an operation is still
        // waiting, stopping the timer here would leave it without a time-out.
        if (wait_nProtocol == STATE_IDLE) TimerReset();
    }
    pb::InvalidUserReply message;
    Parse(message, stream);
    // The msgid serves as the room number: participants are removed from this room and its input
    // is enabled below.
    int chatNo = static_cast<int>(message.msgid());
    Rule();
    QMRSystemUtil::WriteLog("Receive : InvalidUserReply");
    QMRSystemUtil::WriteLog("msgId : %lld", static_cast<long long>(message.msgid()));
    Rule();
    for (int i = 0; i < message.invalidusers_size(); ++i) {
        String id = Wide(message.invalidusers(i));
        QMRSystemUtil::WriteLog("invalid user(%d) : %S", i, id.GetPointer());
        Rule();
        int buddyNo = __pDbManager->GetBuddyNO(id);
        if (buddyNo <= 0) continue;
        __pDbManager->RemoveParticipant(chatNo, id);
        // The event's time is the time of day in ms since 1970 (UTC).
        OnUserChanged(chatNo, Decimal(buddyNo), -1, __pDbManager->GetBuddyNameList(Decimal(buddyNo)),
                      chattext::UtcNowMs());
    }
    int code = 0;
    std::string text;
    ReadResult(message, code, text);
    QMRSystemUtil::WriteLog("resultcode : %d", code);
    QMRSystemUtil::WriteLog("resultmsg  : %s", text.c_str());
    if (code == RESULT_SUCCESS) {
        Rule();
        QMRSystemUtil::WriteLog("OnInvalidUserReply succeed");
        Rule();
    }
    // Done for every result code, so a failed check does not leave the room locked.
    // EndUnansweredRoomRequest does the same when no answer comes.
    OnUserInputEnable(chatNo, true);
}

// Applies read receipts one by one, then acknowledges them in a single frame. Items skipped in the
// loop, whether failed or unknown to the store, are acknowledged too, since both arrays are filled
// before any skip.
void ChatManager::OnAnswerBack(void* stream) {
    pb::AnswerBack message;
    Parse(message, stream);
    int n = message.answerbackitems_size();
    std::vector<std::string> receivers(n);
    std::vector<long long> ids(n);
    Rule();
    QMRSystemUtil::WriteLog("Receive : AnswerBack");
    Rule();
    for (int i = 0; i < n; ++i) {
        const pb::AnswerbackItem& item = message.answerbackitems(i);
        receivers[i] = item.receiver();
        ids[i] = item.msgid();
        QMRSystemUtil::WriteLog("answerbackitems(%d).msgId    : %lld", i, ids[i]);
        QMRSystemUtil::WriteLog("answerbackitems(%d).receiver : %s", i, receivers[i].c_str());
        Rule();
        int msgNo = __pDbManager->GetMsgNO(ids[i]);
        // Must come before EndWaitByReceipt, which would overwrite the failed status with "sent".
        if (__pDbManager->IsMessageFailed(msgNo)) {
            QMRSystemUtil::WriteLog("failed message");
            Rule();
            continue;
        }
        // The receipt proves the text arrived: it no longer waits for its
        // reply, which may be lost.
        EndWaitByReceipt(ids[i], msgNo, __pDbManager->GetChatNoFromMsgID(ids[i]));
        int remaining = 0;
        String receiver = Wide(receivers[i]);
        int r = DB_ReceiversAnswer(ids[i], receiver, remaining);
        // The result serves twice: zero or less is a failure, and a positive value is passed on to
        // the screen along with the count of remaining receivers.
        if (r <= 0) {
            QMRSystemUtil::WriteLog("[ERROR] DB_ReceiversAnswer(msgId=%lld, Receiver=%ls, nCount=%d) : %d", ids[i],
                                    receiver.GetPointer(), remaining, r);
            continue;
        }
        OnReceiversAnswer(r, msgNo, remaining);
    }
    SendAnswerBackReply(n, ids.data(), receivers);
}

// Ends either kind of wait: the list of awaited texts, or the single wait for a first text. False
// means that nothing was waiting, so a receipt after the reply does not report the text as sent
// again.
bool ChatManager::EndWaitByReceipt(long long msgId, int msgNo, int chatNo) {
    const bool firstText = wait_nProtocol == INIT_CHAT_REPLY && msgNo > 0 && msgNo == __nMsgNo;
    // ForgetAwaited stands first so that it runs in both cases; the other way round, a first text
    // would skip it.
    if (!ForgetAwaited(msgId) && !firstText) return false;
    QMRSystemUtil::WriteLog("[INFO] Receipt for message %lld before its reply: sent", msgId);
    if (firstText) {
        // The session comes only with the reply: the next text asks for one.
        TimerReset();
        // With the state idle, the real InitChatReply takes the late path in OnInitChatReply,
        // which can still store the session.
        wait_nProtocol = STATE_IDLE;
    }
    __pDbManager->UpdateMessageStatus(msgId, 0);
    OnSendingStatus(chatNo, msgNo, 0);
    if (firstText || !__bUserInputEnabled) OnUserInputEnable(chatNo, true);
    return true;
}

// SendNicknameRequest starts no wait, so there is none to end here. The names received are stored
// whatever the result code; the code decides whether the current room is told to refresh.
void ChatManager::OnNicknameReply(void* stream) {
    pb::NicknameReply message;
    Parse(message, stream);
    Rule();
    QMRSystemUtil::WriteLog("Receive : OnNicknameReply");
    QMRSystemUtil::WriteLog("msgId : %lld", static_cast<long long>(message.msgid()));
    Rule();
    int code = 0;
    std::string text;
    ReadResult(message, code, text);
    for (const pb::Nickname& entry : message.nickname()) {
        String user = Wide(entry.user());
        String name = Wide(entry.nickname());
        QMRSystemUtil::WriteLog("user     : %S", user.GetPointer());
        QMRSystemUtil::WriteLog("nickname : %S", name.GetPointer());
        Rule();
        __pDbManager->UpdateBuddyName(user, name);
    }
    QMRSystemUtil::WriteLog("resultcode : %d", code);
    QMRSystemUtil::WriteLog("resultmsg  : %s", text.c_str());
    Rule();
    if ((code == RESULT_SUCCESS || code == RESULT_NICKNAME_PARTLY || code == RESULT_NONE_INVITED) &&
        __nChatRoomNo > 0)
        OnNicknameChanged(__nChatRoomNo);
}

// The changed members drive the updates; the full group list is just logged. One acknowledgement
// follows the loop, even if some changes could not be stored.
void ChatManager::OnAnnounceChange(void* stream) {
    pb::AnnounceChange message;
    Parse(message, stream);
    String sessionId = Wide(message.sessionid());
    long long sentTime = message.senttime();
    Rule();
    QMRSystemUtil::WriteLog("Receive : AnnounceChange(changed members=%d, group members=%d)",
                            message.changememberlist_size(), message.groupmemberlist_size());
    QMRSystemUtil::WriteLog("msgId     : %lld", static_cast<long long>(message.msgid()));
    QMRSystemUtil::WriteLog("sessionID : %s", message.sessionid().c_str());
    QMRSystemUtil::WriteLog("sentTime  : %lld", sentTime);
    Rule();
    for (int i = 0; i < message.groupmemberlist_size(); ++i)
        QMRSystemUtil::WriteLog("    groupmember(%d) : %s", i, message.groupmemberlist(i).c_str());
    Rule();
    for (int i = 0; i < message.changememberlist_size(); ++i) {
        const pb::ChangeMemberList& change = message.changememberlist(i);
        String member = Wide(change.member());
        String name = Wide(change.name());
        // Status 0 means joined, and any other value is treated as having left.
        bool joined = change.status() == 0;
        QMRSystemUtil::WriteLog("    changemember(%d).status : %d", i, static_cast<int>(change.status()));
        QMRSystemUtil::WriteLog("    changemember(%d).member : %S", i, member.GetPointer());
        QMRSystemUtil::WriteLog("    changemember(%d).name   : %S", i, name.GetPointer());
        Rule();
        int r = DB_UserChanged(sessionId, member, name, joined);
        // The change names a session and no room, so the positive result of DB_UserChanged is used
        // as the room number. Otherwise the screen is not told.
        if (r > 0) OnUserChanged(r, Decimal(__pDbManager->GetBuddyNO(member)), joined ? 1 : 0, name, sentTime);
    }
    // False keeps the connection open after the acknowledgement.
    SendAnnounceChangeReply(message.msgid(), false);
}
