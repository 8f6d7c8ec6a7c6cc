#pragma once
// Formats a DateTime as text by a pattern of the usual letters: y (yy two
// digits), M (M, MM, MMM short name, MMMM full name), d, dd, E (EEE short,
// EEEE full weekday), e (the weekday's number within the locale's week,
// 1 for its first day; docs/device.md says where weeks start), H/HH (0-23), h/hh (1-12), m/mm, s/ss, S (millis), a
// (AM/PM); text in single quotes is copied, '' is one quote. The style
// constructors pick the locale's pattern for a style. The value is
// formatted as given (no zone conversion). One thread per object.

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Locales/Locale.h"

namespace Qel { namespace Locales {

enum DateTimeStyle {
    DATE_TIME_STYLE_NONE = 0,
    DATE_TIME_STYLE_FULL = 1,
    DATE_TIME_STYLE_LONG = 2,
    DATE_TIME_STYLE_MEDIUM = 3,
    DATE_TIME_STYLE_SHORT = 4,
    DATE_TIME_STYLE_DEFAULT = DATE_TIME_STYLE_MEDIUM,
};

class DateTimeFormatter : public Base::Object {
public:
    ~DateTimeFormatter() override = default;

    // Null with E_INVALID_ARG for an invalid style or locale. Without a
    // locale the system locale is used.
    static DateTimeFormatter* CreateDateFormatterN(DateTimeStyle style = DATE_TIME_STYLE_DEFAULT);
    static DateTimeFormatter* CreateDateFormatterN(const Locale& locale, DateTimeStyle style = DATE_TIME_STYLE_DEFAULT);
    static DateTimeFormatter* CreateTimeFormatterN(DateTimeStyle style = DATE_TIME_STYLE_DEFAULT);
    static DateTimeFormatter* CreateTimeFormatterN(const Locale& locale, DateTimeStyle style = DATE_TIME_STYLE_DEFAULT);
    static DateTimeFormatter* CreateDateTimeFormatterN(DateTimeStyle dateStyle = DATE_TIME_STYLE_DEFAULT,
                                                       DateTimeStyle timeStyle = DATE_TIME_STYLE_DEFAULT);
    static DateTimeFormatter* CreateDateTimeFormatterN(const Locale& locale, DateTimeStyle dateStyle,
                                                       DateTimeStyle timeStyle);

    result Format(const Base::DateTime& date, Base::String& text) const;
    // E_INVALID_ARG for an unknown pattern letter or an unclosed quote
    // (the old pattern stays).
    result ApplyPattern(const Base::String& pattern);
    Base::String GetPattern() const { return pattern_; }

private:
    DateTimeFormatter(const Locale& locale, const Base::String& pattern);
    static DateTimeFormatter* Create(const Locale& locale, DateTimeStyle dateStyle, DateTimeStyle timeStyle);

    Locale locale_;
    Base::String pattern_;
};

}}  // namespace Qel::Locales
