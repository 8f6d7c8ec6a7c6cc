#pragma once
// One item that reached the messenger outside the open chat connection (an
// inbox item of the server, a pushed message), turned into changes of the
// local store. A record is made for one item by GetBeanInstance, given the
// item through one of the process operations, read (__nChatNo, __bAck,
// __bNewGroup) and deleted by its caller.

#include "Qel/Base/Collection/ICollection.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"

class DbManager;

class InBoxBean {
public:
    // A new record for a "type" text ("msg", "ans", "media", "noti",
    // "push"); null for any other.
    static InBoxBean* GetBeanInstance(const Qel::Base::String& type);
    virtual ~InBoxBean() = default;

    result Construct() { return E_SUCCESS; }
    void SetType(const Qel::Base::String& type) { __type = type; }
    // parse, then DBProcess: 0 on success.
    virtual int process(Qel::Base::Collection::ICollection* item);
    virtual bool processParticipants(Qel::Base::Collection::ICollection* item);
    virtual bool processAnswerback(Qel::Base::Collection::ICollection* item, int chatNo);
    // Reads the fields from an inbox item (a HashMap of Strings).
    virtual void parse(Qel::Base::Collection::ICollection* item);
    // The room of the item exists with the item's members.
    virtual bool DBProcessParticipants();
    // Applies a read receipt when its message lies in room chatNo.
    virtual bool DBProcessAnswerback(int chatNo);
    virtual result DBProcess() = 0;

    Qel::Base::String __type;
    bool __bAck = false;
    int __nChatNo = 0;
    bool __bNewGroup = false;
    Qel::Base::String __msgtid;
    Qel::Base::String __msg;
    int __nChatType = 0;
    Qel::Base::String __id;
    Qel::Base::String __sender;
    Qel::Base::String __receiver;
    Qel::Base::String __chatSessionId;
    long long __nTime = 0;
    Qel::Base::String __address;
    int __nPort = 0;

protected:
    static DbManager* Db();
    // The message id; false when __id is no decimal 64-bit number.
    bool MessageId(long long& id) const;
    // The receivers and the sender joined by ",", without the user's own
    // number; the sender alone when there are no other receivers.
    Qel::Base::String MembersText() const;
    // A date row before the first message of the item's local day.
    void DateSeparator(int chatNo) const;
    // Stores an inbox text or media message in its room, made when missing.
    result StoreMessage(bool media);
    // The stored message and media path of a media text, and its kind.
    static int MediaReference(const Qel::Base::String& text, Qel::Base::String& message, Qel::Base::String& path);
};

// A text message of the inbox.
class InBoxMsgBean : public InBoxBean {
public:
    result DBProcess() override;
};

// A read receipt: __sender has read the user's message __id.
class InBoxAnsBean : public InBoxBean {
public:
    result DBProcess() override;
};

// A media message of the inbox.
class InBoxMediaBean : public InBoxBean {
public:
    result DBProcess() override;
};

// Membership notices: "ENTER,id,name" or "LEAVE,id,name", separated by
// white space.
class InBoxNotiBean : public InBoxBean {
public:
    ~InBoxNotiBean() override;
    void parse(Qel::Base::Collection::ICollection* item) override;
    result DBProcess() override;
    Qel::Base::Collection::IList* __pTokenList = nullptr;   // owning list of Strings
};

// A pushed message: the push payload's map, keys compared without regard
// to letter case; the record takes the map and deletes it.
class InBoxPushBean : public InBoxBean {
public:
    int process(Qel::Base::Collection::ICollection* item) override { return InBoxBean::process(item); }
    void parse(Qel::Base::Collection::ICollection* item) override;
    result DBProcess() override;
    int __nMsgType = 0;
    int __nReceiverCount = 0;
    Qel::Base::String __senderName;
};
