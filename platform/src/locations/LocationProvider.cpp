// Position reports from the location feed, one per interval, on the
// requesting thread's loop; the method's settings decide whether a fix can
// be had.

#include "Qel/Locations/LocationProvider.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/System/SystemTime.h"

namespace Qel { namespace Locations {

namespace {

// Plays one process-wide script of fixes to the listeners of running requests. Control commands,
// script files and direct setters end in SetScript, which swaps the script under the feed's lock
// and rewinds it. RequestLocationUpdates starts a Run on the caller's event loop; each Report
// takes one fix, calls the listener and arms the next timer. The cursor is shared, so two
// providers running at once divide the script's entries between them.
constexpr std::size_t MAX_SCRIPT_FIXES = 10000;
constexpr std::size_t MAX_SCRIPT_BYTES = 1024 * 1024;

struct FeedState {
    std::mutex lock;
    std::vector<LocationFeed::Fix> script;   // one entry: a held fix
    // Index of the next entry to hand out. It stops at script.size(), and readers clamp it to the
    // last entry.
    std::size_t next = 0;
    long intervalOverrideMs = 0;
};

FeedState& Feed() {
    static FeedState state;
    return state;
}

// Steps through the script and then repeats its last entry: with three entries, successive calls
// give 0, 1, 2, 2, 2. The empty case returns first because size() - 1 would wrap around.
LocationFeed::Fix TakeFix() {
    FeedState& feed = Feed();
    std::lock_guard<std::mutex> guard(feed.lock);
    if (feed.script.empty()) return LocationFeed::Fix();
    LocationFeed::Fix fix = feed.script[std::min(feed.next, feed.script.size() - 1)];
    if (feed.next < feed.script.size()) ++feed.next;
    return fix;
}

bool Enabled(const char* key) {
    return Host::DeviceProfile::GetBool(std::string("settings.") + key, false);
}

bool MethodEnabled(LocationMethod method) {
    switch (method) {
    case LOC_METHOD_GPS: return Enabled("GPSEnabled");
    case LOC_METHOD_WPS: return Enabled("WPSEnabled");
    // The remaining method, hybrid, needs just one of the two sources to be switched on.
    default: return Enabled("GPSEnabled") || Enabled("WPSEnabled");
    }
}

bool ParseFix(const std::string& line, LocationFeed::Fix& fix) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "invalid") {
        fix = LocationFeed::Fix();
        return !(words >> first);
    }
    char* end = nullptr;
    double latitude = std::strtod(first.c_str(), &end);
    // The empty test is needed because strtod on an empty string also stops at the terminator and
    // would pass as 0.
    if (first.empty() || *end != '\0') return false;
    std::string second;
    words >> second;
    double longitude = std::strtod(second.c_str(), &end);
    if (second.empty() || *end != '\0' || (words >> first)) return false;
    // strtod also accepts "nan" and "inf"; the range check in Set turns them away before fix is
    // filled.
    Coordinates check;
    if (check.Set(latitude, longitude) != E_SUCCESS) return false;
    fix.valid = true;
    fix.latitude = latitude;
    fix.longitude = longitude;
    return true;
}

std::string LocationCommand(const std::vector<std::string>& args) {
    const char* usage = "error usage: location fix <lat> <lon> | invalid | script <virtual path>";
    if (args.size() == 3 && args[0] == "fix") {
        LocationFeed::Fix fix;
        if (!ParseFix(args[1] + " " + args[2], fix)) return usage;
        LocationFeed::SetFix(fix.latitude, fix.longitude);
        return "ok";
    }
    if (args.size() == 1 && args[0] == "invalid") {
        LocationFeed::SetInvalid();
        return "ok";
    }
    if (args.size() == 2 && args[0] == "script") {
        result r = LocationFeed::LoadScript(args[1]);
        return r == E_SUCCESS ? std::string("ok") : std::string("error ") + GetErrorMessage(r);
    }
    return usage;
}

// Runs during static initialisation, so the command is registered without any explicit call.
const bool registered = [] {
    Host::ControlChannel::Register("location", LocationCommand);
    return true;
}();

}  // namespace

// The reports of one request: a timer chain on the requesting loop.
struct LocationProvider::Run {
    Host::EventLoop* loop = nullptr;
    ILocationListener* listener = nullptr;
    LocationMethod method = LOC_METHOD_HYBRID;
    std::chrono::milliseconds interval{2000};
    // 0 means that no timer is held.
    Host::EventLoop::TimerId timer = 0;
    int lastState = 0;   // the provider state last told
    bool stopped = false;

    void Schedule(const std::shared_ptr<Run>& self) {
        // The timer holds only a weak reference, so a pending timer does not keep a dropped Run
        // alive.
        std::weak_ptr<Run> weak = self;
        long overrideMs;
        {
            std::lock_guard<std::mutex> guard(Feed().lock);
            overrideMs = Feed().intervalOverrideMs;
        }
        // The override is read each time a timer is armed, so a change takes effect from the next
        // one and leaves a pending timer alone.
        auto delay = overrideMs > 0 ? std::chrono::milliseconds(overrideMs) : interval;
        timer = loop->AddTimer(delay, [weak] {
            // The strong reference lasts through Report, so the Run survives a listener that
            // cancels or destroys the provider inside its callback.
            if (auto run = weak.lock()) run->Report(run);
        });
    }

    void Report(const std::shared_ptr<Run>& self) {
        if (stopped) return;
        bool enabled = MethodEnabled(method);
        int state = enabled ? LOC_PROVIDER_AVAILABLE : LOC_PROVIDER_OUT_OF_SERVICE;
        // A first state of "available" is not announced, but a first "out of service" is. After
        // that only changes are: enabled, disabled, disabled gives one call, on the second report.
        if (state != lastState && (lastState != 0 || !enabled)) {
            lastState = state;
            listener->OnProviderStateChanged(static_cast<LocProviderState>(state));
            // The listener may have cancelled in the callback above; no update may follow that.
            if (stopped) return;
        }
        lastState = state;
        // While the method is disabled no fix is taken, so the script does not advance.
        LocationFeed::Fix fix = enabled ? TakeFix() : LocationFeed::Fix();
        Location location;
        Base::DateTime now;
        System::SystemTime::GetCurrentTime(System::UTC_TIME, now);
        location.SetTimestamp(now);
        // Without a valid fix the listener still gets its update, with a timestamp but no fix set.
        if (fix.valid) {
            QualifiedCoordinates place;
            place.Set(fix.latitude, fix.longitude);
            place.SetAccuracy(10.0f, 20.0f);
            location.SetFix(place);
        }
        listener->OnLocationUpdated(location);
        // Arming comes last, so the interval counts from the end of the callback and a Run never
        // has two timers pending.
        if (!stopped) Schedule(self);
    }

    void Stop() {
        // The flag covers a Report that is under way, which would otherwise arm a new timer after
        // this returns.
        stopped = true;
        if (timer != 0) loop->CancelTimer(timer);
        timer = 0;
    }
};

LocationProvider::~LocationProvider() { CancelLocationUpdates(); }

result LocationProvider::Construct(LocationMethod method) {
    if (constructed_) return E_INVALID_STATE;
    int value = static_cast<int>(method);   // a caller may pass any number
    if (value < LOC_METHOD_GPS || value > LOC_METHOD_HYBRID) return E_INVALID_ARG;
    method_ = method;
    constructed_ = true;
    return E_SUCCESS;
}

result LocationProvider::RequestLocationUpdates(ILocationListener& listener, int intervalSec, bool) {
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (!constructed_ || loop == nullptr) return E_INVALID_STATE;
    if (intervalSec < 1 || intervalSec > 3600) return E_INVALID_ARG;
    // Comes after the argument checks, so a refused request leaves the running one untouched. A
    // provider serves one request at a time.
    CancelLocationUpdates();
    run_ = std::make_shared<Run>();
    run_->loop = loop;
    // Only the address is kept: the listener must outlive the request.
    run_->listener = &listener;
    run_->method = method_;
    run_->interval = std::chrono::seconds(intervalSec);
    run_->Schedule(run_);
    return E_SUCCESS;
}

result LocationProvider::CancelLocationUpdates() {
    if (run_) run_->Stop();
    run_.reset();
    return E_SUCCESS;
}

result LocationFeed::SetFix(double latitude, double longitude) {
    Coordinates check;
    if (check.Set(latitude, longitude) != E_SUCCESS) return E_INVALID_ARG;
    Fix fix;
    fix.valid = true;
    fix.latitude = latitude;
    fix.longitude = longitude;
    // A script of one entry repeats for as long as it is set, which makes this a held fix.
    return SetScript({fix});
}

void LocationFeed::SetInvalid() { SetScript({}); }

result LocationFeed::SetScript(const std::vector<Fix>& fixes) {
    if (fixes.size() > MAX_SCRIPT_FIXES) return E_INVALID_ARG;
    // Every entry is checked before the lock is taken, so a bad one leaves the current script in
    // place. Entries marked invalid need no coordinates.
    for (const Fix& fix : fixes) {
        Coordinates check;
        if (fix.valid && check.Set(fix.latitude, fix.longitude) != E_SUCCESS) return E_INVALID_ARG;
    }
    FeedState& feed = Feed();
    std::lock_guard<std::mutex> guard(feed.lock);
    feed.script = fixes;
    feed.next = 0;
    return E_SUCCESS;
}

result LocationFeed::LoadScript(const std::string& virtualPath) {
    std::string hostPath;
    result mapped = Host::MapPath(Base::String(virtualPath.c_str()), hostPath);
    if (mapped != E_SUCCESS) return mapped;
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return E_FILE_NOT_FOUND;
    std::vector<Fix> fixes;
    std::string line;
    std::size_t bytes = 0;
    while (std::getline(in, line)) {
        // getline drops the newline, so it is added back to the count.
        bytes += line.size() + 1;
        if (bytes > MAX_SCRIPT_BYTES || fixes.size() >= MAX_SCRIPT_FIXES) return E_INVALID_FORMAT;
        // Counting '\r' as blank lets empty lines of CRLF files through, since the file is opened
        // in binary mode.
        std::string::size_type first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        Fix fix;
        // One bad line fails the whole load, and the feed keeps its former script.
        if (!ParseFix(line, fix)) return E_INVALID_FORMAT;
        fixes.push_back(fix);
    }
    return SetScript(fixes);
}

// Shows the entry that the next TakeFix would return without moving the cursor, so looking at the
// position does not use up a fix.
LocationFeed::Fix LocationFeed::Peek() {
    FeedState& feed = Feed();
    std::lock_guard<std::mutex> guard(feed.lock);
    if (feed.script.empty()) return Fix();
    return feed.script[std::min(feed.next, feed.script.size() - 1)];
}

void LocationFeed::SetIntervalOverride(long ms) {
    std::lock_guard<std::mutex> guard(Feed().lock);
    // Zero or a negative value removes the override.
    Feed().intervalOverrideMs = ms > 0 ? ms : 0;
}

void LocationFeed::Reset() {
    SetScript({});
    SetIntervalOverride(0);
}

}}  // namespace Qel::Locations
