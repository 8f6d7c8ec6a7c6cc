#pragma once
// ICustomElement is declared with the classes it belongs to, in ListItemBase.h.

#include "Qel/Ui/Controls/ListItemBase.h"
