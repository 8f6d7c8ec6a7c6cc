#pragma once
// Reads an album's release date as the store gives it ("2010-04-12",
// "2010-04-12T00:00:00+01:00", ...) and tells whether it lies after today.
// Outside text: anything that is not a date is refused, never guessed.

#include "Qel/Base/String.h"

struct ReleaseDate {
    int year = 0, month = 0, day = 0;

    // The first three parts between "-", "T", ":" and "Z"; false with fewer
    // than three parts or when they are not a calendar date.
    static bool FromParts(const Qel::Base::String& text, ReleaseDate& date);
    // The digits at 0-3, 5-6 and 8-9; false when they are not a calendar date.
    static bool FromColumns(const Qel::Base::String& text, ReleaseDate& date);
    // Whether today (at 00:00:00) is earlier than the date.
    bool IsAfterToday() const;
};
