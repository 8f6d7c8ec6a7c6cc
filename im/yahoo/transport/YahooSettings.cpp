#include "transport/YahooSettings.h"

YahooSettings& YahooSettings::Get()
{
    static YahooSettings settings;
    return settings;
}

void YahooSettings::Reset() { Get() = YahooSettings(); }
