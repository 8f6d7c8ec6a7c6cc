/*
 * Reads the locale's string file into a map from key to text and builds date and time texts with
 * it. Create picks the locale and loads once; LoadStringTable empties the map, reads the file in
 * chunks and hands the content to LoadStringText, which adds the pairs. The stamp functions go
 * through WallTime to the format functions, which take month and AM/PM names from the same map.
 * The mutex guards the map alone, not locale_ or created_.
 */
#include "StringTable.h"

#include <cstdio>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "Qel/Base/DateTime.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/System/SettingInfo.h"
#include "Qel/System/SystemTime.h"

using Qel::Base::DateTime;
using Qel::Base::String;

StringTable StringTable::ms_this;
const String StringTable::STR_NULL;
const String StringTable::STR_SPACE(" ");
const String StringTable::STR_COMMA(",");

namespace {

const char* const kMonthKeys[12] = {"STR_JAN", "STR_FEB", "STR_MAR", "STR_APR", "STR_MAY", "STR_JUN",
                                    "STR_JUL", "STR_AUG", "STR_SEP", "STR_OCT", "STR_NOV", "STR_DEC"};

// The result is cut at 31 characters. Numbers the format does not use are ignored, so one
// signature serves formats of one to three numbers.
std::string Printf(const char* format, int a, int b = 0, int c = 0) {
    char out[32];
    std::snprintf(out, sizeof out, format, a, b, c);
    return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text; otherwise a replacement that contains the
    // pattern, as when "&" is escaped, would be found again for ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A usable string file: it exists and is not empty.
bool Usable(const String& path) {
    Qel::Io::FileAttributes attributes;
    return Qel::Io::File::GetAttributes(path, attributes) == E_SUCCESS && !attributes.IsDirectory() &&
           attributes.GetFileSize() > 0;
}

// The wall time of a stamp: now for 0 or less (or text that is no number),
// else milliseconds since 1970 in UTC moved to the phone's time zone.
DateTime WallTime(long long stamp) {
    DateTime wall;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::WALL_TIME, wall);
    if (stamp <= 0) return wall;
    DateTime utc;
    Qel::System::SystemTime::GetCurrentTime(Qel::System::UTC_TIME, utc);
    DateTime result;
    result.SetValue(1970, 1, 1);
    result.AddMilliseconds(stamp);
    // The zone offset is the phone's wall time minus UTC, both read now. At nine hours ahead, a
    // stamp of 3600000 (01:00 UTC) becomes 10:00.
    result.AddMilliseconds(wall.GetTime().GetTicks() - utc.GetTime().GetTicks());
    return result;
}

// A sign, a blank or any other non-digit makes the whole text 0, which WallTime takes as now:
// "12a" gives 0, not 12.
long long ParseStamp(const String& text) {
    std::string digits = text.ToUtf8();
    if (digits.empty() || digits.size() > 19) return 0;
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

bool StringTable::Create() {
    if (ms_this.created_) return false;
    Qel::Locales::LocaleManager manager;
    // If the manager cannot be constructed, locale_ keeps its value, which is English/USA unless
    // SetLocale changed it.
    if (manager.Construct() == E_SUCCESS) ms_this.locale_ = manager.GetSystemLocale();
    ms_this.LoadStringTable();
    // Set even when loading failed: the table then stays empty and a further Create does nothing
    // until Destroy.
    ms_this.created_ = true;
    return true;
}

void StringTable::Destroy() {
    ms_this.Clear();
    ms_this.created_ = false;
}

// Goes from the most to the least specific file. With language "ko" and country "KR" it tries
// values-ko_rKR, then values-ko. The English path is returned untested, so a missing file shows
// only when LoadStringTable opens it.
String StringTable::GetStringFilePath() const {
    String lang = Qel::Locales::Locale::LanguageCodeToTwoLetterLanguageCodeString(locale_.GetLanguageCode());
    String country = locale_.GetCountryCodeString();
    String base("/Res/String/values-");
    String regional = base + lang + String("_r") + country + String("/strings.xml");
    if (Usable(regional)) return regional;
    String plain = base + lang + String("/strings.xml");
    if (Usable(plain)) return plain;
    return base + String("en/strings.xml");
}

bool StringTable::LoadStringTable() {
    Clear();
    Qel::Io::File file;
    if (file.Construct(GetStringFilePath(), "r") != E_SUCCESS) return false;
    std::string content;
    char chunk[8192];
    for (;;) {
        int got = file.Read(chunk, sizeof chunk);
        // A failed read ends the loop just as the end of the file does, so what was read before it
        // is still parsed.
        if (got <= 0) break;
        content.append(chunk, static_cast<size_t>(got));
    }
    if (content.empty()) return false;
    return LoadStringText(content);
}

bool StringTable::LoadStringText(const std::string& content) {
    // The file's ampersands reach the texts as written: no entity of the
    // file is interpreted.
    std::string text = content;
    ReplaceAll(text, "&", "&amp;");
    // The deleter frees the document on every return. Content that cannot be parsed gives a null
    // document, and thus a null root.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "strings.xml", "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) return false;
    for (xmlNode* child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || child->properties == nullptr || child->children == nullptr) continue;
        // The key is the value of the element's first attribute, whatever that attribute is
        // called.
        xmlChar* keyText = xmlNodeListGetString(doc.get(), child->properties->children, 1);
        // Only the first child node is read, so an entry's text has to be in one piece: what
        // follows a nested element or a comment is not taken.
        xmlChar* valueText = xmlNodeGetContent(child->children);
        if (keyText && valueText && *valueText) {
            std::string value = reinterpret_cast<const char*>(valueText);
            // A written backslash and n become a line break, and "%s" becomes "%ls", the
            // conversion for wide strings: "Hi %s" is stored as "Hi %ls". SetString stores its
            // texts without these changes.
            ReplaceAll(value, "\\n", "\n");
            ReplaceAll(value, "%s", "%ls");
            AddFirst(String::FromUtf8(reinterpret_cast<const char*>(keyText)), String::FromUtf8(value));
        }
        // Both strings are copies made by libxml2, so they are freed for skipped pairs too.
        xmlFree(keyText);
        xmlFree(valueText);
    }
    return true;
}

void StringTable::AddFirst(const String& key, const String& text) {
    std::lock_guard<std::mutex> guard(lock_);
    texts_.emplace(key, text);
}

String StringTable::GetString(String key) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = texts_.find(key);
    // The copy is made while the lock is held, so a Clear on another thread cannot take the text
    // away meanwhile.
    return it == texts_.end() ? STR_NULL : it->second;
}

void StringTable::SetString(const String& key, const String& text) {
    std::lock_guard<std::mutex> guard(lock_);
    texts_[key] = text;
}

void StringTable::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    texts_.clear();
}

int StringTable::GetCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(texts_.size());
}

String StringTable::GetMonthSmallText(int month) const {
    if (month < 1 || month > 12) return STR_NULL;
    return GetString(String(kMonthKeys[month - 1]));
}

// For 5 March 2024, Korea gives "2024.03.05" whatever the setting. Elsewhere, with "Mar" as the
// month text, "MMM/DD/YYYY" gives "Mar 05 2024", "YYYY/MMM/DD" gives "2024 Mar 05" and
// "YYYY/DD/MMM" gives "2024 05 Mar". Any other setting gives "05 Mar 2024".
String StringTable::GetDateFormatText(int year, int month, int day) const {
    if (locale_.GetCountryCode() == Qel::Locales::COUNTRY_KOR)
        return String::FromUtf8(Printf("%04d.%02d.%02d", year, month, day));
    String format;
    Qel::System::SettingInfo::GetValue(String("DateFormat"), format);
    String mon = GetMonthSmallText(month);
    std::string f = format.ToUtf8();
    if (f == "MMM/DD/YYYY") return mon + String::FromUtf8(Printf(" %02d %04d", day, year));
    if (f == "YYYY/MMM/DD") return String::FromUtf8(Printf("%04d ", year)) + mon + String::FromUtf8(Printf(" %02d", day));
    if (f == "YYYY/DD/MMM") return String::FromUtf8(Printf("%04d %02d ", year, day)) + mon;
    return String::FromUtf8(Printf("%02d ", day)) + mon + String::FromUtf8(Printf(" %04d", year));
}

String StringTable::GetTimeFormatText(int hour, int minute) const {
    bool twentyFour = false;
    Qel::System::SettingInfo::GetValue(String("TimeFormat"), twentyFour);
    if (twentyFour) return String::FromUtf8(Printf("%02d:%02d", hour, minute));
    // Chosen before the hour is reduced, because 13 and 1 look alike afterwards. Hour 24 counts as
    // midnight and takes STR_AM; 12 stays 12 with STR_PM, 13 becomes 01 and 0 stays 00. The
    // 12-hour form ends in a blank.
    String prefix = GetString(String(hour >= 12 && hour <= 23 ? "STR_PM" : "STR_AM"));
    if (hour == 24) hour = 0;
    if (hour > 12) hour -= 12;
    return prefix + STR_SPACE + String::FromUtf8(Printf("%02d:%02d ", hour, minute));
}

String StringTable::GetTimeText(long long stamp) const {
    DateTime t = WallTime(stamp);
    return GetTimeFormatText(t.GetHour(), t.GetMinute());
}

String StringTable::GetTimeText(const String& stamp) const { return GetTimeText(ParseStamp(stamp)); }

String StringTable::GetDateTimeText(long long stamp) const {
    DateTime t = WallTime(stamp);
    return GetDateFormatText(t.GetYear(), t.GetMonth(), t.GetDay()) + STR_SPACE +
           GetTimeFormatText(t.GetHour(), t.GetMinute());
}

String StringTable::GetDateTimeText(const String& stamp) const { return GetDateTimeText(ParseStamp(stamp)); }

// A stamp of 0 or less, or text that is no number, counts as today, since WallTime turns it into
// now.
bool StringTable::IsToday(long long stamp) const {
    DateTime t = WallTime(stamp), now = WallTime(0);
    return t.GetYear() == now.GetYear() && t.GetMonth() == now.GetMonth() && t.GetDay() == now.GetDay();
}

bool StringTable::IsToday(const String& stamp) const { return IsToday(ParseStamp(stamp)); }
