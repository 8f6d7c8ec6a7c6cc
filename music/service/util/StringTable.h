#pragma once
// The UI texts of the music application by "STR_" key, loaded once at
// start-up from the strings.xml of the phone's language and country
// ("/Res/String/values-<lang>-r<COUNTRY>", then "values-<lang>", then
// "values-en", then "values"). A missing key gives "". In the values a
// backslash-n is a line feed and "%s" becomes "%ls" (wide arguments);
// entity references stay as written. Singleton, main thread only.

#include <string>
#include <unordered_map>

#include "Qel/Base/String.h"
#include "Qel/Locales/Locale.h"
#include "request/RequestData.h"

class StringTable {
public:
    static bool Create();
    static void Destroy();
    static StringTable* ms_this;

    static const Qel::Base::String STR_NULL;
    static const Qel::Base::String STR_SPACE;
    static const Qel::Base::String STR_COMMA;

    virtual ~StringTable();

    Qel::Base::String GetString(Qel::Base::String key) const;
    Qel::Base::String GetGenreString(GenreType genre) const;
    // The short month name of 1 to 12; "" otherwise.
    Qel::Base::String GetMonthSmallText(int month) const;
    // A date for display, by the phone's date-format setting.
    Qel::Base::String GetDateFormatText(int year, int month, int day) const;

    Qel::Base::String GetStringFilePath() const;
    bool LoadStringTable();

protected:
    StringTable();

private:
    Qel::Locales::Locale locale_;
    std::unordered_map<std::u16string, Qel::Base::String> table_;
};
