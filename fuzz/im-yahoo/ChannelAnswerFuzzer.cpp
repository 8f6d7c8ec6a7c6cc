// Any channel answer is handled without fault: every notification taken
// has a name and a payload with a non-negative sequence, and the next
// sequence is one past the last one taken.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "json/JSONObject.h"
#include "threads/ASyncNotificationProcessor.h"
#include "threads/YahooNotification.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IMString body = Qel::Base::String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<YahooNotification*> out;
    IMString next;
    bool disconnect = false;
    ASyncNotificationProcessor::ParseEntries(body, out, next, disconnect);
    long long last = -1;
    for (YahooNotification* n : out) {
        if (n->getNotificationName() == nullptr || n->getNotificationName()->IsEmpty() || n->getJSONObject() == nullptr)
            std::abort();
        last = n->getJSONObject()->optLong("sequence", -1);
        if (last < 0) std::abort();
        delete n;
    }
    if (!out.empty() && next.ToUtf8() != std::to_string(last + 1)) std::abort();
    if (out.empty() && !next.IsEmpty()) std::abort();
    return 0;
}
