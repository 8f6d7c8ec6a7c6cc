// Feeds arbitrary text to the iCalendar reader (see PimImportFuzz.h).
#include "PimImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzImport(data, size, true);
    return 0;
}
