#pragma once
// The values a contact holds several of: e-mail addresses (phone numbers
// are PhoneNumber.h, shared with the social profiles),
// URLs, postal addresses, IM addresses, and the custom fields that link a
// contact to an application. Plain values, copied freely. Setters refuse
// texts longer than the limits of PimTypes.h with E_INVALID_ARG and types
// outside their enum with E_INVALID_ARG, changing nothing.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/PimTypes.h"

namespace Qel { namespace Social {

// IM service provider names.
extern const wchar_t* const IM_AIM;      // "AIM"
extern const wchar_t* const IM_GTALK;    // "Google Talk"
extern const wchar_t* const IM_YAHOO;    // "Yahoo"
extern const wchar_t* const IM_SKYPE;    // "Skype"
extern const wchar_t* const IM_QQ;       // "QQ"
extern const wchar_t* const IM_MSN;      // "MSN"
extern const wchar_t* const IM_JABBER;   // "Jabber"
extern const wchar_t* const IM_ICQ;      // "ICQ"

class Email : public Base::Object {
public:
    Email() = default;
    Email(EmailType type, const Base::String& email);
    EmailType GetType() const { return type_; }
    Base::String GetEmail() const { return email_; }
    result SetType(EmailType type);
    result SetEmail(const Base::String& email);
    bool Equals(const Base::Object& other) const override;

private:
    EmailType type_ = EMAIL_TYPE_PERSONAL;
    Base::String email_;
};

class Url : public Base::Object {
public:
    Url() = default;
    Url(UrlType type, const Base::String& url);
    UrlType GetType() const { return type_; }
    Base::String GetUrl() const { return url_; }
    result SetType(UrlType type);
    result SetUrl(const Base::String& url);
    bool Equals(const Base::Object& other) const override;

private:
    UrlType type_ = URL_TYPE_PERSONAL;
    Base::String url_;
};

// Seven text parts: post-office box, extended address, street, city,
// state (region), postal code, country.
class Address : public Base::Object {
public:
    Address() = default;
    AddressType GetType() const { return type_; }
    Base::String GetPostOfficeBoxNumber() const { return parts_[0]; }
    Base::String GetExtended() const { return parts_[1]; }
    Base::String GetStreet() const { return parts_[2]; }
    Base::String GetCity() const { return parts_[3]; }
    Base::String GetState() const { return parts_[4]; }
    Base::String GetPostalCode() const { return parts_[5]; }
    Base::String GetCountry() const { return parts_[6]; }
    result SetType(AddressType type);
    result SetPostOfficeBoxNumber(const Base::String& text) { return SetPart(0, text); }
    result SetExtended(const Base::String& text) { return SetPart(1, text); }
    result SetStreet(const Base::String& text) { return SetPart(2, text); }
    result SetCity(const Base::String& text) { return SetPart(3, text); }
    result SetState(const Base::String& text) { return SetPart(4, text); }
    result SetPostalCode(const Base::String& text) { return SetPart(5, text); }
    result SetCountry(const Base::String& text) { return SetPart(6, text); }
    // Parts by index 0-6 in the order above.
    Base::String GetPart(int index) const;
    result SetPart(int index, const Base::String& text);
    bool Equals(const Base::Object& other) const override;

private:
    AddressType type_ = ADDRESS_TYPE_HOME;
    Base::String parts_[7];
};

class ImAddress : public Base::Object {
public:
    ImAddress() = default;
    ImAddress(const Base::String& serviceProviderName, const Base::String& imAddress);
    Base::String GetServiceProviderName() const { return service_; }
    Base::String GetImAddress() const { return address_; }
    result SetServiceProviderName(const Base::String& name);
    result SetImAddress(const Base::String& address);
    bool Equals(const Base::Object& other) const override;

private:
    Base::String service_;
    Base::String address_;
};

// A field an application adds to a contact: a title, a description and
// the application-control text that opens the contact in that application.
class CustomField : public Base::Object {
public:
    CustomField() = default;
    CustomField(const Base::String& title, const Base::String& description);
    Base::String GetTitle() const { return title_; }
    Base::String GetDescription() const { return description_; }
    Base::String GetAppControlInfo() const { return appControl_; }
    result SetTitle(const Base::String& title);
    result SetDescription(const Base::String& description);
    // The operation and category are kept in the text as given.
    result SetAppControlInfo(const Base::String& appControlInfo, const Base::String& operationId = Base::String(),
                             const Base::String& category = Base::String());
    bool Equals(const Base::Object& other) const override;

private:
    Base::String title_;
    Base::String description_;
    Base::String appControl_;
};

}}  // namespace Qel::Social
