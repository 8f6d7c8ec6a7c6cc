#include "Form/MyPage/ReleaseDate.h"

#include "Qel/Base/DateTime.h"
#include "Qel/System/SystemTime.h"

using Qel::Base::String;

namespace {

// The decimal number of the text (1 to 6 digits), or -1.
int Number(const String& text, int from, int length) {
    if (length < 1 || length > 6 || from < 0 || from + length > text.GetLength()) return -1;
    int value = 0;
    for (int i = from; i < from + length; ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool Valid(ReleaseDate& d, int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    int days = 0;
    if (Qel::Base::DateTime::GetDaysInMonth(year, month, days) != E_SUCCESS || day > days) return false;
    d.year = year, d.month = month, d.day = day;
    return true;
}

bool Separator(char16_t c) { return c == u'-' || c == u'T' || c == u':' || c == u'Z'; }

}  // namespace

bool ReleaseDate::FromParts(const String& text, ReleaseDate& date) {
    int parts[3] = {-1, -1, -1};
    int found = 0, start = 0;
    const int n = text.GetLength();
    // Empty parts between two separators count, as a split gives them.
    for (int i = 0; i <= n && found < 3; ++i) {
        if (i < n && !Separator(text[i])) continue;
        parts[found++] = Number(text, start, i - start);
        start = i + 1;
    }
    if (found < 3) return false;
    return Valid(date, parts[0], parts[1], parts[2]);
}

bool ReleaseDate::FromColumns(const String& text, ReleaseDate& date) {
    return Valid(date, Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2));
}

bool ReleaseDate::IsAfterToday() const {
    Qel::Base::DateTime now, today, release;
    if (Qel::System::SystemTime::GetCurrentTime(now) != E_SUCCESS) return false;
    today.SetValue(now.GetYear(), now.GetMonth(), now.GetDay());
    if (release.SetValue(year, month, day) != E_SUCCESS) return false;
    return today < release;
}
