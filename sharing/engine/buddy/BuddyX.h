#pragma once
// A user the service recommends as a friend: a platform buddy with where
// the recommendation came from, whether the user uses the application,
// whether a friend request was already sent, the number of the uploaded
// entry that matched, and the user's login id. Equal by user id.

#include "Qel/Social/Services/Buddy.h"
#include "buddy/UserInfo.h"

class BuddyX : public Qel::Social::Services::Buddy {
public:
    using String = Qel::Base::String;

    BuddyX(const String& userId, const String& name, UserSource source, bool isAppUser)
        : Buddy(userId, name), source_(source), appUser_(isAppUser)
    {
    }
    BuddyX(const BuddyX& other) = default;

    bool Equals(const Qel::Base::Object& other) const override;
    int GetHashCode() const override { return GetUserId().GetHashCode(); }

    UserSource GetSource() const { return source_; }
    bool IsAppUser() const { return appUser_; }
    bool IsRequestSent() const { return requestSent_; }
    void SetRequestSent(bool sent) { requestSent_ = sent; }
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    const String& GetLoginID() const { return loginId_; }
    void SetLoginID(const String& loginId) { loginId_ = loginId; }
    // The name, or the user id when the name is empty.
    String GetDisplayName() const { return GetUserName().IsEmpty() ? GetUserId() : GetUserName(); }

private:
    UserSource source_;
    bool appUser_;
    bool requestSent_ = false;
    int index_ = 0;
    String loginId_;
};
