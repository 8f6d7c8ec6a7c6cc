// Searches arbitrary bytes, read as Latin-1 like the store's answer, for
// the product id and the result code that follows it.
#include <cstdint>
#include <cstdlib>

#include "StubUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Qel::Base::String reply;
    for (size_t i = 0; i < size; ++i) reply += static_cast<mchar>(data[i]);
    int code = StubUpdate::FindResultCode(reply);
    if (code < -2 || code > 9) abort();
    return 0;
}
