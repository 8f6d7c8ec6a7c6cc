#pragma once
// How a starting screen learns the address of the store server: the cached
// country URL when the SIM and the country code are the ones of the last
// start, otherwise a countrySearchEx request to the hub server, whose answer
// is stored. Used by the splash form and the web-purchase processing form.

#include "MirelTypes.h"

class CMirelReqXmlCountrySearchEx;
class CMirelRespXmlBase;

class MirelStoreHost {
public:
    // A changed MCC, MNC or CSC clears the cached host (to a single space)
    // and the disclaimer version, and stores the current values.
    static MIResult CheckLastValues();
    // True when the cached host was usable: it is then the host address.
    static bool UseCachedHost();
    // Points the engine at the hub and fills the request.
    static MIResult PrepareCountrySearch(CMirelReqXmlCountrySearchEx& request);
    // Stores what the answer says about the store; E_FAILURE without a
    // country URL (nothing is stored then).
    static MIResult ApplyCountrySearch(const CMirelRespXmlBase& response);
};
