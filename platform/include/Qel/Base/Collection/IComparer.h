#pragma once
// Orders two objects for sorting: cmp < 0 when a comes first, 0 when equal,
// > 0 when b comes first. A failed result aborts the sort it serves.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection {

class IComparer {
public:
    virtual ~IComparer() = default;
    virtual result Compare(const Object& a, const Object& b, int& cmp) const = 0;
};

}}}  // namespace Qel::Base::Collection
