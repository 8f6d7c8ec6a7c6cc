#pragma once
// Root interface of the template collections, which hold values of T
// (copies; a pointer T is never deleted by the collection). Not synchronised.

#include "Qel/Base/Collection/IEnumeratorT.h"

namespace Qel { namespace Base { namespace Collection {

template <typename T>
class ICollectionT : public Object {
public:
    ~ICollectionT() override = default;
    virtual int GetCount() const = 0;
    virtual IEnumeratorT<T>* GetEnumeratorN() const = 0;
};

}}}  // namespace Qel::Base::Collection
