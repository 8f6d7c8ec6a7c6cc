// Builds the country table from arbitrary bytes as the resource file's
// text: lines of any shape, names starting with anything; the groups must
// always account for rows that exist.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CountryGet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CountryGet table;
    table.InitializeFromText(std::string(reinterpret_cast<const char*>(data), size));
    int grouped = 0;
    for (const auto& [letter, count] : table.LetterCounts()) grouped += count;
    if (grouped > static_cast<int>(table.DistinctRows().size())) abort();
    if (table.DistinctRows().size() > table.AllRows().size()) abort();
    for (size_t g = 0; g < table.GroupLetters().size(); ++g) {
        if (table.Calculate(static_cast<int>(g), 0) > static_cast<int>(table.DistinctRows().size())) abort();
    }
    table.Search(Qel::Base::String("a"));
    return 0;
}
