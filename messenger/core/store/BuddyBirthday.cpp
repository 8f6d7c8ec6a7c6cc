/*
 * Drops the dashes and keeps the last four characters, so "1990-05-17" becomes "19900517" and then
 * "0517".
 */
#include "BuddyBirthday.h"

Qel::Base::String BuddyBirthday::MonthDay(const Qel::Base::String& birthday) {
    Qel::Base::String day = birthday;
    day.Replace(Qel::Base::String("-"), Qel::Base::String(""));
    Qel::Base::String monthDay;
    if (day.GetLength() == 4) monthDay = day;
    else if (day.GetLength() == 8) day.SubString(4, 4, monthDay);
    return monthDay;
}
