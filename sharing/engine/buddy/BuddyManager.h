#pragma once
// The user's friends, friend requests and requesters' profiles as the engine
// keeps them. Storage half (BuddyManager.cpp): the buddy database
// "/Home/ambrel_buddies.db3" (friends, platform members who sent requests,
// imported Facebook friends), the new-friend marks, the letter groups of the
// friends screen, the photo lookup and the profile writes; every outside
// text is a bound parameter. Request half (BuddyManager.Requests.cpp): the
// platform's buddy and profile services and the photo downloads, each kind
// of request running at most once, reported by its family of events.
// Main thread only.

#include <memory>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Media/IImageDecodeUrlEventListener.h"
#include "Qel/Social/Services/Buddy.h"
#include "Qel/Social/Services/IBuddyServiceListener.h"
#include "Qel/Social/Services/IProfileServiceListener.h"
#include "buddy/BuddyItemModel.h"

namespace Qel { namespace Io { class Database; } }
namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Media { class Image; } }
class BuddyServiceAdapter;
namespace Qel { namespace Social { namespace Services { class BuddyService; class ProfileService; } } }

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

class BuddyManager : public Qel::Social::Services::IBuddyServiceListener,
                     public Qel::Social::Services::IProfileServiceListener,
                     public Qel::Media::IImageDecodeUrlEventListener {
public:
    using String = Qel::Base::String;
    using RequestId = Qel::Base::RequestId;
    using IList = Qel::Base::Collection::IList;
    using Profiles = std::vector<const Qel::Social::Services::Buddy*>;
    using SentRequest = Qel::Social::Services::SentBuddyRequest;
    using ReceivedRequest = Qel::Social::Services::ReceivedBuddyRequest;
    using Response = Qel::Social::Services::BuddyResponse;

    BuddyManager();
    ~BuddyManager() override;

    // Request half. Each returns success also when its kind already runs.
    result RequestBuddyList();
    result RequestSentBuddyRequestList();
    result RequestReceivedBuddyRequestList();
    result RequestReceivedBuddyResponseList();
    result RequestDeleteReceivedResponses();
    result RequestBuddyRequest();
    result RequestCancelBuddyRequest(const SentRequest& request);
    result RequestRespondToBuddyRequest();
    result RequestDeleteBuddy();
    result RequestBuddyProfile(const String& userId);
    result RequestBuddyProfiles();
    result RequestBuddyRequesterProfiles();
    result RequestDownloadBuddyPhotoUrls();
    result RequestDownloadQelMemberPhotoUrls();

    bool IsProgressingGetBuddyList() const { return Running(kBuddyList); }
    bool IsProgressingSentBuddyRequestList() const { return Running(kSentList); }
    bool IsProgressingBuddyRequest() const { return Running(kSending); }
    bool IsProgressingCancelBuddyRequest() const { return Running(kCancelling); }
    bool IsProgressingReceivedBuddyRequestList() const { return Running(kReceivedList); }
    bool IsProgressingRespondToBuddyRequest() const { return Running(kAnswering); }
    bool IsProgressingReceivedBuddyResponseList() const { return Running(kResponseList); }
    bool IsProgressingDeleteReceivedResponses() const { return Running(kDeletingResponses); }
    bool IsProgressingBuddyProfile() const { return Running(kOneProfile); }
    bool IsProgressingBuddyProfiles() const { return Running(kBuddyProfiles); }
    bool IsProgressingBuddyRequesterProfiles() const { return Running(kRequesterProfiles); }
    bool IsProgressingDelBuddy() const { return Running(kDeletingBuddy); }
    bool IsProgressingDownloadBuddyPhotoUrls() const { return Running(kBuddyPhotos); }
    bool IsProgressingDownloadQelMemberPhotoUrls() const { return Running(kMemberPhotos); }

    bool IsDirtyBuddyList() const { return dirtyBuddyList_; }
    void SetDirtyBuddyList(bool dirty) { dirtyBuddyList_ = dirty; }
    bool IsDirtySentBuddyRequestList() const { return dirtySentList_; }
    void SetDirtySentBuddyRequestList(bool dirty) { dirtySentList_ = dirty; }
    bool IsDirtyReceivedBuddyRequestList() const { return dirtyReceivedList_; }
    void SetDirtyReceivedBuddyRequestList(bool dirty) { dirtyReceivedList_ = dirty; }
    void SetDirtyReceivedBuddyResponseList(bool dirty) { dirtyResponseList_ = dirty; }

    // Receiver ids to ask, filled by the request screen; the outcome lists.
    std::vector<String>& GetBuddyRequestListToBeSent() { return toSend_; }
    const std::vector<String>& GetBuddyRequestListSentSuccess() const { return sentOk_; }
    const std::vector<String>& GetBuddyRequestListSentFailure() const { return sentFailed_; }
    // Received requests to answer, filled by the inbox.
    std::vector<ReceivedRequest>& GetBuddyRequestListToBeResponded() { return toAnswer_; }
    const std::vector<ReceivedRequest>& GetReceivedBuddyRequestList() const { return received_; }
    const std::vector<SentRequest>& GetSentBuddyRequestList() const { return sent_; }
    const std::vector<Response>& GetReceivedBuddyResponseList() const { return responses_; }
    int GetReceivedBuddyRequestCount() const { return static_cast<int>(received_.size()); }
    const SentRequest* FindSentBuddyRequest(const String& receiverId) const;
    bool IsAlreadySentBuddyRequest(const String& receiverId) const { return FindSentBuddyRequest(receiverId) != nullptr; }
    bool IsExistInReceivedBuddyRequestList(String userId) const;
    void SetRequestRespondType(Qel::Social::Services::BuddyResponseType type) { replyKind_ = type; }
    void SetRequestDeleteBuddy(const String& userId) { userIdToDelete_ = userId; }
    // Friend recommendation.
    BuddyServiceAdapter* GetRecommendationAdapter() const { return adapter_.get(); }

    // Buddy-service answers.
    void OnBuddyRequestSent(RequestId reqId, result r, const String& errorCode, const String& errorMsg) override;
    void OnBuddyDeleted(RequestId reqId, result r, const String& errorCode, const String& errorMsg) override;
    void OnBuddyResponseSent(RequestId reqId, result r, const String& errorCode, const String& errorMsg) override;
    void OnSentBuddyRequestsReceivedN(RequestId reqId, IList* requests, int pageNo, int countPerPage,
                                      int totalPageCount, int totalCount, result r, const String& errorCode,
                                      const String& errorMsg) override;
    void OnReceivedBuddyRequestsReceivedN(RequestId reqId, IList* requests, int pageNo, int countPerPage,
                                          int totalPageCount, int totalCount, result r, const String& errorCode,
                                          const String& errorMsg) override;
    void OnReceivedBuddyResponsesReceivedN(RequestId reqId, IList* responses, int pageNo, int countPerPage,
                                           int totalPageCount, int totalCount, result r, const String& errorCode,
                                           const String& errorMsg) override;
    void OnReceivedBuddyResponsesDeleted(RequestId reqId, result r, const String& errorCode,
                                         const String& errorMsg) override;
    void OnSentBuddyRequestCanceled(RequestId reqId, result r, const String& errorCode, const String& errorMsg) override;
    void OnBuddiesReceivedN(RequestId reqId, IList* buddies, int pageNo, int countPerPage, int totalPageCount,
                            int totalCount, result r, const String& errorCode, const String& errorMsg) override;
    // Profile-service answers.
    void OnProfileReceived(RequestId reqId, int types, Qel::Social::Services::BasicProfile* basic,
                           Qel::Social::Services::PersonalProfile* personal,
                           Qel::Social::Services::ContactProfile* contact, Qel::Social::Services::SocialProfile* social,
                           Qel::Social::Services::CustomProfile* custom, result r, const String& errorCode,
                           const String& errorMsg) override;
    void OnProfilesReceivedN(RequestId reqId, int types, IList* profileSets, result r, const String& errorCode,
                             const String& errorMsg) override;
    // Photo downloads.
    void OnImageDecodeUrlReceived(RequestId reqId, Qel::Graphics::Bitmap* bitmap, result r, const String errorCode,
                                  const String errorMessage) override;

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
    // The kinds of request, each marked by its request id (-1 idle).
    enum Kind {
        kBuddyList, kSentList, kSending, kCancelling, kReceivedList, kAnswering, kResponseList, kOneProfile,
        kBuddyProfiles, kRequesterProfiles, kDeletingBuddy, kDeletingResponses, kBuddyPhotos, kMemberPhotos, kKinds
    };
    bool Running(Kind kind) const { return ids_[kind] != -1; }
    // The three paged list loads (sent, received, responses).
    result AskPage(Kind kind, int pageNo);
    result StartPageLoad(Kind kind);
    template <typename T>
    void OnPage(Kind kind, std::vector<T>& target, IList* page, int pageNo, int totalPageCount, result r,
                const String& errorCode, const String& errorMsg);
    void EndPageLoad(Kind kind, bool succeeded);
    void Signal(Kind kind, int member);
    bool& Dirty(Kind kind);
    void RestoreSnapshotRowsNotReceived();
    void FinishBuddyList();
    // The friends changed (a request answered): the list must be loaded
    // again, even when a load that began before ends after.
    void MarkBuddyListStale();
    void EndBuddyListLoad();
    void SendNextBuddyRequest();
    result RequestProfilesOf(Kind kind, const std::vector<String>& ids, long running, long failure);
    result StartPhotos(Kind kind);
    void PumpPhotos(Kind kind);
    static void PostToApp(long id);
    static void SendToForm(long id);

    result Execute(const wchar_t* sql);
    result ReadIds(const wchar_t* sql, std::vector<String>& ids);
    result PhotoUrl(const wchar_t* sql, const String& userId, String& url);

    std::unique_ptr<BuddyServiceAdapter> adapter_;
    std::unique_ptr<Qel::Io::Database> db_;
    std::unique_ptr<Qel::Social::Services::BuddyService> buddySvc_;
    std::unique_ptr<Qel::Social::Services::ProfileService> profileSvc_;
    std::vector<std::unique_ptr<BuddyItemModel>> snapshot_;
    std::vector<String> newBuddies_;
    std::vector<SentRequest> sent_;
    std::vector<String> toSend_;
    std::vector<String> sentOk_;
    std::vector<String> sentFailed_;
    std::vector<ReceivedRequest> received_;
    std::vector<ReceivedRequest> toAnswer_;
    std::vector<Response> responses_;
    RequestId ids_[kKinds];
    Qel::Social::Services::BuddyResponseType replyKind_ = Qel::Social::Services::BUDDY_RESPONSE_TYPE_ACCEPT;
    bool dirtyBuddyList_ = false;
    bool staleAfterLoad_ = false;   // the friends changed while a list load ran
    bool dirtySentList_ = false;
    bool dirtyReceivedList_ = false;
    bool dirtyResponseList_ = false;
    int sendIndex_ = -1;
    String userIdToDelete_;
    std::vector<String> buddyPhotoQueue_;
    std::vector<String> memberPhotoQueue_;
    std::unique_ptr<Qel::Media::Image> buddyPhotoDecoder_;
    std::unique_ptr<Qel::Media::Image> memberPhotoDecoder_;
};
