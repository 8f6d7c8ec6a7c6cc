#pragma once
// Enumerator over an indexed sequence of Object pointers (the lists, Queue,
// Stack). It reads the container and its change stamp by reference, checks
// the stamp before every access and so never touches memory a change has
// freed. Belongs to the caller of GetEnumeratorN; must not outlive the
// collection.

#include "Qel/Base/Collection/IEnumerator.h"

namespace Qel { namespace Base { namespace Collection {

template <typename Container>
class SequenceEnumerator : public IEnumerator {
public:
    // reversed walks from the back (a stack enumerates from its top).
    SequenceEnumerator(const Container& items, const unsigned& stamp, bool reversed = false)
        : items_(items), stamp_(stamp), seen_(stamp), reversed_(reversed) {}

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

    Object* GetCurrent() const override {
        if (seen_ != stamp_ || position_ < 0 || position_ >= static_cast<long>(items_.size())) {
            SetLastResult(E_INVALID_OPERATION);
            return nullptr;
        }
        SetLastResult(E_SUCCESS);
        long index = reversed_ ? static_cast<long>(items_.size()) - 1 - position_ : position_;
        return items_[index];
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
    bool reversed_;
};

}}}  // namespace Qel::Base::Collection
