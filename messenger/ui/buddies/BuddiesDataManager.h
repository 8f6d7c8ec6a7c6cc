#pragma once
// Loads the buddies tab's data: the sectioned buddy list of the tab's mode
// and list order, and the search result. Static operations only.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

class BuddiesView;

class BuddiesDataManager {
public:
    BuddiesDataManager() = delete;
    // Fills the view's buddy rows, section counts (twice) and titles; the
    // number of rows, 0 when the query gave lists of unexpected kinds, -1
    // when it failed (the view's lists are then left as they were).
    static int GetAllBuddiesData(BuddiesView* view, int listBy);
    // Fills the view's search result with the buddies whose name contains
    // the text (taken literally); E_FAILURE when the query failed.
    static result GetSearchListData(BuddiesView* view, const Qel::Base::String& text);
    static void SetFavorites(int buddyNo, bool favourite);
};
