#pragma once
// Internal: reads a search condition ("Artist = 'A' AND Title LIKE 'S%'")
// into terms whose values are bound later. Column names are checked by the
// index; only "=", "<>" and "LIKE" (any case) are operators.

#include <string>
#include <vector>

#include "content/ContentIndex.h"

namespace Qel { namespace Content { namespace Internal {

// False for anything but an empty text or comparisons joined by AND.
bool ParseSearchCondition(const std::string& text, std::vector<SearchTerm>& terms);

}}}  // namespace Qel::Content::Internal
