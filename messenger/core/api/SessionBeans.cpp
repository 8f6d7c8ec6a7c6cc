/*
 * Copies the values of a reply, offered one key at a time, into the fields of a bean, and then
 * judges whether the answer can be used. Each InsertHashMapData takes the keys it knows and passes
 * over the others. It returns false for copied values and true only when ServerAddressBean has put
 * a record into one of its lists. IsWhole is asked after the values are in, and adds the bean's
 * own key field to the base class's check.
 */
#include "SessionBeans.h"

#include <string>

#include "BeanValues.h"
#include "Qel/Base/Boolean.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using namespace BeanValues;

bool GetTokenBean::InsertHashMapData(String& key, Object& value) {
    if (key == String("token")) TakeText(value, token);
    return false;
}

bool GetTokenBean::IsWhole() const { return ResultBean::IsWhole() && !token.IsEmpty(); }

bool GetUserPrivacyBean::InsertHashMapData(String& key, Object& value) {
    if (key == String("privacy")) TakeText(value, privacy);
    // Only a true or false is a value (anything else reads as false and
    // makes no answer).
    bool parsed = false;
    // A text that is no boolean leaves hasValue false, so IsWhole can tell a real "false" from a
    // missing or unreadable value.
    if (key == String("value") && AsString(value) != nullptr && Boolean::Parse(*AsString(value), parsed) == E_SUCCESS) {
        this->value = parsed;
        hasValue = true;
    }
    return false;
}

bool GetUserPrivacyBean::IsWhole() const { return ResultBean::IsWhole() && hasValue; }

bool GetVersionBean::InsertHashMapData(String& name, Object& value) {
    if (name == String("key")) TakeText(value, key);
    if (name == String("newversion")) TakeText(value, newversion);
    if (name == String("downloadurl")) TakeText(value, downloadurl);
    if (name == String("uptodate") && AsString(value) != nullptr) uptodate = ToBool(value);
    if (name == String("critical") && AsString(value) != nullptr) critical = ToBool(value);
    return false;
}

// Both length and digits count: a key of 40 hexadecimal digits fails, as does one of 64 characters
// with a "g" among them.
bool GetVersionBean::IsWhole() const {
    const std::string text = key.ToUtf8();
    return ResultBean::IsWhole() && text.size() == 64 &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

bool GetVersionInfoBean::InsertHashMapData(String& key, Object& value) {
    // Here "critical" is kept as text, while GetVersionBean turns it into a bool.
    const std::pair<const char*, String*> fields[] = {{"platform", &platform},     {"osversion", &osversion},
                                                      {"newversion", &newversion}, {"model", &model},
                                                      {"critical", &critical},     {"downloadurl", &downloadurl}};
    for (const auto& [name, field] : fields) {
        if (key == String(name)) TakeText(value, *field);
    }
    return false;
}

bool RegistrationBean::InsertHashMapData(String& key, Object& value) {
    if (key == String("uid")) TakeText(value, uid);
    return false;
}

bool RegistrationBean::IsWhole() const { return ResultBean::IsWhole() && !uid.IsEmpty(); }

bool UpdateUserProfileBean::InsertHashMapData(String& key, Object& value) {
    if (key == String("timestamp")) TakeText(value, timestamp);
    return false;
}

// Both lists exist from the start, so InsertHashMapData and IsWhole use them without a null check.
ServerAddressBean::ServerAddressBean() : primary(new ArrayList()), secondary(new ArrayList()) {}

ServerAddressBean::~ServerAddressBean() {
    DeleteList(primary);
    DeleteList(secondary);
}

bool ServerAddressBean::InsertHashMapData(String& key, Object& value) {
    if (key == String("expdate")) {
        expdate = ToLongLong(value);
        return false;
    }
    if (key == String("msisdn")) return TakeText(value, msisdn), false;
    if (key == String("selfsmspn")) return TakeText(value, selfsmspn), false;
    HashMap* record = AsRecord(value);
    if (record == nullptr) return false;
    // The marker's presence decides, not its value: a record with primary='' and name='contact'
    // goes to the primary list and keeps only its other entries. A record without "primary" counts
    // as secondary.
    bool isPrimary = record->ContainsKey(String("primary"));
    record->Remove(String(isPrimary ? "primary" : "secondary"), true);
    // True means the list now holds the record and the destructor will free it, so the record must
    // not be freed elsewhere as well.
    return (isPrimary ? primary : secondary)->Add(record) == E_SUCCESS;
}

bool ServerAddressBean::IsWhole() const { return ResultBean::IsWhole() && primary->GetCount() > 0; }
