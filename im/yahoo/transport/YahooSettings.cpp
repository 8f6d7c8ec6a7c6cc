#include "transport/YahooSettings.h"

#include <cctype>
#include <cstdlib>

namespace {

// A host name or address with an optional port, nothing else.
bool IsHost(const std::string& value)
{
    if (value.empty() || value.size() > 255) return false;
    for (char c : value) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') return false;
    }
    return true;
}

void Take(const char* name, std::string& into)
{
    const char* value = std::getenv(name);
    if (value != nullptr && IsHost(value)) into = value;
}

}  // namespace

YahooSettings& YahooSettings::Get()
{
    static YahooSettings settings;
    return settings;
}

void YahooSettings::Reset() { Get() = YahooSettings(); }

void YahooSettings::ApplyEnvironment()
{
    YahooSettings& s = Get();
    Take("QEL_YAHOO_LOGIN_HOST", s.loginHost);
    Take("QEL_YAHOO_MESSENGER_HOST", s.messengerHost);
    Take("QEL_YAHOO_IMAGE_HOST", s.iconHost);
    Take("QEL_YAHOO_PUSH_HOST", s.pushHost);
    if (const char* scheme = std::getenv("QEL_YAHOO_SCHEME")) {
        std::string value(scheme);
        if (value == "http" || value == "https") s.messengerScheme = s.iconScheme = s.pushScheme = value;
    }
}
