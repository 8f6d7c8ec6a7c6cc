// Buddy records: equal by the user id they name.

#include "Qel/Social/Services/Buddy.h"

namespace Qel { namespace Social { namespace Services {

// Gives the buddy records value equality: each Equals casts the other object to its own class and,
// when that works, compares one user id, so names play no part. An object of an unrelated class
// gives false, because the pointer cast yields null instead of throwing.
bool Buddy::Equals(const Base::Object& other) const {
    const auto* buddy = dynamic_cast<const Buddy*>(&other);
    return buddy != nullptr && buddy->userId_ == userId_;
}

bool SentBuddyRequest::Equals(const Base::Object& other) const {
    const auto* request = dynamic_cast<const SentBuddyRequest*>(&other);
    return request != nullptr && request->receiverId_ == receiverId_;
}

bool ReceivedBuddyRequest::Equals(const Base::Object& other) const {
    const auto* request = dynamic_cast<const ReceivedBuddyRequest*>(&other);
    return request != nullptr && request->requesterId_ == requesterId_;
}

bool BuddyResponse::Equals(const Base::Object& other) const {
    const auto* response = dynamic_cast<const BuddyResponse*>(&other);
    return response != nullptr && response->responderId_ == responderId_;
}

}}}  // namespace Qel::Social::Services
