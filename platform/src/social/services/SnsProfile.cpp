// A social-network profile: one name, and lists that may be absent.

#include "Qel/Social/Services/SnsProfile.h"

#include "Qel/Base/Collection/ArrayList.h"

namespace Qel { namespace Social { namespace Services {

Base::String SnsProfile::GetValue(SnsProfileProperty property) const {
    switch (property) {
    case SNS_PROFILE_NAME: return name_;
    case SNS_PROFILE_PICTURE_URL: return pictures_.empty() ? Base::String() : pictures_.front();
    case SNS_PROFILE_EMAIL: return emails_.empty() ? Base::String() : emails_.front();
    case SNS_PROFILE_PHONE_NUMBER: return phones_.empty() ? Base::String() : phones_.front().GetPhoneNumber();
    }
    return Base::String();
}

Base::Collection::IList* SnsProfile::GetValuesN(SnsProfileProperty property) const {
    using Base::Collection::ArrayList;
    using Base::Collection::ElementOwnership;
    if (property == SNS_PROFILE_PHONE_NUMBER) {
        if (!hasPhones_) return nullptr;
        auto* list = new ArrayList(ElementOwnership::Owned);
        for (const PhoneNumber& phone : phones_) list->Add(new PhoneNumber(phone));
        return list;
    }
    const std::vector<Base::String>* texts = nullptr;
    if (property == SNS_PROFILE_PICTURE_URL && hasPictures_) texts = &pictures_;
    if (property == SNS_PROFILE_EMAIL && hasEmails_) texts = &emails_;
    if (texts == nullptr) return nullptr;
    auto* list = new ArrayList(ElementOwnership::Owned);
    for (const Base::String& text : *texts) list->Add(new Base::String(text));
    return list;
}

}}}  // namespace Qel::Social::Services
