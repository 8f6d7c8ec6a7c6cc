// Feeds arbitrary text to the masking of secret values in reply documents.
// Text without any tag must come back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/CMirelSecretMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string masked = CMirelSecretMask::MaskXmlText(text);
    if (text.find('<') == std::string::npos && masked != text) std::abort();
    return 0;
}
