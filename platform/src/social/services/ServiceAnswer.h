#pragma once
// Internal: how the social services answer. The request's outcome is
// computed when it is made; the answer runs a moment later on the calling
// thread's loop, and not at all once the service object is gone.

#include <algorithm>
#include <memory>
#include <utility>

#include "Qel/Base/Types.h"
#include "social/SnsHostService.h"

namespace Qel { namespace Social { namespace Services {

// Posts answer() guarded by the service's liveness token and fills reqId
// with a new id; E_INVALID_STATE without a loop on this thread.
template <typename Answer>
result PostServiceAnswer(const std::shared_ptr<bool>& alive, Base::RequestId& reqId, Answer answer) {
    Base::RequestId request = NextRequestId();
    std::weak_ptr<bool> token = alive;
    if (!PostToCurrentLoop([token, request, answer = std::move(answer)]() mutable {
            if (!token.expired()) answer(request);
        }))
        return E_INVALID_STATE;
    reqId = request;
    return E_SUCCESS;
}

// The page [pageNo, countPerPage] of n records: first index and length,
// with the number of pages.
struct PageSlice {
    int first = 0;
    int length = 0;
    int totalPages = 0;
};
inline PageSlice SlicePage(int n, int pageNo, int countPerPage) {
    PageSlice slice;
    slice.totalPages = (n + countPerPage - 1) / countPerPage;
    long long first = static_cast<long long>(pageNo - 1) * countPerPage;
    if (first < n) {
        slice.first = static_cast<int>(first);
        slice.length = static_cast<int>(std::min<long long>(countPerPage, n - first));
    }
    return slice;
}

}}}  // namespace Qel::Social::Services
