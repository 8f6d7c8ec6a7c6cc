#pragma once
// Typed enumerator over an indexed container of a template list; it checks
// the list's change stamp before every access. Belongs to the caller of
// GetEnumeratorN; must not outlive the list.

#include "Qel/Base/Collection/IEnumeratorT.h"
#include "Qel/Base/Collection/SequenceCursor.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T, typename Container>
class SequenceEnumeratorT : public IEnumeratorT<T> {
public:
    SequenceEnumeratorT(const Container& items, const unsigned& stamp) : cursor_(items, stamp) {}

    result MoveNext() override { return cursor_.MoveNext(); }

    result GetCurrent(T& current) const override {
        if (!cursor_.IsValid()) {
            return E_INVALID_OPERATION;
        }
        current = cursor_.Items()[cursor_.Position()];
        return E_SUCCESS;
    }

    result Reset() override {
        cursor_.Reset();
        return E_SUCCESS;
    }

private:
    detail::SequenceCursor<Container> cursor_;
};

}}}  // namespace Qel::Base::Collection
