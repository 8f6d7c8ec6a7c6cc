#pragma once
// IExpandableEditAreaEventListener is declared with the classes it belongs to, in ExpandableEditArea.h.

#include "Qel/Ui/Controls/ExpandableEditArea.h"
