// Feeds arbitrary text to the OAuth parameter normaliser and the percent
// codec. Encoding then decoding gives the text back, and normalising a
// normalised query changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "oauth/OAuth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Qel::Base::String s = Qel::Base::String::FromUtf8(text);
    if (OAuth::UrlDecode(OAuth::UrlEncodeEx(s)) != s) std::abort();
    Qel::Base::String once = OAuth::SortOAuthParameter(s);
    if (OAuth::SortOAuthParameter(once) != once) std::abort();
    Qel::Base::String name, value;
    OAuth::ParsingPairs(s, name, value);
    return 0;
}
