#pragma once
// IListViewItemProvider is declared with the classes it belongs to, in ListView.h.

#include "Qel/Ui/Controls/ListView.h"
