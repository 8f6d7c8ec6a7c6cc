#pragma once
// A position in an indexed container that notices changes: the container's
// change stamp is read by reference and compared with the one seen at the
// last Reset. Shared by the sequence enumerators of the object and template
// collections.

#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection { namespace detail {

template <typename Container>
class SequenceCursor {
public:
    SequenceCursor(const Container& items, const unsigned& stamp) : items_(items), stamp_(stamp), seen_(stamp) {}

    result MoveNext() {
        if (seen_ != stamp_) {
            return E_INVALID_OPERATION;
        }
        if (position_ + 1 >= Size()) {
            position_ = Size();
            return E_OUT_OF_RANGE;
        }
        ++position_;
        return E_SUCCESS;
    }

    // Whether the cursor stands on an element of an unchanged container.
    bool IsValid() const { return seen_ == stamp_ && position_ >= 0 && position_ < Size(); }
    long Position() const { return position_; }
    const Container& Items() const { return items_; }

    void Reset() {
        seen_ = stamp_;
        position_ = -1;
    }

private:
    long Size() const { return static_cast<long>(items_.size()); }

    const Container& items_;
    const unsigned& stamp_;
    unsigned seen_;
    long position_ = -1;
};

}}}}  // namespace Qel::Base::Collection::detail
