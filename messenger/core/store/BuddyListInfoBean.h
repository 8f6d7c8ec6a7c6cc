#pragma once
// One row of a buddy list, read from the 13 columns of a buddy-list query.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class BuddyListInfoBean : public Qel::Base::Object {
public:
    BuddyListInfoBean() = default;
    BuddyListInfoBean(const BuddyListInfoBean&) = default;
    BuddyListInfoBean& operator=(const BuddyListInfoBean&) = default;

    int buddyNO = 0;
    Qel::Base::String profilePath, name, statusMsg;
    bool favorite = false;
    Qel::Base::String phoneNumber, email;
    int grade = 0;
    Qel::Base::String buddyID;
    bool isNew = false, isStatusUpdated = false, isBirthday = false, isPhoneNumberVisible = false;
};
