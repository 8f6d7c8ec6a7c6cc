/*
 * Turns a page request into an index query and the rows found into a list of result objects.
 * Construct fixes the content type once; SearchN then checks its arguments, parses the condition,
 * runs the query and wraps each row in an info of its kind. The two totals are written only on
 * success.
 */
#include "Qel/Content/ContentSearch.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "content/ContentIndex.h"
#include "content/SearchCondition.h"

namespace Qel { namespace Content {

result ContentSearch::Construct(ContentType type) {
    // type_ doubles as the constructed flag: CONTENT_TYPE_UNKNOWN means Construct has not
    // succeeded yet.
    if (type_ != CONTENT_TYPE_UNKNOWN) return E_INVALID_STATE;
    if (type < CONTENT_TYPE_IMAGE || type > CONTENT_TYPE_ALL) return E_INVALID_ARG;
    type_ = type;
    return E_SUCCESS;
}

Base::Collection::IList* ContentSearch::SearchN(int pageNo, int countPerPage, int& totalPageCount, int& totalCount,
                                                const Base::String& whereExpr, const Base::String& sortColumn,
                                                SortOrder sortOrder) const {
    auto fail = [](result r) -> Base::Collection::IList* {
        SetLastResult(r);
        return nullptr;
    };
    if (type_ == CONTENT_TYPE_UNKNOWN) return fail(E_INVALID_STATE);
    if (pageNo < 1 || countPerPage < 1 || countPerPage > 100000) return fail(E_INVALID_ARG);
    Internal::SearchQuery query;
    query.type = type_;
    if (!Internal::ParseSearchCondition(whereExpr.ToUtf8(), query.terms)) return fail(E_INVALID_ARG);
    // A sort needs both a column and a direction. If either is missing the other is ignored, and
    // the column name is not even checked.
    if (!sortColumn.IsEmpty() && sortOrder != SORT_ORDER_NONE) {
        std::string column;
        if (!Internal::ContentIndex::ColumnOf(sortColumn.ToUtf8(), column)) return fail(E_INVALID_ARG);
        query.sortColumn = sortColumn.ToUtf8();
        query.descending = sortOrder == SORT_ORDER_DESCENDING;
    }
    // The product is widened first because the offset must fit an int. With 100000 per page, page
    // 21475 gives 2,147,400,000 and passes; page 21476 gives 2,147,500,000 and is refused.
    if (static_cast<long long>(pageNo - 1) * countPerPage > 0x7FFFFFFF) return fail(E_INVALID_ARG);
    query.offset = (pageNo - 1) * countPerPage;
    query.limit = countPerPage;
    int total = 0;
    std::vector<Internal::ContentRecord> rows;
    result r = Internal::ContentIndex::Search(query, total, rows);
    if (r != E_SUCCESS) return fail(r);
    auto list = std::make_unique<Base::Collection::ArrayList>(Base::Collection::ElementOwnership::Owned);
    list->Construct();
    for (const Internal::ContentRecord& row : rows) {
        list->Add(new ContentSearchResult(row.type, Internal::NewContentInfoN(row)));
    }
    totalCount = total;
    // Rounds up: 21 rows at 10 per page give 30 / 10 = 3 pages, and no rows give 9 / 10 = 0.
    totalPageCount = (total + countPerPage - 1) / countPerPage;
    SetLastResult(E_SUCCESS);
    return list.release();
}

}}  // namespace Qel::Content
