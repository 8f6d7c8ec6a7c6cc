#include "session/MsnSettings.h"

#include <cctype>
#include <cstdlib>

namespace {

void Take(const char* name, std::string& into)
{
    const char* value = std::getenv(name);
    if (value != nullptr && MsnSettings::IsBareHost(value)) into = value;
}

}  // namespace

MsnSettings& MsnSettings::Get()
{
    static MsnSettings settings;
    return settings;
}

void MsnSettings::Reset() { Get() = MsnSettings(); }

void MsnSettings::ApplyEnvironment()
{
    MsnSettings& s = Get();
    Take("QEL_MSN_PROVISION_HOST", s.provisionHost);
    Take("QEL_MSN_COMMAND_HOST", s.commandHost);
}

bool MsnSettings::IsBareHost(const std::string& value)
{
    if (value.empty() || value.size() > 255) return false;
    size_t colon = value.find(':');
    if (colon == 0 || value.find(':', colon + 1) != std::string::npos) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        bool port = colon != std::string::npos && i > colon;
        if (port ? !std::isdigit(c) : !(std::isalnum(c) || c == '.' || c == '-') && i != colon) return false;
    }
    return colon == std::string::npos || colon + 1 < value.size();
}
