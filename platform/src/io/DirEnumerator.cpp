/*
 * Steps through a list of folder entries held in memory, with an index that rests at -1 before the
 * first entry and at the list's size after the last, so the current entry exists only between
 * them.
 */
#include "Qel/Io/DirEnumerator.h"

namespace Qel { namespace Io {

result DirEnumerator::MoveNext() {
    // With two entries the index goes 0, 1, then parks at 2 however often this is called. The size
    // is cast to signed so that -1 compares correctly.
    if (current_ + 1 >= static_cast<long>(entries_.size())) {
        current_ = static_cast<long>(entries_.size());
        return E_OUT_OF_RANGE;
    }
    ++current_;
    return E_SUCCESS;
}

DirEntry DirEnumerator::GetCurrentDirEntry() const {
    if (current_ < 0 || current_ >= static_cast<long>(entries_.size())) {
        SetLastResult(E_INVALID_STATE);
        return DirEntry();
    }
    SetLastResult(E_SUCCESS);
    return entries_[static_cast<std::size_t>(current_)];
}

result DirEnumerator::Reset() {
    current_ = -1;
    return E_SUCCESS;
}

}}  // namespace Qel::Io
