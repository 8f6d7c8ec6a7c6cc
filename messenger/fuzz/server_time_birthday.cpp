// Feeds arbitrary texts to the readers of server times, date ticks and
// stored birthdays: the readers either refuse or give values in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BuddyBirthday.h"
#include "QMRSystemUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Qel::Base::String input = Qel::Base::String::FromUtf8(text);

    Qel::Base::String monthDay = BuddyBirthday::MonthDay(input);
    if (!monthDay.IsEmpty() && monthDay.GetLength() != 4) std::abort();

    int year = 0, month = 0, day = 0;
    if (QMRSystemUtil::GetDateTimeTickParse(input, year, month, day)) {
        if (month < 1 || month > 12 || day < 1 || day > 31) std::abort();
    } else if (year != 0 || month != 0 || day != 0) {
        std::abort();
    }

    // The digits of the text as a server time, as the chat replies carry it.
    long long serverTime = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || serverTime > 99999999999999999LL) break;
        serverTime = serverTime * 10 + (c - '0');
    }
    Qel::Base::DateTime local;
    if (QMRSystemUtil::ConvertServerTimeToLocal(serverTime, local) && serverTime < 1000000000000LL) std::abort();
    return 0;
}
