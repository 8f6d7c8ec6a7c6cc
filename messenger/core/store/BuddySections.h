#pragma once
// Cuts the rows of a buddy-list query into the sections the buddies tab
// shows: today's birthdays, favourites (each friend at most once in both)
// and the main rows, and indexes the main rows by initial letter.

#include <utility>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"

class BuddyListInfoBean;

class BuddySections {
public:
    // Sorts the rows of list into the three sections (pointers into list);
    // the birthday and favourite sections only when special is true. False
    // when an element is not a BuddyListInfoBean.
    bool Split(Qel::Base::Collection::ArrayList& list, bool special);

    // Runs of equal initials (a Hangul syllable counts as its initial
    // consonant) over the main rows, with their lengths. A row without a
    // name counts into the run after it.
    std::vector<std::pair<Qel::Base::String, int>> InitialIndex() const;

    std::vector<BuddyListInfoBean*> birthday, favorites, main;
};
