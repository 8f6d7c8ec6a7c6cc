#pragma once
// One contact: numbered text and date properties, lists of phone numbers,
// e-mails, URLs, postal and IM addresses, a thumbnail, custom fields and the
// service provider (name and account) that owns it. A plain value; changes
// reach a book through Addressbook::AddContact / UpdateContact.
//
// GetValue of the display name gives the stored one or, when none was set,
// first, middle and last name joined by blanks. Date properties that were
// never set read as DateTime::GetMinValue().

#include <string>
#include <vector>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Social/ContactValues.h"
#include "Qel/Social/Record.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }
namespace Qel { namespace Graphics { class Bitmap; } }

namespace Qel { namespace Social {

class Contact : public Record {
public:
    Contact() : Record(RECORD_TYPE_CONTACT) {}
    Contact(const Contact& other) = default;
    Contact& operator=(const Contact& other) = default;
    Contact(Contact&& other) = default;
    Contact& operator=(Contact&& other) = default;
    ~Contact() override = default;

    // Text properties (E_INVALID_ARG for a date property or an unknown id,
    // or a text over its limit).
    result GetValue(ContactPropertyId id, Base::String& value) const;
    result SetValue(ContactPropertyId id, const Base::String& value);
    // Date properties (birthday, anniversary).
    result GetValue(ContactPropertyId id, Base::DateTime& value) const;
    result SetValue(ContactPropertyId id, const Base::DateTime& value);

    // A new owning list of copies (PhoneNumber, Email, Url, Address,
    // ImAddress objects), empty when there are none.
    Base::Collection::IList* GetValuesN(ContactMultiPropertyId id) const;
    result AddPhoneNumber(const PhoneNumber& phoneNumber);
    result AddEmail(const Email& email);
    result AddUrl(const Url& url);
    result AddAddress(const Address& address);
    result AddImAddress(const ImAddress& imAddress);
    // Replaces the value at index with one of the same kind.
    result SetPhoneNumberAt(int index, const PhoneNumber& phoneNumber);
    // E_OUT_OF_RANGE for an index outside the list.
    result RemoveAt(ContactMultiPropertyId id, int index);

    result AddCustomField(const CustomField& field);
    // A new owning list of CustomField copies.
    Base::Collection::IList* GetCustomFieldsN() const;
    result RemoveCustomFieldAt(int index);

    // Reads the picture file (a virtual path) into the contact; an empty
    // path clears the thumbnail. E_FILE_NOT_FOUND, E_INVALID_ARG for a file
    // that is no picture, E_MAX_EXCEEDED over MAX_THUMBNAIL_FILE_SIZE.
    result SetThumbnail(const Base::String& imagePath);
    // The decoded thumbnail (ARGB8888) or null when there is none.
    Graphics::Bitmap* GetThumbnailN() const;
    bool HasThumbnail() const { return !thumbnail_.empty(); }

    Base::String GetServiceProviderName() const { return serviceProviderName_; }
    Base::String GetServiceProviderAccount() const { return serviceProviderAccount_; }
    result SetServiceProviderName(const Base::String& name);
    result SetServiceProviderAccount(const Base::String& account);

    // When the stored contact last changed (UTC); the minimum date-time for
    // a contact never stored.
    Base::DateTime GetLastRevision() const { return revision_; }

private:
    friend class PimRecordAccess;
    static constexpr int kTextCount = 13;
    Base::String texts_[kTextCount];
    Base::DateTime birthday_;
    Base::DateTime anniversary_;
    std::vector<PhoneNumber> phones_;
    std::vector<Email> emails_;
    std::vector<Url> urls_;
    std::vector<Address> addresses_;
    std::vector<ImAddress> imAddresses_;
    std::vector<CustomField> customFields_;
    std::string thumbnail_;   // the picture file's bytes
    Base::String serviceProviderName_;
    Base::String serviceProviderAccount_;
    Base::DateTime revision_;
};

}}  // namespace Qel::Social
