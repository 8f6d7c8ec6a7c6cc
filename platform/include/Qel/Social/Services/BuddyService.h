#pragma once
// The user's friends on the social service: the buddies who use the
// application, friend requests sent and received, responses to the user's
// requests. On this host the service is the social fixture
// ("<host root>/social.json", see SocialFixture.h): lists are read from it
// and changes written to it. Each request returns at once (filling reqId)
// and is answered a moment later on the loop of the thread that asked;
// nothing is answered after the service is deleted. Page numbers start at
// 1; a page past the last comes back empty with the real totals.
// Results returned: E_INVALID_STATE before Construct or without a loop on
// this thread, E_INVALID_ARG for a bad page, count, id or response type.
// Results answered: E_SUCCESS, E_OBJ_NOT_FOUND for a user, request or buddy
// that the fixture does not hold, E_IO when the fixture cannot be read or
// written, or what SnsGateway::FailNextRequest scripted.
// Created, used and deleted on one thread.

#include <memory>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Social/Services/Buddy.h"
#include "Qel/Social/Services/IBuddyServiceListener.h"

namespace Qel { namespace Social { namespace Services {

class BuddyService : public Base::Object {
public:
    BuddyService() = default;
    ~BuddyService() override;
    BuddyService(const BuddyService&) = delete;
    BuddyService& operator=(const BuddyService&) = delete;

    // E_INVALID_STATE when already constructed.
    result Construct(IBuddyServiceListener& listener);

    // Answered by OnBuddiesReceivedN, OnSentBuddyRequestsReceivedN,
    // OnReceivedBuddyRequestsReceivedN, OnReceivedBuddyResponsesReceivedN.
    result GetBuddiesUsingApp(Base::RequestId& reqId, int pageNo, int countPerPage);
    result GetSentBuddyRequests(Base::RequestId& reqId, int pageNo, int countPerPage);
    result GetReceivedBuddyRequests(Base::RequestId& reqId, int pageNo, int countPerPage);
    result GetReceivedResponses(Base::RequestId& reqId, int pageNo, int countPerPage);

    // Answered by OnBuddyRequestSent. Asking a user who is already a buddy
    // or already asked succeeds without a second request; the user's own id
    // is E_INVALID_ARG in the answer.
    result RequestBuddy(const Base::String& userId, Base::RequestId& reqId);
    // Answered by OnSentBuddyRequestCanceled.
    result CancelSentBuddyRequest(const SentBuddyRequest& request, Base::RequestId& reqId);
    // Accepting makes the requester a buddy; both answers remove the
    // request. Answered by OnBuddyResponseSent.
    result RespondToBuddyRequest(const ReceivedBuddyRequest& request, BuddyResponseType responseType,
                                 Base::RequestId& reqId);
    // Answered by OnBuddyDeleted.
    result DeleteBuddy(const Buddy& buddy, Base::RequestId& reqId);
    // Removes the listed BuddyResponse records (others in the list are
    // E_INVALID_ARG); responses no longer held are skipped. Answered by
    // OnReceivedBuddyResponsesDeleted.
    result DeleteReceivedResponses(const Base::Collection::IList& responses, Base::RequestId& reqId);

private:
    IBuddyServiceListener* listener_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}}}  // namespace Qel::Social::Services
