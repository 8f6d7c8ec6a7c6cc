#pragma once
// The device's locale facts: the system locale (the profile's "Language"
// and "Country" settings), the locales this host offers, the system time
// zone (the "TimeZone" setting; empty means the host's own zone) and the
// zone ids of the host's zoneinfo. Lists returned by the N functions hold
// new objects that the caller deletes with the list. One thread per object.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Locales/Locale.h"
#include "Qel/Locales/TimeZone.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }

namespace Qel { namespace Locales {

class LocaleManager : public Base::Object {
public:
    LocaleManager() = default;
    ~LocaleManager() override = default;
    result Construct();

    Locale GetSystemLocale() const;
    // Locale objects, in the order of the host's locale list.
    Base::Collection::IList* GetAvailableLocalesN() const;
    TimeZone GetSystemTimeZone() const;
    // String ids, sorted.
    Base::Collection::IList* GetAvailableTimeZonesN() const;
    // The ids whose raw offset (minutes) is rawOffset; an empty list when none.
    Base::Collection::IList* GetAvailableTimeZonesN(int rawOffset) const;
};

}}  // namespace Qel::Locales
