// The chat client's events to its screen (each a user event with a list of
// boxed values that the screen takes over) and its bridge to the database
// façade, which folds the store's results into chat and message numbers.
#include <string>

#include "ChatManager.h"
#include "ChatText.h"
#include "DbManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Control.h"

using Qel::Base::Integer;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using chattext::Rule;

namespace {

ArrayList* NewArgs() {
    // The list owns its boxed values, so whoever ends up with the list also frees them. The 10 is
    // only a starting capacity.
    auto* list = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    list->Construct(10);
    return list;
}

}  // namespace

// Takes over args in either outcome, so a caller must not touch the list afterwards. The callers
// check __pEventControl first; it is used here without a test.
void ChatManager::PostEvent(int eventId, ArrayList* args, const char* logLine) {
    Rule();
    QMRSystemUtil::WriteLog("%s", logLine);
    Rule();
    // A refused event has no receiver to free the list, so the values and then the list are
    // deleted here.
    if (__pEventControl->SendUserEvent(eventId, args) != E_SUCCESS) {
        args->RemoveAll(true);
        delete args;
    }
}

void ChatManager::OnReceiveChatMessage(int chatNo, int msgNo) {
    // The test comes before NewArgs, so without a screen the event is dropped and no list is left
    // without an owner. The other event methods keep the same order.
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    // The values carry no names: the screen can tell them apart only by position, here room first
    // and message second. Changing the order of the Add calls in an event method means changing
    // its reader too.
    args->Add(new Integer(chatNo));
    args->Add(new Integer(msgNo));
    // The log line is a temporary string that lives until this call returns, so PostEvent may use
    // the pointer but must not keep it.
    PostEvent(EVENT_RECEIVE_MESSAGE, args,
              ("OnReceiveChatMessage(" + std::to_string(chatNo) + ", " + std::to_string(msgNo) + ")").c_str());
}

void ChatManager::OnReceiveAllMessages(int chatNo, bool needsMemberUpdate) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    // The flag travels as an Integer, 1 or 0, since the list holds objects and not plain values.
    args->Add(new Integer(needsMemberUpdate ? 1 : 0));
    PostEvent(EVENT_RECEIVE_ALL, args,
              ("OnReceiveAllMessages(" + std::to_string(chatNo) + ", " + std::to_string(needsMemberUpdate) + ")")
                  .c_str());
}

void ChatManager::OnReceiversAnswer(int chatNo, int msgNo, int remaining) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    args->Add(new Integer(msgNo));
    args->Add(new Integer(remaining));
    PostEvent(EVENT_RECEIVERS_ANSWER, args,
              ("OnReceiversAnswer(" + std::to_string(chatNo) + ", " + std::to_string(msgNo) + ", " +
               std::to_string(remaining) + ")")
                  .c_str());
}

void ChatManager::OnSendingStatus(int chatNo, int msgNo, int status) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    args->Add(new Integer(msgNo));
    // The status is passed on unchanged; MESSAGE_FAILED (4), for instance, arrives as 4.
    args->Add(new Integer(status));
    PostEvent(EVENT_SENDING_STATUS, args,
              ("OnSendingStatus(" + std::to_string(chatNo) + ", " + std::to_string(msgNo) + ", " +
               std::to_string(status) + ")")
                  .c_str());
}

void ChatManager::OnUserChanged(int chatNo, const String& buddyNo, int change, const String& names,
                                long long time) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    // The strings are copied into the list because the caller's references may be gone by the time
    // the screen handles the event.
    args->Add(new String(buddyNo));
    args->Add(new Integer(change));
    args->Add(new String(names));
    // The screen gets local time as a DateTime, while the log line below keeps the raw server
    // value.
    args->Add(new Qel::Base::DateTime(QMRSystemUtil::ConvertServerTimeToLocal(time)));
    PostEvent(EVENT_USER_CHANGED, args,
              ("OnUserChanged(" + std::to_string(chatNo) + ", " + buddyNo.ToUtf8() + ", " + std::to_string(change) +
               ", " + names.ToUtf8() + ", " + std::to_string(time) + ")")
                  .c_str());
}

void ChatManager::OnInviteChatReply(int chatNo, const String& buddyNos) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    args->Add(new String(buddyNos));
    PostEvent(EVENT_INVITE_REPLY, args,
              ("OnInviteChatReply(" + std::to_string(chatNo) + ", " + buddyNos.ToUtf8() + ")").c_str());
}

void ChatManager::OnChatRoomClosed(int chatNo, int status) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    // The three outcomes described at ROOM_CLOSE_UNKNOWN pass through unchanged, so a reader must
    // tell -1 from -3 and not just test for a negative number.
    args->Add(new Integer(status));
    PostEvent(EVENT_ROOM_CLOSED, args,
              ("OnChatRoomClosed(" + std::to_string(chatNo) + ", " + std::to_string(status) + ")").c_str());
}

void ChatManager::OnUrgentExit() {
    if (__pEventControl == nullptr) return;
    // Sent directly because there is no list: PostEvent would call RemoveAll on the null pointer
    // if the event were refused.
    __pEventControl->SendUserEvent(EVENT_URGENT_EXIT, nullptr);
}

void ChatManager::OnBroadcastAnswer(int chatNo) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    PostEvent(EVENT_BROADCAST_ANSWER, args, ("OnBroadcastAnswer(" + std::to_string(chatNo) + ")").c_str());
}

void ChatManager::OnNicknameChanged(int chatNo) {
    if (__pEventControl == nullptr) return;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    PostEvent(EVENT_NICKNAME_CHANGED, args, ("OnNicknameChanged(" + std::to_string(chatNo) + ")").c_str());
}

void ChatManager::OnUserInputEnable(int chatNo, bool enable) {
    if (__pEventControl == nullptr) return;
    // Remembers the last state meant for the screen. Without a screen the method has already
    // returned, and the field keeps its earlier value.
    __bUserInputEnabled = enable;
    ArrayList* args = NewArgs();
    args->Add(new Integer(chatNo));
    // The choice travels in the event id and not in the list, which holds the room alone.
    PostEvent(enable ? EVENT_INPUT_ENABLED : EVENT_INPUT_DISABLED, args,
              ("OnUserInputEnable(" + std::to_string(chatNo) + ", " + std::to_string(enable) + ")").c_str());
}

// --- database bridge ---

int ChatManager::DB_GetChatRoomID(int buddyNo) {
    return __pDbManager->GetChatNO(buddyNo);
}

int ChatManager::DB_GetChatRoomID(const String& buddyNo) {
    int number = 0;
    // A text that Decode refuses gives -1 without asking the store.
    if (Integer::Decode(buddyNo, number) != E_SUCCESS) return -1;
    return DB_GetChatRoomID(number);
}

int ChatManager::DB_MakeChatRoom(const String& participants, int chatType) {
    // Type 0 needs a single buddy number and folds a result of zero or less into -1. Types 1 and 2
    // hand the participants' text on whole and return the store's own result; another type gives
    // -1 and creates nothing.
    switch (chatType) {
        case 0: {
            int number = 0;
            if (Integer::Decode(participants, number) != E_SUCCESS) return -1;
            int chatNo = __pDbManager->StartChat(number);
            return chatNo > 0 ? chatNo : -1;
        }
        case 1: return __pDbManager->StartGroupChat(participants);
        case 2: return __pDbManager->StartBroadcastChat(participants);
        default: return -1;
    }
}

int ChatManager::DB_GetChatRoomInfo(int chatNo, int& chatType, String& sessionId, String& receiverIds) {
    // Success is reported by echoing the room number, so callers must test the result before they
    // use the output parameters.
    return __pDbManager->GetChatSessionInfo(chatNo, chatType, sessionId, receiverIds) == E_SUCCESS ? chatNo : -1;
}

int ChatManager::DB_GetChatRoomInfo(int chatNo, int& chatType, String& sessionId, String& receiverIds,
                                    String& serverAddress, int& serverPort) {
    // The store takes address and port before the receivers, while this method has the receivers
    // first. Address and receivers are both String, so the compiler would accept them swapped.
    return __pDbManager->GetChatSessionInfo(chatNo, chatType, sessionId, serverAddress, serverPort, receiverIds) ==
                   E_SUCCESS
               ? chatNo
               : -1;
}

int ChatManager::DB_GetChatType(int chatNo) {
    int chatType = -1;
    String sessionId, receivers;
    // A failed read answers -1, never the one-to-one type.
    if (__pDbManager->GetChatSessionInfo(chatNo, chatType, sessionId, receivers) != E_SUCCESS) return -1;
    return chatType;
}

int ChatManager::DB_SendChatMessage(int chatNo, const String& text) {
    // Room numbers start at 1 for this bridge; zero or less is turned away before the store is
    // touched.
    if (chatNo <= 0) return -1;
    int msgNo = __pDbManager->SaveChatMessage(chatNo, text, String());
    return msgNo > 0 ? msgNo : -1;
}

int ChatManager::DB_InviteChatBuddy(int chatNo, const String& buddyNos) {
    if (chatNo <= 0) return -1;
    // The two failures differ: -1 is an unusable room number, -2 a store that did not accept the
    // change. Success returns the positive room number, so a test for greater than zero covers
    // both.
    return __pDbManager->AddParticipants(chatNo, buddyNos) == E_SUCCESS ? chatNo : -2;
}

int ChatManager::DB_ExitChatRoom(int chatNo) {
    if (chatNo <= 0) return -1;
    // Uses the same codes as DB_InviteChatBuddy: with room 7, success gives 7 and a failed EndChat
    // gives -2.
    return __pDbManager->EndChat(chatNo) == E_SUCCESS ? chatNo : -2;
}

int ChatManager::DB_ReceiveChatMessage(int chatType, const String& sessionId, const String& sender, long long msgId,
                                       const String& content, int kind, long long sentTime, const String& path) {
    // Kind 0 is a text, and its path argument is not used. Other kinds are stored as media with
    // content and path, and the kind goes along. OnDeliveryChat reads a positive result as the
    // number of the stored message.
    if (kind == 0)
        return __pDbManager->AddTextMessage(chatType, sessionId, sender, String(), msgId, content, sentTime, false,
                                            String());
    return __pDbManager->AddMediaMessage(chatType, sessionId, sender, String(), msgId, kind, content, path, sentTime,
                                         false, String(), false);
}

int ChatManager::DB_ReceiversAnswer(long long msgId, const String& receiver, int& remaining) {
    // The result is the room of the confirmed message, while remaining comes back through the
    // reference. OnDeliveryChat passes both to the screen and only logs when the result is -1.
    int chatNo = __pDbManager->ConfirmSentMessage(msgId, receiver, remaining);
    return chatNo > 0 ? chatNo : -1;
}

int ChatManager::DB_UpdateChatSession(long long msgId, const String& sessionId, const String& serverAddress,
                                      int serverPort, const String& memberIds) {
    // The caller names a message and not a room: the id goes in, and the number of the room whose
    // session was updated comes out, or -1.
    int chatNo = __pDbManager->UpdateChatSession(msgId, sessionId, serverAddress, serverPort, memberIds);
    return chatNo > 0 ? chatNo : -1;
}

int ChatManager::DB_UserChanged(const String& sessionId, const String& buddyId, const String& name, bool joined) {
    // The name matters only for a joining member; for a leaving one the session and buddy id are
    // enough. OnDeliveryChat takes a positive result as the room number.
    return joined ? __pDbManager->AddParticipant(sessionId, buddyId, name)
                  : __pDbManager->RemoveParticipant(sessionId, buddyId);
}

int ChatManager::DB_SendingStatus(long long msgId, int status, long long serverTime) {
    __pDbManager->UpdateMessageStatus(msgId, status);
    __pDbManager->UpdateMessageTime(msgId, serverTime);
    return 1;
}

void ChatManager::DB_CheckDateIndicator(int chatNo, long long serverTime) {
    // Converted before the day is taken, so that days change at the user's midnight and not at the
    // server's.
    Qel::Base::DateTime local = QMRSystemUtil::ConvertServerTimeToLocal(serverTime);
    Qel::Base::DateTime day;
    // Only year, month and day are copied, so messages at 09:00 and 17:30 of one day look for the
    // same separator, while 23:50 and 00:10 look for two.
    day.SetValue(local.GetYear(), local.GetMonth(), local.GetDay());
    // The lookup uses the bare day, but the bar is saved with the full local time of the message
    // that opened the day. Later messages of that day find it and add none.
    if (!__pDbManager->ExistDateSeperator(chatNo, day)) __pDbManager->SaveBarMessage(chatNo, 13, String(), local);
}
