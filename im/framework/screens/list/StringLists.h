#pragma once
// Lists of texts as the stores hand them out (a new list of new strings)
// turned into values the screens keep.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class ArrayList; } } }

// Copies the strings and deletes the list with them; null for a null list.
std::unique_ptr<std::vector<Qel::Base::String>> TakeStrings(Qel::Base::Collection::ArrayList* list);
