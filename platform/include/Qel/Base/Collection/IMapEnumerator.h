#pragma once
// Forward walk over the entries of a map: GetKey()/GetValue() give the parts
// of the current entry and GetCurrent() a MapEntry owned by the enumerator.
// End and change rules are those of IEnumerator.

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Base/Collection/MapEntry.h"

namespace Qel { namespace Base { namespace Collection {

class IMapEnumerator : public IEnumerator {
public:
    ~IMapEnumerator() override = default;
    virtual Object* GetKey() const = 0;
    virtual Object* GetValue() const = 0;
};

}}}  // namespace Qel::Base::Collection
