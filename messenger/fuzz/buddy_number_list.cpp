// Feeds arbitrary member texts to the buddy-number list reader: whatever it
// accepts must be plain integers that join back to a list it accepts again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "BuddyNOList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int> numbers;
    if (!BuddyNOList::Parse(Qel::Base::String::FromUtf8(text), numbers)) return 0;
    Qel::Base::String joined = BuddyNOList::Join(numbers);
    std::vector<int> again;
    if (!BuddyNOList::Parse(joined, again) || again != numbers) std::abort();
    for (char c : joined.ToUtf8()) {
        if (!(c == ',' || c == '-' || (c >= '0' && c <= '9'))) std::abort();
    }
    return 0;
}
