#pragma once
// python3's json module as the oracle of the binding's JSON library: each
// text is read by json.loads and written back in one canonical form (sorted
// keys, no blanks, ASCII escapes, null members dropped as the library drops
// them). A text python refuses gives "ERROR".

#include <string>
#include <vector>

#include "Qel/Base/Object.h"

namespace yahootest {

std::vector<std::string> PythonCanonical(const std::vector<std::string>& texts);

// The same canonical form of a parsed value of the library.
std::string Canonical(const Qel::Base::Object* value);

}  // namespace yahootest
