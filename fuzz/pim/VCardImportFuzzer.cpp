// Feeds arbitrary text to the vCard reader (see PimImportFuzz.h).
#include "PimImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzImport(data, size, false);
    return 0;
}
