/*
 * Checks changes to a category's name and member list before storing them, so a rejected call
 * leaves both as they were and AddMember never adds an id twice.
 */
#include "Qel/Social/Category.h"

#include <algorithm>

#include "social/pim/PimRecordAccess.h"

namespace Qel { namespace Social {

result Category::SetName(const Base::String& name) {
    if (!FitsLength(name, MAX_CATEGORY_NAME_LENGTH)) return E_INVALID_ARG;
    name_ = name;
    return E_SUCCESS;
}

bool Category::HasMember(RecordId contactId) const {
    return std::find(members_.begin(), members_.end(), contactId) != members_.end();
}

result Category::AddMember(RecordId contactId) {
    // Only negative ids are refused here; 0 passes, and whether such a contact exists is not
    // looked up.
    if (contactId < 0) return E_INVALID_ARG;
    if (HasMember(contactId)) return E_OBJ_ALREADY_EXIST;
    members_.push_back(contactId);
    return E_SUCCESS;
}

result Category::RemoveMember(RecordId contactId) {
    auto it = std::find(members_.begin(), members_.end(), contactId);
    if (it == members_.end()) return E_OBJ_NOT_FOUND;
    members_.erase(it);
    return E_SUCCESS;
}

}}  // namespace Qel::Social
