#pragma once
// What the application's launch arguments ask for, at start and when they
// arrive later: entry 2 names the operation ("PurchasedList", "Player" or
// "search") and, for a search, entry 3 holds the text. Anything else asks
// for nothing in particular.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/String.h"

struct LaunchRequest {
    enum Kind { NONE, PURCHASED_LIST, PLAYER, SEARCH };

    static LaunchRequest FromArguments(const Qel::Base::Collection::IList* args);

    Kind kind = NONE;
    Qel::Base::String searchText;   // for SEARCH
};
