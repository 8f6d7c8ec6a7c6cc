#pragma once
// Typed forward walk over a template collection; the same rules as
// IEnumerator: E_SUCCESS per step, E_OUT_OF_RANGE past the end,
// E_INVALID_OPERATION once the collection has changed under it.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T>
class IEnumeratorT : public Object {
public:
    ~IEnumeratorT() override = default;
    virtual result MoveNext() = 0;
    virtual result GetCurrent(T& current) const = 0;
    virtual result Reset() = 0;
};

}}}  // namespace Qel::Base::Collection
