#pragma once
// List of values of T with the operations of ArrayListT; pointers are held,
// not owned. Owned by its creator; one thread at a time.

#include "Qel/Base/Collection/ListBaseT.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T>
class LinkedListT : public ListBaseT<T> {
public:
    LinkedListT() = default;
    ~LinkedListT() override = default;
    LinkedListT(const LinkedListT&) = delete;
    LinkedListT& operator=(const LinkedListT&) = delete;
};

}}}  // namespace Qel::Base::Collection
