#pragma once
// ISearchBarEventListener is declared with the classes it belongs to, in SearchBar.h.

#include "Qel/Ui/Controls/SearchBar.h"
