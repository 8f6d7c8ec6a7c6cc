// Pattern formatting of dates and times.

#include "Qel/Locales/DateTimeFormatter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Locales/DateTimeSymbols.h"
#include "Qel/Locales/LocaleManager.h"

namespace Qel { namespace Locales {

namespace {

struct Patterns {
    // Indexed by the style minus one, so the order here must follow the DateTimeStyle values after
    // DATE_TIME_STYLE_NONE.
    const char* date[4];   // full, long, medium, short
    const char* time[4];
};

const Patterns kEnglishPatterns = {{"EEEE, MMMM d, yyyy", "MMMM d, yyyy", "MMM d, yyyy", "M/d/yy"},
                                   {"h:mm:ss a", "h:mm:ss a", "h:mm:ss a", "h:mm a"}};
// The unit words stand in quotes and are copied as they are; the AM/PM marker comes before the
// hour.
const Patterns kKoreanPatterns = {{"yyyy'년' M'월' d'일' EEEE", "yyyy'년' M'월' d'일'", "yyyy. M. d.", "yy. M. d."},
                                  {"a h:mm:ss", "a h:mm:ss", "a h:mm:ss", "a h:mm"}};
// Day first and a 24-hour clock. SymbolsOf gives these languages the English names, so a long date
// reads "5 March 2024".
const Patterns kOtherPatterns = {{"EEEE d MMMM yyyy", "d MMMM yyyy", "d MMM yyyy", "dd/MM/yy"},
                                 {"HH:mm:ss", "HH:mm:ss", "HH:mm:ss", "HH:mm"}};

// Only the language decides; the country of the locale plays no part in the choice.
const Patterns& PatternsOf(const Locale& locale) {
    if (locale.GetLanguageCode() == LANGUAGE_KOR) return kKoreanPatterns;
    if (locale.GetLanguageCode() == LANGUAGE_ENG) return kEnglishPatterns;
    return kOtherPatterns;
}

bool ValidStyle(DateTimeStyle style) { return style >= DATE_TIME_STYLE_NONE && style <= DATE_TIME_STYLE_SHORT; }

// The letters Format replaces by a field. A letter added here needs a case in Format's switch, or
// its run would vanish from the output.
bool IsPatternLetter(char16_t c) {
    return c == 'y' || c == 'M' || c == 'd' || c == 'E' || c == 'e' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 'S' ||
           c == 'a';
}

// ASCII letters only, so Korean text or punctuation outside quotes passes ValidPattern and is
// copied literally.
bool IsLetter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Checks quotes and letters; true when the pattern can be formatted.
bool ValidPattern(const std::u16string& pattern) {
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char16_t c = pattern[i];
        if (c == '\'') {
            // A doubled quote does not open or close quoted text, so both characters are skipped
            // and the state stays.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                ++i;
                continue;
            }
            quoted = !quoted;
        } else if (!quoted && IsLetter(c) && !IsPatternLetter(c)) {
            return false;
        }
    }
    // Still being inside quotes here means the last one was never closed. An empty pattern is
    // valid.
    return !quoted;
}

// value with at least width digits, zeros in front (as "%0*d" writes it);
// the usual fields without a call to the formatted printer.
void AppendPadded(Base::String& out, int value, int width) {
    // Ten places hold the largest int, and with the width capped at 10 the padded text also fits
    // units. 7 with width 2 gives "07"; 2024 with width 1 stays "2024", as the width never cuts
    // digits.
    if (value >= 0 && width <= 10) {
        mchar digits[10];
        int count = 0;
        // The digits come out last first and are reversed below. The do loop runs once even for 0,
        // which would otherwise give no digit.
        do {
            digits[count++] = static_cast<mchar>(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        mchar units[21];
        int at = 0;
        for (int pad = width - count; pad > 0; --pad) units[at++] = u'0';
        while (count > 0) units[at++] = digits[--count];
        units[at] = 0;
        out.Append(units);
        return;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    out.Append(buffer);
}

// The lists of DateTimeSymbols hold Base::String objects, which makes the cast valid. The index
// must be in range, and the reference stays owned by the list.
const Base::String& Name(const Base::Collection::IList* list, int index) {
    return *static_cast<const Base::String*>(list->GetAt(index));
}

// The names of the locale's language, made once per table of names (the
// Korean and the English ones) and only read afterwards; null for a locale
// without a language.
const DateTimeSymbols* SymbolsOf(const Locale& locale) {
    // Tested before the statics, so a locale without a language does not cause the tables to be
    // built.
    if (locale.GetLanguageCode() == LANGUAGE_INVALID) return nullptr;
    auto make = [](LanguageCode language) {
        auto symbols = std::make_unique<DateTimeSymbols>();
        if (symbols->Construct(Locale(language, COUNTRY_INVALID)) != E_SUCCESS) symbols.reset();
        return symbols;
    };
    // Both tables are made on the first call that gets here, whichever is asked for; C++
    // guarantees that concurrent first calls build them once. A failed Construct leaves a null
    // pointer for good. Callers must not delete the result.
    static const std::unique_ptr<DateTimeSymbols> korean = make(LANGUAGE_KOR);
    static const std::unique_ptr<DateTimeSymbols> english = make(LANGUAGE_ENG);
    return locale.GetLanguageCode() == LANGUAGE_KOR ? korean.get() : english.get();
}

// 0 = Sunday (0001-01-01 was a Monday).
int WeekdayOf(const Base::DateTime& date) { return static_cast<int>((date.GetTicks() / 86400000LL + 1) % 7); }

// The weekday (0 = Sunday) on which the locale's week starts: the device
// profile's "locale.first_day_of_week" when set (0-6), else by country.
int FirstDayOfWeek(const Locale& locale) {
    // The default of -1 lies outside 0 to 6, so an unset value and an out-of-range one both fall
    // through to the country.
    long long configured = Host::DeviceProfile::GetInteger("locale.first_day_of_week", -1);
    if (configured >= 0 && configured <= 6) return static_cast<int>(configured);
    switch (locale.GetCountryCode()) {
    case COUNTRY_USA: case COUNTRY_CAN: case COUNTRY_KOR: case COUNTRY_JPN: case COUNTRY_CHN: case COUNTRY_TWN:
    case COUNTRY_HKG: case COUNTRY_BRA: case COUNTRY_MEX: case COUNTRY_ISR: case COUNTRY_IND: case COUNTRY_PHL:
    case COUNTRY_ZAF: case COUNTRY_SAU:
        return 0;
    case COUNTRY_EGY: case COUNTRY_IRN: case COUNTRY_AFG: case COUNTRY_ARE:
        return 6;
    default:
        // Monday, also for a locale without a known country.
        return 1;
    }
}

}  // namespace

DateTimeFormatter::DateTimeFormatter(const Locale& locale, const Base::String& pattern)
    : locale_(locale), pattern_(pattern) {}

// The one place the factory methods end in. On bad arguments it returns null with E_INVALID_ARG as
// the last result; otherwise the caller owns the new object. At least one style must be other than
// NONE, so CreateDateFormatterN(DATE_TIME_STYLE_NONE) fails too.
DateTimeFormatter* DateTimeFormatter::Create(const Locale& locale, DateTimeStyle dateStyle, DateTimeStyle timeStyle) {
    if (!ValidStyle(dateStyle) || !ValidStyle(timeStyle) || locale.GetLanguageCode() == LANGUAGE_INVALID ||
        (dateStyle == DATE_TIME_STYLE_NONE && timeStyle == DATE_TIME_STYLE_NONE)) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    const Patterns& patterns = PatternsOf(locale);
    std::string pattern;
    if (dateStyle != DATE_TIME_STYLE_NONE) pattern = patterns.date[dateStyle - 1];
    if (timeStyle != DATE_TIME_STYLE_NONE) {
        // The blank is added only between two parts: short date and short time in English give
        // "M/d/yy h:mm a".
        if (!pattern.empty()) pattern += " ";
        pattern += patterns.time[timeStyle - 1];
    }
    SetLastResult(E_SUCCESS);
    return new DateTimeFormatter(locale, Base::String(pattern.c_str()));
}

// When the device profile names no known language, the locale has LANGUAGE_INVALID and Create
// refuses it.
static Locale SystemLocale() {
    LocaleManager manager;
    manager.Construct();
    return manager.GetSystemLocale();
}

DateTimeFormatter* DateTimeFormatter::CreateDateFormatterN(DateTimeStyle style) {
    return Create(SystemLocale(), style, DATE_TIME_STYLE_NONE);
}
DateTimeFormatter* DateTimeFormatter::CreateDateFormatterN(const Locale& locale, DateTimeStyle style) {
    return Create(locale, style, DATE_TIME_STYLE_NONE);
}
DateTimeFormatter* DateTimeFormatter::CreateTimeFormatterN(DateTimeStyle style) {
    return Create(SystemLocale(), DATE_TIME_STYLE_NONE, style);
}
DateTimeFormatter* DateTimeFormatter::CreateTimeFormatterN(const Locale& locale, DateTimeStyle style) {
    return Create(locale, DATE_TIME_STYLE_NONE, style);
}
DateTimeFormatter* DateTimeFormatter::CreateDateTimeFormatterN(DateTimeStyle dateStyle, DateTimeStyle timeStyle) {
    return Create(SystemLocale(), dateStyle, timeStyle);
}
DateTimeFormatter* DateTimeFormatter::CreateDateTimeFormatterN(const Locale& locale, DateTimeStyle dateStyle,
                                                               DateTimeStyle timeStyle) {
    return Create(locale, dateStyle, timeStyle);
}

result DateTimeFormatter::ApplyPattern(const Base::String& pattern) {
    // A formatter given the same pattern for every value keeps it as it is.
    if (pattern == pattern_) return E_SUCCESS;
    // A refused pattern leaves the current one in force, so Format only works on patterns from the
    // tables or ones that passed this check.
    if (!ValidPattern(pattern.ToStdString())) return E_INVALID_ARG;
    pattern_ = pattern;
    return E_SUCCESS;
}

result DateTimeFormatter::Format(const Base::DateTime& date, Base::String& text) const {
    // Every formatting would otherwise build its locale's names anew.
    const DateTimeSymbols* names = SymbolsOf(locale_);
    // Returns before text is cleared, so the caller's string is untouched on this failure.
    if (names == nullptr) return E_INVALID_STATE;
    const DateTimeSymbols& symbols = *names;
    const std::u16string& pattern = pattern_.ToStdString();
    // Written into the caller's string, keeping its room.
    Base::String& out = text;
    out.Clear();
    for (std::size_t i = 0; i < pattern.size();) {
        char16_t c = pattern[i];
        if (c == '\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out.Append(static_cast<mchar>('\''));
                i += 2;
                continue;
            }
            // Copies up to the closing quote, which the increment after the loop steps over.
            // Letters in between are not read as fields.
            for (++i; i < pattern.size() && pattern[i] != '\''; ++i) out.Append(static_cast<mchar>(pattern[i]));
            ++i;
            continue;
        }
        if (!IsPatternLetter(c)) {
            out.Append(static_cast<mchar>(c));
            ++i;
            continue;
        }
        // The length of a run of one letter selects the form of the field: "M" gives 3, "MM" 03,
        // "MMM" Mar and "MMMM" March.
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        int n = static_cast<int>(run);
        switch (c) {
        // Only "yy" shortens the year, 2024 to 24; other lengths write it whole, padded to the
        // run.
        case 'y': AppendPadded(out, n == 2 ? date.GetYear() % 100 : date.GetYear(), n); break;
        case 'M':
            // Months count from 1, the name lists from 0.
            if (n >= 4) out.Append(Name(symbols.GetMonths(), date.GetMonth() - 1));
            else if (n == 3) out.Append(Name(symbols.GetShortMonths(), date.GetMonth() - 1));
            else AppendPadded(out, date.GetMonth(), n);
            break;
        case 'd': AppendPadded(out, date.GetDay(), n); break;
        case 'E': out.Append(Name(n >= 4 ? symbols.GetWeekdays() : symbols.GetShortWeekdays(), WeekdayOf(date))); break;
        // Position in the locale's week, from 1. Adding 7 keeps the remainder from going negative:
        // with a Monday start, Sunday gives (0 - 1 + 7) % 7 + 1 = 7.
        case 'e': AppendPadded(out, (WeekdayOf(date) - FirstDayOfWeek(locale_) + 7) % 7 + 1, n); break;
        case 'H': AppendPadded(out, date.GetHour(), n); break;
        // Midnight and noon both show as 12, and 13 as 1.
        case 'h': AppendPadded(out, date.GetHour() % 12 == 0 ? 12 : date.GetHour() % 12, n); break;
        case 'm': AppendPadded(out, date.GetMinute(), n); break;
        case 's': AppendPadded(out, date.GetSecond(), n); break;
        // At least three digits, so 5 ms is written "005" even for a single "S".
        case 'S': AppendPadded(out, date.GetMillisecond(), n < 3 ? 3 : n); break;
        case 'a': out.Append(Name(symbols.GetAmPm(), date.GetHour() < 12 ? 0 : 1)); break;
        }
        i += run;
    }
    return E_SUCCESS;
}

}}  // namespace Qel::Locales
