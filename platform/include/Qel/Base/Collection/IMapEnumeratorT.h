#pragma once
// Typed forward walk over the entries of a template map (rules of IEnumeratorT).

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Base { namespace Collection {

template <typename K, typename V>
class IMapEnumeratorT : public Object {
public:
    ~IMapEnumeratorT() override = default;
    virtual result MoveNext() = 0;
    virtual result GetKey(K& key) const = 0;
    virtual result GetValue(V& value) const = 0;
    virtual result Reset() = 0;
};

}}}  // namespace Qel::Base::Collection
