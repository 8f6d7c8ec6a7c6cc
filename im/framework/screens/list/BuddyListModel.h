#pragma once
// The grouped buddy list as the list view shows it: a flat main list of
// group entries, each expanded group followed by its contact entries.
// Group entries own their group and their contact entries; contact entries
// own their contact; the main list owns its group entries.

#include <memory>
#include <vector>

#include "Qel/Base/Object.h"

class Contact;
class Group;

class ContactItem : public Qel::Base::Object {
public:
    ContactItem(int groupIndex, int index, Contact* contact) : groupIndex_(groupIndex), index_(index), contact_(contact) {}
    ~ContactItem() override;
    int GetGroupIndex() const { return groupIndex_; }
    int GetIndex() const { return index_; }
    Contact* GetItem() const { return contact_; }
    void SetItem(Contact* contact);

private:
    int groupIndex_;
    int index_;
    Contact* contact_;
};

class GroupListItem : public Qel::Base::Object {
public:
    GroupListItem(int index, Group* group, bool expanded) : index_(index), expanded_(expanded), group_(group) {}
    ~GroupListItem() override;
    int GetIndex() const { return index_; }
    bool IsExpanded() const { return expanded_; }
    void setExpanded(bool expanded) { expanded_ = expanded; }
    Group* GetItem() const { return group_; }
    const std::vector<std::unique_ptr<ContactItem>>& GetAllItems() const { return items_; }
    void AddItem(ContactItem* item) { items_.emplace_back(item); }

private:
    int index_;
    bool expanded_;
    Group* group_;
    std::vector<std::unique_ptr<ContactItem>> items_;
};

class MyExpandableList {
public:
    ~MyExpandableList() { Clear(); }
    // Entries are GroupListItem or ContactItem objects.
    const std::vector<Qel::Base::Object*>& GetMainlist() const { return main_; }
    void AddItem(GroupListItem* group) { main_.push_back(group); }
    // Inserts the group's contact entries after `position`; their count.
    int AddSubItems(int position, GroupListItem* group);
    // Takes the `count` entries after `position` out (the group keeps them).
    void RemoveSubItems(int position, int count);
    int GetItemCount() const { return static_cast<int>(main_.size()); }
    Qel::Base::Object* GetAt(int index) const;
    // Deletes every group entry (with its contacts) and empties the list.
    void Clear();

private:
    std::vector<Qel::Base::Object*> main_;
};
