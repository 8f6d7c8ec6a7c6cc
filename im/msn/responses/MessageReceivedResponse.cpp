/*
 * Stores incoming chat messages and matches confirmations to messages already sent. An incoming
 * message spans several records, a head with its fields and then the text, and reaches the
 * delegate only after it has been stored. A confirmation is one record per message, found again by
 * the id it was sent with. Both paths give up before reading anything if a store they need or the
 * delegate is missing.
 */
#include "responses/MessageReceivedResponse.h"

#include "runtime/IMSystemTime.h"
#include "runtime/IMValues.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "threads/CmdProcessor.h"
#include "store/DataAccess.h"

using Qel::Base::String;

result MessageReceivedResponse::Respond()
{
    switch (action_) {
    case 4014: return ProcessMessageReceivedResponse();
    case 4012: return ProcessMessageEchoResponse();
    default: return E_FAILURE;
    }
}

result MessageReceivedResponse::ProcessMessageReceivedResponse()
{
    MessageDAO* messages = client_->GetMsgDAO();
    ContactDAO* contacts = client_->GetConDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (messages == nullptr || contacts == nullptr || delegate == nullptr) return E_FAILURE;
    Message* message = nullptr;
    Contact* sender = nullptr;
    InitRecord();
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        // The first record creates the message and its sender; the null test doubles as the marker
        // for the head.
        if (message == nullptr) {
            message = messages->CreateMessage();
            sender = contacts->CreateContact();
            String from = Value(record, "fr=");
            from.ToLowerCase();
            sender->SetContactId(IMString(from));
            message->SetOtherUserId(IMString(from));
            message->SetMessageId(IntValue(record, "mi=", 0));
            message->SetProtocolId(IMString(Value(record, "ci=")));
            // The time stamp is this device's clock on arrival, also for messages flagged as
            // offline; no time is read from the record.
            IMDateTime now;
            IMSystemTime::GetCurrentTime(Qel::System::WALL_TIME, now);
            message->SetTimeStamp(now);
            message->SetOfflineMessage(BoolValue(record, "off=", false));
            continue;
        }
        // Line breaks become spaces one character at a time, so a carriage return and line feed
        // pair leaves two spaces. Trimming comes last, which also removes breaks at either end.
        record.Replace(static_cast<mchar>('\r'), static_cast<mchar>(' '));
        record.Replace(static_cast<mchar>('\n'), static_cast<mchar>(' '));
        record.Replace(static_cast<mchar>(0x2028), static_cast<mchar>(' '));
        record.Trim();
        message->SetMessage(IMString(record));
    }
    // An answer without records created nothing, so there is nothing to free.
    if (message == nullptr) return E_FAILURE;
    if (!messages->SaveOrUpdate(message)) {
        // Not stored: not shown, and not acknowledged, so that it comes again.
        SetStored(false);
        delete message;
        delete sender;
        return E_FAILURE;
    }
    // From here neither object is deleted in this class; on the failed save above both were.
    delegate->OnMessageReceivedToChat(message, sender);
    return E_SUCCESS;
}

result MessageReceivedResponse::ProcessMessageEchoResponse()
{
    MessageDAO* messages = client_->GetMsgDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (messages == nullptr || delegate == nullptr) return E_FAILURE;
    InitRecord();
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        int id = IntValue(record, "mi=", 0);
        // Told before the lookup, so the wait for this post ends even when the message is no
        // longer in the store.
        if (client_->GetCmdProcessor() != nullptr) client_->GetCmdProcessor()->EchoArrived(id);
        Message* message = messages->FindMessageById(id);
        // An unknown id skips this record only; the confirmations after it are still handled.
        if (message == nullptr) continue;
        message->SetProtocolId(IMString(Value(record, "ci=")));
        delegate->OnMessageSentToChat(message);
    }
    return E_SUCCESS;
}
