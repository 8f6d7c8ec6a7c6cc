#pragma once
// IGroupedListViewItemEventListener is declared with the classes it belongs to, in GroupedListView.h.

#include "Qel/Ui/Controls/GroupedListView.h"
