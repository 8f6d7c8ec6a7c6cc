// Locale values and the code conversions of the platform's tables.

#include "Qel/Locales/Locale.h"

#include "locales/LocaleTables.h"

namespace Qel { namespace Locales {

namespace {

// A code is the row index in the language or country table, so these checks must come before
// LanguageAt and CountryAt.
bool ValidLanguage(LanguageCode code) { return code >= 0 && code < LanguageCount(); }
bool ValidCountry(CountryCode code) { return code >= 0 && code < CountryCount(); }

}  // namespace

Locale::Locale() = default;

// The codes are stored unchecked; one outside the tables shows up later as an empty string. A null
// variant leaves the variant empty.
Locale::Locale(LanguageCode languageCode, CountryCode countryCode, const Base::String* pVariantCode)
    : language_(languageCode), country_(countryCode) {
    if (pVariantCode != nullptr) variant_ = *pVariantCode;
}

// Gives the three-letter form, while the country getter below gives the two-letter one.
Base::String Locale::GetLanguageCodeString() const { return LanguageCodeToString(language_); }

Base::String Locale::GetCountryCodeString() const { return CountryCodeToTwoLetterCountryCodeString(country_); }

bool Locale::Equals(const Base::Object& other) const {
    // The pointer cast yields null for an object of another type, which then counts as unequal
    // instead of throwing.
    const Locale* locale = dynamic_cast<const Locale*>(&other);
    return locale != nullptr && locale->language_ == language_ && locale->country_ == country_ &&
           locale->variant_ == variant_;
}

// Language 3 with country 12 gives 3012. The variant is left out: locales that differ only in it
// share a hash, which is allowed, while equal locales still hash alike.
int Locale::GetHashCode() const { return static_cast<int>(language_) * 1000 + static_cast<int>(country_); }

LanguageCode Locale::StringToLanguageCode(const Base::String& languageCodeString) {
    // A negative index means the text was not found; otherwise the row index is itself the code.
    int index = FindLanguage(languageCodeString.ToUtf8());
    return index < 0 ? LANGUAGE_INVALID : static_cast<LanguageCode>(index);
}

CountryCode Locale::StringToCountryCode(const Base::String& countryCodeString) {
    int index = FindCountry(countryCodeString.ToUtf8());
    return index < 0 ? COUNTRY_INVALID : static_cast<CountryCode>(index);
}

Base::String Locale::LanguageCodeToString(LanguageCode languageCode) {
    // An invalid code gives an empty string rather than an error, here and in the three
    // conversions below.
    return ValidLanguage(languageCode) ? Base::String(LanguageAt(languageCode).code3) : Base::String();
}

Base::String Locale::CountryCodeToString(CountryCode countryCode) {
    return ValidCountry(countryCode) ? Base::String(CountryAt(countryCode).code3) : Base::String();
}

Base::String Locale::LanguageCodeToTwoLetterLanguageCodeString(LanguageCode languageCode) {
    return ValidLanguage(languageCode) ? Base::String(LanguageAt(languageCode).code2) : Base::String();
}

Base::String Locale::CountryCodeToTwoLetterCountryCodeString(CountryCode countryCode) {
    return ValidCountry(countryCode) ? Base::String(CountryAt(countryCode).code2) : Base::String();
}

}}  // namespace Qel::Locales
