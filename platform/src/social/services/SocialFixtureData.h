#pragma once
// Internal: the social fixture in memory, and its JSON reader and writer
// (format in Qel/Social/Services/SocialFixture.h). The reader takes
// untrusted text: it refuses, with E_INVALID_FORMAT, anything that is not
// the format or exceeds the limits below, and never fails half way with a
// partial result.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Qel/Base/Result.h"

namespace Qel { namespace Social { namespace Services {

constexpr std::size_t MAX_FIXTURE_BYTES = 4 * 1024 * 1024;
constexpr std::size_t MAX_FIXTURE_ENTRIES = 10000;   // users, list entries, friends
constexpr std::size_t MAX_FIXTURE_ID_BYTES = 256;
constexpr std::size_t MAX_FIXTURE_TEXT_BYTES = 4000;
constexpr std::size_t MAX_FIXTURE_VALUES = 50;       // e-mails, phones, pictures of one person
constexpr int MAX_FIXTURE_ITERATIONS = 1000000;

struct FixtureUser {
    std::string id;
    bool app = true;
    std::map<int, std::map<int, std::string>> texts;   // profile kind bit -> property -> text
    std::vector<std::string> emails;
    std::vector<std::pair<int, std::string>> phones;    // type, number
};

struct FixtureSnsFriend {
    std::string id, name;
    std::vector<std::string> pictures, emails, phones;
    bool hasPictures = false, hasEmails = false, hasPhones = false;
};

struct FixtureSnsAccount {
    std::string login, salt, hash;
    int iterations = 10000;
    std::vector<FixtureSnsFriend> friends;
};

struct SocialFixtureData {
    std::string me;
    int exposureLevel = 2;
    std::vector<FixtureUser> users;
    std::vector<std::string> buddies, sentRequests, receivedRequests, receivedResponses;
    std::map<std::string, FixtureSnsAccount> sns;

    FixtureUser* FindUser(const std::string& id);
    const FixtureUser* FindUser(const std::string& id) const;
    // The user's basic-profile name, "" for an unknown user.
    std::string NameOf(const std::string& id) const;
};

// The profile kinds kept as text maps, with their JSON member names.
const std::vector<std::pair<int, const char*>>& FixtureTextKinds();

result ParseSocialFixture(const std::string& json, SocialFixtureData& data);
std::string SerializeSocialFixture(const SocialFixtureData& data);

}}}  // namespace Qel::Social::Services
