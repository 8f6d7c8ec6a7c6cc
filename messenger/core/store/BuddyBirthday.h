#pragma once
// A stored birthday ("yyyy-MM-dd", "yyyyMMdd", "MM-dd" or "MMdd") as its
// month and day, to compare with today's.

#include "Qel/Base/String.h"

class BuddyBirthday {
public:
    BuddyBirthday() = delete;
    // "MMdd" of a birthday of 4 or 8 digits once the dashes are dropped;
    // "" for any other text.
    static Qel::Base::String MonthDay(const Qel::Base::String& birthday);
};
