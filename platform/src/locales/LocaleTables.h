#pragma once
// Internal: the language and country tables behind LanguageCode and
// CountryCode, and the list of locales this host offers.

#include <string>

namespace Qel { namespace Locales {

struct CodePair {
    const char* code3;   // ISO 639-2 (bibliographic) or ISO 3166-1 alpha-3, lower/upper case as stored
    const char* code2;   // ISO 639-1 or alpha-2; empty when the code has none
};

int LanguageCount();
const CodePair& LanguageAt(int index);
int CountryCount();
const CodePair& CountryAt(int index);

// The number of a two- or three-letter code (case ignored; terminology
// forms such as "deu" accepted), or -1.
int FindLanguage(const std::string& code);
int FindCountry(const std::string& code);

// "lang3_CC" pairs separated by blanks, in the order the host offers them.
const char* AvailableLocaleList();

}}  // namespace Qel::Locales
