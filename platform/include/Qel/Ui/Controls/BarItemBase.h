#pragma once
// BarItemBase is declared with the classes it belongs to, in ButtonItem.h.

#include "Qel/Ui/Controls/ButtonItem.h"
