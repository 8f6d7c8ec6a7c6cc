// Feeds arbitrary received texts to the media-text decoder and the server
// time and date-tick readers.
#include <cstdint>
#include <cstring>
#include <string>

#include "QMRSystemUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Qel::Base::String input = Qel::Base::String::FromUtf8(text);
    Qel::Base::String a, b, c, d, e, f;
    QMRSystemUtil::DecodeMediaText(input, a, b, c, d, e, f);
    int year = 0, month = 0, day = 0;
    QMRSystemUtil::GetDateTimeTickParse(input, year, month, day);
    long long serverTime = 0;
    std::memcpy(&serverTime, data, size < sizeof serverTime ? size : sizeof serverTime);
    Qel::Base::DateTime local;
    QMRSystemUtil::ConvertServerTimeToLocal(serverTime, local);
    return 0;
}
