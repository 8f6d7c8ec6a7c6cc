// The social fixture's JSON form, read with cJSON. Every member is checked
// for its type and size before it is taken; unknown members are ignored.

#include "social/services/SocialFixtureData.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Qel/Social/Services/Profile.h"

namespace Qel { namespace Social { namespace Services {

namespace {

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

bool Text(const cJSON* item, std::size_t limit, std::string& out) {
    if (!cJSON_IsString(item) || item->valuestring == nullptr) return false;
    std::string text = item->valuestring;
    if (text.size() > limit) return false;
    out = std::move(text);
    return true;
}

bool Id(const cJSON* item, std::string& out) {
    return Text(item, MAX_FIXTURE_ID_BYTES, out) && !out.empty();
}

// An array of strings (absent: empty, present reports through `present`).
bool Texts(const cJSON* parent, const char* name, std::size_t count, std::size_t limit,
           std::vector<std::string>& out, bool* present = nullptr) {
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(parent, name);
    if (present != nullptr) *present = array != nullptr;
    if (array == nullptr) return true;
    if (!cJSON_IsArray(array) || static_cast<std::size_t>(cJSON_GetArraySize(array)) > count) return false;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, array) {
        std::string text;
        if (!Text(item, limit, text)) return false;
        out.push_back(std::move(text));
    }
    return true;
}

bool IdList(const cJSON* root, const char* name, std::vector<std::string>& out) {
    if (!Texts(root, name, MAX_FIXTURE_ENTRIES, MAX_FIXTURE_ID_BYTES, out)) return false;
    return std::none_of(out.begin(), out.end(), [](const std::string& id) { return id.empty(); });
}

bool Int(const cJSON* item, int low, int high, int& out) {
    if (!cJSON_IsNumber(item)) return false;
    double value = item->valuedouble;
    if (!(value >= low && value <= high) || value != static_cast<int>(value)) return false;
    out = static_cast<int>(value);
    return true;
}

bool PropertyMap(const cJSON* object, std::map<int, std::string>& out) {
    if (!cJSON_IsObject(object)) return false;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, object) {
        const char* key = item->string;
        if (key == nullptr || *key < '0' || *key > '9' || std::strlen(key) > 2) return false;
        char* end = nullptr;
        long property = std::strtol(key, &end, 10);
        if (*end != '\0' || property > MAX_PROFILE_PROPERTY) return false;
        std::string text;
        if (!Text(item, MAX_FIXTURE_TEXT_BYTES, text)) return false;
        out[static_cast<int>(property)] = std::move(text);
    }
    return true;
}

bool ReadUser(const cJSON* object, FixtureUser& user) {
    if (!cJSON_IsObject(object) || !Id(cJSON_GetObjectItemCaseSensitive(object, "id"), user.id)) return false;
    if (const cJSON* app = cJSON_GetObjectItemCaseSensitive(object, "app")) {
        if (!cJSON_IsBool(app)) return false;
        user.app = cJSON_IsTrue(app);
    }
    for (const auto& [kind, name] : FixtureTextKinds()) {
        const cJSON* map = cJSON_GetObjectItemCaseSensitive(object, name);
        if (map != nullptr && !PropertyMap(map, user.texts[kind])) return false;
    }
    if (!Texts(object, "emails", MAX_FIXTURE_VALUES, MAX_FIXTURE_TEXT_BYTES, user.emails)) return false;
    const cJSON* phones = cJSON_GetObjectItemCaseSensitive(object, "phones");
    if (phones == nullptr) return true;
    if (!cJSON_IsArray(phones) || static_cast<std::size_t>(cJSON_GetArraySize(phones)) > MAX_FIXTURE_VALUES)
        return false;
    const cJSON* phone = nullptr;
    cJSON_ArrayForEach(phone, phones) {
        int type = 0;
        std::string number;
        if (!cJSON_IsObject(phone) || !Int(cJSON_GetObjectItemCaseSensitive(phone, "type"), 0, 6, type) ||
            !Text(cJSON_GetObjectItemCaseSensitive(phone, "number"), MAX_FIXTURE_ID_BYTES, number))
            return false;
        user.phones.emplace_back(type, std::move(number));
    }
    return true;
}

bool ReadFriend(const cJSON* object, FixtureSnsFriend& person) {
    if (!cJSON_IsObject(object) || !Id(cJSON_GetObjectItemCaseSensitive(object, "id"), person.id)) return false;
    if (const cJSON* name = cJSON_GetObjectItemCaseSensitive(object, "name")) {
        if (!Text(name, MAX_FIXTURE_TEXT_BYTES, person.name)) return false;
    }
    return Texts(object, "pictures", MAX_FIXTURE_VALUES, MAX_FIXTURE_TEXT_BYTES, person.pictures,
                 &person.hasPictures) &&
           Texts(object, "emails", MAX_FIXTURE_VALUES, MAX_FIXTURE_TEXT_BYTES, person.emails, &person.hasEmails) &&
           Texts(object, "phones", MAX_FIXTURE_VALUES, MAX_FIXTURE_ID_BYTES, person.phones, &person.hasPhones);
}

bool ReadAccount(const cJSON* object, FixtureSnsAccount& account) {
    if (!cJSON_IsObject(object)) return false;
    const cJSON* login = cJSON_GetObjectItemCaseSensitive(object, "login");
    if (login != nullptr && !(Text(login, MAX_FIXTURE_ID_BYTES, account.login) &&
                              Text(cJSON_GetObjectItemCaseSensitive(object, "salt"), 128, account.salt) &&
                              Text(cJSON_GetObjectItemCaseSensitive(object, "hash"), 128, account.hash)))
        return false;
    if (const cJSON* iterations = cJSON_GetObjectItemCaseSensitive(object, "iterations")) {
        if (!Int(iterations, 1, MAX_FIXTURE_ITERATIONS, account.iterations)) return false;
    }
    const cJSON* friends = cJSON_GetObjectItemCaseSensitive(object, "friends");
    if (friends == nullptr) return true;
    if (!cJSON_IsArray(friends) || static_cast<std::size_t>(cJSON_GetArraySize(friends)) > MAX_FIXTURE_ENTRIES)
        return false;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, friends) {
        FixtureSnsFriend person;
        if (!ReadFriend(item, person)) return false;
        account.friends.push_back(std::move(person));
    }
    return true;
}

bool ReadRoot(const cJSON* root, SocialFixtureData& data) {
    if (!cJSON_IsObject(root)) return false;
    if (const cJSON* me = cJSON_GetObjectItemCaseSensitive(root, "me")) {
        if (!Text(me, MAX_FIXTURE_ID_BYTES, data.me)) return false;
    }
    if (const cJSON* level = cJSON_GetObjectItemCaseSensitive(root, "exposureLevel")) {
        if (!Int(level, 1, 2, data.exposureLevel)) return false;
    }
    if (const cJSON* users = cJSON_GetObjectItemCaseSensitive(root, "users")) {
        if (!cJSON_IsArray(users) || static_cast<std::size_t>(cJSON_GetArraySize(users)) > MAX_FIXTURE_ENTRIES)
            return false;
        const cJSON* item = nullptr;
        cJSON_ArrayForEach(item, users) {
            FixtureUser user;
            if (!ReadUser(item, user) || data.FindUser(user.id) != nullptr) return false;
            data.users.push_back(std::move(user));
        }
    }
    if (!IdList(root, "buddies", data.buddies) || !IdList(root, "sentRequests", data.sentRequests) ||
        !IdList(root, "receivedRequests", data.receivedRequests) ||
        !IdList(root, "receivedResponses", data.receivedResponses))
        return false;
    const cJSON* sns = cJSON_GetObjectItemCaseSensitive(root, "sns");
    if (sns == nullptr) return true;
    if (!cJSON_IsObject(sns) || cJSON_GetArraySize(sns) > 16) return false;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, sns) {
        if (item->string == nullptr || std::strlen(item->string) > MAX_FIXTURE_ID_BYTES) return false;
        FixtureSnsAccount account;
        if (!ReadAccount(item, account)) return false;
        data.sns[item->string] = std::move(account);
    }
    return true;
}

cJSON* StringArray(const std::vector<std::string>& texts) {
    cJSON* array = cJSON_CreateArray();
    for (const std::string& text : texts) cJSON_AddItemToArray(array, cJSON_CreateString(text.c_str()));
    return array;
}

cJSON* WriteUser(const FixtureUser& user) {
    cJSON* object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "id", user.id.c_str());
    cJSON_AddBoolToObject(object, "app", user.app);
    for (const auto& [kind, name] : FixtureTextKinds()) {
        auto texts = user.texts.find(kind);
        if (texts == user.texts.end() || texts->second.empty()) continue;
        cJSON* map = cJSON_AddObjectToObject(object, name);
        for (const auto& [property, text] : texts->second)
            cJSON_AddStringToObject(map, std::to_string(property).c_str(), text.c_str());
    }
    if (!user.emails.empty()) cJSON_AddItemToObject(object, "emails", StringArray(user.emails));
    if (!user.phones.empty()) {
        cJSON* phones = cJSON_AddArrayToObject(object, "phones");
        for (const auto& [type, number] : user.phones) {
            cJSON* phone = cJSON_CreateObject();
            cJSON_AddNumberToObject(phone, "type", type);
            cJSON_AddStringToObject(phone, "number", number.c_str());
            cJSON_AddItemToArray(phones, phone);
        }
    }
    return object;
}

cJSON* WriteAccount(const FixtureSnsAccount& account) {
    cJSON* object = cJSON_CreateObject();
    if (!account.login.empty()) {
        cJSON_AddStringToObject(object, "login", account.login.c_str());
        cJSON_AddStringToObject(object, "salt", account.salt.c_str());
        cJSON_AddStringToObject(object, "hash", account.hash.c_str());
        cJSON_AddNumberToObject(object, "iterations", account.iterations);
    }
    cJSON* friends = cJSON_AddArrayToObject(object, "friends");
    for (const FixtureSnsFriend& person : account.friends) {
        cJSON* item = cJSON_CreateObject();
        cJSON_AddStringToObject(item, "id", person.id.c_str());
        cJSON_AddStringToObject(item, "name", person.name.c_str());
        if (person.hasPictures) cJSON_AddItemToObject(item, "pictures", StringArray(person.pictures));
        if (person.hasEmails) cJSON_AddItemToObject(item, "emails", StringArray(person.emails));
        if (person.hasPhones) cJSON_AddItemToObject(item, "phones", StringArray(person.phones));
        cJSON_AddItemToArray(friends, item);
    }
    return object;
}

}  // namespace

const std::vector<std::pair<int, const char*>>& FixtureTextKinds() {
    static const std::vector<std::pair<int, const char*>> kinds = {
        {PROFILE_TYPE_BASIC, "basic"}, {PROFILE_TYPE_PERSONAL, "personal"},
        {PROFILE_TYPE_SOCIAL, "social"}, {PROFILE_TYPE_CUSTOM, "custom"}};
    return kinds;
}

FixtureUser* SocialFixtureData::FindUser(const std::string& id) {
    auto found = std::find_if(users.begin(), users.end(), [&](const FixtureUser& user) { return user.id == id; });
    return found == users.end() ? nullptr : &*found;
}

const FixtureUser* SocialFixtureData::FindUser(const std::string& id) const {
    return const_cast<SocialFixtureData*>(this)->FindUser(id);
}

std::string SocialFixtureData::NameOf(const std::string& id) const {
    const FixtureUser* user = FindUser(id);
    if (user == nullptr) return std::string();
    auto basic = user->texts.find(PROFILE_TYPE_BASIC);
    if (basic == user->texts.end()) return std::string();
    auto name = basic->second.find(BASIC_PROFILE_NAME);
    return name == basic->second.end() ? std::string() : name->second;
}

result ParseSocialFixture(const std::string& json, SocialFixtureData& data) {
    if (json.size() > MAX_FIXTURE_BYTES) return E_INVALID_FORMAT;
    Json root(cJSON_ParseWithLength(json.data(), json.size()), cJSON_Delete);
    SocialFixtureData read;
    if (root == nullptr || !ReadRoot(root.get(), read)) return E_INVALID_FORMAT;
    data = std::move(read);
    return E_SUCCESS;
}

std::string SerializeSocialFixture(const SocialFixtureData& data) {
    Json root(cJSON_CreateObject(), cJSON_Delete);
    cJSON_AddStringToObject(root.get(), "me", data.me.c_str());
    cJSON_AddNumberToObject(root.get(), "exposureLevel", data.exposureLevel);
    cJSON* users = cJSON_AddArrayToObject(root.get(), "users");
    for (const FixtureUser& user : data.users) cJSON_AddItemToArray(users, WriteUser(user));
    cJSON_AddItemToObject(root.get(), "buddies", StringArray(data.buddies));
    cJSON_AddItemToObject(root.get(), "sentRequests", StringArray(data.sentRequests));
    cJSON_AddItemToObject(root.get(), "receivedRequests", StringArray(data.receivedRequests));
    cJSON_AddItemToObject(root.get(), "receivedResponses", StringArray(data.receivedResponses));
    cJSON* sns = cJSON_AddObjectToObject(root.get(), "sns");
    for (const auto& [provider, account] : data.sns) cJSON_AddItemToObject(sns, provider.c_str(), WriteAccount(account));
    char* text = cJSON_Print(root.get());
    std::string out = text != nullptr ? text : "";
    cJSON_free(text);
    return out + "\n";
}

}}}  // namespace Qel::Social::Services
