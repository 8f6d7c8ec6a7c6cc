/*
 * Runs the statements in array order, with one result deciding whether the next step goes ahead.
 */
#include "content/StoreSchema.h"

#include "Qel/Base/String.h"
#include "Qel/Io/Database.h"

namespace StoreSchema {

result Create(Qel::Io::Database& db, const wchar_t* const* statements, std::size_t count)
{
    result r = db.BeginTransaction();
    for (std::size_t i = 0; i < count && !IsFailed(r); ++i) r = db.ExecuteSql(Qel::Base::String(statements[i]), true);
    if (!IsFailed(r)) r = db.CommitTransaction();
    // A failed commit lands here too; the rollback's own result is dropped, so r keeps the first
    // failure.
    if (IsFailed(r)) db.RollbackTransaction();
    return r;
}

}  // namespace StoreSchema
