#pragma once
// Paged search over the registered contents of one kind.
//
// The condition is empty (everything) or comparisons of a column with a
// quoted text, joined by AND: `Artist = 'Abba' AND Title LIKE 'S%'`
// (operators =, <>, LIKE; '' inside a text is a quote). Columns: Title,
// Artist, Album, Genre, ContentName, ContentPath, Year, Track. The texts are
// bound, never pasted into SQL; anything else gives E_INVALID_ARG. The sort
// column is one of the same names (or empty for the order of registration),
// compared without regard to letter case.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentTypes.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Content {

class ContentSearchResult : public Base::Object {
public:
    ContentSearchResult(ContentType type, ContentInfo* pInfo) : type_(type), info_(pInfo) {}
    ~ContentSearchResult() override { delete info_; }
    ContentSearchResult(const ContentSearchResult&) = delete;
    ContentSearchResult& operator=(const ContentSearchResult&) = delete;

    ContentType GetContentType() const { return type_; }
    // Owned by the result; an AudioContentInfo for audio, and so on.
    ContentInfo* GetContentInfo() const { return info_; }

private:
    ContentType type_;
    ContentInfo* info_;
};

class ContentSearch : public Base::Object {
public:
    ContentSearch() = default;
    // CONTENT_TYPE_IMAGE, _AUDIO, _VIDEO, _OTHER or _ALL; E_INVALID_ARG otherwise.
    result Construct(ContentType type);

    // Page pageNo (from 1) of countPerPage results as an owning list of
    // ContentSearchResult; the totals cover every page. A page past the
    // last gives an empty list. E_INVALID_ARG for a page or count below 1
    // or a bad condition or column.
    Base::Collection::IList* SearchN(int pageNo, int countPerPage, int& totalPageCount, int& totalCount,
                                     const Base::String& whereExpr = Base::String(),
                                     const Base::String& sortColumn = Base::String(),
                                     SortOrder sortOrder = SORT_ORDER_ASCENDING) const;

private:
    ContentType type_ = CONTENT_TYPE_UNKNOWN;
};

}}  // namespace Qel::Content
