// System locale and zone from the device profile; locales and zones of the host.

#include "Qel/Locales/LocaleManager.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostClock.h"
#include "locales/LocaleTables.h"
#include "locales/ZoneInfo.h"

namespace Qel { namespace Locales {

namespace {

Base::Collection::ArrayList* NewList() {
    auto* list = new Base::Collection::ArrayList();
    list->Construct();
    return list;
}

}  // namespace

result LocaleManager::Construct() { return E_SUCCESS; }

Locale LocaleManager::GetSystemLocale() const {
    Base::String language(Host::DeviceProfile::Get("settings.Language").c_str());
    Base::String country(Host::DeviceProfile::Get("settings.Country").c_str());
    return Locale(Locale::StringToLanguageCode(language), Locale::StringToCountryCode(country));
}

Base::Collection::IList* LocaleManager::GetAvailableLocalesN() const {
    auto* list = NewList();
    std::istringstream pairs(AvailableLocaleList());
    std::string pair;
    while (pairs >> pair) {
        std::size_t underscore = pair.find('_');
        int language = FindLanguage(pair.substr(0, underscore));
        int country = FindCountry(pair.substr(underscore + 1));
        if (language < 0 || country < 0) continue;
        list->Add(new Locale(static_cast<LanguageCode>(language), static_cast<CountryCode>(country)));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

TimeZone LocaleManager::GetSystemTimeZone() const {
    // The clock asks for the zone on every local-time read (a store saving
    // a row per message asks thousands of times a second): the zone made
    // last is given again while nothing it was made of may have changed (the
    // zone set on the clock, the device profile, TZ) and within a second,
    // the time HostZoneId keeps the host's own setting.
    struct Made {
        bool valid = false;
        unsigned clock = 0, profile = 0;
        bool hasTz = false;
        std::string tz;
        std::chrono::steady_clock::time_point at;
        std::string id;
        TimeZone zone;
    };
    static std::mutex lock;
    static Made last;
    const unsigned clock = Host::HostClock::ZoneGeneration();
    const unsigned profile = Host::DeviceProfile::Generation();
    const char* tz = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> guard(lock);
        if (last.valid && last.clock == clock && last.profile == profile && last.hasTz == (tz != nullptr) &&
            (tz == nullptr || last.tz == tz) && now - last.at < std::chrono::seconds(1))
            return last.zone;
    }
    std::string id = Host::HostClock::Zone();
    if (id.empty()) id = Host::DeviceProfile::Get("settings.TimeZone");
    if (id.empty()) id = HostZoneId();
    // The zoneinfo file is read once per id.
    TimeZone zone;
    bool known = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        known = last.valid && last.id == id;
        if (known) zone = last.zone;
    }
    if (!known && TimeZone::GetTimeZone(Base::String(id.c_str()), zone) != E_SUCCESS) zone = TimeZone::GetGmtTimeZone();
    std::lock_guard<std::mutex> guard(lock);
    last = Made{true, clock, profile, tz != nullptr, tz != nullptr ? tz : "", now, id, zone};
    return zone;
}

Base::Collection::IList* LocaleManager::GetAvailableTimeZonesN() const {
    auto* list = NewList();
    for (const auto& zone : AllZones()) list->Add(new Base::String(zone.first.c_str()));
    SetLastResult(E_SUCCESS);
    return list;
}

Base::Collection::IList* LocaleManager::GetAvailableTimeZonesN(int rawOffset) const {
    auto* list = NewList();
    for (const auto& zone : AllZones()) {
        if (zone.second == rawOffset) list->Add(new Base::String(zone.first.c_str()));
    }
    SetLastResult(E_SUCCESS);
    return list;
}

}}  // namespace Qel::Locales
