/*
 * Holds one contact in memory behind an abstract interface, so stores, delegates and screens can
 * pass it by Contact pointer. The setters copy their argument into the record, and the string
 * getters return references into it. Nothing here saves or notifies: a change reaches the database
 * or a screen only when other code passes the record on.
 */
#pragma once
// A buddy-list record and its one implementation. Presence codes: 0
// available, 2 busy, 999 away, -1 offline, -2 not yet known.

#include "Qel/Base/Object.h"
#include "runtime/IMString.h"

class Contact : public Qel::Base::Object {
public:
    // Virtual through the base, so deleting by Contact pointer also frees the strings of the
    // implementation.
    ~Contact() override = default;
    virtual void SetContactId(const IMString& id) = 0;
    virtual void SetUserName(const IMString& name) = 0;
    virtual void SetNickName(const IMString& name) = 0;
    virtual void SetIsBlocked(bool value) = 0;
    virtual void SetOnBuddyList(bool value) = 0;
    virtual void SetIsInvisible(bool value) = 0;
    virtual void SetGroupName(const IMString& name) = 0;
    virtual void SetPresenceType(int presence) = 0;
    virtual void SetIsBusy(bool value) = 0;
    virtual void SetCustomMessage(const IMString& message) = 0;
    virtual void SetDeviceType(int deviceType) = 0;
    virtual int GetPresenceType() = 0;
    virtual bool GetIsBusy() = 0;
    // This and the other string getters give a writable reference that lives no longer than the
    // record; copy the text before deleting the contact.
    virtual IMString& GetCustomMessage() = 0;
    virtual int GetDeviceType() = 0;
    virtual IMString& GetContactId() = 0;
    virtual IMString& GetUserName() = 0;
    virtual IMString& GetNickName() = 0;
    virtual bool GetIsBlocked() = 0;
    virtual bool GetIsInvisible() = 0;
    virtual bool GetOnBuddyList() = 0;
    virtual IMString& GetGroupName() = 0;
    virtual void removeGroupId() = 0;
    virtual bool GetIsDeleted() = 0;
    virtual void SetIsDeleted(bool value) = 0;
    virtual void SetIsHavingAvatar(bool value) = 0;
    virtual bool IsHavingAvatar() = 0;
};

class ContactImpl : public Contact {
public:
    void SetContactId(const IMString& id) override { contactId_ = id; }
    void SetUserName(const IMString& name) override { userName_ = name; }
    void SetNickName(const IMString& name) override { nickName_ = name; }
    void SetIsBlocked(bool value) override { isBlocked_ = value ? 1 : 0; }
    // A new record starts off the buddy list, and the database's buddy-list queries skip it until
    // this is set to true and saved.
    void SetOnBuddyList(bool value) override { onBuddyList_ = value ? 1 : 0; }
    void SetIsInvisible(bool value) override { isInvisible_ = value ? 1 : 0; }
    void SetGroupName(const IMString& name) override { groupName_ = name; }
    void SetPresenceType(int presence) override { presenceType_ = presence; }
    void SetIsBusy(bool value) override { isBusy_ = value ? 1 : 0; }
    void SetCustomMessage(const IMString& message) override { customMessage_ = message; }
    // The database keeps just whether this is zero: a device type of 3 is saved as 1 and comes
    // back as 1.
    void SetDeviceType(int deviceType) override { deviceType_ = deviceType; }
    int GetPresenceType() override { return presenceType_; }
    bool GetIsBusy() override { return isBusy_ == 1; }
    IMString& GetCustomMessage() override { return customMessage_; }
    int GetDeviceType() override { return deviceType_; }
    IMString& GetContactId() override { return contactId_; }
    IMString& GetUserName() override { return userName_; }
    IMString& GetNickName() override { return nickName_; }
    bool GetIsBlocked() override { return isBlocked_ == 1; }
    bool GetIsInvisible() override { return isInvisible_ == 1; }
    bool GetOnBuddyList() override { return onBuddyList_ == 1; }
    IMString& GetGroupName() override { return groupName_; }
    // Does nothing, so the group name stays as it was; use SetGroupName to change it.
    void removeGroupId() override {}
    bool GetIsDeleted() override { return isDeleted_ == 1; }
    void SetIsDeleted(bool value) override { isDeleted_ = value ? 1 : 0; }
    void SetIsHavingAvatar(bool value) override { hasAvatar_ = value; }
    bool IsHavingAvatar() override { return hasAvatar_; }
    // Not part of the Contact interface, so the mark can be reached only through a ContactImpl,
    // and the database does not save it.
    void SetDirty(bool value) { dirty_ = value; }
    bool IsDirty() const { return dirty_; }

private:
    IMString userName_;
    IMString contactId_;
    IMString nickName_;
    IMString groupName_;
    IMString customMessage_;
    // The int flags hold 0 or 1: the setters write nothing else, and the getters test for exactly
    // 1.
    int isBlocked_ = 0;
    int isInvisible_ = 0;
    int onBuddyList_ = 0;
    int isBusy_ = 0;
    int isDeleted_ = 0;
    // Not yet known, which differs from offline (-1): ClearPresenceInfoForAllUsers turns other
    // values into -1 but leaves -2 alone.
    int presenceType_ = -2;
    int deviceType_ = 0;
    bool dirty_ = false;
    bool hasAvatar_ = false;
};
