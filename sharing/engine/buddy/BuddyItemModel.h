#pragma once
// One row of the buddy database's friends table in memory, read by column
// position from a "SELECT *" of that table.

#include "Qel/Base/String.h"

namespace Qel { namespace Io { class DbEnumerator; } }

class BuddyItemModel {
public:
    using String = Qel::Base::String;
    explicit BuddyItemModel(Qel::Io::DbEnumerator& row);
    virtual ~BuddyItemModel() = default;

    String GetUserId() const { return userId_; }
    String GetUserName() const { return userName_; }
    String GetUserNameUppercase() const { return userNameUpper_; }
    String GetHrefthumb() const { return photoUrl_; }
    String GetPhone() const { return phone_; }
    bool IsAppUser() const { return appUser_; }
    bool IsNew() const { return newMark_ > 0; }

private:
    String userId_;
    bool appUser_ = false;
    String userName_, userNameUpper_, photoUrl_, photoFile_, phone_, email_;
    int newMark_ = 0;
};
