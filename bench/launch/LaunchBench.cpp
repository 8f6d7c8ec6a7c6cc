// Every deliverable with a screen started as a user starts it: the host
// launcher spawned as a new process, timed until its first form is drawn
// and it answers input, with that process's own resident memory then
// (bench/common/LaunchedStart.h). Two kinds of start, each taking turns with the bare
// platform application (one empty form, bench/common/BareDeliverable.cpp)
// launched the same way in a root of its own:
//
//   BM_LaunchFirstStart/<deliverable>  the first start after install: each
//       start in a fresh root holding only the handset's own state;
//   BM_LaunchRestart/<deliverable>     a restart: the root after an untimed
//       first start that ran until its screen settled, every timed start
//       ended through the control channel at its first form.
//
// The handset's own state, there before any application is installed: its
// device profile (made once by the platform, with a SIM of a served country
// and the device account signed in) and the sign-in provider the host's
// stand-in answers. What an installation brings: the package's resources
// (the launcher's --res) and the files a package delivers into its home
// folder. Counters: own_us and anchor_us (a start, the mean of a side's
// starts), own_over_anchor, slowest_us and anchor_slowest_us (a side's
// slowest start: a start is judged as the user who waits for it, so one
// slow start in five is not averaged away), drawn_us (a start of the
// deliverable until its first form was drawn), rss_kib and anchor_rss_kib
// (the largest resident memory of a side's starts).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "LaunchedStart.h"
#include "TakingTurns.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"

namespace fs = std::filesystem;

namespace {

// What each deliverable's start is timed to: the name the platform's report
// gives its first form, and the files its package delivers into Home.
struct FirstForm {
    const char* form;
    std::vector<const char*> delivered;
};

const std::map<std::string, FirstForm>& FirstForms()
{
    static const std::map<std::string, FirstForm> forms = {
        {"store", {"MirelSplashForm", {}}},
        {"messenger", {"-", {}}},                     // the terms form
        {"im-yahoo", {"LoginScreen", {}}},            // after the screen creator's empty form
        {"im-gtalk", {"LoginScreen", {}}},
        {"im-msn", {"MsnLoginScreen", {}}},
        {"music", {"-", {"service.xml"}}},            // the terms of use, after the form manager's empty form
        {"sharing", {"IDF_FORMCONTENTBOX", {}}},      // after the splash, once the device account signed in
    };
    return forms;
}

struct Deliverable {
    std::string name, library, resources;
};

// The deliverables with a screen this build has (QEL_LAUNCH_DELIVERABLES,
// "<name> <library> <resources>" a line).
std::vector<Deliverable> Deliverables()
{
    std::vector<Deliverable> out;
    std::ifstream in(QEL_LAUNCH_DELIVERABLES);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Deliverable d;
        if (words >> d.name >> d.library >> d.resources) out.push_back(d);
    }
    return out;
}

std::string TempPath(const std::string& name)
{
    return (fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))).string();
}

// The handset's device profile, made once by the platform in a root of its
// own: its defaults, a SIM of a served country, the device account.
const std::string& DeviceProfileFile()
{
    static const std::string profile = [] {
        const std::string device = TempPath("launch-device");
        fs::remove_all(device);
        Qel::Host::SetHostRoot(device);
        Qel::Host::DeviceProfile::Reload();
        Qel::Host::DeviceProfile::Get("device.imei");
        for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
                 {"sim.mcc", "234"}, {"sim.mnc", "10"}, {"account.login_id", "one@example.com"},
                 {"account.user_id", "user-1"}})
            Qel::Host::DeviceProfile::Set(key, value);
        std::ifstream in(Qel::Host::DeviceProfile::GetFilePath(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove_all(device);
        return bytes;
    }();
    return profile;
}

// A fresh root as after install: the handset's state and what the package
// delivers into Home.
void InstalledRoot(const std::string& root, const std::string& resources, const std::vector<const char*>& delivered)
{
    fs::remove_all(root);
    fs::remove(root + ".log");
    fs::create_directories(root + "/Home");
    std::ofstream(root + "/device-profile.ini", std::ios::binary) << DeviceProfileFile();
    std::ofstream(root + "/appcontrols.txt") << "qel.appcontrol.provider.signin|qel.appcontrol.operation.SIGNIN|Succeeded\n";
    for (const char* file : delivered) fs::copy_file(resources + "/" + file, root + "/Home/" + file);
}

struct Side {
    qelbench::Launch launch;
    std::vector<const char*> delivered;
    long rssKib = 0;
    double slowestSeconds = 0;
    double drawnSeconds = 0;
    int starts = 0;
};

// One timed start of a side: the seconds, or -1 with the benchmark failed.
double TimedStart(benchmark::State& state, Side& side, bool fresh)
{
    if (fresh) InstalledRoot(side.launch.root, side.launch.resources, side.delivered);
    qelbench::LaunchFigure figure = qelbench::LaunchToFirstForm(side.launch);
    if (!figure.reached) {
        if (!state.error_occurred()) state.SkipWithError((side.launch.library + ": " + figure.failure).c_str());
        return -1;
    }
    if (figure.rssKib > side.rssKib) side.rssKib = figure.rssKib;
    if (figure.seconds > side.slowestSeconds) side.slowestSeconds = figure.seconds;
    side.drawnSeconds += figure.drawnSeconds;
    ++side.starts;
    return figure.seconds;
}

void LaunchStarts(benchmark::State& state, const Deliverable& d, bool fresh)
{
    auto known = FirstForms().find(d.name);
    if (known == FirstForms().end()) {
        state.SkipWithError(("no first form named for " + d.name).c_str());
        for (auto _ : state) {
        }
        return;
    }
    const std::string kind = fresh ? "first" : "restart";
    Side own{{d.library, d.resources, TempPath("launch-" + d.name + "-" + kind), known->second.form},
             known->second.delivered};
    Side anchor{{QEL_BARE_DELIVERABLE_PATH, "", TempPath("launch-bare-" + d.name + "-" + kind), "-"}, {}};
    if (!fresh) {
        for (Side* side : {&own, &anchor}) {
            InstalledRoot(side->launch.root, side->launch.resources, side->delivered);
            qelbench::LaunchFigure first = qelbench::LaunchToFirstForm(side->launch, true);
            if (!first.reached) {
                state.SkipWithError((side->launch.library + ": the first start: " + first.failure).c_str());
                break;
            }
        }
    }
    if (!state.error_occurred()) {
        qelbench::TakingTurnsTimedBySide(
            state, [&] { return TimedStart(state, own, fresh); }, [&] { return TimedStart(state, anchor, fresh); });
    } else {
        for (auto _ : state) {
        }
    }
    if (own.starts > 0) state.counters["drawn_us"] = own.drawnSeconds / own.starts * 1e6;
    state.counters["slowest_us"] = own.slowestSeconds * 1e6;
    state.counters["anchor_slowest_us"] = anchor.slowestSeconds * 1e6;
    state.counters["rss_kib"] = static_cast<double>(own.rssKib);
    state.counters["anchor_rss_kib"] = static_cast<double>(anchor.rssKib);
    for (Side* side : {&own, &anchor}) {
        fs::remove_all(side->launch.root);
        fs::remove(side->launch.root + ".log");
    }
}

const int kStarts = qelbench::Iterations(5, 1);

const bool registered = [] {
    for (const Deliverable& d : Deliverables()) {
        benchmark::RegisterBenchmark(("BM_LaunchFirstStart/" + d.name).c_str(),
                                     [d](benchmark::State& state) { LaunchStarts(state, d, true); })
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);
        benchmark::RegisterBenchmark(("BM_LaunchRestart/" + d.name).c_str(),
                                     [d](benchmark::State& state) { LaunchStarts(state, d, false); })
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);
    }
    return true;
}();

}  // namespace
