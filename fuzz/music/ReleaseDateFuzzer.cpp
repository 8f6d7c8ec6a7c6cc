// Feeds arbitrary release-date texts, as the store's album records carry
// them, to both readers of the basket screens: a date they accept must be
// a calendar date.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Form/MyPage/ReleaseDate.h"
#include "Qel/Base/DateTime.h"

namespace {

void Check(bool accepted, const ReleaseDate& d) {
    if (!accepted) return;
    int days = 0;
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 ||
        Qel::Base::DateTime::GetDaysInMonth(d.year, d.month, days) != E_SUCCESS || d.day < 1 || d.day > days)
        std::abort();
    d.IsAfterToday();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096) return 0;
    Qel::Base::String text = Qel::Base::String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    ReleaseDate parts, columns;
    Check(ReleaseDate::FromParts(text, parts), parts);
    Check(ReleaseDate::FromColumns(text, columns), columns);
    return 0;
}
