#pragma once
// A chat message. States: 0 received unread, 1 being sent, 2 sent, 3
// received and read, 4 sending failed (not sent), 6 sending failed after the
// service may have taken it (it may or may not have arrived); the chat uses
// 5 for its notices, which are not stored. Its id in the
// message store is the hash of the tick count stamped at creation.

#include "Qel/Base/Object.h"
#include "runtime/IMValues.h"

// The states of a message the user sent: being sent, sent, failed.
inline bool IsSentState(int type) { return type == 1 || type == 2 || type == 4 || type == 6; }
// Failed: not sent, or not known to have arrived; either may be sent again.
inline bool IsUndelivered(int type) { return type == 4 || type == 6; }

class Message : public Qel::Base::Object {
public:
    ~Message() override = default;
    virtual IMString& GetMessage() = 0;
    virtual void SetMessage(const IMString& text) = 0;
    virtual void SetOtherUserId(const IMString& id) = 0;
    virtual IMString& GetOtherUserId() = 0;
    virtual void SetMessageType(int type) = 0;
    virtual int GetMessageType() = 0;
    virtual IMDateTime& GetTimeStamp() = 0;
    virtual void SetTimeStamp(IMDateTime& time) = 0;
    virtual bool IsOfflineMessage() = 0;
    virtual void SetOfflineMessage(bool value) = 0;
    virtual void SetProtocolId(const IMString& id) = 0;
    virtual IMString& GetProtocolId() = 0;
    virtual int GetMessageId() = 0;
    virtual void SetMessageId(int id) = 0;
    virtual bool IsProtected() = 0;
    virtual void SetIsProtected(bool value) = 0;
    virtual bool IsSaved() = 0;
    virtual void SetIsSaved(bool value) = 0;
    virtual void SetUserid_TimeStamp(const IMString& key) = 0;
    virtual IMString& GetUserid_TimeStamp() = 0;
    virtual void SetTicks(long long ticks) = 0;
    // The store id of a new message: a hash of its ticks.
    virtual int GetHashCode() = 0;
    using Qel::Base::Object::GetHashCode;
};

class MessageImpl : public Message {
public:
    IMString& GetMessage() override { return message_; }
    void SetMessage(const IMString& text) override { message_ = text; }
    void SetOtherUserId(const IMString& id) override { otherUserId_ = id; }
    IMString& GetOtherUserId() override { return otherUserId_; }
    void SetMessageType(int type) override { messageType_ = type; }
    int GetMessageType() override { return messageType_; }
    IMDateTime& GetTimeStamp() override { return timeStamp_; }
    void SetTimeStamp(IMDateTime& time) override { timeStamp_ = time; }
    bool IsOfflineMessage() override { return isOfflineMessage_; }
    void SetOfflineMessage(bool value) override { isOfflineMessage_ = value; }
    void SetProtocolId(const IMString& id) override { protocolId_ = id; }
    IMString& GetProtocolId() override { return protocolId_; }
    int GetMessageId() override { return messageId_; }
    void SetMessageId(int id) override { messageId_ = id; }
    bool IsProtected() override { return isProtected_; }
    void SetIsProtected(bool value) override { isProtected_ = value; }
    bool IsSaved() override { return isSaved_; }
    void SetIsSaved(bool value) override { isSaved_ = value; }
    void SetUserid_TimeStamp(const IMString& key) override { useridTimeStamp_ = key; }
    IMString& GetUserid_TimeStamp() override { return useridTimeStamp_; }
    void SetTicks(long long ticks) override { ticks_ = ticks; }
    long long GetTicks() const { return ticks_; }
    int GetHashCode() override;
    using Message::GetHashCode;

private:
    IMString otherUserId_;
    IMString protocolId_;
    IMString message_;
    IMString useridTimeStamp_;
    int messageType_ = 0;
    int messageId_ = 0;
    IMDateTime timeStamp_;
    bool isOfflineMessage_ = false;
    bool isSaved_ = false;
    bool isProtected_ = false;
    long long ticks_ = 0;
};
