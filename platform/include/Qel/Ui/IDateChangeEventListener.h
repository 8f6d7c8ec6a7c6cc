#pragma once
// IDateChangeEventListener is declared with the classes it belongs to, in Listeners.h.

#include "Qel/Ui/Listeners.h"
