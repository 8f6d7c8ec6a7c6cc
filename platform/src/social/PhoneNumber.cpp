// Phone numbers: the text as given, checked against what a dialler accepts.

#include "Qel/Social/PhoneNumber.h"

#include <cstring>

namespace Qel { namespace Social {

// Keeps a phone number with its type, storing the text as written once each character and the
// length pass a check. A refused text leaves the number held before unchanged, and equality and
// hash both use type and text.
PhoneNumber::PhoneNumber(PhoneNumberType type, const Base::String& number) : type_(type) {
    SetPhoneNumber(number);
}

bool PhoneNumber::IsAcceptable(const Base::String& number) {
    int length = number.GetLength();
    if (length == 0 || length > MAX_PHONE_NUMBER_LENGTH) return false;
    bool digit = false;
    for (int i = 0; i < length; ++i) {
        mchar c = number[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            continue;
        }
        // The range test must come before the cast: 0x012B cut to eight bits would become 0x2B, an
        // accepted '+'.
        if (c > 0x7F || std::strchr(" +-()./#*pPwW", static_cast<char>(c)) == nullptr) return false;
    }
    return digit;
}

result PhoneNumber::SetPhoneNumber(const Base::String& number) {
    if (!IsAcceptable(number)) return E_INVALID_ARG;
    number_ = number;
    return E_SUCCESS;
}

bool PhoneNumber::Equals(const Base::Object& other) const {
    const auto* phone = dynamic_cast<const PhoneNumber*>(&other);
    return phone != nullptr && phone->type_ == type_ && phone->number_ == number_;
}

int PhoneNumber::GetHashCode() const {
    return number_.GetHashCode() * 31 + type_;
}

}}  // namespace Qel::Social
