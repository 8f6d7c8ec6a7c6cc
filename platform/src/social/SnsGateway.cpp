// The gateway on this host: sign-in state from the accounts file, status
// texts to the posts log, answers posted on the caller's loop.

#include "Qel/Social/Services/SnsGateway.h"

#include <cjson/cJSON.h>

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Social/Services/SnsProfile.h"
#include "security/SecretBytes.h"
#include "social/SnsHostService.h"
#include "social/services/ServiceAnswer.h"
#include "social/services/SocialStore.h"

namespace Qel { namespace Social { namespace Services {

// Serves social-network calls from local files. Account changes return their result directly;
// status, buddy and post requests do their work at once, then post the outcome to the caller's
// loop under a request id. Sign-in state lives in the accounts file and not in the object, so all
// gateways share it. A scripted failure, if set, replaces the normal work of the next request that
// takes it. Construct must come first, except for the few methods that do not check for a
// listener.
SnsGateway::~SnsGateway() = default;

result SnsGateway::Construct(ISnsGatewayListener& gatewayListener, ISnsContentListener* contentListener,
                             ISnsPeopleListener* peopleListener, ISnsActivityListener* activityListener,
                             ISnsPostListener* postListener) {
    if (gatewayListener_ != nullptr) return E_INVALID_STATE;
    // Only the address is kept, so the listener must live as long as answers can still be
    // delivered to it.
    gatewayListener_ = &gatewayListener;
    peopleListener_ = peopleListener;
    postListener_ = postListener;
    alive_ = std::make_shared<bool>(true);
    RegisterSocialCommand();
    return E_SUCCESS;
}

result SnsGateway::IsLoggedIn(const Base::String& providerText, Base::RequestId& reqId) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText)) return E_INVALID_ARG;
    result failure = TakeScriptedFailure();
    std::string userId;
    // A scripted failure skips the file read and leaves signedIn false; the listener tells this
    // from a plain "not signed in" by the result code.
    bool signedIn = failure == E_SUCCESS && ReadAccount(providerText.ToUtf8(), userId);
    Base::RequestId request = NextRequestId();
    std::weak_ptr<bool> alive = alive_;
    ISnsGatewayListener* listener = gatewayListener_;
    // The task runs after this method has returned, when the caller's reference may be gone, so it
    // captures a copy.
    Base::String provider = providerText;
    if (!PostToCurrentLoop([alive, listener, request, provider, signedIn, failure]() mutable {
            if (!alive.expired())
                listener->OnSnsLoggedInStatusReceived(request, provider, signedIn, failure, ErrorCodeText(failure),
                                                      ErrorMessageText(failure));
        })) {
        return E_INVALID_STATE;
    }
    // Set only once the answer is posted; a call that fails leaves the caller's reqId as it was.
    reqId = request;
    return E_SUCCESS;
}

result SnsGateway::UpdateMyStatusText(const Base::String& providerText, const Base::String& text,
                                      Base::RequestId& reqId) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText) || text.IsEmpty()) return E_INVALID_ARG;
    result outcome = TakeScriptedFailure();
    std::string userId;
    // Not being signed in is no error of the call itself: the method still returns success and the
    // listener gets E_INVALID_STATE.
    if (outcome == E_SUCCESS && !ReadAccount(providerText.ToUtf8(), userId)) outcome = E_INVALID_STATE;
    // The text is logged now, not when the answer runs, so an answer delay does not hold back the
    // write.
    if (outcome == E_SUCCESS) outcome = AppendPost(providerText.ToUtf8(), text.ToUtf8());
    Base::RequestId request = NextRequestId();
    std::weak_ptr<bool> alive = alive_;
    ISnsGatewayListener* listener = gatewayListener_;
    Base::String status = text;
    if (!PostToCurrentLoop([alive, listener, request, status, outcome]() mutable {
            if (!alive.expired())
                listener->OnMySnsStatusTextUpdated(request, status, outcome, ErrorCodeText(outcome),
                                                   ErrorMessageText(outcome));
        })) {
        return E_INVALID_STATE;
    }
    reqId = request;
    return E_SUCCESS;
}

result SnsGateway::AddAuthResult(const Base::String& providerText, const SnsAuthResult& authResult) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    // The token key is only checked for presence; of the whole result, just the user id goes into
    // the accounts file.
    if (!IsKnownProvider(providerText) || authResult.GetTokenKey().IsEmpty()) return E_INVALID_ARG;
    result failure = TakeScriptedFailure();
    if (failure != E_SUCCESS) return failure;
    std::string userId = authResult.GetUserId().ToUtf8();
    // WriteAccount takes an empty user id as a sign-out, so a result without one needs a made-up
    // id to count as a sign-in.
    if (userId.empty()) userId = "qelhost-" + providerText.ToUtf8() + "-user";
    return WriteAccount(providerText.ToUtf8(), userId);
}

result SnsGateway::RemoveAuthResult(const Base::String& providerText) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText)) return E_INVALID_ARG;
    result failure = TakeScriptedFailure();
    if (failure != E_SUCCESS) return failure;
    // The empty user id makes WriteAccount erase the provider's entry.
    return WriteAccount(providerText.ToUtf8(), std::string());
}

result SnsGateway::LogOut(const Base::String& providerText) { return RemoveAuthResult(providerText); }

// Works without Construct and leaves a scripted failure in place, unlike AddAuthResult and
// RemoveAuthResult.
result SnsGateway::SetSignedIn(const Base::String& providerText, bool signedIn) {
    if (!IsKnownProvider(providerText)) return E_INVALID_ARG;
    return WriteAccount(providerText.ToUtf8(), signedIn ? "qelhost-" + providerText.ToUtf8() + "-user" : std::string());
}

bool SnsGateway::IsSignedIn(const Base::String& providerText) {
    std::string userId;
    return IsKnownProvider(providerText) && ReadAccount(providerText.ToUtf8(), userId);
}

void SnsGateway::FailNextRequest(result r) { ScriptFailure(r); }
// The qualifier is needed: a plain SetAnswerDelay would find this method itself and recurse
// without end.
void SnsGateway::SetAnswerDelay(int milliseconds) { Services::SetAnswerDelay(milliseconds); }

result SnsGateway::LogIn(const Base::String& providerText, const Base::String& login, const Base::String& password) {
    if (gatewayListener_ == nullptr) return E_INVALID_STATE;
    if (!IsKnownProvider(providerText) || login.IsEmpty() || password.IsEmpty()) return E_INVALID_ARG;
    result failure = TakeScriptedFailure();
    if (failure != E_SUCCESS) return failure;
    SocialFixtureData data;
    if (ReadFixture(data) != E_SUCCESS) return E_IO;
    auto account = data.sns.find(providerText.ToUtf8());
    // A local copy, so that it can be wiped after the check.
    std::string secret = password.ToUtf8();
    // The end test must come first, since the later parts dereference the iterator. A provider
    // without an account, a wrong login and a wrong password all end in the same E_AUTHENTICATION.
    bool good = account != data.sns.end() && account->second.login == login.ToUtf8() &&
                CheckPassword(account->second, secret);
    // Wiped before the result is looked at, so both the refused and the accepted path clear it.
    Security::Wipe(secret);
    if (!good) return E_AUTHENTICATION;
    return WriteAccount(providerText.ToUtf8(), account->second.login);
}

namespace {

// The caller owns the returned profile; ReadBuddyPage hands it to a list that deletes its
// elements.
SnsProfile* ProfileOfFriend(const std::string& provider, const FixtureSnsFriend& person) {
    auto* profile = new SnsProfile();
    profile->SetServiceProvider(Base::String(provider.c_str()));
    profile->SetSnsUserId(Base::String(person.id.c_str()));
    profile->SetName(Base::String(person.name.c_str()));
    auto texts = [](const std::vector<std::string>& values) {
        std::vector<Base::String> out;
        for (const std::string& value : values) out.emplace_back(value.c_str());
        return out;
    };
    // The flags keep "not given" apart from "given but empty": a setter is called with an empty
    // list only in the second case.
    if (person.hasPictures) profile->SetPictureUrls(texts(person.pictures));
    if (person.hasEmails) profile->SetEmails(texts(person.emails));
    if (person.hasPhones) {
        std::vector<PhoneNumber> phones;
        for (const std::string& number : person.phones)
            phones.emplace_back(PHONENUMBER_TYPE_MOBILE, Base::String(number.c_str()));
        profile->SetPhoneNumbers(phones);
    }
    return profile;
}

// Carries one page from the read to the posted answer. Copying is off because two copies would
// both delete the same list.
struct BuddyPage {
    BuddyPage() = default;
    BuddyPage(const BuddyPage&) = delete;
    BuddyPage& operator=(const BuddyPage&) = delete;
    ~BuddyPage() { delete profiles; }   // an answer that never ran (the list owns its profiles)
    Base::Collection::IList* profiles = nullptr;
    bool morePages = false;
    result r = E_SUCCESS;
};

std::shared_ptr<BuddyPage> ReadBuddyPage(const std::string& provider, const SnsPagingParam& paging) {
    auto shared = std::make_shared<BuddyPage>();
    BuddyPage& page = *shared;
    page.r = TakeScriptedFailure();
    std::string userId;
    // Each step runs only while the result is still success, so the first failure is the one
    // reported and later files are not read.
    if (page.r == E_SUCCESS && !ReadAccount(provider, userId)) page.r = E_INVALID_STATE;
    SocialFixtureData data;
    if (page.r == E_SUCCESS && ReadFixture(data) != E_SUCCESS) page.r = E_IO;
    if (page.r != E_SUCCESS) return shared;
    // For a provider without fixture data, operator[] inserts an empty entry, which gives a page
    // without friends instead of an error.
    const std::vector<FixtureSnsFriend>& friends = data.sns[provider].friends;
    PageSlice slice = SlicePage(static_cast<int>(friends.size()), paging.GetPageNo(), paging.GetCountPerPage());
    auto* list = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
    for (int i = slice.first; i < slice.first + slice.length; ++i) list->Add(ProfileOfFriend(provider, friends[i]));
    page.profiles = list;
    // Page numbers count from 1 here: of 3 pages, page 2 has more (2 < 3) and page 3 has none.
    page.morePages = paging.GetPageNo() < slice.totalPages;
    return shared;
}

// One JSON line per published post.
std::string PostLine(const std::string& provider, const std::string& postId, const SnsPostInfo& post) {
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> line(cJSON_CreateObject(), cJSON_Delete);
    cJSON* object = line.get();
    cJSON_AddStringToObject(object, "provider", provider.c_str());
    cJSON_AddStringToObject(object, "postId", postId.c_str());
    auto add = [object](const char* name, const Base::String& value) {
        // Empty fields are left out of the line altogether.
        if (!value.IsEmpty()) cJSON_AddStringToObject(object, name, value.ToUtf8().c_str());
    };
    add("target", post.GetTarget());
    add("message", post.GetMessage());
    add("titleText", post.GetTitleText());
    add("titleUrl", post.GetTitleUrl());
    add("linkText", post.GetLinkText());
    add("linkUrl", post.GetLinkUrl());
    add("summary", post.GetSummary());
    // Source and link of an attachment are written only when there is one; any type other than
    // image is named "flash".
    if (post.GetAttachmentType() != SnsPostInfo::ATTACHMENT_NONE) {
        cJSON_AddStringToObject(object, "attachment",
                                post.GetAttachmentType() == SnsPostInfo::ATTACHMENT_IMAGE ? "image" : "flash");
        add("attachmentSource", post.GetAttachmentSource());
        add("attachmentHref", post.GetAttachmentHref());
    }
    char* text = cJSON_PrintUnformatted(object);
    std::string out = text != nullptr ? text : "";
    cJSON_free(text);
    return out;
}

}  // namespace

result SnsGateway::GetBuddies(const Base::String& providerText, const SnsPagingParam& pagingParam,
                              Base::RequestId& reqId) {
    // The loop is checked before any work, because reading the page uses up a scripted failure,
    // which would be lost if no answer could follow.
    if (gatewayListener_ == nullptr || peopleListener_ == nullptr || Host::EventLoop::Current() == nullptr)
        return E_INVALID_STATE;
    if (!IsKnownProvider(providerText)) return E_INVALID_ARG;
    std::shared_ptr<BuddyPage> page = ReadBuddyPage(providerText.ToUtf8(), pagingParam);
    ISnsPeopleListener* listener = peopleListener_;
    SnsPagingParam paging = pagingParam;
    return PostServiceAnswer(alive_, reqId, [listener, page, paging](Base::RequestId id) {
        Base::Collection::IList* profiles = page->profiles;
        // Ownership passes to the listener. The pointer must be cleared first, or BuddyPage's
        // destructor would delete the list the listener now holds. After a failed read the
        // listener gets null.
        page->profiles = nullptr;
        listener->OnMySnsBuddiesReceivedN(id, profiles, page->morePages, paging, page->r, ErrorCodeText(page->r),
                                          ErrorMessageText(page->r));
    });
}

result SnsGateway::PublishPost(const Base::String& providerText, const SnsPostInfo& post, Base::RequestId& reqId) {
    // Without this early loop check a post could be written to the log with no way to answer for
    // it.
    if (gatewayListener_ == nullptr || postListener_ == nullptr || Host::EventLoop::Current() == nullptr)
        return E_INVALID_STATE;
    if (!IsKnownProvider(providerText) || post.IsEmpty()) return E_INVALID_ARG;
    std::string provider = providerText.ToUtf8();
    result outcome = TakeScriptedFailure();
    std::string userId;
    if (outcome == E_SUCCESS && !ReadAccount(provider, userId)) outcome = E_INVALID_STATE;
    std::string postId;
    if (outcome == E_SUCCESS) {
        // Eight random bytes give an id of 16 hex digits.
        postId = Security::RandomHex(8);
        outcome = postId.empty() ? E_SYSTEM : AppendPublishedPost(PostLine(provider, postId, post));
        // A post that was not written must not be announced with an id, so the listener gets an
        // empty one.
        if (outcome != E_SUCCESS) postId.clear();
    }
    ISnsPostListener* listener = postListener_;
    Base::String id(postId.c_str());
    return PostServiceAnswer(alive_, reqId, [listener, id, outcome](Base::RequestId request) {
        listener->OnSnsPostPublished(request, id, outcome, ErrorCodeText(outcome), ErrorMessageText(outcome));
    });
}

}}}  // namespace Qel::Social::Services
