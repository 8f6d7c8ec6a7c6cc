#pragma once
// Orders two values for a template collection's Sort (sign of cmp as in
// IComparer). ComparerT is the natural order of T (operator<), which for
// String is its ordinal order.

#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T>
class IComparerT {
public:
    virtual ~IComparerT() = default;
    virtual result Compare(const T& a, const T& b, int& cmp) const = 0;
};

template <typename T>
class ComparerT : public IComparerT<T> {
public:
    result Compare(const T& a, const T& b, int& cmp) const override {
        cmp = (a < b) ? -1 : (b < a ? 1 : 0);
        return E_SUCCESS;
    }
};

}}}  // namespace Qel::Base::Collection
