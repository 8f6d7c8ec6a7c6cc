#pragma once
// A growable array of Object pointers: the platform's general-purpose list,
// also the type of launch arguments and user-event argument lists. Made
// with ElementOwnership::Owned it deletes what it still holds when it is
// destroyed. Owned by whoever created it; one thread at a time.

#include "Qel/Base/Collection/ObjectListBase.h"

namespace Qel { namespace Base { namespace Collection {

class ArrayList : public ObjectListBase {
public:
    explicit ArrayList(ElementOwnership ownership = ElementOwnership::NotOwned)
        : ObjectListBase(ownership) {}
    ~ArrayList() override = default;

protected:
    ObjectListBase* CreateEmptyN() const override;
};

}}}  // namespace Qel::Base::Collection
