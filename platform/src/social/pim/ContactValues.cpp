/*
 * Implements the small value types a contact is made of, with one policy for bad input throughout.
 * Constructors cannot report an error, so they cut long texts and replace unknown types; setters
 * refuse the same input with E_INVALID_ARG and keep the old value. Equality needs the same type of
 * object as well as equal fields.
 */
#include "Qel/Social/ContactValues.h"

#include "social/pim/PimRecordAccess.h"

namespace Qel { namespace Social {

const wchar_t* const IM_AIM = L"AIM";
const wchar_t* const IM_GTALK = L"Google Talk";
const wchar_t* const IM_YAHOO = L"Yahoo";
const wchar_t* const IM_SKYPE = L"Skype";
const wchar_t* const IM_QQ = L"QQ";
const wchar_t* const IM_MSN = L"MSN";
const wchar_t* const IM_JABBER = L"Jabber";
const wchar_t* const IM_ICQ = L"ICQ";

namespace {

// Used by the constructors. With a max of 3, "abcd" becomes "abc", while "abc" is returned as it
// is.
Base::String Cut(const Base::String& text, int max) {
    if (text.GetLength() <= max) return text;
    Base::String cut;
    text.SubString(0, max, cut);
    return cut;
}

// The common path of the text setters: the field is assigned only after the check, so a refused
// text leaves the earlier one in place.
result SetText(Base::String& field, const Base::String& text, int max) {
    if (!FitsLength(text, max)) return E_INVALID_ARG;
    field = text;
    return E_SUCCESS;
}

// Gives null when other is of an unrelated class. The Equals methods test for that first and
// answer false instead of failing.
template <typename T>
const T* Same(const Base::Object& other) {
    return dynamic_cast<const T*>(&other);
}

}  // namespace

// A type outside the range from PERSONAL to OTHER becomes OTHER. This range test, here and in
// SetType, relies on the enumerators lying between those two.
Email::Email(EmailType type, const Base::String& email)
    : type_(type >= EMAIL_TYPE_PERSONAL && type <= EMAIL_TYPE_OTHER ? type : EMAIL_TYPE_OTHER),
      email_(Cut(email, MAX_EMAIL_LENGTH)) {}

result Email::SetType(EmailType type) {
    if (type < EMAIL_TYPE_PERSONAL || type > EMAIL_TYPE_OTHER) return E_INVALID_ARG;
    type_ = type;
    return E_SUCCESS;
}

result Email::SetEmail(const Base::String& email) { return SetText(email_, email, MAX_EMAIL_LENGTH); }

bool Email::Equals(const Base::Object& other) const {
    const Email* o = Same<Email>(other);
    return o != nullptr && o->type_ == type_ && o->email_ == email_;
}

Url::Url(UrlType type, const Base::String& url)
    : type_(type >= URL_TYPE_PERSONAL && type <= URL_TYPE_OTHER ? type : URL_TYPE_OTHER),
      url_(Cut(url, MAX_URL_LENGTH)) {}

result Url::SetType(UrlType type) {
    if (type < URL_TYPE_PERSONAL || type > URL_TYPE_OTHER) return E_INVALID_ARG;
    type_ = type;
    return E_SUCCESS;
}

result Url::SetUrl(const Base::String& url) { return SetText(url_, url, MAX_URL_LENGTH); }

bool Url::Equals(const Base::Object& other) const {
    const Url* o = Same<Url>(other);
    return o != nullptr && o->type_ == type_ && o->url_ == url_;
}

result Address::SetType(AddressType type) {
    if (type < ADDRESS_TYPE_HOME || type > ADDRESS_TYPE_POSTAL) return E_INVALID_ARG;
    type_ = type;
    return E_SUCCESS;
}

// A bad index gives an empty string, which looks the same as a part that is empty; only SetPart
// reports the index as an error.
Base::String Address::GetPart(int index) const { return index >= 0 && index < 7 ? parts_[index] : Base::String(); }

result Address::SetPart(int index, const Base::String& text) {
    if (index < 0 || index >= 7) return E_INVALID_ARG;
    return SetText(parts_[index], text, MAX_ADDRESS_PART_LENGTH);
}

bool Address::Equals(const Base::Object& other) const {
    const Address* o = Same<Address>(other);
    if (o == nullptr || o->type_ != type_) return false;
    // The type and all seven parts must match, position by position.
    for (int i = 0; i < 7; ++i) {
        if (o->parts_[i] != parts_[i]) return false;
    }
    return true;
}

ImAddress::ImAddress(const Base::String& serviceProviderName, const Base::String& imAddress)
    : service_(Cut(serviceProviderName, MAX_CONTACT_NAME_LENGTH)), address_(Cut(imAddress, MAX_IM_ADDRESS_LENGTH)) {}

result ImAddress::SetServiceProviderName(const Base::String& name) {
    return SetText(service_, name, MAX_CONTACT_NAME_LENGTH);
}

result ImAddress::SetImAddress(const Base::String& address) { return SetText(address_, address, MAX_IM_ADDRESS_LENGTH); }

bool ImAddress::Equals(const Base::Object& other) const {
    const ImAddress* o = Same<ImAddress>(other);
    return o != nullptr && o->service_ == service_ && o->address_ == address_;
}

CustomField::CustomField(const Base::String& title, const Base::String& description)
    : title_(Cut(title, MAX_CONTACT_NAME_LENGTH)), description_(Cut(description, MAX_CUSTOM_FIELD_LENGTH)) {}

result CustomField::SetTitle(const Base::String& title) { return SetText(title_, title, MAX_CONTACT_NAME_LENGTH); }

result CustomField::SetDescription(const Base::String& description) {
    return SetText(description_, description, MAX_CUSTOM_FIELD_LENGTH);
}

result CustomField::SetAppControlInfo(const Base::String& appControlInfo, const Base::String& operationId,
                                      const Base::String& category) {
    // The parts are joined by "|" into one stored text: "app" with operation "op" and no category
    // gives "app|op". The length limit applies to the joined text, so parts that fit singly may be
    // refused together.
    Base::String text = appControlInfo;
    if (!operationId.IsEmpty()) text += Base::String("|") + operationId;
    if (!category.IsEmpty()) text += Base::String("|") + category;
    return SetText(appControl_, text, MAX_CUSTOM_FIELD_LENGTH);
}

bool CustomField::Equals(const Base::Object& other) const {
    const CustomField* o = Same<CustomField>(other);
    return o != nullptr && o->title_ == title_ && o->description_ == description_ && o->appControl_ == appControl_;
}

}}  // namespace Qel::Social
