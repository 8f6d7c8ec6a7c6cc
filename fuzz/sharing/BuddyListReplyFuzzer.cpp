// Friend-recommendation replies: any text read as buddyListRes; every user
// kept uses the application.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "buddy/BuddyListXmlPageParser.h"

// Parses the bytes as one reply and checks the returned list against the result; the error text is
// not looked at.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    BuddyListXmlPageParser parser;
    std::vector<std::unique_ptr<BuddyX>> users;
    Qel::Base::String error;
    bool parsed = parser.GetBuddyXList(Qel::Base::String::FromUtf8(text), USER_SOURCE_FACEBOOK, users, error);
    // A failed parse must leave the list empty, so no part of a refused reply gets through.
    if (!parsed && !users.empty()) std::abort();
    for (const auto& user : users)
        if (!user->IsAppUser()) std::abort();
    return 0;
}
