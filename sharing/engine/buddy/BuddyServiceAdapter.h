#pragma once
// Friend recommendation: uploads up to 32 entries of the address-book or
// Facebook importer to the service and keeps the users it recommends,
// without the user and without existing friends, marked when a friend
// request was already sent, sorted by display name. Contact-based replies
// replace the list; Facebook-based ones add to it. Reports to the form
// shown: 9811 sent or already running, 9813 users ready (also with nothing
// to upload), 9814 not sent; the exchange itself reports 9960 and 9961.
// Main thread only.

#include <memory>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "buddy/BuddyX.h"
#include "buddy/HttpCommandManager.h"
#include "buddy/UserInfo.h"

class BuddyServiceAdapter {
public:
    using String = Qel::Base::String;
    using Users = std::vector<std::unique_ptr<BuddyX>>;

    static constexpr int kMaxUpload = 32;

    bool IsRecommendationBasedOnContact() const { return contactBased_; }
    void SetRecommendationBasedOnContact(bool contactBased) { contactBased_ = contactBased; }
    bool IsProgressingBuddyRecommendationList() const { return running_; }
    void SetProgressingBuddyRecommendationList(bool running) { running_ = running; }
    int GetNewAddedFacebookBuddyBasedRecCount() const { return facebookAdditions_; }
    void SetNewAddedFacebookBuddyBasedRecCount(int count) { facebookAdditions_ = count; }
    HttpCommandManager& GetHttpCommandManager() { return http_; }

    result RequestBuddyRecommendationList();
    // The reply text of 9961; a text that does not parse adds no users.
    void LoadBuddyRecommendationLIstFromString(const String& replyText);
    // Sorted; the adapter keeps the users.
    const Users& GetBuddyRecommendationList();
    void RemoveBuddyRecommendationList() { users_.clear(); }
    void RemoveMyBuddyListFromBuddyRecommendationList();
    void ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    bool IsExistInRecommendationBuddyList(const BuddyX& user) const;
    int GetIndexInRecommendationBuddyList(const String& userId) const;
    // The lower-cased display names compared: negative, 0 or positive.
    static int Compare(const BuddyX& first, const BuddyX& second);

    // The entries of the last request.
    const std::vector<std::unique_ptr<UserInfo>>& GetContacts() const { return contacts_; }

private:
    void LoadUserInfoListToUpload();
    String MakeBuddyRecommendationRequestXml() const;
    void Sort();

    HttpCommandManager http_;
    bool running_ = false;
    bool contactBased_ = true;
    int facebookAdditions_ = 0;
    std::vector<std::unique_ptr<UserInfo>> contacts_;
    Users users_;
};
