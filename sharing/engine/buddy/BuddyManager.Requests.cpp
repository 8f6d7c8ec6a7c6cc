// The request half of the buddy manager: friend list, sent and received
// requests and responses loaded page by page; requests sent, cancelled and
// answered one at a time; friends deleted; profiles of friends and
// requesters written to the database; their photos downloaded one after
// another into "/Home/P". Answers for a request id other than the one in
// flight are dropped.

#include "buddy/BuddyManager.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/Directory.h"
#include "Qel/Media/Image.h"
#include "Qel/Social/Services/BuddyService.h"
#include "Qel/Social/Services/Profile.h"
#include "Qel/Social/Services/ProfileService.h"
#include "app/Pelago.h"
#include "content/PelagoContentManager.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;
using namespace Qel::Social::Services;

namespace {

// Frees a list handed over by a service: RemoveAll(true) deletes the elements, then the list
// itself goes. unique_ptr does not call the deleter for null, so an answer without a list needs no
// test here.
struct ListDeleter {
    void operator()(IList* list) const
    {
        list->RemoveAll(true);
        delete list;
    }
};
using OwnedList = std::unique_ptr<IList, ListDeleter>;

// The name, photo URL, phone and mail columns are filled from the basic and contact profiles, so
// these two types are what the profile requests ask for.
constexpr int kProfileTypes = PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT;

void Log(const char* tag, const wchar_t* title, const String& text)
{
    if (pApp) pApp->DebugLog(tag, String(title), text);
}

// "<what> failed: [code] [message] [error name]".
String FailureText(const wchar_t* head, result r, const String& errorCode, const String& errorMsg)
{
    String text(head), tail;
    tail.Format(512, L" [%ls] [%ls] [%s]", errorCode.GetPointer(), errorMsg.GetPointer(), GetErrorMessage(r));
    text.Append(tail);
    return text;
}

// One record in the log: its user id by the last characters only, no name.
String RecordText(const wchar_t* label, const String& userId)
{
    String text(label);
    text.Append(L":[");
    text.Append(Pelago::MaskForLog(userId));
    text.Append(L"]");
    return text;
}

// Events of a paged list load: running, failure, success; to the form shown or to the application.
struct PageEvents {
    long ids[3];
    bool toForm;
    const char* tag;
};

// Overloads that let the OnPage template log a record of each of the three element types.
const String& IdOf(const SentBuddyRequest& r) { return r.GetReceiverId(); }
const String& IdOf(const ReceivedBuddyRequest& r) { return r.GetRequesterId(); }
const String& IdOf(const BuddyResponse& r) { return r.GetResponderId(); }

}  // namespace

// Events raised while there is no application object are dropped.
void BuddyManager::PostToApp(long id)
{
    if (pApp) pApp->SendUserEvent(id, nullptr);
}

// Goes to the form being shown; sending, cancelling, answering and the sent list report this way,
// the rest through PostToApp.
void BuddyManager::SendToForm(long id)
{
    if (pApp) pApp->SendUserEventToActiveForm(id, nullptr);
}

// The pointer refers into sent_, so it holds only until a load next clears or extends that list.
// Null when no request to the receiver is known.
const BuddyManager::SentRequest* BuddyManager::FindSentBuddyRequest(const String& receiverId) const
{
    for (const SentRequest& request : sent_)
        if (request.GetReceiverId() == receiverId) return &request;
    return nullptr;
}

// Takes a copy because it trims the id. An empty id never matches, so EndPageLoad has nothing to
// announce when no push named a requester.
bool BuddyManager::IsExistInReceivedBuddyRequestList(String userId) const
{
    userId.Trim();
    if (userId.IsEmpty()) return false;
    for (const ReceivedRequest& request : received_)
        if (request.GetRequesterId() == userId) return true;
    return false;
}

// Friend list.

result BuddyManager::RequestBuddyList()
{
    if (!pApp || !pApp->IsSignedIn()) {
        PostToApp(9700);
        return E_FAILURE;
    }
    if (Running(kBuddyList)) {
        PostToApp(9721);
        return E_SUCCESS;
    }
    // The stored friends are read into snapshot_ before their rows are deleted. GetExistenceValue
    // later tells known friends from new ones by it, and a failed load puts rows back from it. It
    // is cleared first because the loader appends.
    snapshot_.clear();
    LoadBuddyItemModelsFromDB(snapshot_);
    DelBuddiesFromDB();
    // The service writes the id of the request into ids_[kBuddyList], and OnBuddiesReceivedN
    // accepts an answer only under that id. Page numbers start at 1, with 100 friends asked for
    // per page.
    result r = buddySvc_ ? buddySvc_->GetBuddiesUsingApp(ids_[kBuddyList], 1, 100) : E_INVALID_STATE;
    if (!IsFailed(r)) {
        PostToApp(9721);
        return E_SUCCESS;
    }
    // No answer will come, so the rows just deleted are written back here; SaveBuddyItemModelsToDB
    // marks them as not new.
    SaveBuddyItemModelsToDB(snapshot_);
    ids_[kBuddyList] = -1;
    EndBuddyListLoad();
    PostToApp(9722);
    return r;
}

// Stores one page and asks for the next, until the last page leads to FinishBuddyList: with
// totalPageCount 3, pages 1 and 2 ask for another and page 3 finishes. Ownership of the list is
// taken before the id is compared, so a dropped answer is freed too.
void BuddyManager::OnBuddiesReceivedN(RequestId reqId, IList* buddies, int pageNo, int, int totalPageCount, int,
                                      result r, const String&, const String&)
{
    OwnedList page(buddies);
    if (reqId != ids_[kBuddyList]) return;
    if (IsFailed(r)) {
        RestoreSnapshotRowsNotReceived();
        ids_[kBuddyList] = -1;
        EndBuddyListLoad();
        PostToApp(9722);
        return;
    }
    Profiles list;
    // These pointers refer into page, so page may be reset only after the database write. Elements
    // that are not a Buddy become null here and are skipped by InsertOrReplaceBuddiesToDB.
    for (int i = 0; page && i < page->GetCount(); ++i) list.push_back(dynamic_cast<const Buddy*>(page->GetAt(i)));
    InsertOrReplaceBuddiesToDB(list);
    page.reset();
    if (pageNo >= 1 && pageNo < totalPageCount && buddySvc_ &&
        !IsFailed(buddySvc_->GetBuddiesUsingApp(ids_[kBuddyList], pageNo + 1, 100)))
        return;
    FinishBuddyList();
}

// A failed page keeps the pages received before it, and the friends of the
// snapshot that no page brought back return (not new).
void BuddyManager::RestoreSnapshotRowsNotReceived()
{
    // Example: the snapshot holds a, b and c, and page 1 brought a and d before page 2 failed.
    // present is then a and d, so b and c are written back.
    std::vector<String> present;
    GetAllBuddyIds(present);
    std::vector<std::unique_ptr<BuddyItemModel>> missing;
    for (auto& model : snapshot_)
        if (std::find(present.begin(), present.end(), model->GetUserId()) == present.end())
            missing.push_back(std::move(model));
    SaveBuddyItemModelsToDB(missing);
    // The moves above left null pointers in the snapshot, which GetExistenceValue would
    // dereference.
    snapshot_.clear();
}

// A change during a load needs the second flag: EndBuddyListLoad overwrites dirtyBuddyList_, and
// staleAfterLoad_ carries the mark past that point.
void BuddyManager::MarkBuddyListStale()
{
    dirtyBuddyList_ = true;
    if (Running(kBuddyList)) staleAfterLoad_ = true;
}

// Leaves the list clean unless MarkBuddyListStale ran during the load. Called at the end of a load
// whether it succeeded or not.
void BuddyManager::EndBuddyListLoad()
{
    dirtyBuddyList_ = staleAfterLoad_;
    staleAfterLoad_ = false;
}

void BuddyManager::FinishBuddyList()
{
    // newBuddies_ is rebuilt from the finished table before 9723 goes out, so a receiver of the
    // event finds it up to date.
    RefreshNewBuddyIdList();
    EndBuddyListLoad();
    ids_[kBuddyList] = -1;
    PostToApp(9723);
}

// Lists of requests and responses.

namespace {

// A kind that is neither of the two given counts as the response list. The failure event stands
// before the success event in ids, which is why 9801 comes ahead of 9800 for the sent list.
const PageEvents& EventsOf(int kind, int sentKind, int receivedKind)
{
    static const PageEvents sent{{9799, 9801, 9800}, true, "BuddyManager::OnSentBuddyRequestsReceivedN"};
    static const PageEvents received{{9725, 9726, 9727}, false, "BuddyManager::OnReceivedBuddyRequestsReceivedN"};
    static const PageEvents responses{{9729, 9730, 9731}, false, "BuddyManager::OnReceivedBuddyResponsesReceivedN"};
    return kind == sentKind ? sent : kind == receivedKind ? received : responses;
}

}  // namespace

// member picks the slot in PageEvents::ids: Signal(kReceivedList, 2) posts 9727 to the
// application, Signal(kSentList, 2) sends 9800 to the form.
void BuddyManager::Signal(Kind kind, int member)
{
    const PageEvents& events = EventsOf(kind, kSentList, kReceivedList);
    events.toForm ? SendToForm(events.ids[member]) : PostToApp(events.ids[member]);
}

// Returns a reference so that callers can assign through it; a kind other than the sent or
// received list selects the response flag.
bool& BuddyManager::Dirty(Kind kind)
{
    return kind == kSentList ? dirtySentList_ : kind == kReceivedList ? dirtyReceivedList_ : dirtyResponseList_;
}

// The id of the new request replaces the one of the page before in ids_[kind], so the callbacks go
// on to accept the next answer. Sent requests are asked for 1000 to a page, the other two lists
// 100.
result BuddyManager::AskPage(Kind kind, int pageNo)
{
    if (!buddySvc_) return E_INVALID_STATE;
    switch (kind) {
    case kSentList: return buddySvc_->GetSentBuddyRequests(ids_[kind], pageNo, 1000);
    case kReceivedList: return buddySvc_->GetReceivedBuddyRequests(ids_[kind], pageNo, 100);
    default: return buddySvc_->GetReceivedResponses(ids_[kind], pageNo, 100);
    }
}

// Common start of the three list loads. OnPage only appends, so the target is emptied here, but
// not while a load is running: that would lose pages already received. A caller who comes during a
// load gets the running event and E_SUCCESS and shares the outcome of that load.
result BuddyManager::StartPageLoad(Kind kind)
{
    if (Running(kind)) {
        Signal(kind, 0);
        return E_SUCCESS;
    }
    if (kind == kSentList) sent_.clear();
    if (kind == kReceivedList) received_.clear();
    if (kind == kResponseList) responses_.clear();
    result r = AskPage(kind, 1);
    if (IsFailed(r)) {
        if (kind == kSentList) {
            String text;
            text.Format(256, L"Failed to retrieve sent buddy request[pageNo=%d]:%s", 1, GetErrorMessage(r));
            Log("BuddyManager::RequestSentBuddyRequestList", L"m_buddySvc.GetSentBuddyRequests faied", text);
        }
        // A request that did not start brings no answer, so the load is closed here instead of in
        // EndPageLoad.
        ids_[kind] = -1;
        Dirty(kind) = false;
        Signal(kind, 1);
        return r;
    }
    if (kind == kReceivedList)
        Log("BuddyManager::RequestReceivedBuddyRequestList", L"GetReceivedBuddyRequests",
            String(L"Request received buddy request list"));
    if (kind == kResponseList)
        Log("BuddyManager::RequestReceivedBuddyResponseList", L"m_buddySvc.GetReceivedResponses success",
            String(L"Request received buddy response list"));
    Signal(kind, 0);
    return E_SUCCESS;
}

// Shared body of the three list callbacks, which have already matched the request id. Records are
// copied into target, because the page and its elements are freed before the next request. After a
// failure the records of earlier pages stay in target; the event alone tells that the list is
// incomplete.
template <typename T>
void BuddyManager::OnPage(Kind kind, std::vector<T>& target, IList* list, int pageNo, int totalPageCount, result r,
                          const String& errorCode, const String& errorMsg)
{
    OwnedList page(list);
    const char* tag = EventsOf(kind, kSentList, kReceivedList).tag;
    if (IsFailed(r)) {
        Log(tag, L"page failed", FailureText(L"failed:", r, errorCode, errorMsg));
        EndPageLoad(kind, false);
        return;
    }
    // For sent requests an answer without a list ends the load as a success. For the other kinds
    // it counts as a page with no records, and paging goes on.
    if (!page && kind == kSentList) {
        Log(tag, L"pRequestList == null", String());
        EndPageLoad(kind, true);
        return;
    }
    for (int i = 0; page && i < page->GetCount(); ++i) {
        const T* element = dynamic_cast<const T*>(page->GetAt(i));
        if (element == nullptr) continue;
        Log(tag, L"record", RecordText(L"UserId", IdOf(*element)));
        target.push_back(*element);
    }
    page.reset();
    // While the next page is in flight the load stays open: no event is raised, and ids_[kind]
    // already holds the new id.
    if (pageNo < totalPageCount) {
        if (IsFailed(AskPage(kind, pageNo + 1))) EndPageLoad(kind, false);
        return;
    }
    EndPageLoad(kind, true);
}

// Closes a load of any of the three kinds. The id returns to -1, the mark for no request in
// flight, before the event is raised. The push check needs the complete received list, so it is
// made only after that list has loaded in full.
void BuddyManager::EndPageLoad(Kind kind, bool succeeded)
{
    Dirty(kind) = false;
    ids_[kind] = -1;
    Signal(kind, succeeded ? 2 : 1);
    if (!succeeded || kind != kReceivedList || !pApp) return;
    // The requester a friend-request push named has arrived.
    if (IsExistInReceivedBuddyRequestList(pApp->GetFriendRequesterUserIdFromPushMsg())) {
        // Cleared before the event, so that later loads do not announce the same requester again.
        pApp->SetFriendRequesterUserIdFromPushMsg(String());
        PostToApp(9983);
    }
}

result BuddyManager::RequestSentBuddyRequestList() { return StartPageLoad(kSentList); }
result BuddyManager::RequestReceivedBuddyRequestList() { return StartPageLoad(kReceivedList); }
result BuddyManager::RequestReceivedBuddyResponseList() { return StartPageLoad(kResponseList); }

void BuddyManager::OnSentBuddyRequestsReceivedN(RequestId reqId, IList* requests, int pageNo, int, int totalPageCount,
                                                int, result r, const String& errorCode, const String& errorMsg)
{
    // OnPage is what takes ownership of the list, so an answer with an old id has to be freed
    // before it.
    if (reqId != ids_[kSentList]) return FreeList(requests);
    OnPage(kSentList, sent_, requests, pageNo, totalPageCount, r, errorCode, errorMsg);
}

void BuddyManager::OnReceivedBuddyRequestsReceivedN(RequestId reqId, IList* requests, int pageNo, int,
                                                    int totalPageCount, int, result r, const String& errorCode,
                                                    const String& errorMsg)
{
    if (reqId != ids_[kReceivedList]) return FreeList(requests);
    OnPage(kReceivedList, received_, requests, pageNo, totalPageCount, r, errorCode, errorMsg);
}

void BuddyManager::OnReceivedBuddyResponsesReceivedN(RequestId reqId, IList* responses, int pageNo, int,
                                                     int totalPageCount, int, result r, const String& errorCode,
                                                     const String& errorMsg)
{
    if (reqId != ids_[kResponseList]) return FreeList(responses);
    OnPage(kResponseList, responses_, responses, pageNo, totalPageCount, r, errorCode, errorMsg);
}

// Deleting the received responses.

result BuddyManager::RequestDeleteReceivedResponses()
{
    if (Running(kDeletingResponses)) {
        PostToApp(9733);
        return E_SUCCESS;
    }
    // Nothing to delete counts as done, without a call to the service.
    if (responses_.empty()) {
        ids_[kDeletingResponses] = -1;
        PostToApp(9734);
        return E_SUCCESS;
    }
    Qel::Base::Collection::ArrayList list;
    list.Construct(static_cast<int>(responses_.size()));
    // The list holds pointers, so each response is copied to the heap for the call and
    // RemoveAll(true) deletes the copies. responses_ itself is emptied only once the service
    // confirms.
    for (const Response& response : responses_) list.Add(new Response(response));
    result r = buddySvc_ ? buddySvc_->DeleteReceivedResponses(list, ids_[kDeletingResponses]) : E_INVALID_STATE;
    list.RemoveAll(true);
    if (IsFailed(r)) {
        ids_[kDeletingResponses] = -1;
        PostToApp(9735);
        return r;
    }
    PostToApp(9733);
    return E_SUCCESS;
}

// On failure responses_ is kept, so a repeated RequestDeleteReceivedResponses still has them to
// send.
void BuddyManager::OnReceivedBuddyResponsesDeleted(RequestId reqId, result r, const String&, const String&)
{
    if (reqId != ids_[kDeletingResponses]) return;
    ids_[kDeletingResponses] = -1;
    if (IsFailed(r)) {
        PostToApp(9735);
        return;
    }
    responses_.clear();
    PostToApp(9734);
}

// Sending friend requests, one receiver at a time.

result BuddyManager::RequestBuddyRequest()
{
    if (Running(kSending)) {
        SendToForm(9816);
        return E_SUCCESS;
    }
    if (toSend_.empty()) {
        ids_[kSending] = -1;
        SendToForm(9817);
        return E_SUCCESS;
    }
    // sendIndex_ points at the receiver whose request is in flight. It is reset together with both
    // result lists, so that these describe the current run alone.
    sentOk_.clear();
    sentFailed_.clear();
    sendIndex_ = 0;
    result r = buddySvc_ ? buddySvc_->RequestBuddy(toSend_[0], ids_[kSending]) : E_INVALID_STATE;
    // When the very first request cannot start, the run ends here and no other receiver is tried.
    if (IsFailed(r)) {
        ids_[kSending] = -1;
        SendToForm(9818);
        return r;
    }
    SendToForm(9816);
    return E_SUCCESS;
}

// Files the receiver in flight under its outcome and moves on; one refusal does not stop the run.
// With receivers a, b and c and a refusal for b, sentOk_ ends as a and c, sentFailed_ as b, and
// the form gets 9817.
void BuddyManager::OnBuddyRequestSent(RequestId reqId, result r, const String& errorCode, const String& errorMsg)
{
    // The index test keeps toSend_[sendIndex_] in range should the receiver list have changed
    // since the request went out.
    if (reqId != ids_[kSending] || sendIndex_ < 0 || sendIndex_ >= static_cast<int>(toSend_.size())) return;
    if (IsFailed(r)) {
        Log("BuddyManager::OnBuddyRequestSent", L"OnBuddyRequestSent failed(IsFailed(r)",
            FailureText(L"OnBuddyRequestSent failed:", r, errorCode, errorMsg));
        sentFailed_.push_back(toSend_[sendIndex_]);
    } else {
        sentOk_.push_back(toSend_[sendIndex_]);
    }
    ++sendIndex_;
    SendNextBuddyRequest();
}

// Receivers whose request cannot start are recorded as failed and passed over. The first one that
// starts ends the loop, and its answer leads back here. When none is left the run closes, with
// 9818 if not one request succeeded and 9817 otherwise.
void BuddyManager::SendNextBuddyRequest()
{
    for (; sendIndex_ < static_cast<int>(toSend_.size()); ++sendIndex_) {
        if (buddySvc_ && !IsFailed(buddySvc_->RequestBuddy(toSend_[sendIndex_], ids_[kSending]))) return;
        sentFailed_.push_back(toSend_[sendIndex_]);
    }
    ids_[kSending] = -1;
    SendToForm(sentOk_.empty() ? 9818 : 9817);
}

// Cancelling a sent request.

result BuddyManager::RequestCancelBuddyRequest(const SentRequest& request)
{
    // A second cancellation asked for meanwhile is not queued; its caller merely gets the running
    // event.
    if (Running(kCancelling)) {
        SendToForm(9820);
        return E_SUCCESS;
    }
    result r = buddySvc_ ? buddySvc_->CancelSentBuddyRequest(request, ids_[kCancelling]) : E_INVALID_STATE;
    if (IsFailed(r)) {
        ids_[kCancelling] = -1;
        SendToForm(9822);
        return r;
    }
    SendToForm(9820);
    return E_SUCCESS;
}

void BuddyManager::OnSentBuddyRequestCanceled(RequestId reqId, result r, const String&, const String&)
{
    if (reqId != ids_[kCancelling]) return;
    ids_[kCancelling] = -1;
    SendToForm(IsFailed(r) ? 9822 : 9821);
}

// Answering received requests, one at a time, all with the stored reply kind.

result BuddyManager::RequestRespondToBuddyRequest()
{
    if (Running(kAnswering)) {
        SendToForm(9824);
        return E_SUCCESS;
    }
    if (toAnswer_.empty()) {
        ids_[kAnswering] = -1;
        SendToForm(9825);
        return E_SUCCESS;
    }
    // The first entry of toAnswer_ is the one in flight. It stays there until OnBuddyResponseSent
    // removes it, so the queue must not be reordered meanwhile.
    result r = buddySvc_ ? buddySvc_->RespondToBuddyRequest(toAnswer_[0], replyKind_, ids_[kAnswering])
                         : E_INVALID_STATE;
    if (IsFailed(r)) {
        ids_[kAnswering] = -1;
        SendToForm(9826);
        return r;
    }
    SendToForm(9824);
    return E_SUCCESS;
}

void BuddyManager::OnBuddyResponseSent(RequestId reqId, result r, const String& errorCode, const String& errorMsg)
{
    if (reqId != ids_[kAnswering]) return;
    if (IsFailed(r) || toAnswer_.empty()) {
        // A failed answer gives up the whole queue: with three waiting and the first refused, the
        // other two are not sent.
        toAnswer_.clear();
        Log("BuddyManager::OnBuddyResponseSent", L"OnBuddyResponseSent failed(IsFailed(r)",
            FailureText(L"OnBuddyResponseSent failed:", r, errorCode, errorMsg));
        ids_[kAnswering] = -1;
        SendToForm(9826);
        return;
    }
    // The answered entry goes before the queue is looked at again, since toAnswer_[0] is what is
    // sent next.
    toAnswer_.erase(toAnswer_.begin());
    // The friends changed on the service: a list loaded before, or being
    // loaded now, no longer holds them all.
    MarkBuddyListStale();
    if (toAnswer_.empty()) {
        ids_[kAnswering] = -1;
        SendToForm(9825);
        return;
    }
    if (!buddySvc_ || IsFailed(buddySvc_->RespondToBuddyRequest(toAnswer_[0], replyKind_, ids_[kAnswering]))) {
        ids_[kAnswering] = -1;
        SendToForm(9826);
    }
}

// Deleting a friend.

result BuddyManager::RequestDeleteBuddy()
{
    if (Running(kDeletingBuddy)) {
        PostToApp(9828);
        return E_SUCCESS;
    }
    userIdToDelete_.Trim();
    // An id that is empty after trimming is reported as a finished deletion, with no call to the
    // service.
    if (userIdToDelete_.IsEmpty()) {
        ids_[kDeletingBuddy] = -1;
        PostToApp(9829);
        return E_SUCCESS;
    }
    Buddy buddy(userIdToDelete_, String());
    result r = buddySvc_ ? buddySvc_->DeleteBuddy(buddy, ids_[kDeletingBuddy]) : E_INVALID_STATE;
    if (IsFailed(r)) {
        // The id is kept while a deletion is in flight and cleared at its end, failed or not, so a
        // later call needs a newly set one.
        userIdToDelete_.Clear();
        ids_[kDeletingBuddy] = -1;
        PostToApp(9830);
        return r;
    }
    PostToApp(9828);
    return E_SUCCESS;
}

void BuddyManager::OnBuddyDeleted(RequestId reqId, result r, const String&, const String&)
{
    if (reqId != ids_[kDeletingBuddy]) return;
    ids_[kDeletingBuddy] = -1;
    userIdToDelete_.Clear();
    PostToApp(IsFailed(r) ? 9830 : 9829);
}

// Profiles.

result BuddyManager::RequestProfilesOf(Kind kind, const std::vector<String>& ids, long running, long failure)
{
    if (Running(kind)) {
        PostToApp(running);
        return E_SUCCESS;
    }
    Qel::Base::Collection::ArrayList list;
    // One place more than needed, so that the capacity is above zero even without ids.
    list.Construct(static_cast<int>(ids.size()) + 1);
    // The strings are heap copies owned by this function and are deleted right after the call,
    // whatever its result.
    for (const String& id : ids) list.Add(new String(id));
    ids_[kind] = -1;
    result r = profileSvc_ ? profileSvc_->GetProfiles(list, kProfileTypes, ids_[kind]) : E_INVALID_STATE;
    list.RemoveAll(true);
    if (IsFailed(r)) {
        ids_[kind] = -1;
        PostToApp(failure);
        return r;
    }
    PostToApp(running);
    return E_SUCCESS;
}

result BuddyManager::RequestBuddyProfiles()
{
    std::vector<String> ids;
    // While a request is running the ids would go unused, so the database is not read.
    if (!Running(kBuddyProfiles)) GetAllBuddyIds(ids);
    return RequestProfilesOf(kBuddyProfiles, ids, 9975, 9977);
}

result BuddyManager::RequestBuddyRequesterProfiles()
{
    std::vector<String> ids;
    // Works from received_, so the received list has to be loaded first.
    for (const ReceivedRequest& request : received_) ids.push_back(request.GetRequesterId());
    return RequestProfilesOf(kRequesterProfiles, ids, 10001, 10003);
}

void BuddyManager::OnProfilesReceivedN(RequestId reqId, int, IList* profileSets, result r, const String&,
                                       const String&)
{
    OwnedList sets(profileSets);
    // An idle slot holds -1, so an answer carrying -1 would match it; the explicit tests rule that
    // out. The matching slot tells which of the two profile requests this shared callback is
    // serving.
    bool requesters = reqId != -1 && reqId == ids_[kRequesterProfiles];
    if (!requesters && (reqId == -1 || reqId != ids_[kBuddyProfiles])) return;
    Kind kind = requesters ? kRequesterProfiles : kBuddyProfiles;
    if (!IsFailed(r)) {
        for (int i = 0; sets && i < sets->GetCount(); ++i) {
            auto* set = dynamic_cast<const ProfileSet*>(sets->GetAt(i));
            if (set == nullptr) continue;
            // Requesters are inserted into qel_members, where they may have no row yet, while
            // friends get their existing row in buddies updated.
            if (requesters)
                InsertOrReplaceQelMemberProfilesToDB(set->GetBasicProfile(), set->GetPersonalProfile(),
                                                     set->GetContactProfile(), set->GetSocialProfile(),
                                                     set->GetCustomProfile());
            else
                UpdateBuddyProfilesToDB(set->GetBasicProfile(), set->GetPersonalProfile(), set->GetContactProfile(),
                                        set->GetSocialProfile(), set->GetCustomProfile());
        }
    }
    ids_[kind] = -1;
    if (requesters)
        PostToApp(IsFailed(r) ? 10003 : 10002);
    else
        PostToApp(IsFailed(r) ? 9977 : 9976);
}

result BuddyManager::RequestBuddyProfile(const String& userId)
{
    if (Running(kOneProfile)) {
        PostToApp(9971);
        return E_SUCCESS;
    }
    ids_[kOneProfile] = -1;
    result r = profileSvc_ ? profileSvc_->GetProfile(userId, kProfileTypes, ids_[kOneProfile]) : E_INVALID_STATE;
    if (IsFailed(r)) {
        ids_[kOneProfile] = -1;
        PostToApp(9973);
        return r;
    }
    PostToApp(9971);
    return E_SUCCESS;
}

void BuddyManager::OnProfileReceived(RequestId reqId, int, BasicProfile* basic, PersonalProfile* personal,
                                     ContactProfile* contact, SocialProfile* social, CustomProfile* custom, result r,
                                     const String&, const String&)
{
    // The profiles get owners before the id is compared, so that a dropped answer is freed as
    // well.
    std::unique_ptr<BasicProfile> b(basic);
    std::unique_ptr<PersonalProfile> p(personal);
    std::unique_ptr<ContactProfile> c(contact);
    std::unique_ptr<SocialProfile> s(social);
    std::unique_ptr<CustomProfile> u(custom);
    if (reqId == -1 || reqId != ids_[kOneProfile]) return;
    // The row is written before 9972 is posted, so a receiver of the event can read the new
    // values.
    if (!IsFailed(r)) UpdateBuddyProfilesToDB(b.get(), p.get(), c.get(), s.get(), u.get());
    ids_[kOneProfile] = -1;
    PostToApp(IsFailed(r) ? 9973 : 9972);
}

// Photos, one download at a time per queue.

result BuddyManager::StartPhotos(Kind kind)
{
    bool buddies = kind == kBuddyPhotos;
    if (Running(kind)) {
        PostToApp(buddies ? 9979 : 10005);
        return E_SUCCESS;
    }
    std::vector<String>& queue = buddies ? buddyPhotoQueue_ : memberPhotoQueue_;
    // Fills the queue anew with the ids of this kind. Friends and members have separate queues,
    // request ids and decoders, so the two downloads can run side by side.
    buddies ? GetAllBuddyIds(queue) : GetAllQelMemberIds(queue);
    // The running event comes before PumpPhotos, because that can finish at once, for instance
    // when no user has a photo URL. The done event would otherwise arrive first.
    PostToApp(buddies ? 9979 : 10005);
    PumpPhotos(kind);
    return E_SUCCESS;
}

result BuddyManager::RequestDownloadBuddyPhotoUrls() { return StartPhotos(kBuddyPhotos); }
result BuddyManager::RequestDownloadQelMemberPhotoUrls() { return StartPhotos(kMemberPhotos); }

// Moves the queue on to the next photo that can be fetched. The user in flight stays at the front,
// because OnImageDecodeUrlReceived takes the file name from there. Users without a URL, or whose
// download does not start, are removed in the loop; without a decoder this empties the whole queue
// and ends with the done event.
void BuddyManager::PumpPhotos(Kind kind)
{
    bool buddies = kind == kBuddyPhotos;
    std::vector<String>& queue = buddies ? buddyPhotoQueue_ : memberPhotoQueue_;
    Qel::Media::Image* decoder = buddies ? buddyPhotoDecoder_.get() : memberPhotoDecoder_.get();
    while (!queue.empty()) {
        String url;
        buddies ? GetBuddyProfilePhotoUrlFromDB(queue.front(), url) : GetQelMemberProfilePhotoUrlFromDB(queue.front(), url);
        url.Trim();
        if (!url.IsEmpty() && decoder &&
            !IsFailed(decoder->DecodeUrl(url, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 80, 80, ids_[kind], *this,
                                         30000)))
            return;
        queue.erase(queue.begin());
    }
    ids_[kind] = -1;
    PostToApp(buddies ? 9980 : 10006);
}

// Saves the photo for the user at the front of the matching queue, then starts the next. A missing
// bitmap only means that nothing is written: the user is removed all the same, so one failed photo
// does not hold up the rest.
void BuddyManager::OnImageDecodeUrlReceived(RequestId reqId, Qel::Graphics::Bitmap* bitmap, result, const String,
                                            const String)
{
    std::unique_ptr<Qel::Graphics::Bitmap> owned(bitmap);
    // kKinds stands for no match here, and -1 is excluded because idle slots hold it.
    Kind kind = reqId != -1 && reqId == ids_[kBuddyPhotos]     ? kBuddyPhotos
                : reqId != -1 && reqId == ids_[kMemberPhotos] ? kMemberPhotos
                                                               : kKinds;
    if (kind == kKinds) return;
    std::vector<String>& queue = kind == kBuddyPhotos ? buddyPhotoQueue_ : memberPhotoQueue_;
    if (queue.empty()) {
        ids_[kind] = -1;
        PostToApp(kind == kBuddyPhotos ? 9980 : 10006);
        return;
    }
    // Only plain user ids name photo files.
    if (owned && PelagoContentManager::IsAcceptableContentId(queue.front())) {
        Qel::Io::Directory::Create(String(L"/Home/P"), true);
        // The file name has to agree with MemberPhotoFile, whose path goes into the database, and
        // with the first pattern GetBuddyOrQelMemberProfileImage looks for.
        String path(L"/Home/P/");
        path.Append(queue.front());
        path.Append(L"_qel.jpg");
        Qel::Media::Image encoder;
        if (!IsFailed(encoder.Construct())) encoder.EncodeToFile(*owned, Qel::Media::IMG_FORMAT_JPG, path, true);
    }
    // Removed before PumpPhotos runs, which would otherwise fetch the same photo again.
    queue.erase(queue.begin());
    PumpPhotos(kind);
}
