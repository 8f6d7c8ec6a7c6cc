#pragma once
// A buddy-list group: its key (the name in lower case), the name as shown,
// whether it has contacts and whether the buddy list shows it expanded.

#include "Qel/Base/Object.h"
#include "runtime/IMString.h"

class Group : public Qel::Base::Object {
public:
    ~Group() override = default;
    virtual void SetGroupId(const IMString& id) = 0;
    virtual IMString& GetGroupId() = 0;
    virtual void SetGroupName(const IMString& name) = 0;
    virtual IMString& GetGroupName() = 0;
    virtual void SetHasContacts(bool value) = 0;
    virtual bool GetHasContacts() = 0;
    virtual void SetIsExpanded(bool value) = 0;
    virtual bool GetIsExpanded() = 0;
};

class GroupImpl : public Group {
public:
    void SetGroupId(const IMString& id) override { groupId_ = id; }
    IMString& GetGroupId() override { return groupId_; }
    void SetGroupName(const IMString& name) override { groupName_ = name; }
    IMString& GetGroupName() override { return groupName_; }
    void SetHasContacts(bool value) override { hasContacts_ = value; }
    bool GetHasContacts() override { return hasContacts_; }
    void SetIsExpanded(bool value) override { isExpanded_ = value; }
    bool GetIsExpanded() override { return isExpanded_; }

private:
    IMString groupId_;
    IMString groupName_;
    bool hasContacts_ = false;
    bool isExpanded_ = true;
};
