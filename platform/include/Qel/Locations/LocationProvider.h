#pragma once
// Position reports at a fixed interval. On this host the positions come
// from the location feed (LocationFeed below): a current fix, a fix that
// cannot be had ("invalid"), or a script of fixes played one per report.
// The method needs its settings: GPS "GPSEnabled", WPS "WPSEnabled",
// hybrid either; while they are off every report is invalid and the
// listener hears LOC_PROVIDER_OUT_OF_SERVICE (and LOC_PROVIDER_AVAILABLE
// when they are back). Reports run on the loop of the thread that asked,
// never after CancelLocationUpdates or the provider's deletion. Created,
// used and deleted on one thread.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Locations/ILocationListener.h"

namespace Qel { namespace Locations {

class LocationProvider : public Base::Object {
public:
    LocationProvider() = default;
    ~LocationProvider() override;
    LocationProvider(const LocationProvider&) = delete;
    LocationProvider& operator=(const LocationProvider&) = delete;

    // E_INVALID_ARG for an unknown method, E_INVALID_STATE when constructed.
    result Construct(LocationMethod method);
    // A report every intervalSec seconds (1..3600), the first after one
    // interval; a new request replaces the last. E_INVALID_STATE before
    // Construct or without a loop, E_INVALID_ARG for a bad interval.
    result RequestLocationUpdates(ILocationListener& listener, int intervalSec, bool netAssistance);
    result CancelLocationUpdates();

private:
    struct Run;
    LocationMethod method_ = LOC_METHOD_HYBRID;
    bool constructed_ = false;
    std::shared_ptr<Run> run_;
};

// Host: what the providers report. Safe from any thread; also the
// "location fix <lat> <lon>", "location invalid" and "location script
// <file>" control commands.
class LocationFeed {
public:
    struct Fix {
        bool valid = false;
        double latitude = 0.0, longitude = 0.0;
    };
    // From now on every report is this fix (replaces a script).
    static result SetFix(double latitude, double longitude);
    // From now on every report is invalid (the start state).
    static void SetInvalid();
    // Plays fixes one per report; after the last the last one stays.
    static result SetScript(const std::vector<Fix>& fixes);
    // A script file, by its virtual path ("/Home/fixes.txt"): one fix per
    // line, "<lat> <lon>" or "invalid"; blank lines and "#" comments
    // skipped; at most 10,000 fixes. A path leaving the roots is
    // E_ILLEGAL_ACCESS, a missing file E_FILE_NOT_FOUND, a bad line
    // E_INVALID_FORMAT (the feed stays as it was).
    static result LoadScript(const std::string& virtualPath);
    // The fix the next report gives, without taking it.
    static Fix Peek();
    // Test seam: reports every ms instead of the asked interval (0: as asked).
    static void SetIntervalOverride(long ms);
    static void Reset();
};

}}  // namespace Qel::Locations
