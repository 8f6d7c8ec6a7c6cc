// Saved-message texts and time texts: the link scan of any text ends, and
// its runs put every character back once and in order; the 12-hour
// converter takes any text and answers either the text itself or the
// 17-character 12-hour form.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Base/String.h"
#include "screens/RestoreChatScreen.h"
#include "screens/RestoreScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    Qel::Base::String text = Qel::Base::String::FromUtf8(input);

    Qel::Base::String joined;
    for (const LinkSegment& segment : SplitLinkSegments(text)) {
        if (segment.text.IsEmpty()) std::abort();   // every run holds something
        joined.Append(segment.text);
    }
    if (joined != text) std::abort();

    IMString converted = RestoreController::convertDateTo12HourFormat(IMString(text));
    if (!(converted == IMString(text)) && converted.GetLength() != 17) std::abort();
    return 0;
}
