#pragma once
// Growable array of values of T (a String, an int, a listener pointer).
// Pointers are held, not owned. Owned by its creator; one thread at a time.

#include "Qel/Base/Collection/ListBaseT.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T>
class ArrayListT : public ListBaseT<T> {
public:
    ArrayListT() = default;
    ~ArrayListT() override = default;
    ArrayListT(const ArrayListT&) = delete;
    ArrayListT& operator=(const ArrayListT&) = delete;

    // A new list (the caller deletes it) of count values from start, or null
    // with E_OUT_OF_RANGE.
    ArrayListT* GetItemsN(int startIndex, int count) const {
        if (startIndex < 0 || count < 0 || count > this->GetCount() - startIndex) {
            SetLastResult(E_OUT_OF_RANGE);
            return nullptr;
        }
        auto* part = new ArrayListT();
        part->items_.assign(this->items_.begin() + startIndex, this->items_.begin() + startIndex + count);
        SetLastResult(E_SUCCESS);
        return part;
    }
};

}}}  // namespace Qel::Base::Collection
