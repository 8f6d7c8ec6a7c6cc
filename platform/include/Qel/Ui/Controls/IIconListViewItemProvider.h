#pragma once
// IIconListViewItemProvider is declared with the classes it belongs to, in IconListView.h.

#include "Qel/Ui/Controls/IconListView.h"
