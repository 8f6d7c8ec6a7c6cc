// Time values, day arithmetic, server times and the date and time texts.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QMRSystemUtil.h"
#include "Qel/Base/LongLong.h"
#include "Qel/Base/TimeSpan.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemTime.h"

using Qel::Base::DateTime;
using Qel::Base::String;
using Qel::Locales::DateTimeFormatter;
using Qel::System::SettingInfo;

namespace {

String SettingText(const char* key) {
    String value;
    if (SettingInfo::GetValue(String(key), value) != E_SUCCESS) value.Clear();
    return value;
}

DateTime Midnight(const DateTime& t) {
    DateTime day;
    day.SetValue(t.GetYear(), t.GetMonth(), t.GetDay());
    return day;
}

// Whole days from the day of `from` to the day of `to`.
long long DaysBetween(const DateTime& from, const DateTime& to) {
    long long msPerDay = 24LL * 60 * 60 * 1000;
    long long diff = Midnight(to).GetTime().GetTicks() - Midnight(from).GetTime().GetTicks();
    return diff / msPerDay;
}

// Splits at any of the separators, keeping at most `max` words.
std::vector<String> Split(const String& text, const std::u16string& separators, size_t max) {
    std::vector<String> words;
    std::u16string current;
    for (char16_t c : text.ToStdString()) {
        if (separators.find(c) != std::u16string::npos) {
            if (!current.empty()) words.push_back(String(current.c_str()));
            current.clear();
            if (words.size() >= max) return words;
        } else {
            current += c;
        }
    }
    if (!current.empty() && words.size() < max) words.push_back(String(current.c_str()));
    return words;
}

bool ParseInt(const String& text, int& out) {
    std::string s = text.ToUtf8();
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

// Only ASCII digits, at least one: the forms a tick or server time takes.
bool ParseDigits(const std::string& s, long long& out) {
    if (s.empty() || s.size() > 18) return false;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

Qel::Locales::Locale SettedLocale() {
    return Qel::Locales::Locale(QMRSystemUtil::GetSettedLanguageCode(), QMRSystemUtil::GetSettedCountryCode());
}

String FormatWith(DateTimeFormatter* formatter, const String& pattern, const DateTime& dt) {
    String text;
    if (!formatter) return text;
    formatter->ApplyPattern(pattern);
    formatter->Format(dt, text);
    return text;
}

}  // namespace

DateTime QMRSystemUtil::GetCurrentTime() {
    DateTime now;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::WALL_TIME, now);
    return now;
}

long long QMRSystemUtil::GetCurrentTick() {
    long long ticks = 0;
    Qel::System::SystemTime::GetTicks(ticks);
    return ticks;
}

DateTime QMRSystemUtil::GetDateTheDayBefore(int days) {
    DateTime day = Midnight(GetCurrentTime());
    if (days > 0) day.AddDays(-days);
    return day;
}

DateTime QMRSystemUtil::GetBaseDate(int weeks) {
    DateTime day = Midnight(GetCurrentTime());
    int n = 1;
    if (!ParseInt(GetCurrentDateTimeByString(String("e"), GetCurrentTime()), n)) n = 1;
    day.AddDays(-(n - 1 + 7 * weeks));
    return day;
}

DateTimeFormatter* QMRSystemUtil::GetDateFormatter() {
    thread_local std::unique_ptr<DateTimeFormatter> formatter(
        DateTimeFormatter::CreateDateFormatterN(SettedLocale(), Qel::Locales::DATE_TIME_STYLE_MEDIUM));
    return formatter.get();
}

DateTimeFormatter* QMRSystemUtil::GetTimeFormatter() {
    thread_local std::unique_ptr<DateTimeFormatter> formatter(
        DateTimeFormatter::CreateTimeFormatterN(SettedLocale(), Qel::Locales::DATE_TIME_STYLE_MEDIUM));
    return formatter.get();
}

Qel::Locales::LanguageCode QMRSystemUtil::GetSettedLanguageCode() {
    return Qel::Locales::Locale::StringToLanguageCode(SettingText("Language"));
}

Qel::Locales::CountryCode QMRSystemUtil::GetSettedCountryCode() {
    return Qel::Locales::Locale::StringToCountryCode(SettingText("Country"));
}

String QMRSystemUtil::GetCurrentDateTimeByString(const DateTime& dt) {
    return FormatWith(GetDateFormatter(), SettingText("DateFormat"), dt);
}

String QMRSystemUtil::GetCurrentDateTimeByString(const String& pattern, const DateTime& dt) {
    return FormatWith(GetTimeFormatter(), pattern, dt);
}

bool QMRSystemUtil::ConvertServerTimeToLocal(long long serverTime, DateTime& local) {
    std::string digits = std::to_string(serverTime);
    if (digits.size() < 13) return false;
    long long ms = 0;
    if (!ParseDigits(digits.substr(0, 13), ms)) return false;
    DateTime result;
    result.SetValue(1970, 1, 1);
    result.AddMilliseconds(ms);
    DateTime utc, wall;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, utc);
    Qel::System::SystemTime::GetCurrentTime(Qel::System::WALL_TIME, wall);
    result.AddMilliseconds(wall.GetTime().GetTicks() - utc.GetTime().GetTicks());
    local = result;
    return true;
}

DateTime QMRSystemUtil::ConvertServerTimeToLocal(long long serverTime) {
    DateTime local;
    if (!ConvertServerTimeToLocal(serverTime, local)) {
        WriteLog("[ERROR] QMRSystemUtil::ConvertServerTimeToLocal: not a millisecond server time: %lld", serverTime);
    }
    return local;
}

String QMRSystemUtil::GetTextByToken_Time(const DateTime& dt, bool datePart) {
    std::vector<String> words = Split(dt.ToString(), u" ", 2);
    size_t index = datePart ? 0 : 1;
    return index < words.size() ? words[index] : String();
}

String QMRSystemUtil::GetNativeDateTimeFommat(const DateTime& dt, bool withTime) {
    String setting = SettingText("DateFormat");
    const char* pattern = "yyyy/MM/dd";
    if (setting == String("dd MMM. yyyy")) pattern = "dd/MM/yyyy";
    else if (setting == String("MMM. dd yyyy")) pattern = "MM/dd/yyyy";
    else if (setting == String("yyyy MMM. dd")) pattern = "yyyy/MM/dd";
    else if (setting == String("yyyy dd MMM.")) pattern = "yyyy/dd/MM";
    String date = FormatWith(GetDateFormatter(), String(pattern), dt);
    WriteLog("QMRSystemUtil::GetNativeDateTimeFommat getDate => %S", date.GetPointer());
    if (!withTime) return date;
    String time = GetTextByToken_Time(dt, false);
    WriteLog("QMRSystemUtil::GetNativeDateTimeFommat TempString => %S", time.GetPointer());
    return date + String(" ") + time;
}

bool QMRSystemUtil::GetDateTimeTickParse(const String& tick, int& year, int& month, int& day) {
    WriteLog("**********QMRSystemUtil::GetDateTimeParse => %S", tick.GetPointer());
    long long ms = 0;
    if (!ParseDigits(tick.ToUtf8(), ms)) {
        year = month = day = 0;
        return false;
    }
    DateTime date;
    date.AddMilliseconds(ms);
    std::vector<String> words = Split(GetTextByToken_Time(date, true), u"/", 3);
    int values[3] = {0, 0, 0};
    for (size_t i = 0; i < words.size(); ++i) ParseInt(words[i], values[i]);
    month = values[0];
    day = values[1];
    year = values[2];
    return true;
}

String QMRSystemUtil::GetDateTimeParse_Dispaly(const String& text) {
    std::vector<String> words = Split(text, u"-/", 3);
    String setting = SettingText("DateFormat");
    int numbers[3] = {2011, 1, 1};
    DateTime date;
    if (text.GetLength() > 5) {
        for (size_t i = 0; i < words.size(); ++i) ParseInt(words[i], numbers[i]);
        date.SetValue(numbers[0], numbers[1], numbers[2]);
        return GetCurrentDateTimeByString(date);
    }
    for (size_t i = 0; i < words.size() && i < 2; ++i) ParseInt(words[i], numbers[i + 1]);
    date.SetValue(2011, numbers[1], numbers[2]);
    std::u16string pattern = setting.ToStdString();
    size_t at = pattern.find(u"yyyy");
    if (at != std::u16string::npos) {
        if (at == 0) pattern.erase(0, pattern.size() > 4 ? 5 : 4);
        else pattern.erase(at - 1, 5);
    }
    String trimmed(pattern.c_str());
    trimmed.Trim();
    DateTimeFormatter* formatter = DateTimeFormatter::CreateDateFormatterN(Qel::Locales::DATE_TIME_STYLE_MEDIUM);
    String out = FormatWith(formatter, trimmed, date);
    delete formatter;
    return out;
}

bool QMRSystemUtil::GetHourFormat() {
    bool value = false;
    if (SettingInfo::GetValue(String("24HourFormatSelected"), value) != E_SUCCESS) value = false;
    return value;
}

String QMRSystemUtil::GetFormatedTime(const DateTime& dt) { return GetFormatedTime(dt, GetHourFormat()); }

String QMRSystemUtil::GetFormatedTime(const DateTime& dt, bool hour24) {
    // Made once: the formatter keeps a pattern applied again as it is, so a
    // list of times pays for its pattern once. Never destroyed, since a
    // thread may still format while the process exits.
    static const String* const kPatterns = new String[2]{String("hh:mm a"), String("HH:mm")};
    return FormatWith(GetTimeFormatter(), kPatterns[hour24 ? 1 : 0], dt);
}

String QMRSystemUtil::GetHourFormatedTimeString(const DateTime& dt) { return GetFormatedTime(dt); }

String QMRSystemUtil::GetFormatedDateTime(const DateTime& dt) {
    long long days = DaysBetween(dt, GetCurrentTime());
    if (days == 0) return GetFormatedTime(dt);
    if (days == 1) return GetStringTableStr(String("IDS_CAHTLIST_LIST_TIME_YESTERDAY"));
    return FormatWith(GetDateFormatter(), String("d MMM"), dt);
}

String QMRSystemUtil::CheckTimeToToday(const DateTime& dt, bool) {
    long long days = DaysBetween(dt, GetCurrentTime());
    if (days == 0) return GetStringTableStr(String("IDS_CHATVIEW_TODAY"));
    if (days == 1) return GetStringTableStr(String("IDS_CAHTLIST_LIST_TIME_YESTERDAY"));
    return GetCurrentDateTimeByString(dt);
}
