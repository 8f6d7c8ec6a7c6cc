#pragma once
// A list of Object pointers with the same operations and ownership rules as
// ArrayList; a separate type so that code which tests the dynamic type of a
// list keeps working. Owned by whoever created it; one thread at a time.

#include "Qel/Base/Collection/ObjectListBase.h"

namespace Qel { namespace Base { namespace Collection {

class LinkedList : public ObjectListBase {
public:
    explicit LinkedList(ElementOwnership ownership = ElementOwnership::NotOwned)
        : ObjectListBase(ownership) {}
    ~LinkedList() override = default;

protected:
    ObjectListBase* CreateEmptyN() const override;
};

}}}  // namespace Qel::Base::Collection
