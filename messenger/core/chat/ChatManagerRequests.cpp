// The chat client's writers: one per request or acknowledgement it sends.
// Each fills its message, writes it as one frame and records what the
// protocol state needs, or reports the failure to the screen.
#include <string>
#include <vector>

#include "ChatManager.h"
#include "ChatText.h"
#include "DbManager.h"
#include "InitConst.h"
#include "QMRGPB.pb.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/LongLong.h"

using Qel::Base::String;
using chattext::Narrow;
using chattext::Rule;
namespace pb = com::nrw::qmr::common;

namespace {

// 0 is one-to-one and 1 is a group; any other value goes out as broadcast.
pb::ChatType WireChatType(int chatType) {
    return chatType == 0 ? pb::CHAT_ONE_TO_ONE : chatType == 1 ? pb::CHAT_GROUP : pb::CHAT_BROADCAST;
}

pb::MsgType WireMsgType(int msgType) {
    return msgType != 0 ? pb::MSG_MEDIA : pb::MSG_TEXT;
}

// The repeated fields have different names in each message (add_receiver, add_users and so on), so
// the caller passes the adding step as a function.
template <typename Add>
void AddItems(const String& list, Add add) {
    for (const String& item : chattext::Split(list)) add(Narrow(item));
}

}  // namespace

// Sends the first text of a room, which has no session id yet; the reply brings one. The wait
// starts when the frame is sent, not when it is built, so a failed write leaves no wait behind.
// The callbacks capture msgId by value, since they must not depend on this call's parameters still
// existing.
void ChatManager::SendInitChatRequest(long long msgId, int msgType, int chatType, const String& receivers,
                                      const String& chatMsg) {
    QMRSystemUtil::WriteLog("SendInitChatRequest(%lld, %d, %d, %ls, %ls)", msgId, msgType, chatType,
                            receivers.GetPointer(), chatMsg.GetPointer());
    pb::InitChatRequest request;
    request.set_msgid(msgId);
    request.set_msgtype(WireMsgType(msgType));
    request.set_chattype(WireChatType(chatType));
    request.set_uid(Narrow(__uid));
    request.set_imei(Narrow(__imei));
    request.set_sender(Narrow(__msisdn));
    AddItems(receivers, [&](const std::string& item) { request.add_receiver(item); });
    // An empty text leaves the field unset instead of sending an empty string.
    if (!chatMsg.IsEmpty()) request.set_chatmsg(Narrow(chatMsg));
    auto failed = [this, msgId] { FailText(__pDbManager->GetChatNoFromMsgID(msgId), __pDbManager->GetMsgNO(msgId)); };
    auto sent = [this, msgId] {
        // OnInitChatReply and EndWaitByReceipt compare against this state and __nMsgNo, so they
        // have to be set together with the timer.
        wait_nProtocol = INIT_CHAT_REPLY;
        __nChatRoomNo = __pDbManager->GetChatNoFromMsgID(msgId);
        __nMsgNo = __pDbManager->GetMsgNO(msgId);
        TimerSet(REPLY_SECONDS);
    };
    // A missing key is handled apart from the failed callback: it goes to OnUrgentExit and is not
    // reported as a failed text.
    if (WriteFrame(INIT_CHAT_REQUEST, request, "InitChatRequest", sent, failed) == WRITE_NO_KEY) OnUrgentExit();
}

void ChatManager::SendAllowChatRequest(long long msgId, int chatType, const String& sessionId,
                                       const String& participants) {
    QMRSystemUtil::WriteLog("SendAllowChatRequest(%lld, %d, %ls, %ls)", msgId, chatType, sessionId.GetPointer(),
                            participants.GetPointer());
    pb::AllowChatRequest request;
    request.set_msgid(msgId);
    request.set_chattype(WireChatType(chatType));
    request.set_sessionid(Narrow(sessionId));
    std::vector<String> items = chattext::Split(participants);
    // Only the first participant is sent as the sender. The check is needed because front() on an
    // empty vector is undefined.
    request.set_sender(items.empty() ? std::string() : Narrow(items.front()));
    request.set_receiver(Narrow(__msisdn));
    request.set_uid(Narrow(__uid));
    request.set_imei(Narrow(__imei));
    // The server answers the admission with the room's deliveries (an empty
    // last one at least): awaited within the reply time.
    auto sent = [this] {
        // wait_nProtocol is left as it is; this flag marks the wait. If the timer runs out first,
        // GiveUpPending sees the flag and ends the request through EndUnansweredRoomRequest.
        __bRoomAnswerAwaited = true;
        TimerSet(REPLY_SECONDS);
    };
    if (WriteFrame(ALLOW_CHAT_REQUEST, request, "AllowChatRequest", sent, nullptr) == WRITE_NO_KEY) OnUrgentExit();
}

// Sends a text in a room that has a session. Several can be under way at once, so each is
// registered by its id with AwaitReply, and neither wait_nProtocol nor the shared timer is used.
// OnChatReply, a receipt or the reply timer ends the wait.
void ChatManager::SendChatRequest(long long msgId, int msgType, int chatType, const String& sessionId,
                                  const String& receivers, const String& chatMsg, const String& whisperReceiver) {
    QMRSystemUtil::WriteLog("SendChatRequest(%lld, %d, %d, %ls, %ls, %ls, %ls)", msgId, msgType, chatType,
                            sessionId.GetPointer(), receivers.GetPointer(), chatMsg.GetPointer(),
                            whisperReceiver.GetPointer());
    pb::ChatRequest request;
    request.set_msgid(msgId);
    request.set_msgtype(WireMsgType(msgType));
    request.set_chattype(WireChatType(chatType));
    request.set_sessionid(Narrow(sessionId));
    request.set_sender(Narrow(__msisdn));
    AddItems(receivers, [&](const std::string& item) { request.add_receiver(item); });
    request.set_uid(Narrow(__uid));
    request.set_imei(Narrow(__imei));
    if (!chatMsg.IsEmpty()) request.set_chatmsg(Narrow(chatMsg));
    if (!whisperReceiver.IsEmpty()) request.set_whisperreceiver(Narrow(whisperReceiver));
    // Looked up once before the write, so the registration and both callbacks refer to the same
    // room and message.
    const int chatNo = __pDbManager->GetChatNoFromMsgID(msgId), msgNo = __pDbManager->GetMsgNO(msgId);
    // Awaited from the moment it is written, also while its tail waits to go.
    AwaitReply(msgId, chatNo, msgNo);
    auto sent = [this, chatNo] { __nChatRoomNo = chatNo; };
    auto failed = [this, msgId, chatNo, msgNo] {
        // ForgetAwaited returns false if the wait has already ended, for example by a receipt. The
        // text is then not reported as failed on top of that.
        if (ForgetAwaited(msgId)) FailText(chatNo, msgNo);
    };
    if (WriteFrame(CHAT_REQUEST, request, "ChatRequest", sent, failed) == WRITE_NO_KEY) {
        // The registration has to be undone here, or the reply timer would later fail a text whose
        // request was not written.
        ForgetAwaited(msgId);
        OnUrgentExit();
    }
}

// Acknowledges delivered messages. The four inputs run in parallel, and each must hold at least
// count entries. In the background they are stored, and the overload without parameters sends them
// later.
void ChatManager::SendDeliveryChatReply(int count, const long long* msgIds, const int* msgTypes,
                                        const std::vector<std::string>& senders,
                                        const std::vector<std::string>& receivers) {
    if (InitConst::IS_BACKGROUND) {
        // Held back until the application returns to the foreground.
        if (__pPendingAcks == nullptr) {
            __pPendingAcks = new Qel::Base::Collection::ArrayList();
            __pPendingAcks->Construct(10);
        }
        // Each acknowledgement takes four entries in the order id, type, sender, receiver, so two
        // of them fill eight. The other overload reads them by position, so the order must match
        // there. The values are copied to new objects because the caller's arrays do not outlive
        // the call; the list owns those objects until RemoveAll(true).
        for (int i = 0; i < count; ++i) {
            __pPendingAcks->Add(new Qel::Base::LongLong(msgIds[i]));
            __pPendingAcks->Add(new Qel::Base::Integer(msgTypes[i]));
            __pPendingAcks->Add(new String(chattext::Wide(senders[i])));
            __pPendingAcks->Add(new String(chattext::Wide(receivers[i])));
        }
        return;
    }
    QMRSystemUtil::WriteLog("SendDeliveryChatReply(%d)", count);
    pb::DeliveryChatReply reply;
    reply.set_uid(Narrow(__uid));
    for (int i = 0; i < count; ++i) {
        pb::DeliveryChatReplyItem* item = reply.add_deliverychatreplyitems();
        item->set_sender(senders[i]);
        item->set_receiver(receivers[i]);
        item->set_msgid(msgIds[i]);
        // A number outside the enum is not cast into it; the item then goes out without a type.
        if (pb::MsgType_IsValid(msgTypes[i])) item->set_msgtype(static_cast<pb::MsgType>(msgTypes[i]));
        QMRSystemUtil::WriteLog("    msgID    : %lld", msgIds[i]);
        QMRSystemUtil::WriteLog("    msgType  : %d", msgTypes[i]);
    }
    reply.mutable_result()->set_resultcode(RESULT_SUCCESS);
    reply.mutable_result()->set_resultmsg("SUCCESS");
    if (WriteFrame(DELIVERY_CHAT_REPLY, reply, "DeliveryChatReply", nullptr, nullptr) == WRITE_NO_KEY)
        OnUrgentExit();
}

// Sends what was held back in the background. It does nothing while still in the background,
// without a list, or if the entries do not form whole groups of four.
void ChatManager::SendDeliveryChatReply() {
    if (InitConst::IS_BACKGROUND || __pPendingAcks == nullptr || __pPendingAcks->GetCount() % 4 != 0) return;
    int n = __pPendingAcks->GetCount() / 4;
    std::vector<long long> ids(n);
    std::vector<int> types(n);
    std::vector<std::string> senders(n), receivers(n);
    for (int k = 0; k < n; ++k) {
        // Example: with eight entries n is 2, and k = 1 reads positions 4 to 7.
        ids[k] = static_cast<Qel::Base::LongLong*>(__pPendingAcks->GetAt(4 * k))->ToLongLong();
        types[k] = static_cast<Qel::Base::Integer*>(__pPendingAcks->GetAt(4 * k + 1))->ToInt();
        senders[k] = Narrow(*static_cast<String*>(__pPendingAcks->GetAt(4 * k + 2)));
        receivers[k] = Narrow(*static_cast<String*>(__pPendingAcks->GetAt(4 * k + 3)));
    }
    // RemoveAll(true) deletes the stored objects, so it must come after the copies above. The list
    // is dropped before sending: should the call below have to hold them back again, it starts a
    // new list.
    __pPendingAcks->RemoveAll(true);
    delete __pPendingAcks;
    __pPendingAcks = nullptr;
    SendDeliveryChatReply(n, ids.data(), types.data(), senders, receivers);
}

void ChatManager::SendEndChatRequest(int chatNo, int chatType, const String& sessionId, const String& receivers) {
    QMRSystemUtil::WriteLog("SendEndChatRequest(%d, %d, %ls, %ls)", chatNo, chatType, sessionId.GetPointer(),
                            receivers.GetPointer());
    pb::EndChatRequest request;
    // The room number travels as the message id, and OnEndChatReply reads it back to know which
    // room was left.
    request.set_msgid(chatNo);
    request.set_chattype(WireChatType(chatType));
    request.set_sessionid(Narrow(sessionId));
    request.set_uid(Narrow(__uid));
    request.set_sender(Narrow(__msisdn));
    AddItems(receivers, [&](const std::string& item) { request.add_receivers(item); });
    auto sent = [this, chatNo] {
        wait_nProtocol = END_CHAT_REPLY;
        __nChatRoomNo = chatNo;
        TimerSet(REPLY_SECONDS);
    };
    // A request that could not be written reports -1, the same status as a leave the server
    // refused; the room is not deleted from the store.
    auto failed = [this, chatNo] { OnChatRoomClosed(chatNo, -1); };
    if (WriteFrame(END_CHAT_REQUEST, request, "EndChatRequest", sent, failed) == WRITE_NO_KEY) OnUrgentExit();
}

// Returns the receipts' ids and receivers in one frame, pairing them by index. No reply is
// expected, so no state or timer is set.
void ChatManager::SendAnswerBackReply(int count, const long long* msgIds, const std::vector<std::string>& receivers) {
    QMRSystemUtil::WriteLog("SendAnswerBackReply(%d)", count);
    pb::AnswerBackReply reply;
    reply.set_uid(Narrow(__uid));
    for (int i = 0; i < count; ++i) {
        pb::AnswerbackItem* item = reply.add_answerbackitems();
        item->set_receiver(receivers[i]);
        item->set_msgid(msgIds[i]);
    }
    reply.mutable_result()->set_resultcode(RESULT_SUCCESS);
    reply.mutable_result()->set_resultmsg("SUCCESS");
    if (WriteFrame(ANSWER_BACK_REPLY, reply, "AnswerBackReply", nullptr, nullptr) == WRITE_NO_KEY) OnUrgentExit();
}

// Invites receivers into an existing room. The buddy numbers are not passed in: OnInviteChatReply
// takes them from __buddyNoList, so that list must stay unchanged until the reply comes.
void ChatManager::SendInviteChatRequest(int chatNo, int msgType, const String& sessionId, const String& receivers,
                                        const String& invitingMembers) {
    QMRSystemUtil::WriteLog("SendInviteChatRequest(%d, %d, %ls, %ls, %ls)", chatNo, msgType, sessionId.GetPointer(),
                            receivers.GetPointer(), invitingMembers.GetPointer());
    pb::InviteChatRequest request;
    request.set_msgid(chatNo);
    request.set_msgtype(WireMsgType(msgType));
    request.set_sessionid(Narrow(sessionId));
    request.set_sender(Narrow(__msisdn));
    AddItems(receivers, [&](const std::string& item) { request.add_receiver(item); });
    AddItems(invitingMembers, [&](const std::string& item) { request.add_invitingmembers(item); });
    auto sent = [this, chatNo] {
        wait_nProtocol = INVITE_CHAT_REPLY;
        // OnInviteChatReply uses this member as the room; it does not take the room from the
        // reply.
        __nChatRoomNo = chatNo;
        TimerSet(REPLY_SECONDS);
    };
    // The empty list tells the screen that nobody was added, as ReportPending does when the reply
    // does not come.
    auto failed = [this, chatNo] { OnInviteChatReply(chatNo, String()); };
    if (WriteFrame(INVITE_CHAT_REQUEST, request, "InviteChatRequest", sent, failed) == WRITE_NO_KEY)
        OnUrgentExit();
}

void ChatManager::SendDisconnectReply(long long msgId, bool holdOn) {
    pb::DisconnectReply reply;
    reply.set_msgid(msgId);
    // The action type and the text below both follow holdOn and have to agree.
    reply.set_disconnectactiontype(holdOn ? pb::DISCONNECT_ACTION_1 : pb::DISCONNECT_ACTION_0);
    reply.mutable_result()->set_resultcode(RESULT_SUCCESS);
    reply.mutable_result()->set_resultmsg(holdOn ? "HOLD_ON" : "CLOSE");
    if (WriteFrame(DISCONNECT_REPLY, reply, "DisconnectReply", nullptr, nullptr) == WRITE_NO_KEY) OnUrgentExit();
}

void ChatManager::SendAnnounceChangeReply(long long msgId, bool disconnectAfter) {
    QMRSystemUtil::WriteLog("SendAnnounceChangeReply(%lld)", msgId);
    pb::AnnounceChangeReply reply;
    reply.set_msgid(msgId);
    reply.mutable_result()->set_resultcode(RESULT_SUCCESS);
    reply.mutable_result()->set_resultmsg("SUCCESS");
    // Left empty, these act like the nullptr callbacks of the other acknowledgements. With
    // disconnectAfter, the drop is put off through the state until the frame has gone, so the
    // acknowledgement is not cut off; if the write fails there is nothing to wait for, and the
    // link is closed at once.
    std::function<void()> sent, failed;
    if (disconnectAfter) {
        sent = [this] { wait_nProtocol = STATE_DROP_AFTER_SEND; };
        failed = [this] { Disconnect(false); };
    }
    if (WriteFrame(ANNOUNCE_CHANGE_REPLY, reply, "AnnounceChangeReply", sent, failed) == WRITE_NO_KEY)
        OnUrgentExit();
}

void ChatManager::SendNicknameRequest(const String& users) {
    QMRSystemUtil::WriteLog("SendNicknameRequest(%S)", users.GetPointer());
    pb::NicknameRequest request;
    // The id is the current tick and names neither a room nor a message, so OnNicknameReply
    // refreshes whichever room is current when the reply arrives.
    request.set_msgid(QMRSystemUtil::GetCurrentTick());
    AddItems(users, [&](const std::string& item) { request.add_user(item); });
    if (WriteFrame(NICKNAME_REQUEST, request, "NickNameRequest", nullptr, nullptr) == WRITE_NO_KEY)
        QMRSystemUtil::WriteLog("Fail to Aes128_CBC_PKCS7()");
}

// Asks the server to check a room's members. OnInvalidUserReply uses the returned id as the room
// number, so msgId must carry that number and fit in an int.
void ChatManager::SendInvalidUserRequest(long long msgId, const String& users) {
    QMRSystemUtil::WriteLog("SendInvalidUserRequest(%lld, %S)", msgId, users.GetPointer());
    pb::InvalidUserRequest request;
    request.set_msgid(msgId);
    AddItems(users, [&](const std::string& item) { request.add_users(item); });
    auto sent = [this] {
        // The same flag as for an admission, so either OnInvalidUserReply or
        // EndUnansweredRoomRequest can end the wait.
        __bRoomAnswerAwaited = true;
        TimerSet(REPLY_SECONDS);
    };
    // Here a missing key is just logged and does not lead to OnUrgentExit, unlike in the writers
    // for texts, leaves and invitations.
    if (WriteFrame(INVALID_USER_REQUEST, request, "InvalideUserRequest", sent, nullptr) == WRITE_NO_KEY)
        QMRSystemUtil::WriteLog("Fail to Aes128_CBC_PKCS7()");
}
