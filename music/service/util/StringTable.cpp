/*
 * Picks the strings.xml that suits the system locale, parses it into a hash map and answers text
 * lookups from that map. Create builds the one instance, whose constructor reads the locale first
 * and then loads the table, because the choice of file depends on locale_. The genre and month
 * lookups turn a number into a key and go through GetString, and the date text takes its month
 * name the same way. Create has to run before ms_this is used, and Destroy sets it back to null.
 */
#include "util/StringTable.h"

#include <tinyxml.h>

#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "Qel/Locales/LocaleManager.h"
#include "Qel/System/SettingInfo.h"
#include "util/Log.h"
#include "util/UtilXml.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "StringTable", __VA_ARGS__)

StringTable* StringTable::ms_this = nullptr;
const String StringTable::STR_NULL(u"");
const String StringTable::STR_SPACE(u" ");
const String StringTable::STR_COMMA(u",");

namespace {

const String kRoot(u"/Res/String/");

// An empty strings.xml counts as absent, so the search goes on to the next folder.
bool NonEmptyFile(const String& path) {
    Qel::Io::FileAttributes attributes;
    return Qel::Io::File::GetAttributes(path, attributes) == E_SUCCESS && !attributes.IsDirectory() &&
           attributes.GetFileSize() > 0;
}

// Replaces every occurrence in place (the table's texts hold few or none).
void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The text with every ampersand escaped, made in one pass.
std::string AmpersandsEscaped(const char* bytes, size_t size) {
    std::string text;
    text.reserve(size + size / 16);
    for (const char* end = bytes + size; bytes < end; ++bytes) {
        if (*bytes == '&') text += "&amp;";
        else text += *bytes;
    }
    return text;
}

}  // namespace

// True means that the instance exists, not that its texts were loaded: the constructor drops the
// result of LoadStringTable. After a failed load the lookups give STR_NULL.
bool StringTable::Create() {
    if (ms_this) return false;
    ms_this = new StringTable();
    return true;
}

void StringTable::Destroy() {
    delete ms_this;
    ms_this = nullptr;
}

StringTable::StringTable() {
    Qel::Locales::LocaleManager manager;
    manager.Construct();
    locale_ = manager.GetSystemLocale();
    LoadStringTable();
}

StringTable::~StringTable() = default;

String StringTable::GetStringFilePath() const {
    String language = Qel::Locales::Locale::LanguageCodeToTwoLetterLanguageCodeString(locale_.GetLanguageCode());
    String country = locale_.GetCountryCodeString();
    LOG(LOG_TYPE_INFO, "Locale - language : %ls %ls, country : %ls", language.GetPointer(),
        locale_.GetLanguageCodeString().GetPointer(), country.GetPointer());
    // For language "en" and country "GB" this tries "values-en-rGB" and then "values-en". The
    // narrower folder has to come first, or the regional texts would never be chosen.
    for (const String& folder : {String(u"values-") + language + String(u"-r") + country, String(u"values-") + language}) {
        String path = kRoot + folder + String(u"/strings.xml");
        if (Qel::Io::File::IsFileExist(kRoot + folder) && NonEmptyFile(path)) {
            LOG(LOG_TYPE_INFO, "Use language string( %ls ).", path.GetPointer());
            return path;
        }
    }
    String english = kRoot + String(u"values-en/strings.xml");
    if (NonEmptyFile(english)) {
        LOG(LOG_TYPE_INFO, "Language code not found. Use default language string( %ls ).", english.GetPointer());
        return english;
    }
    // This last choice is returned without a check; if the file is missing, LoadStringTable logs
    // the error and returns false.
    LOG(LOG_TYPE_INFO, "Language code not found. Use default language ( %ls ).", u"values");
    return kRoot + String(u"values/strings.xml");
}

bool StringTable::LoadStringTable() {
    String path = GetStringFilePath();
    // Cleared before reading, so a failed reload leaves an empty table and not the old texts.
    table_.clear();

    Qel::Io::FileAttributes attributes;
    Qel::Io::File file;
    Qel::Base::ByteBuffer buffer;
    // The steps are chained so that the first failure skips the rest. The final comparison demands
    // exactly as many bytes as the attributes reported: a short read fails, and so does a read
    // that fills the one extra byte.
    bool read = file.Construct(path, String(u"r")) == E_SUCCESS &&
                Qel::Io::File::GetAttributes(path, attributes) == E_SUCCESS && attributes.GetFileSize() > 0 &&
                buffer.Construct(static_cast<int>(attributes.GetFileSize()) + 1) == E_SUCCESS &&
                file.Read(buffer) == E_SUCCESS && buffer.GetPosition() == attributes.GetFileSize();
    if (!read) {
        LOG(LOG_TYPE_ERROR, "Failed to load string table (%ls).", path.GetPointer());
        return false;
    }
    // The files may hold bare ampersands: every one is escaped before parsing,
    // so entity references come through as written.
    std::string text = AmpersandsEscaped(reinterpret_cast<const char*>(buffer.GetPointer()), buffer.GetPosition());

    TiXmlDocument document;
    if (!Util::ParseXml(document, text)) return false;
    TiXmlElement* resources = document.FirstChildElement("resources");
    if (!resources) return false;
    // Direct children are taken whatever their tag. An element without a name gets the key "", so
    // just the first of those is kept, and an element without text gives an empty value.
    for (TiXmlElement* e = resources->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        const char* value = e->GetText();
        std::u16string key = String::FromUtf8(name ? name : "").ToStdString();
        if (table_.count(key)) continue;   // the first of a key stays
        std::string raw = value ? value : "";
        // Both replacements work on the parsed text: "%s of %s" becomes "%ls of %ls", while an
        // existing "%ls" does not contain "%s" and stays.
        Replace(raw, "\\n", "\n");
        Replace(raw, "%s", "%ls");
        table_.emplace(std::move(key), String::FromUtf8(raw));
    }
    // One line for the whole table: a line per text made the start write hundreds.
    LOG(LOG_TYPE_INFO, "String table loading completed (%d texts).", static_cast<int>(table_.size()));
    return true;
}

String StringTable::GetString(String key) const {
    auto it = table_.find(key.ToStdString());
    return it == table_.end() ? STR_NULL : it->second;
}

String StringTable::GetGenreString(GenreType genre) const {
    // Indexed by the enum value, so the order has to follow GenreType. If GENRE_COUNT grows
    // without a new key here, the last slots are null pointers.
    static const char16_t* const kKeys[GENRE_COUNT] = {
        u"STR_GENRE_POP",         u"STR_GENRE_ROCK",       u"STR_GENRE_INDIE_ALTERNATIVE",
        u"STR_GENRE_ELECTRONICA", u"STR_GENRE_DANCE",      u"STR_GENRE_JAZZ",
        u"STR_GENRE_HIP_HOP",     u"STR_GENRE_COMEDY",     u"STR_GENRE_BLUES",
        u"STR_GENRE_RANDB_SOUL",  u"STR_GENRE_METAL_AND_HARD_ROCK", u"STR_GENRE_WORLD",
        u"STR_GENRE_FOLK",        u"STR_GENRE_REGGAE",     u"STR_GENRE_SOUNDTRACKS",
        u"STR_GENRE_COMPILATIONS", u"STR_GENRE_NEW_AGE",   u"STR_GENRE_CLASSIC",
    };
    if (genre < 0 || genre >= GENRE_COUNT) return STR_NULL;
    return GetString(String(kKeys[genre]));
}

String StringTable::GetMonthSmallText(int month) const {
    static const char16_t* const kKeys[12] = {u"STR_JAN", u"STR_FEB", u"STR_MAR", u"STR_APR", u"STR_MAY", u"STR_JUN",
                                             u"STR_JUL", u"STR_AUG", u"STR_SEP", u"STR_OCT", u"STR_NOV", u"STR_DEC"};
    if (month < 1 || month > 12) return STR_NULL;
    return GetString(String(kKeys[month - 1]));
}

// For 5 March 2013, with "Mar" as the month text, the results are "2013.03.05" for Korea, then
// "Mar 05 2013", "2013 Mar 05" and "2013 05 Mar" for the three named settings. A setting that
// matches none of them gives "05 Mar 2013". A month outside 1 to 12 leaves the name empty in the
// layouts that use it.
String StringTable::GetDateFormatText(int year, int month, int day) const {
    auto format = [](const char16_t* f, auto... values) {
        String text;
        text.Format(31, f, values...);
        return text;
    };
    // Korea writes year.month.day whatever the setting.
    if (static_cast<int>(locale_.GetCountryCode()) == 113) return format(u"%04d.%02d.%02d", year, month, day);
    String setting;
    Qel::System::SettingInfo::GetValue(String(u"DateFormat"), setting);
    String m = GetMonthSmallText(month);
    if (setting == String(u"MMM/DD/YYYY")) return m + format(u" %02d %04d", day, year);
    if (setting == String(u"YYYY/MMM/DD")) return format(u"%04d ", year) + m + format(u" %02d", day);
    if (setting == String(u"YYYY/DD/MMM")) return format(u"%04d %02d ", year, day) + m;
    return format(u"%02d ", day) + m + format(u" %04d", year);
}
