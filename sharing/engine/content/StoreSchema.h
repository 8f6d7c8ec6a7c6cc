#pragma once
// A store's tables made whole or not at all: every statement of the schema
// runs in one transaction, so a refused write (a full disk) leaves the
// store as it was, never some of its tables.

#include <cstddef>

#include "Qel/Base/Result.h"

namespace Qel { namespace Io { class Database; } }

namespace StoreSchema {

// E_SUCCESS once every statement ran and the transaction committed; else
// the first failure, with the transaction rolled back.
result Create(Qel::Io::Database& db, const wchar_t* const* statements, std::size_t count);

template <std::size_t N> result Create(Qel::Io::Database& db, const wchar_t* const (&statements)[N])
{
    return Create(db, statements, N);
}

}  // namespace StoreSchema
