#pragma once
// Loads the group forms' lists: each operation empties the form's list
// (deleting its elements), runs one store loader, appends a new copy of
// each row and returns the size of the form's list. A row of another kind
// ends the copying there. Static operations only.

#include "Qel/Base/Collection/ArrayList.h"

class GroupManager {
public:
    GroupManager() = delete;
    // Every group: number, name, number of buddies (GroupInfoBean).
    static int GetAllGroupData(Qel::Base::Collection::ArrayList& groups);
    // Every group's name only (number and count stay 0).
    static int GetAllGroupName(Qel::Base::Collection::ArrayList& groups);
    // The friends of the group (BuddyListInfoBean): number, id, name,
    // status message, phone number, picture reference.
    static int GetBuddyByGroup(int groupNo, Qel::Base::Collection::ArrayList& buddies);
    // Every group with the buddy's membership.
    static int GetAllGroupByBuddy(int buddyNo, Qel::Base::Collection::ArrayList& groups);
};
