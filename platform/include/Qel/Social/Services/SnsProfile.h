#pragma once
// A person's profile on a social network, as SnsGateway's buddy and profile
// answers carry it: the provider, the person's id there, and values by
// property. Text properties have one value; the list properties (e-mail
// addresses, phone numbers, picture URLs) any number, and may be absent
// altogether (a friend who shares no e-mail address). A plain value.

#include <map>
#include <vector>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Social/PhoneNumber.h"

namespace Qel { namespace Social { namespace Services {

enum SnsProfileProperty {
    SNS_PROFILE_NAME = 1,
    SNS_PROFILE_PICTURE_URL = 4,     // list of String; GetValue gives the first
    SNS_PROFILE_EMAIL = 14,          // list of String
    SNS_PROFILE_PHONE_NUMBER = 15,   // list of Social::PhoneNumber
};

class SnsProfile : public Base::Object {
public:
    SnsProfile() = default;
    SnsProfile(const SnsProfile& other) = default;
    SnsProfile& operator=(const SnsProfile& other) = default;

    const Base::String& GetServiceProvider() const { return provider_; }
    const Base::String& GetSnsUserId() const { return userId_; }
    // The text of a property (the first value of a list property), "" when absent.
    Base::String GetValue(SnsProfileProperty property) const;
    // A new owning list of copies of a list property's values, or null when
    // the profile has no such list (or the property is not a list).
    Base::Collection::IList* GetValuesN(SnsProfileProperty property) const;

    // Host: fill the profile.
    void SetServiceProvider(const Base::String& provider) { provider_ = provider; }
    void SetSnsUserId(const Base::String& userId) { userId_ = userId; }
    void SetName(const Base::String& name) { name_ = name; }
    void SetPictureUrls(const std::vector<Base::String>& urls) { pictures_ = urls; hasPictures_ = true; }
    void SetEmails(const std::vector<Base::String>& emails) { emails_ = emails; hasEmails_ = true; }
    void SetPhoneNumbers(const std::vector<PhoneNumber>& phones) { phones_ = phones; hasPhones_ = true; }

private:
    Base::String provider_;
    Base::String userId_;
    Base::String name_;
    std::vector<Base::String> pictures_;
    std::vector<Base::String> emails_;
    std::vector<PhoneNumber> phones_;
    bool hasPictures_ = false;
    bool hasEmails_ = false;
    bool hasPhones_ = false;
};

}}}  // namespace Qel::Social::Services
