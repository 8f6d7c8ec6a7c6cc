#pragma once
// Answers of BuddyService, on the loop of the thread that asked, each with
// the request id that the request filled, its result and, on failure, an
// error code (the result in hex) and message (both empty on success).
// Lists handed over belong to the callee with their elements; the defaults
// delete them. A page answer also carries the page asked for, the page
// size, the number of pages and the number of records in all pages.
// This host never sends the category answers; they exist so that callers
// can override them.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Social { namespace Services {

class IBuddyServiceListener {
public:
    virtual ~IBuddyServiceListener() = default;

    virtual void OnBuddyRequestSent(Base::RequestId reqId, result r, const Base::String& errorCode,
                                    const Base::String& errorMsg) {}
    virtual void OnBuddyDeleted(Base::RequestId reqId, result r, const Base::String& errorCode,
                                const Base::String& errorMsg) {}
    virtual void OnBuddyResponseSent(Base::RequestId reqId, result r, const Base::String& errorCode,
                                     const Base::String& errorMsg) {}
    // Elements: SentBuddyRequest.
    virtual void OnSentBuddyRequestsReceivedN(Base::RequestId reqId, Base::Collection::IList* requests, int pageNo,
                                              int countPerPage, int totalPageCount, int totalCount, result r,
                                              const Base::String& errorCode, const Base::String& errorMsg) {
        FreeList(requests);
    }
    // Elements: ReceivedBuddyRequest.
    virtual void OnReceivedBuddyRequestsReceivedN(Base::RequestId reqId, Base::Collection::IList* requests, int pageNo,
                                                  int countPerPage, int totalPageCount, int totalCount, result r,
                                                  const Base::String& errorCode, const Base::String& errorMsg) {
        FreeList(requests);
    }
    // Elements: BuddyResponse.
    virtual void OnReceivedBuddyResponsesReceivedN(Base::RequestId reqId, Base::Collection::IList* responses,
                                                   int pageNo, int countPerPage, int totalPageCount, int totalCount,
                                                   result r, const Base::String& errorCode,
                                                   const Base::String& errorMsg) {
        FreeList(responses);
    }
    virtual void OnReceivedBuddyResponsesDeleted(Base::RequestId reqId, result r, const Base::String& errorCode,
                                                 const Base::String& errorMsg) {}
    virtual void OnSentBuddyRequestCanceled(Base::RequestId reqId, result r, const Base::String& errorCode,
                                            const Base::String& errorMsg) {}
    virtual void OnBuddyAttributeUpdated(Base::RequestId reqId, result r, const Base::String& errorCode,
                                         const Base::String& errorMsg) {}
    // Elements: Buddy.
    virtual void OnBuddiesReceivedN(Base::RequestId reqId, Base::Collection::IList* buddies, int pageNo,
                                    int countPerPage, int totalPageCount, int totalCount, result r,
                                    const Base::String& errorCode, const Base::String& errorMsg) {
        FreeList(buddies);
    }
    virtual void OnBuddyCategoryCreated(Base::RequestId reqId, result r, const Base::String& errorCode,
                                        const Base::String& errorMsg) {}
    virtual void OnBuddyCategoryDeleted(Base::RequestId reqId, result r, const Base::String& errorCode,
                                        const Base::String& errorMsg) {}
    virtual void OnBuddyCategoryUpdated(Base::RequestId reqId, result r, const Base::String& errorCode,
                                        const Base::String& errorMsg) {}
    virtual void OnBuddyCategoriesReceivedN(Base::RequestId reqId, Base::Collection::IList* categories, result r,
                                            const Base::String& errorCode, const Base::String& errorMsg) {
        FreeList(categories);
    }
    virtual void OnBuddyAddedToCategory(Base::RequestId reqId, result r, const Base::String& errorCode,
                                        const Base::String& errorMsg) {}
    virtual void OnBuddyRemovedFromCategory(Base::RequestId reqId, result r, const Base::String& errorCode,
                                            const Base::String& errorMsg) {}
    virtual void OnBuddiesInCategoryReceivedN(Base::RequestId reqId, Base::Collection::IList* buddies, int pageNo,
                                              int countPerPage, int totalPageCount, int totalCount, result r,
                                              const Base::String& errorCode, const Base::String& errorMsg) {
        FreeList(buddies);
    }

protected:
    static void FreeList(Base::Collection::IList* list) {
        if (list == nullptr) return;
        list->RemoveAll(true);
        delete list;
    }
};

}}}  // namespace Qel::Social::Services
