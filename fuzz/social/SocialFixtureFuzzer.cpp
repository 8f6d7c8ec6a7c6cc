// Feeds arbitrary bytes to the social fixture reader: whatever it accepts
// must write out and read back to the same text.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/services/SocialFixtureData.h"

using namespace Qel::Social::Services;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SocialFixtureData fixture;
    if (ParseSocialFixture(text, fixture) != E_SUCCESS) return 0;
    std::string written = SerializeSocialFixture(fixture);
    SocialFixtureData again;
    if (ParseSocialFixture(written, again) != E_SUCCESS) std::abort();
    if (SerializeSocialFixture(again) != written) std::abort();
    return 0;
}
