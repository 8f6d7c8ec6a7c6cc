// Time from entering the application framework (what QelMain does) to the
// first drawn form, and the resident memory then: the music application
// (services, player, form manager, the featured tab) next to a bare
// platform application whose start-up adds one empty form, and next to an
// application doing the featured tab's platform work (FeaturedFormWork.h).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "FeaturedFormWork.h"
#include "SonaraBenchRoot.h"
#include "App/Sonara.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

namespace fs = std::filesystem;

namespace {

using sonarabench::EnterRoot;

std::string FreshRoot(const char* name = "sonara-start-bench") { return sonarabench::FreshRoot(name, false); }

// The first form other than the form manager's own hidden one.
bool FirstFormShown() {
    Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
    Qel::Ui::Controls::Form* form = frame->GetCurrentForm();
    return form && form != FormManager::ms_this;
}

// Every timed start is a restart: an untimed first start in the fresh root
// makes what a first start after install writes (the download store, the
// play-list file), whose syncs would otherwise fall into one start in 20.
void RestartsToFirstDrawnForm(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
                              const std::function<bool()>& shown = {}) {
    std::string root = FreshRoot();
    qelbench::RestartsToFirstDrawnForm(state, factory, {"Sonara"}, shown);
    fs::remove_all(root);
}

void BM_MusicAppStart(benchmark::State& state) { RestartsToFirstDrawnForm(state, &Sonara::CreateInstance, FirstFormShown); }
void BM_FeaturedFormWork_Anchor(benchmark::State& state) {
    RestartsToFirstDrawnForm(state, &sonarabench::FeaturedFormWork::CreateInstance);
}
// The application's restarts and the featured tab's platform work taking
// turns in one process (qelbench::RestartsTakingTurns), each in a root of
// its own as when measured apart.
void BM_MusicAppStartTakingTurns(benchmark::State& state) {
    std::string own = FreshRoot("sonara-start-turns-bench");
    std::string anchor = FreshRoot("sonara-form-work-turns-bench");
    const std::vector<std::string> argv = {"Sonara"};
    qelbench::RestartsTakingTurns(
        state,
        {[&] { EnterRoot(own); }, [&] { return qelbench::StartOnce(state, &Sonara::CreateInstance, argv, FirstFormShown); }},
        {[&] { EnterRoot(anchor); },
         [&] { return qelbench::StartOnce(state, &sonarabench::FeaturedFormWork::CreateInstance, argv); }});
    fs::remove_all(own);
    fs::remove_all(anchor);
}
// A loopback listener that takes connections into its queue and never
// reads or answers them, mapped as the catalogue's hosts while it lives.
class SilentCatalogue {
public:
    SilentCatalogue() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 64) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        for (int port : {80, 443}) Qel::Net::NetConnectionHost::MapEndpoint("localhost", port, ntohs(address.sin_port));
    }
    ~SilentCatalogue() {
        Qel::Net::NetConnectionHost::ClearEndpointMaps();
        if (fd_ >= 0) close(fd_);
    }
    SilentCatalogue(const SilentCatalogue&) = delete;
    SilentCatalogue& operator=(const SilentCatalogue&) = delete;

private:
    int fd_ = -1;
};

// After the first form, the loop turns until the play lists are whole (read
// and their all-tracks map made, a part a turn): longest_turn_us is the
// longest time the loop spent between two runs of a task posted again each
// time it ran (the longest an input waited then), whole_us the time from
// the framework's entry until the lists were whole, whole_rss_kib the
// resident memory then and peak_rss_kib the process's peak.
void UntilListsWhole(qelbench::StartFigure& figure) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point shown = Clock::now();
    struct Probe {
        Clock::time_point last = Clock::now();
        Clock::duration longest{};
        bool on = true;
    };
    auto probe = std::make_shared<Probe>();
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current();
    std::function<void()> step = [probe, loop, &step] {
        const Clock::time_point now = Clock::now();
        probe->longest = std::max(probe->longest, now - probe->last);
        probe->last = now;
        if (probe->on) loop->Post(step);
    };
    loop->Post(step);
    const bool whole = qeltest::RunLoopUntil([] { return MusicPlayer::ms_this && MusicPlayer::ms_this->IsPlaylistLoaded(); },
                                             std::chrono::milliseconds(60000));
    // The turn that made the lists whole counts too.
    step();
    probe->on = false;
    figure.reached = figure.reached && whole;
    figure.counters.emplace_back(
        "longest_turn_us", std::chrono::duration<double, std::micro>(probe->longest).count());
    figure.counters.emplace_back(
        "whole_us", figure.seconds * 1e6 + std::chrono::duration<double, std::micro>(Clock::now() - shown).count());
    figure.counters.emplace_back("whole_rss_kib", static_cast<double>(qelbench::ResidentKiB()));
    figure.counters.emplace_back("peak_rss_kib", static_cast<double>(qelbench::PeakResidentKiB()));
}

// A restart as a new process, as a user starts the application, in a root
// whose play lists hold 40,000 entries (make_large_playlist.py): the parent
// makes the root and starts once in it (the first start's writes, the play
// lists saved as the player writes them), then
// every iteration starts a process of this program that starts the
// application once there, to its first form (its time from the spawn, as a
// user starts it; rss_kib is that process's then), and on until the lists
// are whole (UntilListsWhole).
// The catalogue is one that takes connections and answers nothing yet (a
// slow network): the featured tab waits for it while the lists are read,
// where no network at all would stop the start at its error box.
const char kLargeRoot[] = "sonara-start-40000-bench";
void BM_MusicStart40000FreshProcess(benchmark::State& state) {
    const std::string root = fs::temp_directory_path().string() + "/" + kLargeRoot;
    SilentCatalogue catalogue;
    if (!qelbench::InFreshProcess()) {
        sonarabench::FreshRoot(kLargeRoot, true);
        qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + root + "/Home/playlist.xml' 40000");
        if (!qelbench::StartOnce(state, &Sonara::CreateInstance, {"Sonara"}, FirstFormShown).reached) return;
    }
    qelbench::FreshProcessStarts(state, "BM_MusicStart40000FreshProcess", {}, [&] { EnterRoot(root); },
                                 &Sonara::CreateInstance, {"Sonara"}, FirstFormShown, UntilListsWhole, true);
    if (!qelbench::InFreshProcess()) fs::remove_all(root);
}
// The bare application alike, as the anchor of the process's own cost.
void BM_BarePlatformAppStartFreshProcess(benchmark::State& state) {
    const std::string root = fs::temp_directory_path().string() + "/sonara-bare-fresh-bench";
    if (!qelbench::InFreshProcess()) FreshRoot("sonara-bare-fresh-bench");
    qelbench::FreshProcessStarts(state, "BM_BarePlatformAppStartFreshProcess", {}, [&] { EnterRoot(root); },
                                 &qelbench::BareApp::CreateInstance, {"Sonara"}, FirstFormShown, {}, true);
    if (!qelbench::InFreshProcess()) fs::remove_all(root);
}
void BM_BarePlatformAppStart(benchmark::State& state) {
    std::string root = FreshRoot();
    qelbench::StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance, {"Sonara"}, FirstFormShown);
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MusicAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FeaturedFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MusicAppStartTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BarePlatformAppStartFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(10, 2));
BENCHMARK(BM_MusicStart40000FreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(10, 2));
