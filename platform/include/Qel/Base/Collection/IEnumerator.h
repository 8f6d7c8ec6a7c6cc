#pragma once
// Forward walk over a collection of objects. A new enumerator stands before
// the first element: MoveNext() steps onto the next one and returns
// E_SUCCESS, or E_OUT_OF_RANGE once past the last. When the collection is
// changed after the enumerator was made (or last Reset), MoveNext() and
// GetCurrent() fail with E_INVALID_OPERATION instead of reading stale
// memory. The enumerator does not own the collection or its elements and
// must not outlive the collection. Not synchronised.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection {

class IEnumerator : public Object {
public:
    ~IEnumerator() override = default;
    virtual result MoveNext() = 0;
    // The element under the enumerator, or null with the last result set
    // (E_INVALID_OPERATION before the first MoveNext, past the end or after
    // a change of the collection).
    virtual Object* GetCurrent() const = 0;
    // Back to before the first element, picking up the collection as it is now.
    virtual result Reset() = 0;
};

}}}  // namespace Qel::Base::Collection
