#pragma once
// A phone number with its kind, as address-book contacts and social
// profiles hold it. The number is kept as given (spaces, dashes and a
// leading "+" stay); SetPhoneNumber refuses an empty text, one longer than
// MAX_PHONE_NUMBER_LENGTH characters, or one with characters no dialler
// accepts (anything but digits, blanks and "+-()./#*pPwW"). A plain value,
// copied freely.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Social {

enum PhoneNumberType {
    PHONENUMBER_TYPE_HOME = 0,
    PHONENUMBER_TYPE_WORK = 1,
    PHONENUMBER_TYPE_MOBILE = 2,
    PHONENUMBER_TYPE_HOME_FAX = 3,
    PHONENUMBER_TYPE_WORK_FAX = 4,
    PHONENUMBER_TYPE_PAGER = 5,
    PHONENUMBER_TYPE_OTHER = 6,
};

// Address-book callers keep numbers of up to 50 characters.
constexpr int MAX_PHONE_NUMBER_LENGTH = 50;

class PhoneNumber : public Base::Object {
public:
    PhoneNumber() = default;
    // An unacceptable number leaves the number empty (GetPhoneNumber "").
    PhoneNumber(PhoneNumberType type, const Base::String& number);
    PhoneNumber(const PhoneNumber& other) = default;
    PhoneNumber& operator=(const PhoneNumber& other) = default;

    PhoneNumberType GetType() const { return type_; }
    const Base::String& GetPhoneNumber() const { return number_; }
    void SetType(PhoneNumberType type) { type_ = type; }
    // E_INVALID_ARG for an unacceptable number (the old one stays).
    result SetPhoneNumber(const Base::String& number);

    static bool IsAcceptable(const Base::String& number);

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

private:
    PhoneNumberType type_ = PHONENUMBER_TYPE_MOBILE;
    Base::String number_;
};

}}  // namespace Qel::Social
