#pragma once
// Buddy beans the store fills or reads: one server profile, one buddy in
// full, and the two rows of the relationship screens.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

// One buddy profile as the server reports it, with a "sent" flag per value.
class BuddyServerInfoBean : public Qel::Base::Object {
public:
    void SetBuddyID(const Qel::Base::String& v) { buddyID = v; sentBuddyID = true; }
    void SetName(const Qel::Base::String& v) { name = v; sentName = true; }
    void SetStatusMessage(const Qel::Base::String& v) { statusMessage = v; sentStatusMessage = true; }
    void SetImagePath(const Qel::Base::String& v) { imagePath = v; sentImagePath = true; }
    void SetBirthday(const Qel::Base::String& v) { birthday = v; sentBirthday = true; }
    void SetPhoneNumber(const Qel::Base::String& v) { phoneNumber = v; sentPhoneNumber = true; }
    void SetEmail(const Qel::Base::String& v) { email = v; sentEmail = true; }

    Qel::Base::String buddyID, name, statusMessage, imagePath, birthday, phoneNumber, email;
    Qel::Base::DateTime updateTime;
    bool blocked = false, deleted = false, knownPhoneNumber = true, showPhoneNumber = false;
    bool sentBuddyID = false, sentName = false, sentStatusMessage = false, sentBlocked = false, sentImagePath = false,
         sentBirthday = false, sentPhoneNumber = false, sentEmail = false, sentUpdateTime = false,
         sentDeleted = false, sentKnownPhoneNumber = false, sentShowPhoneNumber = false;
};

// One buddy in full for the profile and block screens.
class BuddyInfoBean : public Qel::Base::Object {
public:
    int buddyNO = 0;
    Qel::Base::String name, statusMsg;
    bool favorite = false;
    int relationPointTotal = 0;
    Qel::Base::String profilePath, birthday, phoneNumber, email;
    int grade = 0, receivedTotal = 0, sentTotal = 0, rank = 0, lastRank = 0;
    Qel::Base::String text, emailAccount, buddyID;
    bool blocked = false, myBuddy = false, phoneNumberVisible = false;
};

// One row of the top-five relationship ranking.
class RelationRankInfoBean : public Qel::Base::Object {
public:
    int buddyNO = 0;
    Qel::Base::String name, profilePath;
    int rank = 0;
    Qel::Base::String phoneNumber;
};

// One row of the full relationship list.
class RelationshipInfoBean : public Qel::Base::Object {
public:
    int buddyNO = 0;
    Qel::Base::String name, profilePath;
    int received = 0, sent = 0, rank = 0, lastRank = 0, grade = 0;
    Qel::Base::String phoneNumber, statusMsg;
};
