/*
 * Supplies the empty ArrayList that ObjectListBase::GetItemsN fills with a range.
 */
#include "Qel/Base/Collection/ArrayList.h"

namespace Qel { namespace Base { namespace Collection {

ObjectListBase* ArrayList::CreateEmptyN() const {
    return new ArrayList();
}

}}}  // namespace Qel::Base::Collection
