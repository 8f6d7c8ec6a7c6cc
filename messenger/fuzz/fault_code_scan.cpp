// Scans arbitrary bytes, read as a failed reply's UTF-8 body, for the
// servers' fault codes: the result is made only of known codes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SNetworkFaultCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Qel::Base::String body = Qel::Base::String::FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
    SNetworkFaultCode table;
    Qel::Base::String found = table.GetFaultCode(body);
    // Every code is at most a few dozen characters; the result never grows
    // beyond all codes once.
    if (found.GetLength() > table.GetCount() * 64) abort();
    return 0;
}
