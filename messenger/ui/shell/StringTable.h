#pragma once
// The UI texts by key ("IDS_...", "STR_..."), loaded once at start-up from
// the language's string file "/Res/String/values-<lang>[_r<country>]/strings.xml",
// and the display forms of dates and times built from the phone's
// "DateFormat" and "TimeFormat" settings and the table's month and AM/PM
// texts. The one table is ms_this; Create loads it, Destroy empties it.
// Tests may also fill it with SetString.

#include <mutex>
#include <string>
#include <unordered_map>

#include "Qel/Base/String.h"
#include "Qel/Locales/Locale.h"

class StringTable {
public:
    using String = Qel::Base::String;
    static StringTable ms_this;
    static const String STR_NULL, STR_SPACE, STR_COMMA;

    virtual ~StringTable() = default;

    // Loads the table for the phone's locale; false when it already was.
    static bool Create();
    // Empties the table; Create may load it again.
    static void Destroy();

    String GetStringFilePath() const;
    // Parses the chosen file into the table; false when nothing was parsed.
    bool LoadStringTable();
    // Parses UTF-8 string-file content (as read from the file) into the
    // table; false when it is not such a document.
    bool LoadStringText(const std::string& content);

    // A copy of the text of key; empty when the key is unknown.
    String GetString(String key) const;
    // Sets or replaces one text.
    void SetString(const String& key, const String& text);
    void Clear();
    int GetCount() const;
    void SetLocale(const Qel::Locales::Locale& locale) { locale_ = locale; }

    String GetMonthSmallText(int month) const;
    String GetDateFormatText(int year, int month, int day) const;
    String GetTimeFormatText(int hour, int minute) const;
    String GetTimeText(long long stamp) const;
    String GetTimeText(const String& stamp) const;
    String GetDateTimeText(long long stamp) const;
    String GetDateTimeText(const String& stamp) const;
    bool IsToday(long long stamp) const;
    bool IsToday(const String& stamp) const;

private:
    // Adds a pair unless the key is there already (the first one stays).
    void AddFirst(const String& key, const String& text);

    bool created_ = false;
    Qel::Locales::Locale locale_{Qel::Locales::LANGUAGE_ENG, Qel::Locales::COUNTRY_USA};
    mutable std::mutex lock_;
    std::unordered_map<String, String> texts_;
};
