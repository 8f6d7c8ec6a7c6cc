#pragma once
// The country and language tables of the store client and the three
// lookups built on them: the SIM's MCC to a lower-case ISO 3166-1 country
// code, that country to the ISO 639-2 language of its first platform
// locale, and the phone's system language to an upper-case ISO 639-1 code.
// CMirelUtil::GetMccToCountryCode, GetMccToLanguageCode_ISO639_2 and
// GetDeviceLanguage_ISO639_1AlphaCode are defined with these tables and
// offer the lookups to the rest of the client;
// the request encoder uses the device language. Constant tables, no state;
// main thread.

#include "MirelTypes.h"

class CMirelCountryTable {
public:
    // Plain table lookups: the first matching row, or null.
    static const char* FindCountryCode(const MIString& mcc);
    static const char* FindLanguageCode(int languageNumber);

    // The SIM's country code ("kr"), or "-" without a SIM or a matching row.
    static MIString GetMccToCountryCode();
    // The language of the first available locale of the SIM's country
    // ("kor"), or "-".
    static MIString GetMccToLanguageCode_ISO639_2();
    // The system language as two upper-case letters; "EN" with E_FAILURE
    // when it cannot be read or has no entry.
    static MIResult GetDeviceLanguage_ISO639_1AlphaCode(MIString& out);

    static int GetCountryRowCount();
    static int GetLanguageRowCount();
};
