#pragma once
// Display records of buddy groups: one group of the group lists, one group
// of the group index view, and one section header of the grouped buddy list.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class GroupInfoBean : public Qel::Base::Object {
public:
    int groupNO = 0;
    Qel::Base::String name;   // shown name (UI text for built-in groups)
    int count = 0;            // friends in the group
    bool nullGroup = false;   // the not-assigned group
    int buddyNO = 0;          // the buddy asked about, when he is a member
    bool isMember = false;
};

class GroupIndexInfoBean : public Qel::Base::Object {
public:
    int groupNO = 0;
    Qel::Base::String name;
    int count = 0;                   // member names in memberNames
    Qel::Base::String memberNames;   // joined by ","
};

class GroupListInfoBean : public Qel::Base::Object {
public:
    GroupListInfoBean() = default;
    GroupListInfoBean(const Qel::Base::String& name, int count) : name(name), count(count) {}

    Qel::Base::String name;   // "Birthday", "Favorites", "Groups", an initial, a grade or group name
    int count = 0;            // buddy rows in the section
};
