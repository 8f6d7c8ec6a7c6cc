#pragma once
// The English names of the languages by the platform's language number
// (Qel::Locales::LanguageCode); "" outside the table.

class MirelLanguageNames {
public:
    static const char* NamesOf(int languageCode);
    static int Count();
};
