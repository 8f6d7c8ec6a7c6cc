#pragma once
// The one table from SQLite result codes to platform results, shared by
// Database, DbStatement and DbEnumerator, and the date-time text form that
// BindDateTime stores and GetDateTimeAt reads.

#include <string>
#include <string_view>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"

struct sqlite3;

namespace Qel { namespace Io { namespace Internal {

// db may be null; with it, an I/O failure is refined by the host's errno.
result ResultFromSqlite(int code, sqlite3* db);

std::string DateTimeToSqlText(const Base::DateTime& value);
// "YYYY-MM-DD HH:MM:SS[.mmm]" (a "T" instead of the blank too) or the
// platform's "MM/DD/YYYY HH:MM:SS".
result DateTimeFromSqlText(std::string_view text, Base::DateTime& value);

}}}  // namespace Qel::Io::Internal
