#pragma once
// Month and weekday names and the AM/PM marks of a locale's Gregorian
// calendar (the only calendar, type 0). English and Korean have their own
// names; other languages fall back to English. The lists belong to the
// object (String elements). One thread per object.

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Locales/Locale.h"

namespace Qel { namespace Locales {

enum CalendarType {
    CALENDAR_GREGORIAN = 0,
};

class DateTimeSymbols : public Base::Object {
public:
    DateTimeSymbols();
    ~DateTimeSymbols() override = default;
    // The system locale's symbols.
    result Construct(CalendarType calendarType = CALENDAR_GREGORIAN);
    // E_INVALID_ARG for another calendar type or an invalid locale;
    // E_INVALID_STATE when already constructed.
    result Construct(const Locale& locale, CalendarType calendarType = CALENDAR_GREGORIAN);

    // Null before Construct.
    const Base::Collection::IList* GetMonths() const;        // 12, January first
    const Base::Collection::IList* GetShortMonths() const;
    const Base::Collection::IList* GetWeekdays() const;      // 7, Sunday first
    const Base::Collection::IList* GetShortWeekdays() const;
    const Base::Collection::IList* GetAmPm() const;          // 2

private:
    bool constructed_ = false;
    Base::Collection::ArrayList months_;
    Base::Collection::ArrayList shortMonths_;
    Base::Collection::ArrayList weekdays_;
    Base::Collection::ArrayList shortWeekdays_;
    Base::Collection::ArrayList amPm_;
};

}}  // namespace Qel::Locales
