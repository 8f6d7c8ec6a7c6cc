#pragma once
// IFastScrollListener is declared with the classes it belongs to, in IScrollEventListener.h.

#include "Qel/Ui/Controls/IScrollEventListener.h"
