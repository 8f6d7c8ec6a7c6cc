#pragma once
// An indexed list of values of T (index base 0); lookups use operator==.

#include "Qel/Base/Collection/ICollectionT.h"
#include "Qel/Base/Collection/IComparerT.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T>
class IListT : public ICollectionT<T> {
public:
    ~IListT() override = default;
    virtual result Add(const T& value) = 0;
    virtual result InsertAt(const T& value, int index) = 0;
    virtual result SetAt(const T& value, int index) = 0;
    // E_OUT_OF_RANGE past the end (value untouched).
    virtual result GetAt(int index, T& value) const = 0;
    virtual result RemoveAt(int index) = 0;
    virtual result Remove(const T& value) = 0;
    virtual void RemoveAll() = 0;
    virtual result IndexOf(const T& value, int& index) const = 0;
    virtual bool Contains(const T& value) const = 0;
    virtual result Sort(const IComparerT<T>& comparer) = 0;
};

}}}  // namespace Qel::Base::Collection
