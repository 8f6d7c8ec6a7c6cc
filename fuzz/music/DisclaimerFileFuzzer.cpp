// Feeds arbitrary bytes as the disclaimer resource file to its reader: it
// must never crash, and a text it accepts has no backslash-n left in it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Form/Common/DisclaimerText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char16_t* lang : {u"de", u"en", u""}) {
        Qel::Base::String text, used;
        if (!DisclaimerText::Parse(bytes, Qel::Base::String(lang), text, used)) continue;
        if (used.IsEmpty() || text.ToUtf8().find("\\n") != std::string::npos) std::abort();
    }
    return 0;
}
