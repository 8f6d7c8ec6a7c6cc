// Profiles: text values by property, the contact profile's lists, and the
// per-user set of them.

#include "Qel/Social/Services/Profile.h"

#include "Qel/Base/Collection/ArrayList.h"

namespace Qel { namespace Social { namespace Services {

// Keeps profile texts by property number, the contact profile's e-mail and phone lists, and a set
// that owns one profile of each type. A property without a text reads as an empty string.
// Additions and replacements in the contact lists pass through Check first, and the casts that
// follow rely on it.
Base::String Profile::GetValue(int property) const {
    auto found = values_.find(property);
    return found == values_.end() ? Base::String() : found->second;
}

result Profile::SetValue(int property, const Base::String& value) {
    // Both limits are inclusive: property 0 and a text of exactly MAX_PROFILE_TEXT_LENGTH are
    // accepted.
    if (property < 0 || property > MAX_PROFILE_PROPERTY || value.GetLength() > MAX_PROFILE_TEXT_LENGTH)
        return E_INVALID_ARG;
    // An empty text removes the entry, so GetPropertiesWithValue lists only properties that have a
    // text.
    if (value.IsEmpty()) values_.erase(property);
    else values_[property] = value;
    return E_SUCCESS;
}

std::vector<int> Profile::GetPropertiesWithValue() const {
    std::vector<int> properties;
    for (const auto& entry : values_) properties.push_back(entry.first);
    return properties;
}

// The caller owns the new list, and the list owns copies of the values, so changing them leaves
// the profile alone. No values give an empty list, while a property that is not a list gives null.
Base::Collection::IList* ContactProfile::GetValueN(ContactProfileProperty property) const {
    if (property != CONTACT_PROFILE_EMAIL && property != CONTACT_PROFILE_PHONE_NUMBER) return nullptr;
    auto* list = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
    if (property == CONTACT_PROFILE_EMAIL) {
        for (const Base::String& email : emails_) list->Add(new Base::String(email));
    } else {
        for (const PhoneNumber& phone : phones_) list->Add(new PhoneNumber(phone));
    }
    return list;
}

// Requires the value's class to fit the property: a String for e-mail, a PhoneNumber with an
// acceptable number for phone. Properties that are not lists are refused.
result ContactProfile::Check(ContactProfileProperty property, const Base::Object& value) const {
    if (property == CONTACT_PROFILE_EMAIL) {
        const auto* email = dynamic_cast<const Base::String*>(&value);
        return email != nullptr && email->GetLength() <= MAX_PROFILE_TEXT_LENGTH ? E_SUCCESS : E_INVALID_ARG;
    }
    if (property == CONTACT_PROFILE_PHONE_NUMBER) {
        const auto* phone = dynamic_cast<const PhoneNumber*>(&value);
        return phone != nullptr && PhoneNumber::IsAcceptable(phone->GetPhoneNumber()) ? E_SUCCESS : E_INVALID_ARG;
    }
    return E_INVALID_ARG;
}

result ContactProfile::AddValue(ContactProfileProperty property, const Base::Object& value) {
    result r = Check(property, value);
    if (r != E_SUCCESS) return r;
    // Check has let only the two list properties through, so anything but e-mail means phone here.
    std::size_t count = property == CONTACT_PROFILE_EMAIL ? emails_.size() : phones_.size();
    if (count >= static_cast<std::size_t>(MAX_PROFILE_LIST_LENGTH)) return E_INVALID_ARG;
    // The static casts hold because Check has already tested the class for this property.
    if (property == CONTACT_PROFILE_EMAIL) emails_.push_back(static_cast<const Base::String&>(value));
    else phones_.push_back(static_cast<const PhoneNumber&>(value));
    return E_SUCCESS;
}

result ContactProfile::SetValueAt(ContactProfileProperty property, const Base::Object& value, int index) {
    result r = Check(property, value);
    if (r != E_SUCCESS) return r;
    std::size_t count = property == CONTACT_PROFILE_EMAIL ? emails_.size() : phones_.size();
    // Only an existing entry can be replaced: with three entries, indexes 0 to 2 are valid and 3
    // does not append.
    if (index < 0 || static_cast<std::size_t>(index) >= count) return E_OUT_OF_RANGE;
    if (property == CONTACT_PROFILE_EMAIL) emails_[index] = static_cast<const Base::String&>(value);
    else phones_[index] = static_cast<const PhoneNumber&>(value);
    return E_SUCCESS;
}

result ContactProfile::RemoveValueAt(ContactProfileProperty property, int index) {
    // There is no value to run through Check, so the property is tested here; otherwise any other
    // property would fall through to the phones.
    if (property != CONTACT_PROFILE_EMAIL && property != CONTACT_PROFILE_PHONE_NUMBER) return E_INVALID_ARG;
    std::size_t count = property == CONTACT_PROFILE_EMAIL ? emails_.size() : phones_.size();
    if (index < 0 || static_cast<std::size_t>(index) >= count) return E_OUT_OF_RANGE;
    // Later entries move down by one: removing index 1 of four turns 2 and 3 into 1 and 2.
    if (property == CONTACT_PROFILE_EMAIL) emails_.erase(emails_.begin() + index);
    else phones_.erase(phones_.begin() + index);
    return E_SUCCESS;
}

ProfileSet::~ProfileSet() {
    delete basic_;
    delete personal_;
    delete contact_;
    delete social_;
    delete custom_;
}

// The set keeps ownership of what it returns, and the pointer is valid until the next Set or the
// set's end. An unfilled slot gives null.
const Profile* ProfileSet::GetProfile(ProfileType type) const {
    switch (type) {
    case PROFILE_TYPE_BASIC: return basic_;
    case PROFILE_TYPE_PERSONAL: return personal_;
    case PROFILE_TYPE_CONTACT: return contact_;
    case PROFILE_TYPE_SOCIAL: return social_;
    case PROFILE_TYPE_CUSTOM: return custom_;
    default: return nullptr;
    }
}

// Takes ownership of all five profiles; null empties a slot. The old ones are deleted first, so a
// pointer the set already holds must not be passed in again.
void ProfileSet::Set(const Base::String& userId, BasicProfile* basic, PersonalProfile* personal,
                     ContactProfile* contact, SocialProfile* social, CustomProfile* custom) {
    userId_ = userId;
    delete basic_;
    delete personal_;
    delete contact_;
    delete social_;
    delete custom_;
    basic_ = basic;
    personal_ = personal;
    contact_ = contact;
    social_ = social;
    custom_ = custom;
}

}}}  // namespace Qel::Social::Services
