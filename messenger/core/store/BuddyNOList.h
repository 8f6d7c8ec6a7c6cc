#pragma once
// Buddy-number lists: decimal numbers joined by "," (";" accepted too).
// They reach SQL only as parsed integers, never as the text received.

#include <vector>

#include "Qel/Base/String.h"

class BuddyNOList {
public:
    BuddyNOList() = delete;
    // The numbers of a list; false when any piece between separators is not
    // a decimal integer (empty pieces are skipped).
    static bool Parse(const Qel::Base::String& list, std::vector<int>& numbers);
    // "n1,n2,..." from parsed numbers, for an "in (...)" clause.
    static Qel::Base::String Join(const std::vector<int>& numbers);
};
