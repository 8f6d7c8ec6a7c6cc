#pragma once
// The check both import fuzzers make: whatever the reader accepts, its
// export reads back to as many records and exports to the same text again.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Social/PimHost.h"

inline void FuzzImport(const std::uint8_t* data, std::size_t size, bool isCalendar) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int count = 0;
    std::string exported;
    if (Qel::Social::PimHost::ParseText(text, isCalendar, count, &exported) != E_SUCCESS) return;
    int again = 0;
    std::string reexported;
    if (Qel::Social::PimHost::ParseText(exported, isCalendar, again, &reexported) != E_SUCCESS || again != count ||
        reexported != exported) {
        std::abort();
    }
}
