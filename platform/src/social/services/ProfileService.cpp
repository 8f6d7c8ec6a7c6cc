// The profile service over the social fixture: profiles made from a
// fixture user's texts and contact lists, and the user's own written back.

#include "Qel/Social/Services/ProfileService.h"

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/EventLoop.h"
#include "social/SnsHostService.h"
#include "social/services/ServiceAnswer.h"
#include "social/services/SocialStore.h"

namespace Qel { namespace Social { namespace Services {

namespace {

using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;
using Base::Collection::IList;
using Base::RequestId;
using Base::String;

// Turns fixture users into profile objects and writes the user's own profiles back. The Get calls
// read the fixture at once, build the profiles a type mask asks for and post them to the listener,
// which then owns them; until then a Five or a held list does. UpdateMyProfiles stores what it is
// given, reads the fixture again and answers once per kind. KINDS sets the slot order that Five's
// typed getters and the array of given profiles rely on, so it cannot be reordered alone.
const ProfileType KINDS[] = {PROFILE_TYPE_BASIC, PROFILE_TYPE_PERSONAL, PROFILE_TYPE_CONTACT, PROFILE_TYPE_SOCIAL,
                             PROFILE_TYPE_CUSTOM};

// Gives null for anything but a single kind. ProfileOf uses the result unchecked, so it has to be
// called with one of KINDS.
Profile* NewProfile(ProfileType kind) {
    switch (kind) {
    case PROFILE_TYPE_BASIC: return new BasicProfile();
    case PROFILE_TYPE_PERSONAL: return new PersonalProfile();
    case PROFILE_TYPE_CONTACT: return new ContactProfile();
    case PROFILE_TYPE_SOCIAL: return new SocialProfile();
    case PROFILE_TYPE_CUSTOM: return new CustomProfile();
    default: return nullptr;
    }
}

// Builds a new profile that the caller owns. The setters' results are ignored, so a fixture text
// or contact value that they refuse is simply left out.
Profile* ProfileOf(const FixtureUser& user, ProfileType kind) {
    Profile* profile = NewProfile(kind);
    profile->SetUserId(String(user.id.c_str()));
    // Texts are grouped by kind; a user without an entry for this one gets a profile with no
    // texts.
    auto texts = user.texts.find(kind);
    if (texts != user.texts.end())
        for (const auto& [property, text] : texts->second) profile->SetValue(property, String(text.c_str()));
    if (kind == PROFILE_TYPE_CONTACT) {
        auto* contact = static_cast<ContactProfile*>(profile);
        for (const std::string& email : user.emails) contact->AddValue(CONTACT_PROFILE_EMAIL, String(email.c_str()));
        for (const auto& [type, number] : user.phones)
            contact->AddValue(CONTACT_PROFILE_PHONE_NUMBER,
                              PhoneNumber(static_cast<PhoneNumberType>(type), String(number.c_str())));
    }
    return profile;
}

// Replaces the stored profile of this kind and does not merge. If properties 1 and 2 are stored
// and the new profile has only 2, then 1 is gone afterwards.
void StoreProfile(FixtureUser& user, const Profile& profile) {
    if (profile.GetType() == PROFILE_TYPE_CONTACT) {
        const auto& contact = static_cast<const ContactProfile&>(profile);
        // The contact lists are emptied first, so values missing from the given profile disappear
        // from the user too.
        user.emails.clear();
        for (const String& email : contact.GetEmails()) user.emails.push_back(email.ToUtf8());
        user.phones.clear();
        for (const PhoneNumber& phone : contact.GetPhoneNumbers())
            user.phones.emplace_back(phone.GetType(), phone.GetPhoneNumber().ToUtf8());
    }
    // The index operator creates the group when the user had no texts of this kind.
    std::map<int, std::string>& texts = user.texts[profile.GetType()];
    texts.clear();
    for (int property : profile.GetPropertiesWithValue()) texts[property] = profile.GetValue(property).ToUtf8();
}

// The five profiles of a user for a type mask (null where not asked).
struct Five {
    Five() = default;
    // A copy would hold the same pointers, and both destructors would delete them.
    Five(const Five&) = delete;
    Five& operator=(const Five&) = delete;
    ~Five() { Free(); }
    Profile* profiles[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // Expects empty slots, since it overwrites pointers without freeing them. The types are tested
    // as bits, so a mask of basic and contact fills slots 0 and 2 and leaves the others null.
    void Fill(const FixtureUser& user, int types) {
        for (int i = 0; i < 5; ++i)
            if (types & KINDS[i]) profiles[i] = ProfileOf(user, KINDS[i]);
    }
    void Free() {
        for (Profile*& profile : profiles) {
            delete profile;
            profile = nullptr;
        }
    }
    // The casts in these getters hold because slot i is filled only with the class that NewProfile
    // makes for KINDS[i].
    BasicProfile* Basic() { return static_cast<BasicProfile*>(Take(0)); }
    PersonalProfile* Personal() { return static_cast<PersonalProfile*>(Take(1)); }
    ContactProfile* Contact() { return static_cast<ContactProfile*>(Take(2)); }
    SocialProfile* Social() { return static_cast<SocialProfile*>(Take(3)); }
    CustomProfile* Custom() { return static_cast<CustomProfile*>(Take(4)); }
    // Hands the profile over and clears the slot, so the destructor no longer deletes it and a
    // second take gives null.
    Profile* Take(int i) {
        Profile* profile = profiles[i];
        profiles[i] = nullptr;
        return profile;
    }
};

using FiveAnswer = void (IProfileServiceListener::*)(RequestId, int, BasicProfile*, PersonalProfile*, ContactProfile*,
                                                     SocialProfile*, CustomProfile*, result, const String&,
                                                     const String&);

// Zero would ask for no profile at all, so the smallest accepted mask is 1.
bool GoodTypes(int types) {
    return types >= 1 && types <= PROFILE_TYPE_ALL;
}

// Reads the fixture after a scripted failure, if any (E_IO for a bad file).
result ReadForAnswer(SocialFixtureData& data) {
    result r = TakeScriptedFailure();
    if (r != E_SUCCESS) return r;
    return ReadFixture(data) == E_SUCCESS ? E_SUCCESS : E_IO;
}

// Shared by GetProfile and GetMyProfile. The user's own id is known only after the fixture is
// read, so the own flag selects it here and userId is then not used.
result AnswerFive(IProfileServiceListener* listener, const std::shared_ptr<bool>& alive, FiveAnswer answer,
                  const std::string& userId, bool own, int types, RequestId& reqId) {
    SocialFixtureData data;
    result r = ReadForAnswer(data);
    // Shared with the closure, so the profiles outlive this function and are freed if the answer
    // does not run.
    auto five = std::make_shared<Five>();
    if (r == E_SUCCESS) {
        const FixtureUser* user = data.FindUser(own ? data.me : userId);
        // An unknown user is reported through the callback, with all five profiles null.
        if (user == nullptr) r = E_OBJ_NOT_FOUND;
        else five->Fill(*user, types);
    }
    // Each getter empties only its own slot, so the order in which the arguments are evaluated
    // does not matter.
    return PostServiceAnswer(alive, reqId, [listener, answer, five, types, r](RequestId id) {
        (listener->*answer)(id, types, five->Basic(), five->Personal(), five->Contact(), five->Social(),
                            five->Custom(), r, ErrorCodeText(r), ErrorMessageText(r));
    });
}

}  // namespace

ProfileService::~ProfileService() = default;

result ProfileService::Construct(IProfileServiceListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    // Posted answers carry this flag, and UpdateMyProfiles also watches it between its callbacks.
    alive_ = std::make_shared<bool>(true);
    RegisterSocialCommand();
    return E_SUCCESS;
}

result ProfileService::GetProfile(const String& userId, int types, RequestId& reqId) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    if (userId.IsEmpty() || !GoodTypes(types)) return E_INVALID_ARG;
    return AnswerFive(listener_, alive_, &IProfileServiceListener::OnProfileReceived, userId.ToUtf8(), false, types,
                      reqId);
}

result ProfileService::GetMyProfile(int types, RequestId& reqId) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    if (!GoodTypes(types)) return E_INVALID_ARG;
    return AnswerFive(listener_, alive_, &IProfileServiceListener::OnMyProfileReceived, std::string(), true, types,
                      reqId);
}

result ProfileService::GetProfiles(const IList& userIds, int types, RequestId& reqId) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    // An empty list is refused, and the upper limit bounds how many sets one call can build.
    if (!GoodTypes(types) || userIds.GetCount() == 0 || userIds.GetCount() > static_cast<int>(MAX_FIXTURE_ENTRIES))
        return E_INVALID_ARG;
    std::vector<std::string> ids;
    for (int i = 0; i < userIds.GetCount(); ++i) {
        const auto* id = dynamic_cast<const String*>(userIds.GetAt(i));
        // One entry that is not a string, or is empty, refuses the whole call before the fixture
        // is read.
        if (id == nullptr || id->IsEmpty()) return E_INVALID_ARG;
        ids.push_back(id->ToUtf8());
    }
    SocialFixtureData data;
    result r = ReadForAnswer(data);
    // Stays null after a failure. When the read succeeds but no id is known, the listener gets an
    // empty list instead.
    IList* sets = nullptr;
    if (r == E_SUCCESS) {
        sets = new ArrayList(ElementOwnership::Owned);
        for (const std::string& id : ids) {
            const FixtureUser* user = data.FindUser(id);
            // Unknown ids are skipped without an error, so three ids with one unknown give two
            // sets. Results have to be matched by the user id in each set, not by position.
            if (user == nullptr) continue;
            Five five;
            five.Fill(*user, types);
            auto* set = new ProfileSet();
            // The set takes over the profiles, which leaves this round's Five with nothing to
            // delete.
            set->Set(String(id.c_str()), five.Basic(), five.Personal(), five.Contact(), five.Social(), five.Custom());
            sets->Add(set);
        }
    }
    // Owned by the answer until it runs (the list owns its sets).
    auto held = std::make_shared<std::unique_ptr<IList>>(sets);
    IProfileServiceListener* listener = listener_;
    return PostServiceAnswer(alive_, reqId, [listener, held, types, r](RequestId id) {
        // Ownership of the list passes to the listener here.
        listener->OnProfilesReceivedN(id, types, held->release(), r, ErrorCodeText(r), ErrorMessageText(r));
    });
}

result ProfileService::UpdateMyProfiles(RequestId& reqId, const BasicProfile* basic, const PersonalProfile* personal,
                                        const ContactProfile* contact, const SocialProfile* social,
                                        const CustomProfile* custom) {
    if (listener_ == nullptr || Host::EventLoop::Current() == nullptr) return E_INVALID_STATE;
    // Same order as KINDS, because the loop that builds the answers uses one index for both.
    const Profile* given[5] = {basic, personal, contact, social, custom};
    if (!basic && !personal && !contact && !social && !custom) return E_INVALID_ARG;
    result r = TakeScriptedFailure();
    if (r == E_SUCCESS) {
        // All given profiles go into a single update of the user's own record. The user ids inside
        // the profiles are not looked at.
        r = UpdateFixture([&](SocialFixtureData& data) {
            FixtureUser* me = data.FindUser(data.me);
            if (me == nullptr) return E_OBJ_NOT_FOUND;
            for (const Profile* profile : given)
                if (profile != nullptr) StoreProfile(*me, *profile);
            return E_SUCCESS;
        });
        // Fixture trouble is reported as E_IO; E_INVALID_STATE stays reserved for a missing
        // listener or event loop.
        if (r == E_INVALID_STATE) r = E_IO;
    }
    // The stored profiles, to hand back one answer per kind.
    SocialFixtureData data;
    const FixtureUser* me = nullptr;
    // Read after the update, so the answers carry what was stored and do not depend on the
    // caller's objects. If the update or this read fails, the user stays null and so do the
    // answered profiles.
    if (r == E_SUCCESS && ReadFixture(data) == E_SUCCESS) me = data.FindUser(data.me);
    using Answer = std::pair<ProfileType, std::unique_ptr<Profile>>;
    // Holds one entry per given kind, in the order of KINDS: basic and social given make two
    // callbacks, basic first.
    auto answers = std::make_shared<std::vector<Answer>>();
    for (int i = 0; i < 5; ++i)
        if (given[i] != nullptr)
            answers->emplace_back(KINDS[i], me != nullptr ? ProfileOf(*me, KINDS[i]) : nullptr);
    IProfileServiceListener* listener = listener_;
    // Weak on purpose: a strong copy in the closure would keep the flag alive and hide the end of
    // the service.
    std::weak_ptr<bool> token = alive_;
    return PostServiceAnswer(alive_, reqId, [listener, answers, r, token](RequestId id) {
        for (Answer& answer : *answers) {
            if (token.expired()) return;   // the service went in an earlier answer
            // All callbacks of one update carry the same request id. Each profile passes to the
            // listener as it is answered, and those left after an early return are freed with the
            // vector.
            listener->OnMyProfileUpdated(id, answer.first, answer.second.release(), r, ErrorCodeText(r),
                                         ErrorMessageText(r));
        }
    });
}

}}}  // namespace Qel::Social::Services
