#pragma once
// One row of the country table.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class CountryField : public Qel::Base::Object {
public:
    CountryField(const Qel::Base::String& name, const Qel::Base::String& code, const Qel::Base::String& mcc)
        : name(name), callingCode(code), mobileCountryCode(mcc) {}
    Qel::Base::String name;
    Qel::Base::String callingCode;         // digits without "+"
    Qel::Base::String mobileCountryCode;   // decimal
};
