#pragma once
// Enumerator over an indexed sequence of Object pointers (the lists, Queue,
// Stack). It checks the container's change stamp before every access and so
// never touches memory a change has freed. Belongs to the caller of
// GetEnumeratorN; must not outlive the collection.

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/SequenceCursor.h"

namespace Qel { namespace Base { namespace Collection {

template <typename Container>
class SequenceEnumerator : public IEnumerator {
public:
    // reversed walks from the back (a stack enumerates from its top).
    SequenceEnumerator(const Container& items, const unsigned& stamp, bool reversed = false)
        : cursor_(items, stamp), reversed_(reversed) {}

    result MoveNext() override { return cursor_.MoveNext(); }

    Object* GetCurrent() const override {
        if (!cursor_.IsValid()) {
            SetLastResult(E_INVALID_OPERATION);
            return nullptr;
        }
        SetLastResult(E_SUCCESS);
        const Container& items = cursor_.Items();
        long position = cursor_.Position();
        return items[reversed_ ? static_cast<long>(items.size()) - 1 - position : position];
    }

    result Reset() override {
        cursor_.Reset();
        return E_SUCCESS;
    }

private:
    detail::SequenceCursor<Container> cursor_;
    bool reversed_;
};

}}}  // namespace Qel::Base::Collection
