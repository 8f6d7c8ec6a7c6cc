#pragma once
// Root interface of the object collections: a count and a way to walk them.
// Elements are Object pointers; who deletes them is decided per container
// (constructed with ownership) and per call (RemoveAll(true)).
// No collection is synchronised: one thread at a time.

#include "Qel/Base/Collection/IEnumerator.h"

namespace Qel { namespace Base { namespace Collection {

class ICollection : public Object {
public:
    ~ICollection() override = default;
    virtual int GetCount() const = 0;
    // A new enumerator the caller deletes, or null with the last result set.
    virtual IEnumerator* GetEnumeratorN() const = 0;
};

}}}  // namespace Qel::Base::Collection
