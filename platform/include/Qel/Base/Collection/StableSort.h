#pragma once
// Stable merge sort shared by the lists. It only ever indexes inside the
// array, so an inconsistent comparer gives an odd order but never a crash,
// and it sorts a copy: when a comparison fails the list stays as it was and
// the comparer's result is returned.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection { namespace detail {

// compare(a, b, cmp) -> result, with cmp < 0 when a comes first.
template <typename T, typename Compare>
result StableSort(std::vector<T>& items, Compare compare) {
    std::vector<T> from(items);
    std::vector<T> to(items.size());
    const std::size_t n = from.size();
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                int cmp = 0;
                result r = compare(from[j], from[i], cmp);
                if (IsFailed(r)) {
                    return r;
                }
                // Take from the right run only when it strictly comes first: stable.
                to[k++] = (cmp < 0) ? from[j++] : from[i++];
            }
            while (i < mid) to[k++] = from[i++];
            while (j < hi) to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    items.swap(from);
    return E_SUCCESS;
}

}}}}  // namespace Qel::Base::Collection::detail
