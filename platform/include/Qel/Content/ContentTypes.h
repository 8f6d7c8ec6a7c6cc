#pragma once
// Kinds of content the media store knows, their ids and the search order.

#include "Qel/Base/UuId.h"

namespace Qel { namespace Content {

enum ContentType {
    CONTENT_TYPE_UNKNOWN = 0,
    CONTENT_TYPE_IMAGE = 1,
    CONTENT_TYPE_AUDIO = 2,
    CONTENT_TYPE_VIDEO = 3,
    CONTENT_TYPE_OTHER = 4,
    CONTENT_TYPE_ALL = 5,
};

// Every registered file has one; the default (all zeros) is no content.
using ContentId = Base::UuId;

enum SortOrder {
    SORT_ORDER_ASCENDING = 0,
    SORT_ORDER_DESCENDING = 1,
    SORT_ORDER_NONE = 2,
};

}}  // namespace Qel::Content
