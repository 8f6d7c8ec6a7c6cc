// The chat client's handler of delivered messages: a batch is ordered by
// sent time, stored with date separators, media rows, read receipts and
// membership notices, acknowledged, notified in the background and, after
// the last batch, followed by the operation that waited for it.
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <string>
#include <vector>

#include "ChatManager.h"
#include "ChatText.h"
#include "DbManager.h"
#include "InitConst.h"
#include "QMRGPB.pb.h"
#include "QMRSystemUtil.h"
#include "Qel/App/NotificationManager.h"

using Qel::Base::String;
using chattext::Decimal;
using chattext::Rule;
using chattext::Wide;
namespace pb = com::nrw::qmr::common;

namespace {

// A msgtype outside these four falls to the default branch of the switch in OnDeliveryChat:
// nothing is stored for it, yet its id is still acknowledged with the rest of the batch.
constexpr int kTextMessage = 0, kMediaMessage = 1, kMembershipNotice = 2, kReadReceipt = 3;

// The batch in sent-time order; equal times keep their order of arrival.
std::vector<const pb::InboxMessage*> InTimeOrder(const pb::DeliveryChat& batch) {
    int n = batch.inboxmessage_size();
    // The entries point into the batch and own nothing, so the batch must outlive the returned
    // vector.
    std::vector<const pb::InboxMessage*> ordered(n);
    for (int i = 0; i < n; ++i) {
        long long time = batch.inboxmessage(i).senttime();
        // A message's slot is the number of messages that go before it. Sent times 30, 10, 30 give
        // the slots 1, 0, 2. The index test for equal times keeps the slots distinct; without it
        // both 30s would land in slot 1 and slot 2 would stay a null pointer.
        int position = 0;
        for (int j = 0; j < n; ++j) {
            long long other = batch.inboxmessage(j).senttime();
            if (other < time || (other == time && j < i)) ++position;
        }
        ordered[position] = &batch.inboxmessage(i);
    }
    return ordered;
}

// Two receivers "a" and "b" give "a,b"; a message without receivers gives an empty string.
std::string JoinReceivers(const pb::InboxMessage& message) {
    std::string joined;
    for (int i = 0; i < message.receivers_size(); ++i) {
        if (i) joined += ",";
        joined += message.receivers(i);
    }
    return joined;
}

}  // namespace

// The stream must be an ArrayInputStream, since the cast is unchecked. A batch without messages
// skips the storing but still ends the wait for the admission, enables input and starts the
// operation that was held back.
void ChatManager::OnDeliveryChat(void* stream) {
    pb::DeliveryChat batch;
    batch.ParseFromZeroCopyStream(static_cast<google::protobuf::io::ArrayInputStream*>(stream));
    int n = batch.inboxmessage_size();
    String sessionId = batch.has_sessionid() ? Wide(batch.sessionid()) : String();
    int chatType = batch.has_chattype() ? static_cast<int>(batch.chattype()) : 0;
    bool hasMore = batch.has_hasmoreresult() && batch.hasmoreresult();
    Rule();
    QMRSystemUtil::WriteLog("Receive : DeliveryChat(%d)", n);
    if (batch.has_sessionid()) QMRSystemUtil::WriteLog("sessionid       : %s", batch.sessionid().c_str());
    if (batch.has_chattype()) QMRSystemUtil::WriteLog("chatType        : %d", chatType);
    if (batch.has_whisperreceiver())
        QMRSystemUtil::WriteLog("whisperReceiver : %s", batch.whisperreceiver().c_str());
    if (batch.has_hasmoreresult()) QMRSystemUtil::WriteLog("hasMoreResult   : %d", hasMore ? 1 : 0);
    Rule();
    // Whatever the delivery holds, it counts as the answer to the admission. The timer is shared
    // with the pending operation, so it stops only in the idle state; otherwise that operation
    // would lose its time-out.
    if (__bRoomAnswerAwaited) {
        __bRoomAnswerAwaited = false;   // the admission is answered
        if (wait_nProtocol == STATE_IDLE) TimerReset();
    }
    // The entered room stands in until the session lookup names the batch's own room, which can be
    // a different one. An empty batch keeps the entered room.
    int room = __nChatRoomNo;
    bool needsMemberUpdate = false;
    if (n > 0) {
        std::vector<const pb::InboxMessage*> ordered = InTimeOrder(batch);
        const pb::InboxMessage& first = *ordered.front();
        // The earliest message supplies the person for the room lookup: its sender, else its first
        // receiver, else an empty string.
        std::string lookup = !first.sender().empty() ? first.sender()
                             : first.receivers_size() > 0 ? first.receivers(0)
                                                          : std::string();
        room = __pDbManager->GetChatRoomInfoFromSession(sessionId, Wide(lookup), chatType, needsMemberUpdate);
        // These four arrays run in parallel, indexed by the sent-time order and not by arrival.
        // They are filled before the switch for each message, so the acknowledgement covers the
        // kinds that store nothing too.
        std::vector<long long> ids(n);
        std::vector<int> types(n);
        std::vector<std::string> senders(n), receivers(n);
        // Holds the positive results of DB_ReceiveChatMessage; a message whose result is zero or
        // less is not announced to the screen.
        std::vector<int> stored;
        String lastSender, lastText;
        // The batch is stored as one: one commit (and one sync of the file)
        // however many messages it holds, and acknowledged once stored.
        __pDbManager->BeginTransaction(TRANSACTION_OWNER_DELIVERY);
        for (int k = 0; k < n; ++k) {
            const pb::InboxMessage& message = *ordered[k];
            senders[k] = message.sender();
            receivers[k] = JoinReceivers(message);
            ids[k] = message.msgid();
            types[k] = static_cast<int>(message.msgtype());
            QMRSystemUtil::WriteLog("    in_msg[%d].msgType   : %d", k, types[k]);
            QMRSystemUtil::WriteLog("    in_msg[%d].msgId     : %lld", k, ids[k]);
            QMRSystemUtil::WriteLog("    in_msg[%d].sentTime  : %lld", k, static_cast<long long>(message.senttime()));
            QMRSystemUtil::WriteLog("    in_msg[%d].chatMsg   : '%s'", k, message.chatmsg().c_str());
            Rule();
            String sender = Wide(senders[k]);
            String text = Wide(message.chatmsg());
            long long sentTime = message.senttime();
            switch (types[k]) {
                case kTextMessage: {
                    // The separator of the day has to be checked before the message is stored, so
                    // that its row comes first. This relies on the batch being in time order.
                    DB_CheckDateIndicator(room, sentTime);
                    lastSender = sender;
                    int r = DB_ReceiveChatMessage(chatType, sessionId, sender, ids[k], text, 0, sentTime, String());
                    if (r > 0) stored.push_back(r);
                    break;
                }
                case kMediaMessage: {
                    DB_CheckDateIndicator(room, sentTime);
                    lastSender = sender;
                    String mediaType, fileType, fileUrl, fileName, senderUid, misc;
                    int kind = QMRSystemUtil::DecodeMediaText(text, mediaType, fileType, fileUrl, fileName, senderUid,
                                                              misc);
                    bool location = mediaType == String("geo");
                    // For a location, misc serves as both content and path; other media store
                    // their URL and file name.
                    int r = DB_ReceiveChatMessage(chatType, sessionId, sender, ids[k], location ? misc : fileUrl, kind,
                                                  sentTime, location ? misc : fileName);
                    if (r > 0) stored.push_back(r);
                    text = mediaType;   // the kind word stands for the message in the notification
                    break;
                }
                case kReadReceipt: {
                    // The receipt carries the id of the message it confirms. The event needs two
                    // numbers: the message number looked up here and the room number that
                    // DB_ReceiversAnswer returns.
                    int msgNo = __pDbManager->GetMsgNO(ids[k]);
                    int remaining = 0;
                    int r = DB_ReceiversAnswer(ids[k], sender, remaining);
                    if (r <= 0)
                        QMRSystemUtil::WriteLog("[ERROR] DB_ReceiversAnswer(msgId=%lld, Receiver=%ls, nCount=%d)",
                                                ids[k], sender.GetPointer(), remaining);
                    else
                        OnReceiversAnswer(r, msgNo, remaining);
                    break;
                }
                case kMembershipNotice:
                    // Whitespace parts the notices and commas part their fields: "ENTER,u7,Ann
                    // LEAVE,u9" is two notices, the second with an empty name because absent
                    // fields become empty strings.
                    for (const String& notice : chattext::Split(text, " \t\n\r\f")) {
                        std::vector<String> parts = chattext::Split(notice, ",");
                        String word = parts.size() > 0 ? parts[0] : String();
                        String buddyId = parts.size() > 1 ? parts[1] : String();
                        String name = parts.size() > 2 ? parts[2] : String();
                        // Only the two known words change the room.
                        bool joined = word == String("ENTER");
                        if (!joined && word != String("LEAVE")) continue;
                        int r = DB_UserChanged(sessionId, buddyId, name, joined);
                        if (r > 0)
                            OnUserChanged(r, Decimal(__pDbManager->GetBuddyNO(buddyId)), joined ? 1 : 0, name,
                                          sentTime);
                    }
                    break;
                default:
                    break;
            }
            lastText = text;
        }
        if (__pDbManager->CommitTransaction(TRANSACTION_OWNER_DELIVERY) == E_SUCCESS) {
            SendDeliveryChatReply(n, ids.data(), types.data(), senders, receivers);
        } else {
            // Nothing of it was kept: unacknowledged, the server delivers it again.
            QMRSystemUtil::WriteLog("[ERROR] DeliveryChat(%d) not stored: not acknowledged", n);
            // Emptying the list also suppresses the message events and the notification below,
            // while input is still enabled and the follow-up still runs.
            stored.clear();
        }
        // These events wait for the commit, so a screen that reads the store on receiving one
        // finds the rows.
        for (int number : stored) OnReceiveChatMessage(room, number);
        // One notification stands for the whole batch, as in "Ann : hi", or just "hi" when no name
        // is found.
        if (!stored.empty() && InitConst::IS_BACKGROUND) {
            String names = __pDbManager->GetBuddyNameList(Decimal(__pDbManager->GetBuddyNO(lastSender)));
            String alert = names;
            if (!alert.IsEmpty()) alert += String(" : ");
            alert += lastText;
            Qel::App::NotificationManager notifier;
            if (notifier.Construct() == E_SUCCESS)
                notifier.Notify(alert, notifier.GetBadgeNumber() + 1, String("Parlo:PUSH"));
        }
        if (!hasMore) {
            __nUnreadCount = 0;
            OnReceiveAllMessages(room, needsMemberUpdate);
        }
    }
    OnUserInputEnable(room, true);
    // Input opens after each batch, but what follows waits for the last one.
    if (hasMore) return;
    if (__nNextProtocol == END_CHAT_REQUEST) {
        // Cleared before the call, so that a later delivery does not start the same operation
        // again. The call uses the entered room, because the held operation belongs to it and not
        // to the batch's room.
        __nNextProtocol = -1;
        ExitChatRoom(__nChatRoomNo, __nChatType);
    } else if (__nNextProtocol == INVITE_CHAT_REQUEST) {
        __nNextProtocol = -1;
        InviteChatBuddy(__nChatRoomNo, __buddyNoList);
    } else if (__serverIp.IsEmpty()) {
        if (n > 0)
            wait_nProtocol = STATE_DROP_AFTER_SEND;   // once the acknowledgement is out
        else
            Disconnect(false);
    } else {
        // The connection stays open, and the names of members stored without one are requested; an
        // empty list sends nothing.
        String ids = __pDbManager->GetNoNameBuddyIDListOfRoom(__nChatRoomNo);
        if (!ids.IsEmpty()) SendNicknameRequest(ids);
    }
}
