#pragma once
// The country store lookups. Passive holders of parameters; the sender owns
// them. Main thread.

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// The country store lookup ("countrySearch"); base of its extended form.
class CMirelReqXmlCountrySearch : public CMirelReqXmlBase {
public:
    CMirelReqXmlCountrySearch();
    CMirelReqXmlCountrySearch(CMirelReqXmlCountrySearch& other);
    ~CMirelReqXmlCountrySearch() override;

    void SetLatestCountryCode(Qel::Base::String& value) { latestCountryCode_ = value; }
    Qel::Base::String GetLatestCountryCode() const { return latestCountryCode_; }
    Qel::Base::String GetMnc() const { return mnc; }
    Qel::Base::String GetCsc() const { return csc; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

    // Written directly by the senders.
    Qel::Base::String mnc;
    Qel::Base::String csc;

protected:
    Qel::Base::String latestCountryCode_;
};

// The country store lookup at start-up ("countrySearchEx").
class CMirelReqXmlCountrySearchEx : public CMirelReqXmlCountrySearch {
public:
    CMirelReqXmlCountrySearchEx();
    CMirelReqXmlCountrySearchEx(CMirelReqXmlCountrySearchEx& other);
    ~CMirelReqXmlCountrySearchEx() override;

    void SetWhoAmI(Qel::Base::String& value) { whoAmI_ = value; }
    Qel::Base::String GetWhoAmI() const { return whoAmI_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String whoAmI_;
};
