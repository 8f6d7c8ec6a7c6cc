// The buddy service over the social fixture: pages of the user's lists and
// the changes that requests make to them.

#include "Qel/Social/Services/BuddyService.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/EventLoop.h"
#include "social/SnsHostService.h"
#include "social/services/ServiceAnswer.h"
#include "social/services/SocialStore.h"

namespace Qel { namespace Social { namespace Services {

namespace {

using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;
using Base::Collection::IList;
using Base::RequestId;
using Base::String;

// Serves the user's buddy lists from the fixture and applies changes to them. A call checks its
// arguments, reads or updates the fixture at once and posts the outcome to the listener, so
// fixture errors arrive in the callback while the returned result covers misuse and posting. The
// Get methods share RequestPage and differ in list kind and callback; the changing methods share
// RequestChange and differ in the lambda that edits the data. Construct has to come first, since
// both helpers refuse a null listener.
enum class ListKind { Buddies, Sent, Received, Responses };

// One record of a list, made from a user id and the user's name.
Base::Object* MakeRecord(ListKind kind, const String& id, const String& name) {
    switch (kind) {
    case ListKind::Buddies: return new Buddy(id, name);
    case ListKind::Sent: return new SentBuddyRequest(id, name);
    case ListKind::Received: return new ReceivedBuddyRequest(id, name);
    case ListKind::Responses: return new BuddyResponse(id, name);
    }
    return nullptr;
}

std::vector<std::string> IdsOf(const SocialFixtureData& data, ListKind kind) {
    switch (kind) {
    case ListKind::Buddies: {
        std::vector<std::string> users;
        for (const std::string& id : data.buddies) {
            // An id without a user record, or whose user lacks the app flag, is dropped before
            // paging, so the totals count only what is left: five buddies of whom two lack the
            // flag give a total of 3.
            const FixtureUser* user = data.FindUser(id);
            if (user != nullptr && user->app) users.push_back(id);
        }
        return users;
    }
    case ListKind::Sent: return data.sentRequests;
    case ListKind::Received: return data.receivedRequests;
    case ListKind::Responses: return data.receivedResponses;
    }
    return {};
}

// Erases the first match only and keeps the order of the rest. The return value lets callers tell
// a removal from an id that was not there.
bool Remove(std::vector<std::string>& ids, const std::string& id) {
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) return false;
    ids.erase(found);
    return true;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// One page on its way to the listener. It owns the record list until the answer takes it, and
// declaring the moves makes it non-copyable, so two pages cannot delete the same list.
struct Page {
    Page() = default;
    Page(Page&& other) noexcept { *this = std::move(other); }
    Page& operator=(Page&& other) noexcept {
        // Swapping leaves the target's former list with the other page, whose destructor frees it.
        // After move construction that former value is null, so nothing is freed twice.
        std::swap(records, other.records);
        totalPages = other.totalPages;
        totalCount = other.totalCount;
        r = other.r;
        return *this;
    }
    ~Page() { delete records; }   // an answer that never ran (the list owns its records)
    IList* records = nullptr;
    int totalPages = 0;
    int totalCount = 0;
    result r = E_SUCCESS;
};

// On a failure the page goes back with null records and zero totals, and only the result says why.
Page ReadPage(ListKind kind, int pageNo, int countPerPage) {
    Page page;
    // The scripted failure is taken first; when there is one, the fixture is not read at all.
    page.r = TakeScriptedFailure();
    SocialFixtureData data;
    if (page.r == E_SUCCESS) page.r = ReadFixture(data) == E_SUCCESS ? E_SUCCESS : E_IO;
    if (page.r != E_SUCCESS) return page;
    std::vector<std::string> ids = IdsOf(data, kind);
    PageSlice slice = SlicePage(static_cast<int>(ids.size()), pageNo, countPerPage);
    auto* list = new ArrayList(ElementOwnership::Owned);
    list->Construct(slice.length);
    // The ids are indexed unchecked, so the slice has to lie within them. A slice with first 20
    // and length 5 makes records for indexes 20 to 24.
    for (int i = slice.first; i < slice.first + slice.length; ++i) {
        const std::string& id = ids[i];
        list->Add(MakeRecord(kind, String(id.c_str()), String(data.NameOf(id).c_str())));
    }
    page.records = list;
    page.totalPages = slice.totalPages;
    page.totalCount = static_cast<int>(ids.size());
    return page;
}

using PageAnswer = void (IBuddyServiceListener::*)(RequestId, IList*, int, int, int, int, result, const String&,
                                                   const String&);
using PlainAnswer = void (IBuddyServiceListener::*)(RequestId, result, const String&, const String&);

// Applies a change to the fixture (after a scripted failure, if any) and
// gives the result to answer.
result Change(const std::function<result(SocialFixtureData&)>& change) {
    // A scripted failure returns before the update, so the fixture keeps its contents.
    result r = TakeScriptedFailure();
    if (r != E_SUCCESS) return r;
    r = UpdateFixture(change);
    // E_INVALID_STATE is what the request methods return for a missing listener or event loop.
    // Trouble with the fixture is answered as E_IO instead, as in ReadPage; other codes pass
    // unchanged.
    return r == E_INVALID_STATE ? E_IO : r;
}

}  // namespace

BuddyService::~BuddyService() = default;

result BuddyService::Construct(IBuddyServiceListener& listener) {
    // A service takes one listener for its whole life. It is kept as a plain pointer, so the
    // listener has to outlive the service.
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    // This flag goes along with every posted answer and ties it to the lifetime of the service.
    alive_ = std::make_shared<bool>(true);
    RegisterSocialCommand();
    return E_SUCCESS;
}

namespace {

// The page is read during the call, so the answer shows the list as it was then, even if a change
// is made before the callback runs.
result RequestPage(IBuddyServiceListener* listener, const std::shared_ptr<bool>& alive, ListKind kind,
                   PageAnswer answer, RequestId& reqId, int pageNo, int countPerPage) {
    if (listener == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    // Pages are numbered from 1, so page 0 is refused here and reaches neither the fixture nor the
    // listener.
    if (pageNo < 1 || countPerPage < 1) return E_INVALID_ARG;
    // Held by a shared pointer because the closure can then be copied although Page cannot, and
    // because the last copy frees the list if the answer does not run.
    auto page = std::make_shared<Page>(ReadPage(kind, pageNo, countPerPage));
    return PostServiceAnswer(alive, reqId, [listener, answer, page, pageNo, countPerPage](RequestId id) {
        // The list passes to the listener, which has to delete it. Clearing the field keeps the
        // Page destructor from deleting it as well.
        IList* records = page->records;
        page->records = nullptr;
        (listener->*answer)(id, records, pageNo, countPerPage, page->totalPages, page->totalCount, page->r,
                            ErrorCodeText(page->r), ErrorMessageText(page->r));
    });
}

result RequestChange(IBuddyServiceListener* listener, const std::shared_ptr<bool>& alive, PlainAnswer answer,
                     RequestId& reqId, const std::function<result(SocialFixtureData&)>& change) {
    // Checked before the change is applied, so a service without a listener or an event loop
    // alters nothing.
    if (listener == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    // The change is made now and only its outcome is posted, so a page requested before the
    // callback runs already reflects it.
    result outcome = Change(change);
    return PostServiceAnswer(alive, reqId, [listener, answer, outcome](RequestId id) {
        (listener->*answer)(id, outcome, ErrorCodeText(outcome), ErrorMessageText(outcome));
    });
}

}  // namespace

result BuddyService::GetBuddiesUsingApp(RequestId& reqId, int pageNo, int countPerPage) {
    return RequestPage(listener_, alive_, ListKind::Buddies, &IBuddyServiceListener::OnBuddiesReceivedN, reqId,
                       pageNo, countPerPage);
}

result BuddyService::GetSentBuddyRequests(RequestId& reqId, int pageNo, int countPerPage) {
    return RequestPage(listener_, alive_, ListKind::Sent, &IBuddyServiceListener::OnSentBuddyRequestsReceivedN,
                       reqId, pageNo, countPerPage);
}

result BuddyService::GetReceivedBuddyRequests(RequestId& reqId, int pageNo, int countPerPage) {
    return RequestPage(listener_, alive_, ListKind::Received,
                       &IBuddyServiceListener::OnReceivedBuddyRequestsReceivedN, reqId, pageNo, countPerPage);
}

result BuddyService::GetReceivedResponses(RequestId& reqId, int pageNo, int countPerPage) {
    return RequestPage(listener_, alive_, ListKind::Responses,
                       &IBuddyServiceListener::OnReceivedBuddyResponsesReceivedN, reqId, pageNo, countPerPage);
}

result BuddyService::RequestBuddy(const String& userId, RequestId& reqId) {
    if (userId.IsEmpty()) return E_INVALID_ARG;
    std::string id = userId.ToUtf8();
    return RequestChange(listener_, alive_, &IBuddyServiceListener::OnBuddyRequestSent, reqId,
                         [id](SocialFixtureData& data) {
                             // The user's own id is known only once the fixture is read, so this
                             // E_INVALID_ARG comes through the callback, unlike the one for an
                             // empty id above.
                             if (id == data.me) return E_INVALID_ARG;
                             if (data.FindUser(id) == nullptr) return E_OBJ_NOT_FOUND;
                             // Asking an existing buddy, or asking twice, succeeds without adding
                             // anything, which keeps the id from being listed twice. It stands
                             // before the limit check so that a repeat succeeds on a full list
                             // too.
                             if (Contains(data.buddies, id) || Contains(data.sentRequests, id)) return E_SUCCESS;
                             if (data.sentRequests.size() >= MAX_FIXTURE_ENTRIES) return E_MAX_EXCEEDED;
                             data.sentRequests.push_back(id);
                             return E_SUCCESS;
                         });
}

// Only the receiver id of the record counts; its name is not compared.
result BuddyService::CancelSentBuddyRequest(const SentBuddyRequest& request, RequestId& reqId) {
    if (request.GetReceiverId().IsEmpty()) return E_INVALID_ARG;
    std::string id = request.GetReceiverId().ToUtf8();
    return RequestChange(listener_, alive_, &IBuddyServiceListener::OnSentBuddyRequestCanceled, reqId,
                         [id](SocialFixtureData& data) {
                             return Remove(data.sentRequests, id) ? E_SUCCESS : E_OBJ_NOT_FOUND;
                         });
}

result BuddyService::RespondToBuddyRequest(const ReceivedBuddyRequest& request, BuddyResponseType responseType,
                                           RequestId& reqId) {
    // Any other response type has to stop here, because the bool below would turn it into a
    // decline.
    if (request.GetRequesterId().IsEmpty() ||
        (responseType != BUDDY_RESPONSE_TYPE_ACCEPT && responseType != BUDDY_RESPONSE_TYPE_DECLINE))
        return E_INVALID_ARG;
    std::string id = request.GetRequesterId().ToUtf8();
    bool accept = responseType == BUDDY_RESPONSE_TYPE_ACCEPT;
    return RequestChange(listener_, alive_, &IBuddyServiceListener::OnBuddyResponseSent, reqId,
                         [id, accept](SocialFixtureData& data) {
                             // Either response uses up the request, so a second response to the
                             // same requester is answered with E_OBJ_NOT_FOUND.
                             if (!Remove(data.receivedRequests, id)) return E_OBJ_NOT_FOUND;
                             // A requester who is already a buddy is not added again. Declining
                             // changes nothing beyond the removal above.
                             if (accept && !Contains(data.buddies, id)) data.buddies.push_back(id);
                             return E_SUCCESS;
                         });
}

result BuddyService::DeleteBuddy(const Buddy& buddy, RequestId& reqId) {
    if (buddy.GetUserId().IsEmpty()) return E_INVALID_ARG;
    std::string id = buddy.GetUserId().ToUtf8();
    return RequestChange(listener_, alive_, &IBuddyServiceListener::OnBuddyDeleted, reqId,
                         [id](SocialFixtureData& data) {
                             // The search covers the whole buddy list, so a buddy whom
                             // GetBuddiesUsingApp leaves out can be deleted too.
                             return Remove(data.buddies, id) ? E_SUCCESS : E_OBJ_NOT_FOUND;
                         });
}

result BuddyService::DeleteReceivedResponses(const IList& responses, RequestId& reqId) {
    // All ids are collected and checked before the fixture is touched, so one wrong entry refuses
    // the call and no response is deleted.
    std::vector<std::string> ids;
    for (int i = 0; i < responses.GetCount(); ++i) {
        const auto* response = dynamic_cast<const BuddyResponse*>(responses.GetAt(i));
        if (response == nullptr || response->GetResponderId().IsEmpty()) return E_INVALID_ARG;
        ids.push_back(response->GetResponderId().ToUtf8());
    }
    return RequestChange(listener_, alive_, &IBuddyServiceListener::OnReceivedBuddyResponsesDeleted, reqId,
                         [ids](SocialFixtureData& data) {
                             // Ids that are not listed are passed over, so an empty list or a
                             // repeated deletion succeeds, unlike the single deletions above.
                             for (const std::string& id : ids) Remove(data.receivedResponses, id);
                             return E_SUCCESS;
                         });
}

}}}  // namespace Qel::Social::Services
