#pragma once
// CalendarbookManager is declared with Calendarbook, its close companion.
#include "Qel/Social/Calendarbook.h"
