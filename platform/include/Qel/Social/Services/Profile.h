#pragma once
// The profiles of a user of the social service, one class per kind: basic
// (name, photo URL, ...), personal, contact (e-mail addresses and phone
// numbers), social and custom. Each holds the user id and text values by
// property number; the contact profile also holds lists. Texts are capped
// at MAX_PROFILE_TEXT_LENGTH characters and lists at MAX_PROFILE_LIST_LENGTH
// values (E_INVALID_ARG beyond). Plain values, copied freely.

#include <map>
#include <vector>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/PhoneNumber.h"

namespace Qel { namespace Social { namespace Services {

// The kinds as bits of a request's type mask.
enum ProfileType {
    PROFILE_TYPE_BASIC = 1,
    PROFILE_TYPE_PERSONAL = 2,
    PROFILE_TYPE_CONTACT = 4,
    PROFILE_TYPE_SOCIAL = 8,
    PROFILE_TYPE_CUSTOM = 16,
    PROFILE_TYPE_ALL = 31,
};

enum BasicProfileProperty {
    BASIC_PROFILE_NAME = 0,
    BASIC_PROFILE_PHOTO_URL = 7,
};

enum ContactProfileProperty {
    CONTACT_PROFILE_EMAIL = 1,          // values: Base::String
    CONTACT_PROFILE_PHONE_NUMBER = 2,   // values: Social::PhoneNumber
};

constexpr int MAX_PROFILE_PROPERTY = 31;
constexpr int MAX_PROFILE_TEXT_LENGTH = 1000;
constexpr int MAX_PROFILE_LIST_LENGTH = 50;

class Profile : public Base::Object {
public:
    ~Profile() override = default;

    ProfileType GetType() const { return type_; }
    const Base::String& GetUserId() const { return userId_; }
    void SetUserId(const Base::String& userId) { userId_ = userId; }

    // The text of a property ("" when unset or out of range).
    Base::String GetValue(int property) const;
    // E_INVALID_ARG for a property outside 0..MAX_PROFILE_PROPERTY or a text
    // that is too long; an empty text removes the value.
    result SetValue(int property, const Base::String& value);
    // The properties with a text, in ascending order.
    std::vector<int> GetPropertiesWithValue() const;

protected:
    explicit Profile(ProfileType type) : type_(type) {}
    Profile(const Profile& other) = default;
    Profile& operator=(const Profile& other) = default;

private:
    ProfileType type_;
    Base::String userId_;
    std::map<int, Base::String> values_;
};

class BasicProfile : public Profile {
public:
    BasicProfile() : Profile(PROFILE_TYPE_BASIC) {}
};

class PersonalProfile : public Profile {
public:
    PersonalProfile() : Profile(PROFILE_TYPE_PERSONAL) {}
};

class SocialProfile : public Profile {
public:
    SocialProfile() : Profile(PROFILE_TYPE_SOCIAL) {}
};

class CustomProfile : public Profile {
public:
    CustomProfile() : Profile(PROFILE_TYPE_CUSTOM) {}
};

class ContactProfile : public Profile {
public:
    ContactProfile() : Profile(PROFILE_TYPE_CONTACT) {}

    // A new owning list of copies of the values of a list property (e-mail
    // addresses as String, phone numbers as PhoneNumber), or null for any
    // other property.
    Base::Collection::IList* GetValueN(ContactProfileProperty property) const;
    // Adds, replaces or removes one value. The value must be a String for
    // e-mails and a PhoneNumber for phone numbers (E_INVALID_ARG
    // otherwise); an index outside the list is E_OUT_OF_RANGE.
    result AddValue(ContactProfileProperty property, const Base::Object& value);
    result SetValueAt(ContactProfileProperty property, const Base::Object& value, int index);
    result RemoveValueAt(ContactProfileProperty property, int index);

    const std::vector<Base::String>& GetEmails() const { return emails_; }
    const std::vector<PhoneNumber>& GetPhoneNumbers() const { return phones_; }

private:
    result Check(ContactProfileProperty property, const Base::Object& value) const;

    std::vector<Base::String> emails_;
    std::vector<PhoneNumber> phones_;
};

// The profiles of one user, as OnProfilesReceivedN lists them; each kind
// that was not asked for (or is not held) is null. Owns its profiles.
class ProfileSet : public Base::Object {
public:
    ProfileSet() = default;
    ~ProfileSet() override;
    ProfileSet(const ProfileSet&) = delete;
    ProfileSet& operator=(const ProfileSet&) = delete;

    const Base::String& GetUserId() const { return userId_; }
    // The profile of one kind (one bit of ProfileType), or null.
    const Profile* GetProfile(ProfileType type) const;
    const BasicProfile* GetBasicProfile() const { return basic_; }
    const PersonalProfile* GetPersonalProfile() const { return personal_; }
    const ContactProfile* GetContactProfile() const { return contact_; }
    const SocialProfile* GetSocialProfile() const { return social_; }
    const CustomProfile* GetCustomProfile() const { return custom_; }

    // Host: takes ownership of the profiles given.
    void Set(const Base::String& userId, BasicProfile* basic, PersonalProfile* personal, ContactProfile* contact,
             SocialProfile* social, CustomProfile* custom);

private:
    Base::String userId_;
    BasicProfile* basic_ = nullptr;
    PersonalProfile* personal_ = nullptr;
    ContactProfile* contact_ = nullptr;
    SocialProfile* social_ = nullptr;
    CustomProfile* custom_ = nullptr;
};

}}}  // namespace Qel::Social::Services
