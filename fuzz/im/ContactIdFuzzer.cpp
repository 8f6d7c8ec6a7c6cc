// Typed buddy ids: the id and address rules take any text and any range
// without reading outside it; an id the block rule accepts has a local part
// of 4 to 32 characters and passes the add rule too; a full address that
// passes holds an "@" followed by a ".".

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Base/String.h"
#include "screens/BlockedListAddScreen.h"
#include "screens/ContactIdRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    int from = data[0], count = data[1];
    std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    Qel::Base::String text = Qel::Base::String::FromUtf8(input);
    int length = text.GetLength();

    int at = ContactIdRules::FindChar('@', text, 0, length);
    if (at >= length) std::abort();
    if (BlockedListAddController::IsValidContactName(text)) {
        int local = at < 0 ? length : at;
        if (local < 4 || local > 32) std::abort();
        if (!ContactIdRules::IsValidContactName(text, 1, -1)) std::abort();
        if (at >= 0 && ContactIdRules::FindChar('.', text, at + 1, length) < 0) std::abort();
    }
    if (ContactIdRules::IsValidEmailAddress(text, 0, length) &&
        (at < 0 || ContactIdRules::FindChar('.', text, at + 1, length) < 0))
        std::abort();
    ContactIdRules::IsValidEmailAddress(text, from - 8, count);   // any range, in or out of the text
    int found = ContactIdRules::FindChar('.', text, from - 8, count);
    if (found >= 0) {
        mchar c = 0;
        if (IsFailed(text.GetCharAt(found, c)) || c != '.') std::abort();
    }
    return 0;
}
