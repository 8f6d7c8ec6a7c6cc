#pragma once
// A language and a country (and an optional variant), by the platform's
// numbers (LanguageCode, CountryCode). Texts: the language as ISO 639-2
// ("eng"), the country as ISO 3166-1 alpha-2 in upper case ("US"). A plain
// value, copied freely.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/CountryCode.h"
#include "Qel/Locales/LanguageCode.h"

namespace Qel { namespace Locales {

class Locale : public Base::Object {
public:
    Locale();   // invalid language and country
    Locale(LanguageCode languageCode, CountryCode countryCode, const Base::String* pVariantCode = nullptr);
    Locale(const Locale& other) = default;
    Locale& operator=(const Locale& other) = default;
    ~Locale() override = default;

    LanguageCode GetLanguageCode() const { return language_; }
    CountryCode GetCountryCode() const { return country_; }
    Base::String GetLanguageCodeString() const;
    Base::String GetCountryCodeString() const;
    Base::String GetVariantCodeString() const { return variant_; }
    void SetLanguageCode(LanguageCode languageCode) { language_ = languageCode; }
    void SetCountryCode(CountryCode countryCode) { country_ = countryCode; }
    void SetVariantCode(const Base::String& variantCode) { variant_ = variantCode; }

    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    // Two- or three-letter codes, case ignored; LANGUAGE_INVALID /
    // COUNTRY_INVALID for a text the tables lack.
    static LanguageCode StringToLanguageCode(const Base::String& languageCodeString);
    static CountryCode StringToCountryCode(const Base::String& countryCodeString);
    // Three letters ("kor", "KOR"); empty for an invalid code.
    static Base::String LanguageCodeToString(LanguageCode languageCode);
    static Base::String CountryCodeToString(CountryCode countryCode);
    // ISO 639-1 ("ko"); empty when the language has no two-letter code.
    static Base::String LanguageCodeToTwoLetterLanguageCodeString(LanguageCode languageCode);
    static Base::String CountryCodeToTwoLetterCountryCodeString(CountryCode countryCode);

private:
    LanguageCode language_ = LANGUAGE_INVALID;
    CountryCode country_ = COUNTRY_INVALID;
    Base::String variant_;
};

}}  // namespace Qel::Locales
