/*
 * Holds a contact's data in memory: single texts in texts_, two dates, vectors of multi-value
 * entries, and the thumbnail as encoded image bytes. Setters check their input first and store
 * last, so a failed call leaves the contact unchanged. Getters hand out copies, which means that
 * editing a returned list does not change the contact; changes go through the Add, Set and Remove
 * methods. A picture passes from a host file through MakeThumbnail into thumbnail_, and is decoded
 * again on each GetThumbnailN call.
 */
#include "Qel/Social/Contact.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Media/Image.h"
#include "social/pim/ContactThumbnail.h"
#include "social/pim/PimRecordAccess.h"

namespace Qel { namespace Social {

namespace {

using Base::Collection::ArrayList;
using Base::Collection::ElementOwnership;

// Guards the indexing of texts_: both text overloads of GetValue and SetValue call this before
// using the id as an index. A new text property has to be listed here, or they answer
// E_INVALID_ARG for it.
bool IsTextProperty(ContactPropertyId id) {
    switch (id) {
    case CONTACT_PROPERTY_ID_FIRST_NAME:
    case CONTACT_PROPERTY_ID_LAST_NAME:
    case CONTACT_PROPERTY_ID_DISPLAY_NAME:
    case CONTACT_PROPERTY_ID_NICK_NAME:
    case CONTACT_PROPERTY_ID_RINGTONE:
    case CONTACT_PROPERTY_ID_JOB_TITLE:
    case CONTACT_PROPERTY_ID_COMPANY:
    case CONTACT_PROPERTY_ID_NOTE:
    case CONTACT_PROPERTY_ID_MIDDLE_NAME:
        return true;
    default:
        return false;
    }
}

// Expects an id that IsTextProperty has accepted. Whatever has no limit of its own falls back to
// the name limit, so job title and company share it with the names.
int TextLimit(ContactPropertyId id) {
    if (id == CONTACT_PROPERTY_ID_NOTE) return MAX_NOTE_LENGTH;
    if (id == CONTACT_PROPERTY_ID_RINGTONE) return MAX_RINGTONE_PATH_LENGTH;
    return MAX_CONTACT_NAME_LENGTH;
}

// Builds a new list holding a heap copy of each value. The list is created as the owner of its
// elements, so the caller has only the list itself to delete. No values give an empty list, not
// null.
template <typename T>
Base::Collection::IList* CopiesN(const std::vector<T>& values) {
    auto* list = new ArrayList(ElementOwnership::Owned);
    for (const T& value : values) list->Add(new T(value));
    return list;
}

template <typename T>
result RemoveIndex(std::vector<T>& values, int index) {
    // The size is cast to int so that the comparison is between signed numbers. Removing an entry
    // moves the later ones down by one: after removing index 1 of 3, the former index 2 is index
    // 1.
    if (index < 0 || index >= static_cast<int>(values.size())) return E_OUT_OF_RANGE;
    values.erase(values.begin() + index);
    return E_SUCCESS;
}

void AppendName(Base::String& joined, const Base::String& part) {
    // An empty part adds neither text nor blank, so "Ann", "" and "Lee" joined in turn give "Ann
    // Lee" with a single blank.
    if (part.IsEmpty()) return;
    if (!joined.IsEmpty()) joined += Base::String(" ");
    joined += part;
}

}  // namespace

result Contact::GetValue(ContactPropertyId id, Base::String& value) const {
    if (!IsTextProperty(id)) return E_INVALID_ARG;
    value = texts_[id];
    // An unset display name is put together from first, middle and last name on each read. The
    // result is not stored, so it follows later changes of those names, and it stays empty when
    // all three are empty.
    if (id == CONTACT_PROPERTY_ID_DISPLAY_NAME && value.IsEmpty()) {
        AppendName(value, texts_[CONTACT_PROPERTY_ID_FIRST_NAME]);
        AppendName(value, texts_[CONTACT_PROPERTY_ID_MIDDLE_NAME]);
        AppendName(value, texts_[CONTACT_PROPERTY_ID_LAST_NAME]);
    }
    return E_SUCCESS;
}

result Contact::SetValue(ContactPropertyId id, const Base::String& value) {
    // The order matters: TextLimit has an answer for any id, so the id must be checked before its
    // limit means anything.
    if (!IsTextProperty(id) || !FitsLength(value, TextLimit(id))) return E_INVALID_ARG;
    texts_[id] = value;
    return E_SUCCESS;
}

result Contact::GetValue(ContactPropertyId id, Base::DateTime& value) const {
    if (id == CONTACT_PROPERTY_ID_BIRTHDAY) {
        value = birthday_;
    } else if (id == CONTACT_PROPERTY_ID_ANNIVERSARY) {
        value = anniversary_;
    } else {
        return E_INVALID_ARG;
    }
    return E_SUCCESS;
}

result Contact::SetValue(ContactPropertyId id, const Base::DateTime& value) {
    if (id == CONTACT_PROPERTY_ID_BIRTHDAY) {
        birthday_ = value;
    } else if (id == CONTACT_PROPERTY_ID_ANNIVERSARY) {
        anniversary_ = value;
    } else {
        return E_INVALID_ARG;
    }
    return E_SUCCESS;
}

Base::Collection::IList* Contact::GetValuesN(ContactMultiPropertyId id) const {
    // Success is set before the copying, and the error only after the switch has matched nothing.
    // A caller can thus tell a null for a bad id from an empty list by the last result.
    SetLastResult(E_SUCCESS);
    switch (id) {
    case CONTACT_MPROPERTY_ID_PHONE_NUMBERS: return CopiesN(phones_);
    case CONTACT_MPROPERTY_ID_EMAILS: return CopiesN(emails_);
    case CONTACT_MPROPERTY_ID_URLS: return CopiesN(urls_);
    case CONTACT_MPROPERTY_ID_ADDRESSES: return CopiesN(addresses_);
    case CONTACT_MPROPERTY_ID_IMADDRESSES: return CopiesN(imAddresses_);
    }
    SetLastResult(E_INVALID_ARG);
    return nullptr;
}

result Contact::AddPhoneNumber(const PhoneNumber& phoneNumber) {
    if (phoneNumber.GetPhoneNumber().IsEmpty()) return E_INVALID_ARG;
    phones_.push_back(phoneNumber);
    return E_SUCCESS;
}

result Contact::AddEmail(const Email& email) {
    if (email.GetEmail().IsEmpty()) return E_INVALID_ARG;
    emails_.push_back(email);
    return E_SUCCESS;
}

result Contact::AddUrl(const Url& url) {
    if (url.GetUrl().IsEmpty()) return E_INVALID_ARG;
    urls_.push_back(url);
    return E_SUCCESS;
}

result Contact::AddAddress(const Address& address) {
    addresses_.push_back(address);
    return E_SUCCESS;
}

result Contact::AddImAddress(const ImAddress& imAddress) {
    if (imAddress.GetImAddress().IsEmpty()) return E_INVALID_ARG;
    imAddresses_.push_back(imAddress);
    return E_SUCCESS;
}

result Contact::SetPhoneNumberAt(int index, const PhoneNumber& phoneNumber) {
    // The index is checked before the number, so a bad index together with an empty number gives
    // E_OUT_OF_RANGE.
    if (index < 0 || index >= static_cast<int>(phones_.size())) return E_OUT_OF_RANGE;
    if (phoneNumber.GetPhoneNumber().IsEmpty()) return E_INVALID_ARG;
    phones_[index] = phoneNumber;
    return E_SUCCESS;
}

result Contact::RemoveAt(ContactMultiPropertyId id, int index) {
    switch (id) {
    case CONTACT_MPROPERTY_ID_PHONE_NUMBERS: return RemoveIndex(phones_, index);
    case CONTACT_MPROPERTY_ID_EMAILS: return RemoveIndex(emails_, index);
    case CONTACT_MPROPERTY_ID_URLS: return RemoveIndex(urls_, index);
    case CONTACT_MPROPERTY_ID_ADDRESSES: return RemoveIndex(addresses_, index);
    case CONTACT_MPROPERTY_ID_IMADDRESSES: return RemoveIndex(imAddresses_, index);
    }
    return E_INVALID_ARG;
}

result Contact::AddCustomField(const CustomField& field) {
    customFields_.push_back(field);
    return E_SUCCESS;
}

Base::Collection::IList* Contact::GetCustomFieldsN() const { return CopiesN(customFields_); }

result Contact::RemoveCustomFieldAt(int index) { return RemoveIndex(customFields_, index); }

result Contact::SetThumbnail(const Base::String& imagePath) {
    // An empty path is the way to remove the thumbnail, and counts as success.
    if (imagePath.IsEmpty()) {
        thumbnail_.clear();
        return E_SUCCESS;
    }
    std::string hostPath;
    result r = Host::MapPath(imagePath, hostPath);
    if (r != E_SUCCESS) return r;
    struct stat st {};
    // Directories and other things that are not regular files are reported like a missing file.
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return E_FILE_NOT_FOUND;
    // Tested before reading, so that an oversized file is not loaded into memory.
    if (st.st_size > MAX_THUMBNAIL_FILE_SIZE) return E_MAX_EXCEEDED;
    std::ifstream in(hostPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without end-of-file, and ends here.
    if (!in.good() && !in.eof()) return E_IO;
    // Works on the local bytes, which it may replace by a reduced copy; thumbnail_ is touched only
    // once this has succeeded.
    r = MakeThumbnail(bytes);
    if (r != E_SUCCESS) return r;
    thumbnail_ = std::move(bytes);
    return E_SUCCESS;
}

Graphics::Bitmap* Contact::GetThumbnailN() const {
    if (thumbnail_.empty()) {
        // Having no thumbnail is not an error: null comes back with E_SUCCESS as the last result.
        SetLastResult(E_SUCCESS);
        return nullptr;
    }
    Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(thumbnail_.size()));
    buffer.SetArray(reinterpret_cast<const byte*>(thumbnail_.data()), 0, static_cast<int>(thumbnail_.size()));
    // Switches the buffer from being filled to being read, which the format test and the decoder
    // below need.
    buffer.Flip();
    Media::Image image;
    image.Construct();
    return image.DecodeN(buffer, Media::Image::GetImageFormat(buffer), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
}

result Contact::SetServiceProviderName(const Base::String& name) {
    if (!FitsLength(name, MAX_CONTACT_NAME_LENGTH)) return E_INVALID_ARG;
    serviceProviderName_ = name;
    return E_SUCCESS;
}

result Contact::SetServiceProviderAccount(const Base::String& account) {
    if (!FitsLength(account, MAX_EMAIL_LENGTH)) return E_INVALID_ARG;
    serviceProviderAccount_ = account;
    return E_SUCCESS;
}

}}  // namespace Qel::Social
