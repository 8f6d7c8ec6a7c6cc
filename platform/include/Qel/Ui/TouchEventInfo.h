#pragma once
// TouchEventInfo is declared with the classes it belongs to, in UiTypes.h.

#include "Qel/Ui/UiTypes.h"
