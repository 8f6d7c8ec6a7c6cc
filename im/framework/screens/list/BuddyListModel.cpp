#include "screens/list/BuddyListModel.h"

#include "store/Contact.h"
#include "store/Group.h"

ContactItem::~ContactItem() { delete contact_; }

void ContactItem::SetItem(Contact* contact)
{
    if (contact == contact_) return;
    delete contact_;
    contact_ = contact;
}

GroupListItem::~GroupListItem() { delete group_; }

int MyExpandableList::AddSubItems(int position, GroupListItem* group)
{
    if (group == nullptr || position < 0 || position >= GetItemCount()) return 0;
    int at = position + 1;
    for (const auto& item : group->GetAllItems()) main_.insert(main_.begin() + at++, item.get());
    return static_cast<int>(group->GetAllItems().size());
}

void MyExpandableList::RemoveSubItems(int position, int count)
{
    if (position < 0 || count <= 0 || position + count >= GetItemCount() + 1) return;
    main_.erase(main_.begin() + position + 1, main_.begin() + position + 1 + count);
}

Qel::Base::Object* MyExpandableList::GetAt(int index) const
{
    return index >= 0 && index < GetItemCount() ? main_[index] : nullptr;
}

void MyExpandableList::Clear()
{
    // The contact entries of expanded groups stand in the list too: pick the
    // groups out first, since deleting one deletes its contact entries.
    std::vector<GroupListItem*> groups;
    for (Qel::Base::Object* entry : main_) {
        if (auto* group = dynamic_cast<GroupListItem*>(entry)) groups.push_back(group);
    }
    main_.clear();
    for (GroupListItem* group : groups) delete group;
}
