#pragma once
// Typed enumerator over an indexed container of a template list. It reads
// the container and its change stamp by reference and checks the stamp
// before every access. Belongs to the caller of GetEnumeratorN; must not
// outlive the list.

#include "Qel/Base/Collection/IEnumeratorT.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T, typename Container>
class SequenceEnumeratorT : public IEnumeratorT<T> {
public:
    SequenceEnumeratorT(const Container& items, const unsigned& stamp)
        : items_(items), stamp_(stamp), seen_(stamp) {}

    result MoveNext() override {
        if (seen_ != stamp_) {
            return E_INVALID_OPERATION;
        }
        if (position_ + 1 >= static_cast<long>(items_.size())) {
            position_ = static_cast<long>(items_.size());
            return E_OUT_OF_RANGE;
        }
        ++position_;
        return E_SUCCESS;
    }

    result GetCurrent(T& current) const override {
        if (seen_ != stamp_ || position_ < 0 || position_ >= static_cast<long>(items_.size())) {
            return E_INVALID_OPERATION;
        }
        current = items_[position_];
        return E_SUCCESS;
    }

    result Reset() override {
        seen_ = stamp_;
        position_ = -1;
        return E_SUCCESS;
    }

private:
    const Container& items_;
    const unsigned& stamp_;
    unsigned seen_;
    long position_ = -1;
};

}}}  // namespace Qel::Base::Collection
