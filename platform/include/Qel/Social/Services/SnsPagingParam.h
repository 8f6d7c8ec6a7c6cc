#pragma once
// Which page of a social network's list to fetch: a page number from 1
// and the entries per page (1..MAX_SNS_PAGE_SIZE). A plain value.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Social { namespace Services {

constexpr int MAX_SNS_PAGE_SIZE = 500;

class SnsPagingParam : public Base::Object {
public:
    SnsPagingParam() = default;
    // A page size outside 1..MAX_SNS_PAGE_SIZE is clamped into it.
    explicit SnsPagingParam(int countPerPage, int pageNo = 1);
    SnsPagingParam(const SnsPagingParam& other) = default;
    SnsPagingParam& operator=(const SnsPagingParam& other) = default;

    int GetPageNo() const { return pageNo_; }
    int GetCountPerPage() const { return countPerPage_; }
    // E_INVALID_ARG outside 1..MAX_SNS_PAGE_SIZE (page size) or below 1.
    result SetCountPerPage(int countPerPage);
    result SetPageNo(int pageNo);
    // Moves to the following page; E_OUT_OF_RANGE when the number would overflow.
    result Next();

private:
    int pageNo_ = 1;
    int countPerPage_ = 20;
};

}}}  // namespace Qel::Social::Services
