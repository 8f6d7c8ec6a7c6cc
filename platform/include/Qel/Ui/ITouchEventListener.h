#pragma once
// ITouchEventListener is declared with the classes it belongs to, in Listeners.h.

#include "Qel/Ui/Listeners.h"
