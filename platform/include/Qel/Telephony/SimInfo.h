#pragma once
// The SIM card's values (MCC, MNC, IMSI, ICCID, phone number, operator),
// from the device profile's [sim] section. Construct fails with
// E_RESOURCE_UNAVAILABLE when the profile says no SIM is inserted
// ("sim.present=false"); the getters read the values of that moment.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Telephony {

class SimInfo : public Base::Object {
public:
    SimInfo() = default;
    ~SimInfo() override = default;
    // E_INVALID_STATE when already constructed.
    result Construct();

    // -1 before a successful Construct or when the profile value is not a number.
    int GetMcc() const;
    int GetMnc() const;
    // E_INVALID_STATE before a successful Construct.
    result GetImsi(Base::String& imsi) const;
    result GetIccId(Base::String& iccId) const;
    result GetPhoneNumber(Base::String& phoneNumber) const;
    result GetOperatorName(Base::String& operatorName) const;
    bool IsAvailable() const { return constructed_; }

private:
    result Read(const char* key, Base::String& value) const;
    int ReadNumber(const char* key) const;

    bool constructed_ = false;
};

}}  // namespace Qel::Telephony
