#pragma once
// The user's friends, friend requests and requesters' profiles as the engine
// keeps them. Storage half: the buddy database "/Home/ambrel_buddies.db3"
// (friends, platform members who sent requests, imported Facebook friends),
// the new-friend marks, the letter groups of the friends screen, the photo
// lookup and the profile writes. Every outside text is a bound parameter.
// Main thread only.

#include <memory>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "buddy/BuddyItemModel.h"

namespace Qel { namespace Io { class Database; } }
namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Social { namespace Services {
class Buddy; class BasicProfile; class PersonalProfile; class ContactProfile; class SocialProfile; class CustomProfile;
} } }

struct FriendData_t {
    ~FriendData_t();
    Qel::Graphics::Bitmap* photo = nullptr;
    Qel::Base::String name;
    Qel::Base::String userId;
};

struct InboxData_t : FriendData_t {
    Qel::Base::String phone;
};

struct RequestData_t : InboxData_t {
    bool flag = false;
};

class BuddyManager {
public:
    using String = Qel::Base::String;
    using Profiles = std::vector<const Qel::Social::Services::Buddy*>;

    BuddyManager();
    ~BuddyManager();

    // Screens.
    // Friends of a group title ("" all, a title of two or more characters the new group).
    std::vector<std::unique_ptr<FriendData_t>> GetBuddies(String category);
    std::vector<std::unique_ptr<RequestData_t>> GetBuddies2();
    int GetBuddyCategory(std::vector<String>& titles);
    bool UserIDtoUserName(const String& userId, String& name);
    int GetNewBuddyCount() const { return static_cast<int>(newBuddies_.size()); }
    bool IsNewBuddy(const String& userId) const;
    result SetAllBuddiesNotNew();
    // A new bitmap: the member, contact or Facebook photo file, else the default picture.
    Qel::Graphics::Bitmap* GetBuddyOrQelMemberProfileImage(const String& userId);
    // Replaces the stored Facebook friends with the Facebook importer's entries.
    result SaveFacebookBuddiesToDB();
    result DelFacebookBuddiesFromDB();

    // The request half.
    result DelBuddiesFromDB();
    result LoadBuddyItemModelsFromDB(std::vector<std::unique_ptr<BuddyItemModel>>& models);
    result SaveBuddyItemModelsToDB(const std::vector<std::unique_ptr<BuddyItemModel>>& models);
    result InsertOrReplaceBuddiesToDB(const Profiles& buddies);
    // 0 absent from the snapshot, 1 present, 2 present and new.
    int GetExistenceValue(const String& userId) const;
    result RefreshNewBuddyIdList();
    result GetAllBuddyIds(std::vector<String>& ids);
    result GetAllQelMemberIds(std::vector<String>& ids);
    result GetBuddyProfilePhotoUrlFromDB(const String& userId, String& url);
    result GetQelMemberProfilePhotoUrlFromDB(const String& userId, String& url);
    result UpdateBuddyProfilesToDB(const Qel::Social::Services::BasicProfile* basic,
                                   const Qel::Social::Services::PersonalProfile* personal,
                                   const Qel::Social::Services::ContactProfile* contact,
                                   const Qel::Social::Services::SocialProfile* social,
                                   const Qel::Social::Services::CustomProfile* custom);
    result InsertOrReplaceQelMemberProfilesToDB(const Qel::Social::Services::BasicProfile* basic,
                                                const Qel::Social::Services::PersonalProfile* personal,
                                                const Qel::Social::Services::ContactProfile* contact,
                                                const Qel::Social::Services::SocialProfile* social,
                                                const Qel::Social::Services::CustomProfile* custom);

    // The friends as they were before the running refresh.
    std::vector<std::unique_ptr<BuddyItemModel>>& Snapshot() { return snapshot_; }

    // Group letters: "A"-"Z", a Hangul initial consonant in a Korean locale, else "#".
    static String GetLocalizedFirstChar(const String& name);
    static String GetKorChoSungLetter(char16_t syllable);

private:
    result Execute(const wchar_t* sql);
    result ReadIds(const wchar_t* sql, std::vector<String>& ids);
    result PhotoUrl(const wchar_t* sql, const String& userId, String& url);

    std::unique_ptr<Qel::Io::Database> db_;
    std::vector<std::unique_ptr<BuddyItemModel>> snapshot_;
    std::vector<String> newBuddies_;
};
