// The social fixture's test API and the "social" control-channel command:
// small edits of "<host root>/social.json" through UpdateFixture.

#include "Qel/Social/Services/SocialFixture.h"

#include <algorithm>
#include <cstdlib>

#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/Services/Profile.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "security/SecretBytes.h"
#include "social/SnsHostService.h"
#include "social/services/SocialStore.h"

namespace Qel { namespace Social { namespace Services {

namespace {

bool ValidId(const std::string& id) {
    return !id.empty() && id.size() <= MAX_FIXTURE_ID_BYTES;
}

FixtureUser& EnsureUser(SocialFixtureData& data, const std::string& id) {
    if (FixtureUser* user = data.FindUser(id)) return *user;
    data.users.push_back(FixtureUser());
    data.users.back().id = id;
    return data.users.back();
}

// Adds an existing user's id to one of the fixture's lists, once.
result AddToList(std::vector<std::string> SocialFixtureData::*list, const std::string& userId) {
    return UpdateFixture([&](SocialFixtureData& data) {
        if (data.FindUser(userId) == nullptr) return E_OBJ_NOT_FOUND;
        std::vector<std::string>& ids = data.*list;
        if (std::find(ids.begin(), ids.end(), userId) != ids.end()) return E_SUCCESS;
        if (ids.size() >= MAX_FIXTURE_ENTRIES) return E_MAX_EXCEEDED;
        ids.push_back(userId);
        return E_SUCCESS;
    });
}

std::vector<std::string> ReadList(std::vector<std::string> SocialFixtureData::*list) {
    SocialFixtureData data;
    if (ReadFixture(data) != E_SUCCESS) return {};
    return data.*list;
}

int KindFromName(const std::string& name) {
    for (const auto& [kind, text] : FixtureTextKinds())
        if (name == text) return kind;
    return 0;
}

std::string Reply(result r) {
    if (r == E_SUCCESS) return "ok";
    char text[64];
    std::snprintf(text, sizeof text, "error 0x%08X %s", static_cast<unsigned>(r), GetErrorMessage(r));
    return text;
}

std::string Joined(const std::vector<std::string>& ids) {
    std::string out = "ok";
    for (const std::string& id : ids) out += " " + id;
    return out;
}

std::vector<std::string> Optional(const std::vector<std::string>& args, std::size_t index) {
    if (args.size() <= index || args[index] == "-") return {};
    return {args[index]};
}

const char* const USAGE =
    "error usage: social me <id> | user <id> <name> [app|noapp] | profile <id> <basic|personal|social|custom> "
    "<property> <text> | email <id> <address> | phone <id> <type 0-6> <number> | buddy|sent|request|response <id> | "
    "account <provider> <login> <password> | friend <provider> <id> <name> [email|-] [phone|-] [picture|-] | "
    "fail <code>|clear | slow <ms> | list buddies|sent|requests|responses";

}  // namespace

result SocialFixture::SetMe(const std::string& userId) {
    if (!ValidId(userId)) return E_INVALID_ARG;
    return UpdateFixture([&](SocialFixtureData& data) {
        EnsureUser(data, userId);
        data.me = userId;
        return E_SUCCESS;
    });
}

result SocialFixture::AddUser(const std::string& userId, const std::string& name, bool appUser) {
    if (!ValidId(userId) || name.size() > MAX_FIXTURE_TEXT_BYTES) return E_INVALID_ARG;
    return UpdateFixture([&](SocialFixtureData& data) {
        if (data.FindUser(userId) == nullptr && data.users.size() >= MAX_FIXTURE_ENTRIES) return E_MAX_EXCEEDED;
        FixtureUser& user = EnsureUser(data, userId);
        user.app = appUser;
        user.texts[PROFILE_TYPE_BASIC][BASIC_PROFILE_NAME] = name;
        return E_SUCCESS;
    });
}

result SocialFixture::SetProfileValue(const std::string& userId, int kind, int property, const std::string& value) {
    bool textKind = std::any_of(FixtureTextKinds().begin(), FixtureTextKinds().end(),
                                [&](const auto& entry) { return entry.first == kind; });
    if (!textKind || property < 0 || property > MAX_PROFILE_PROPERTY || value.size() > MAX_FIXTURE_TEXT_BYTES)
        return E_INVALID_ARG;
    return UpdateFixture([&](SocialFixtureData& data) {
        FixtureUser* user = data.FindUser(userId);
        if (user == nullptr) return E_OBJ_NOT_FOUND;
        if (value.empty()) user->texts[kind].erase(property);
        else user->texts[kind][property] = value;
        return E_SUCCESS;
    });
}

result SocialFixture::AddEmail(const std::string& userId, const std::string& email) {
    if (email.empty() || email.size() > MAX_FIXTURE_TEXT_BYTES) return E_INVALID_ARG;
    return UpdateFixture([&](SocialFixtureData& data) {
        FixtureUser* user = data.FindUser(userId);
        if (user == nullptr) return E_OBJ_NOT_FOUND;
        if (user->emails.size() >= MAX_FIXTURE_VALUES) return E_MAX_EXCEEDED;
        user->emails.push_back(email);
        return E_SUCCESS;
    });
}

result SocialFixture::AddPhoneNumber(const std::string& userId, int type, const std::string& number) {
    if (type < PHONENUMBER_TYPE_HOME || type > PHONENUMBER_TYPE_OTHER ||
        !PhoneNumber::IsAcceptable(Base::String(number.c_str())))
        return E_INVALID_ARG;
    return UpdateFixture([&](SocialFixtureData& data) {
        FixtureUser* user = data.FindUser(userId);
        if (user == nullptr) return E_OBJ_NOT_FOUND;
        if (user->phones.size() >= MAX_FIXTURE_VALUES) return E_MAX_EXCEEDED;
        user->phones.emplace_back(type, number);
        return E_SUCCESS;
    });
}

result SocialFixture::AddBuddy(const std::string& userId) {
    return AddToList(&SocialFixtureData::buddies, userId);
}
result SocialFixture::AddSentRequest(const std::string& receiverId) {
    return AddToList(&SocialFixtureData::sentRequests, receiverId);
}
result SocialFixture::AddReceivedRequest(const std::string& requesterId) {
    return AddToList(&SocialFixtureData::receivedRequests, requesterId);
}
result SocialFixture::AddReceivedResponse(const std::string& responderId) {
    return AddToList(&SocialFixtureData::receivedResponses, responderId);
}

result SocialFixture::SetSnsAccount(const std::string& provider, const std::string& login,
                                    const std::string& password) {
    if (!IsKnownProvider(Base::String(provider.c_str())) || !ValidId(login) || password.empty()) return E_INVALID_ARG;
    FixtureSnsAccount account;
    account.login = login;
    account.salt = Security::RandomHex(16);
    account.hash = HashPassword(password, account.salt, account.iterations);
    if (account.hash.empty()) return E_SYSTEM;
    return UpdateFixture([&](SocialFixtureData& data) {
        FixtureSnsAccount& stored = data.sns[provider];
        stored.login = account.login;
        stored.salt = account.salt;
        stored.hash = account.hash;
        stored.iterations = account.iterations;
        return E_SUCCESS;
    });
}

result SocialFixture::AddSnsFriend(const std::string& provider, const std::string& friendId, const std::string& name,
                                   const std::vector<std::string>& emails, const std::vector<std::string>& phones,
                                   const std::string& pictureUrl) {
    if (!IsKnownProvider(Base::String(provider.c_str())) || !ValidId(friendId) ||
        name.size() > MAX_FIXTURE_TEXT_BYTES || emails.size() > MAX_FIXTURE_VALUES ||
        phones.size() > MAX_FIXTURE_VALUES)
        return E_INVALID_ARG;
    FixtureSnsFriend person;
    person.id = friendId;
    person.name = name;
    person.emails = emails;
    person.phones = phones;
    person.hasEmails = !emails.empty();
    person.hasPhones = !phones.empty();
    person.hasPictures = !pictureUrl.empty();
    if (person.hasPictures) person.pictures.push_back(pictureUrl);
    return UpdateFixture([&](SocialFixtureData& data) {
        FixtureSnsAccount& account = data.sns[provider];
        if (account.friends.size() >= MAX_FIXTURE_ENTRIES) return E_MAX_EXCEEDED;
        account.friends.push_back(person);
        return E_SUCCESS;
    });
}

std::vector<std::string> SocialFixture::GetBuddies() {
    return ReadList(&SocialFixtureData::buddies);
}
std::vector<std::string> SocialFixture::GetSentRequests() {
    return ReadList(&SocialFixtureData::sentRequests);
}
std::vector<std::string> SocialFixture::GetReceivedRequests() {
    return ReadList(&SocialFixtureData::receivedRequests);
}
std::vector<std::string> SocialFixture::GetReceivedResponses() {
    return ReadList(&SocialFixtureData::receivedResponses);
}

int SocialFixture::GetExposureLevel() {
    SocialFixtureData data;
    return ReadFixture(data) == E_SUCCESS ? data.exposureLevel : 0;
}

std::string SocialFixture::RunCommand(const std::vector<std::string>& args) {
    if (args.empty()) return USAGE;
    const std::string& verb = args[0];
    std::size_t n = args.size();
    if (verb == "me" && n == 2) return Reply(SetMe(args[1]));
    if (verb == "user" && (n == 3 || n == 4)) return Reply(AddUser(args[1], args[2], n == 3 || args[3] != "noapp"));
    if (verb == "profile" && n == 5) {
        int kind = KindFromName(args[2]);
        char* end = nullptr;
        long property = std::strtol(args[3].c_str(), &end, 10);
        if (kind == 0 || *end != '\0' || args[3].empty()) return USAGE;
        return Reply(SetProfileValue(args[1], kind, static_cast<int>(property), args[4]));
    }
    if (verb == "email" && n == 3) return Reply(AddEmail(args[1], args[2]));
    if (verb == "phone" && n == 4) return Reply(AddPhoneNumber(args[1], std::atoi(args[2].c_str()), args[3]));
    if (verb == "buddy" && n == 2) return Reply(AddBuddy(args[1]));
    if (verb == "sent" && n == 2) return Reply(AddSentRequest(args[1]));
    if (verb == "request" && n == 2) return Reply(AddReceivedRequest(args[1]));
    if (verb == "response" && n == 2) return Reply(AddReceivedResponse(args[1]));
    if (verb == "account" && n == 4) return Reply(SetSnsAccount(args[1], args[2], args[3]));
    if (verb == "friend" && n >= 4 && n <= 7) {
        std::vector<std::string> picture = Optional(args, 6);
        return Reply(AddSnsFriend(args[1], args[2], args[3], Optional(args, 4), Optional(args, 5),
                                  picture.empty() ? std::string() : picture[0]));
    }
    if (verb == "fail" && n == 2) {
        if (args[1] == "clear") {
            SnsGateway::FailNextRequest(E_SUCCESS);
            return "ok";
        }
        char* end = nullptr;
        unsigned long code = std::strtoul(args[1].c_str(), &end, 0);
        if (*end != '\0' || args[1].empty() || code == 0 || code > 0xFFFFFFFFul) return USAGE;
        SnsGateway::FailNextRequest(static_cast<result>(code));
        return "ok";
    }
    if (verb == "slow" && n == 2) {
        char* end = nullptr;
        long ms = std::strtol(args[1].c_str(), &end, 10);
        if (*end != '\0' || args[1].empty() || ms < 0 || ms > 600000) return USAGE;
        SnsGateway::SetAnswerDelay(static_cast<int>(ms));
        return "ok";
    }
    if (verb == "list" && n == 2) {
        if (args[1] == "buddies") return Joined(GetBuddies());
        if (args[1] == "sent") return Joined(GetSentRequests());
        if (args[1] == "requests") return Joined(GetReceivedRequests());
        if (args[1] == "responses") return Joined(GetReceivedResponses());
    }
    return USAGE;
}

}}}  // namespace Qel::Social::Services
