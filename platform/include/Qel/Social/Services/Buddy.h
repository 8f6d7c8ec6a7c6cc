#pragma once
// The records of the buddy service: a buddy (another user of the social
// service who is the user's friend), a friend request the user sent, one
// the user received and a response to one of the user's requests. Plain
// values, copied freely; a record equals another of its kind with the same
// user id.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Social { namespace Services {

// How the user answers a received request.
enum BuddyResponseType : unsigned char {
    BUDDY_RESPONSE_TYPE_ACCEPT = 2,
    BUDDY_RESPONSE_TYPE_DECLINE = 3,
};

class Buddy : public Base::Object {
public:
    Buddy() = default;
    Buddy(const Base::String& userId, const Base::String& userName) : userId_(userId), userName_(userName) {}
    Buddy(const Buddy& other) = default;
    Buddy& operator=(const Buddy& other) = default;

    const Base::String& GetUserId() const { return userId_; }
    const Base::String& GetUserName() const { return userName_; }
    void SetUserId(const Base::String& userId) { userId_ = userId; }
    void SetUserName(const Base::String& userName) { userName_ = userName; }

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return userId_.GetHashCode(); }

private:
    Base::String userId_;
    Base::String userName_;
};

// A request the user sent: to whom.
class SentBuddyRequest : public Base::Object {
public:
    SentBuddyRequest() = default;
    SentBuddyRequest(const Base::String& receiverId, const Base::String& receiverName)
        : receiverId_(receiverId), receiverName_(receiverName) {}
    SentBuddyRequest(const SentBuddyRequest& other) = default;
    SentBuddyRequest& operator=(const SentBuddyRequest& other) = default;

    const Base::String& GetReceiverId() const { return receiverId_; }
    const Base::String& GetReceiverName() const { return receiverName_; }

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return receiverId_.GetHashCode(); }

private:
    Base::String receiverId_;
    Base::String receiverName_;
};

// A request the user received: from whom.
class ReceivedBuddyRequest : public Base::Object {
public:
    ReceivedBuddyRequest() = default;
    ReceivedBuddyRequest(const Base::String& requesterId, const Base::String& requesterName)
        : requesterId_(requesterId), requesterName_(requesterName) {}
    ReceivedBuddyRequest(const ReceivedBuddyRequest& other) = default;
    ReceivedBuddyRequest& operator=(const ReceivedBuddyRequest& other) = default;

    const Base::String& GetRequesterId() const { return requesterId_; }
    const Base::String& GetRequesterName() const { return requesterName_; }

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return requesterId_.GetHashCode(); }

private:
    Base::String requesterId_;
    Base::String requesterName_;
};

// An answer to one of the user's requests: who answered.
class BuddyResponse : public Base::Object {
public:
    BuddyResponse() = default;
    BuddyResponse(const Base::String& responderId, const Base::String& responderName)
        : responderId_(responderId), responderName_(responderName) {}
    BuddyResponse(const BuddyResponse& other) = default;
    BuddyResponse& operator=(const BuddyResponse& other) = default;

    const Base::String& GetResponderId() const { return responderId_; }
    const Base::String& GetResponderName() const { return responderName_; }

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return responderId_.GetHashCode(); }

private:
    Base::String responderId_;
    Base::String responderName_;
};

}}}  // namespace Qel::Social::Services
