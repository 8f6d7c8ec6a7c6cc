// The full-screen map reads a location text of a content (from a friend or
// the content service) and writes a page around its two numbers: any text
// is read without fault, a refused one gives 0 and 0 and no address, and
// the page always has the same markup with the numbers in the call.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Base/String.h"
#include "viewer/FormContentViewLocationFull.h"

using Qel::Base::String;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    String text = String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    double latitude = 1, longitude = 1;
    String address(L"x");
    bool ok = FormContentViewLocationFull::ParseLocation(text, latitude, longitude, address);
    if (!ok && (latitude != 0 || longitude != 0 || !address.IsEmpty())) std::abort();
    std::string page = FormContentViewLocationFull::BuildPage(latitude, longitude, String(L"https://maps.test/js")).ToUtf8();
    size_t call = page.find("onload=\"showMap(");
    if (call == std::string::npos) std::abort();
    size_t end = page.find(",'');\">", call);
    if (end == std::string::npos) std::abort();
    std::string numbers = page.substr(call + 16, end - call - 16);
    if (numbers.find_first_not_of("0123456789.-+e, infa") != std::string::npos) std::abort();
    if (page.rfind("<div id=\"ambrel_map\"></div></body></html>") == std::string::npos) std::abort();
    return 0;
}
