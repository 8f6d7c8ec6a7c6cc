// Location texts of map contents: "{latitude,longitude}address".
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Pelago.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Qel::Base::String;
    String text = String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    double latitude = 1, longitude = 1;
    String address;
    if (IsFailed(Pelago::ReadLocationAndAddress(text, latitude, longitude, address)) &&
        (latitude != 0 || longitude != 0 || !address.IsEmpty()))
        __builtin_trap();   // a failed read leaves zeros and no address
    return 0;
}
