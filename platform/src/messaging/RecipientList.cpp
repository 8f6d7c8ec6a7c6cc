// Recipients of a message by kind.

#include "Qel/Messaging/RecipientList.h"

#include <algorithm>

namespace Qel { namespace Messaging {

// The range check on the kind comes first because the kind indexes lists_ directly. Duplicates are
// refused within one kind only, so the same recipient can stand under both TO and BCC.
result RecipientList::Add(RecipientType type, const Base::String& recipient) {
    if (type < RECIPIENT_TYPE_TO || type > RECIPIENT_TYPE_BCC || recipient.IsEmpty()) return E_INVALID_ARG;
    auto& list = lists_[type];
    if (std::find(list.begin(), list.end(), recipient) != list.end()) return E_OBJ_ALREADY_EXIST;
    list.push_back(recipient);
    return E_SUCCESS;
}

result RecipientList::Remove(RecipientType type, const Base::String& recipient) {
    if (type < RECIPIENT_TYPE_TO || type > RECIPIENT_TYPE_BCC) return E_INVALID_ARG;
    auto& list = lists_[type];
    // Add keeps each kind free of duplicates, so erasing the first match removes the recipient
    // completely.
    auto it = std::find(list.begin(), list.end(), recipient);
    if (it == list.end()) return E_OBJ_NOT_FOUND;
    list.erase(it);
    return E_SUCCESS;
}

void RecipientList::RemoveAll() {
    for (auto& list : lists_) list.clear();
}

std::vector<Base::String> RecipientList::GetList(RecipientType type) const {
    // A kind out of range gives an empty list, just as a kind without recipients does.
    if (type < RECIPIENT_TYPE_TO || type > RECIPIENT_TYPE_BCC) return {};
    return lists_[type];
}

// A recipient held under two kinds counts twice.
int RecipientList::GetCount() const {
    return static_cast<int>(lists_[0].size() + lists_[1].size() + lists_[2].size());
}

}}  // namespace Qel::Messaging
