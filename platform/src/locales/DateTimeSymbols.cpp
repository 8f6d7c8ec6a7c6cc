// Calendar names of a locale.

#include "Qel/Locales/DateTimeSymbols.h"

#include "Qel/Locales/LocaleManager.h"

namespace Qel { namespace Locales {

namespace {

// The fixed array sizes are repeated as counts in Construct. Weekdays start with Sunday and amPm
// with the morning, because DateTimeFormatter indexes them by 0 = Sunday and 0 = before noon.
struct Names {
    const char* months[12];
    const char* shortMonths[12];
    const char* weekdays[7];
    const char* shortWeekdays[7];
    const char* amPm[2];
};

const Names kEnglish = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
     "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"AM", "PM"},
};

// Korean has no separate short month names, so both month rows are the same.
const Names kKorean = {
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"},
    {"일", "월", "화", "수", "목", "금", "토"},
    {"오전", "오후"},
};

// Each name becomes a heap-allocated string that the list deletes, being made with
// ElementOwnership::Owned. The list must be constructed before.
void Fill(Base::Collection::ArrayList& list, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) list.Add(new Base::String(names[i]));
}

}  // namespace

DateTimeSymbols::DateTimeSymbols()
    : months_(Base::Collection::ElementOwnership::Owned), shortMonths_(Base::Collection::ElementOwnership::Owned),
      weekdays_(Base::Collection::ElementOwnership::Owned), shortWeekdays_(Base::Collection::ElementOwnership::Owned),
      amPm_(Base::Collection::ElementOwnership::Owned) {}

// Fails with E_INVALID_ARG when the system locale has no known language, through the check in the
// other overload.
result DateTimeSymbols::Construct(CalendarType calendarType) {
    LocaleManager manager;
    manager.Construct();
    return Construct(manager.GetSystemLocale(), calendarType);
}

result DateTimeSymbols::Construct(const Locale& locale, CalendarType calendarType) {
    // An object is filled once; a second call would append the names again behind the first ones.
    if (constructed_) return E_INVALID_STATE;
    if (calendarType != CALENDAR_GREGORIAN || locale.GetLanguageCode() == LANGUAGE_INVALID) return E_INVALID_ARG;
    // Every language but Korean gets the English names. The country is not looked at, so SymbolsOf
    // can pass COUNTRY_INVALID.
    const Names& names = locale.GetLanguageCode() == LANGUAGE_KOR ? kKorean : kEnglish;
    for (auto* list : {&months_, &shortMonths_, &weekdays_, &shortWeekdays_, &amPm_}) list->Construct();
    Fill(months_, names.months, 12);
    Fill(shortMonths_, names.shortMonths, 12);
    Fill(weekdays_, names.weekdays, 7);
    Fill(shortWeekdays_, names.shortWeekdays, 7);
    Fill(amPm_, names.amPm, 2);
    // Set last, so a call refused for its arguments can be repeated with better ones.
    constructed_ = true;
    return E_SUCCESS;
}

// Like the other getters, gives null until Construct has succeeded. The list belongs to this
// object and lives no longer than it.
const Base::Collection::IList* DateTimeSymbols::GetMonths() const { return constructed_ ? &months_ : nullptr; }
const Base::Collection::IList* DateTimeSymbols::GetShortMonths() const { return constructed_ ? &shortMonths_ : nullptr; }
const Base::Collection::IList* DateTimeSymbols::GetWeekdays() const { return constructed_ ? &weekdays_ : nullptr; }
const Base::Collection::IList* DateTimeSymbols::GetShortWeekdays() const {
    return constructed_ ? &shortWeekdays_ : nullptr;
}
const Base::Collection::IList* DateTimeSymbols::GetAmPm() const { return constructed_ ? &amPm_ : nullptr; }

}}  // namespace Qel::Locales
