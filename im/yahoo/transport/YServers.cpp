#include "transport/YServers.h"

#include "transport/YahooSettings.h"

Qel::Base::String YServers::iconServer()
{
    const YahooSettings& s = YahooSettings::Get();
    return Qel::Base::String((s.iconScheme + "://" + s.iconHost).c_str());
}
