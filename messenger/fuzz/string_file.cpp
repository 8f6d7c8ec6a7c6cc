// Reads arbitrary bytes as a string file: the table takes what parses,
// keeps one text per key and never fails on shape or encoding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StringTable table;
    std::string text(reinterpret_cast<const char*>(data), size);
    bool parsed = table.LoadStringText(text);
    if (!parsed && table.GetCount() != 0) abort();
    table.GetString(Qel::Base::String("IDS_COMMON_OK"));
    table.GetMonthSmallText(static_cast<int>(size % 14));
    table.GetTimeFormatText(static_cast<int>(size % 25), static_cast<int>(size % 60));
    return 0;
}
