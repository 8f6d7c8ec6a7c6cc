/*
 * Supplies the empty LinkedList that ObjectListBase::GetItemsN fills with a range.
 */
#include "Qel/Base/Collection/LinkedList.h"

namespace Qel { namespace Base { namespace Collection {

ObjectListBase* LinkedList::CreateEmptyN() const {
    return new LinkedList();
}

}}}  // namespace Qel::Base::Collection
