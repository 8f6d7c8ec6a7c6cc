// Feeds arbitrary result messages to the reader of the unregistered-receiver
// list: at most the limit of ids, each trimmed and free of the list's own
// delimiters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ChatText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string message(reinterpret_cast<const char*>(data), size);
    auto ids = chattext::UnregisteredReceivers(message, 50);
    if (ids.size() > 50) std::abort();
    for (const Qel::Base::String& id : ids) {
        std::string text = id.ToUtf8();
        if (text.find_first_of("[],") != std::string::npos) std::abort();
        if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) std::abort();
    }
    return 0;
}
