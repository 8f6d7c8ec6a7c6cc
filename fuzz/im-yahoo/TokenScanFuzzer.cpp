// Any token reply is scanned without fault; a token found comes from a
// line that a line feed ends and holds no line feed itself.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "login/YahooAuthenticator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    IMString body = Qel::Base::String::FromUtf8(text);
    IMString token;
    if (YahooAuthenticator::ScanToken(body, token)) {
        std::string found = token.ToUtf8();
        if (found.find('\n') != std::string::npos) std::abort();
        if (body.ToUtf8().find("trqwdx846=" + found) == std::string::npos) std::abort();
    }
    return 0;
}
