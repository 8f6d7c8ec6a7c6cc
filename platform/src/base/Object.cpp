/*
 * Hashes an object by identity, folding its address into an int.
 */
#include "Qel/Base/Object.h"

#include <cstdint>

namespace Qel { namespace Base {

int Object::GetHashCode() const {
    auto address = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<int>(address ^ (address >> 32));
}

}}  // namespace Qel::Base
