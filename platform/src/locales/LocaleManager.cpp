// System locale and zone from the device profile; locales and zones of the host.

#include "Qel/Locales/LocaleManager.h"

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
    std::string id = Host::HostClock::Zone();
    if (id.empty()) id = Host::DeviceProfile::Get("settings.TimeZone");
    if (id.empty()) id = HostZoneId();
    // The clock asks for the zone on every local-time read; the zoneinfo
    // file is read once per id.
    static std::mutex lock;
    static std::string cachedId;
    static TimeZone cached;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (id == cachedId) return cached;
    }
    TimeZone zone;
    if (TimeZone::GetTimeZone(Base::String(id.c_str()), zone) != E_SUCCESS) zone = TimeZone::GetGmtTimeZone();
    std::lock_guard<std::mutex> guard(lock);
    cachedId = id;
    cached = zone;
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
