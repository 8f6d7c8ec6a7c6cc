// Paging of social-network lists: page numbers from 1, bounded page sizes.

#include "Qel/Social/Services/SnsPagingParam.h"

#include <algorithm>
#include <climits>

namespace Qel { namespace Social { namespace Services {

SnsPagingParam::SnsPagingParam(int countPerPage, int pageNo)
    : pageNo_(std::max(1, pageNo)), countPerPage_(std::clamp(countPerPage, 1, MAX_SNS_PAGE_SIZE)) {}

result SnsPagingParam::SetCountPerPage(int countPerPage) {
    if (countPerPage < 1 || countPerPage > MAX_SNS_PAGE_SIZE) return E_INVALID_ARG;
    countPerPage_ = countPerPage;
    return E_SUCCESS;
}

result SnsPagingParam::SetPageNo(int pageNo) {
    if (pageNo < 1) return E_INVALID_ARG;
    pageNo_ = pageNo;
    return E_SUCCESS;
}

result SnsPagingParam::Next() {
    if (pageNo_ == INT_MAX) return E_OUT_OF_RANGE;
    ++pageNo_;
    return E_SUCCESS;
}

}}}  // namespace Qel::Social::Services
