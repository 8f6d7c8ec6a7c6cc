#include "buddy/BuddyServiceAdapter.h"

#include <algorithm>

#include "app/Pelago.h"
#include "buddy/BuddyListXmlPageBuilder.h"
#include "buddy/BuddyListXmlPageParser.h"
#include "buddy/BuddyManager.h"

using Qel::Base::String;

namespace {

const char* const kRequestTag = "BuddyServiceAdapter::RequestBuddyRecommendationList";

void Send(long id)
{
    if (pApp) pApp->SendUserEventToActiveForm(id, nullptr);
}

String SelfId()
{
    String self;
    if (pApp) pApp->GetNorwendAccountUserId(self);
    return self;
}

}  // namespace

void BuddyServiceAdapter::LoadUserInfoListToUpload()
{
    contacts_.clear();
    const std::vector<std::unique_ptr<UserInfo>>* entries = nullptr;
    if (pApp)
        entries = contactBased_ ? &pApp->GetPhoneBookImporter()->GetContactBuddyList()
                                : &pApp->GetFacebookImporter()->GetFacebookBuddyList();
    for (size_t i = 0; entries && i < entries->size(); ++i) {
        const UserInfo& entry = *(*entries)[i];
        if (!contactBased_ && entry.GetEmailText().IsEmpty() && entry.GetPhoneText().IsEmpty()) continue;
        auto copy = std::make_unique<UserInfo>(entry.GetEmailText(), entry.GetPhoneText(), entry.GetSource());
        copy->SetIndex(entry.GetIndex());
        contacts_.push_back(std::move(copy));
    }
}

String BuddyServiceAdapter::MakeBuddyRecommendationRequestXml() const
{
    BuddyListXmlPageBuilder builder(1);
    result r = builder.Initialize();
    for (size_t i = 0; i < contacts_.size() && i < static_cast<size_t>(kMaxUpload) && !IsFailed(r); ++i)
        r = builder.AddItem(*contacts_[i]);
    if (!IsFailed(r)) r = builder.Finalize();
    String text;
    builder.ToString(text);
    return text;
}

result BuddyServiceAdapter::RequestBuddyRecommendationList()
{
    if (running_) {
        Send(9811);
        return E_SUCCESS;
    }
    LoadUserInfoListToUpload();
    if (contacts_.empty()) {
        running_ = false;
        if (contactBased_) users_.clear();
        if (pApp)
            pApp->DebugLog(kRequestTag, String(L"m_pContacts->GetCount() <= 0"),
                           String(L"No data to upload for recommendation"));
        Send(9813);
        return E_SUCCESS;
    }
    String text = MakeBuddyRecommendationRequestXml();
    // The uploaded addresses and numbers stay out of the log: only how many.
    if (pApp) {
        String count;
        count.Format(64, L"%d entries", static_cast<int>(std::min<size_t>(contacts_.size(), kMaxUpload)));
        pApp->DebugLog(kRequestTag, String(L"buddyRecommendation Request XML"), count);
    }
    result r = http_.SendHttpPost(text);
    running_ = !IsFailed(r);
    Send(running_ ? 9811 : 9814);
    return r;
}

void BuddyServiceAdapter::LoadBuddyRecommendationLIstFromString(const String& replyText)
{
    running_ = false;
    if (contactBased_) users_.clear();
    UserSource source = contactBased_ ? USER_SOURCE_CONTACT : USER_SOURCE_FACEBOOK;
    std::vector<std::unique_ptr<BuddyX>> parsed;
    String errorText;
    BuddyListXmlPageParser parser;
    parser.GetBuddyXList(replyText, source, parsed, errorText);
    String self = SelfId();
    int added = 0;
    for (const auto& user : parsed) {
        if (user->GetUserId() == self || IsExistInRecommendationBuddyList(*user)) continue;
        auto copy = std::make_unique<BuddyX>(user->GetUserId(), user->GetUserName(), source, user->IsAppUser());
        copy->SetIndex(user->GetIndex());
        users_.push_back(std::move(copy));
        ++added;
    }
    ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    facebookAdditions_ = contactBased_ ? 0 : added;
    Sort();
    Send(9813);
}

const BuddyServiceAdapter::Users& BuddyServiceAdapter::GetBuddyRecommendationList()
{
    Sort();
    return users_;
}

void BuddyServiceAdapter::Sort()
{
    std::stable_sort(users_.begin(), users_.end(),
                     [](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
}

int BuddyServiceAdapter::Compare(const BuddyX& first, const BuddyX& second)
{
    String a, b;
    first.GetDisplayName().ToLower(a);
    second.GetDisplayName().ToLower(b);
    return String::Compare(a, b);
}

void BuddyServiceAdapter::RemoveMyBuddyListFromBuddyRecommendationList()
{
    BuddyManager* buddies = pApp ? pApp->GetBuddyManager() : nullptr;
    if (buddies == nullptr) return;
    auto friends = buddies->GetBuddies(String());
    users_.erase(std::remove_if(users_.begin(), users_.end(),
                                [&](const auto& user) {
                                    return std::any_of(friends.begin(), friends.end(), [&](const auto& f) {
                                        return f->userId == user->GetUserId();
                                    });
                                }),
                 users_.end());
}

void BuddyServiceAdapter::ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList()
{
    BuddyManager* buddies = pApp ? pApp->GetBuddyManager() : nullptr;
    String self = SelfId();
    for (auto& user : users_)
        if (user->GetUserId() != self) user->SetRequestSent(buddies && buddies->IsAlreadySentBuddyRequest(user->GetUserId()));
}

bool BuddyServiceAdapter::IsExistInRecommendationBuddyList(const BuddyX& user) const
{
    return GetIndexInRecommendationBuddyList(user.GetUserId()) != -1;
}

int BuddyServiceAdapter::GetIndexInRecommendationBuddyList(const String& userId) const
{
    for (size_t i = 0; i < users_.size(); ++i)
        if (users_[i]->GetUserId() == userId) return static_cast<int>(i);
    return -1;
}
