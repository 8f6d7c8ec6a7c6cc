#pragma once
// Start-up benchmarks of a deliverable: the time from entering the
// application framework (what QelMain does) to the first drawn form, and
// the resident memory then, next to a bare platform application whose
// start-up adds one empty form.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "BareApp.h"
#if defined(QEL_LAUNCHER_PATH)
#include "LaunchedStart.h"
#endif
#include "Resident.h"
#include "TakingTurns.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "qeltest/QelTest.h"

namespace qelbench {

// The bare application's resident memory, once a run has measured it: each
// deliverable's share is what it holds above it (share_kib).
inline long& BareResidentKiB()
{
    static long kib = 0;
    return kib;
}

inline void ReportResident(benchmark::State& state, long rssKib)
{
    state.counters["rss_kib"] = static_cast<double>(rssKib);
    if (BareResidentKiB() > 0) state.counters["share_kib"] = static_cast<double>(rssKib - BareResidentKiB());
}

// Turns the loop until `done` holds; a wait that times out marks the
// benchmark failed (a figure that measured a time-out is no figure).
inline bool Reach(benchmark::State& state, const std::function<bool()>& done, const char* what,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(20000))
{
    if (qeltest::RunLoopUntil(done, timeout)) return true;
    state.SkipWithError((std::string(what) + " not reached").c_str());
    return false;
}

// Turns the loop until it has run nothing for `quiet`: what a screen does
// after a change (posted events, replies, redraws) has ended. A message box
// that opens meanwhile (a request the bench has no server for) is answered
// OK, as a user would, and counted in `boxes`; the checks for one are not
// counted as work. The time the last callback ended, or nothing when the
// loop was still busy after `timeout`.
inline std::optional<std::chrono::steady_clock::time_point> Settle(
    std::chrono::milliseconds quiet, int* boxes = nullptr,
    std::chrono::milliseconds timeout = std::chrono::milliseconds(20000))
{
    using Clock = std::chrono::steady_clock;
    Qel::Host::EventLoop* loop = Qel::Host::EventLoop::Current();
    Clock::time_point last = Clock::now();
    if (loop == nullptr) return last;
    std::uint64_t checks = 0;   // callbacks of the answerer itself
    Qel::Host::EventLoop::TimerId answerer = 0;
    std::function<void()> answer = [&] {
        ++checks;
        if (Qel::Ui::Controls::MessageBox* box = Qel::Ui::Controls::MessageBox::GetOpenBox()) {
            box->Close(Qel::Ui::Controls::MSGBOX_RESULT_OK);
            if (boxes) ++*boxes;
        }
        answerer = loop->AddRealTimer(std::chrono::milliseconds(5), answer);
    };
    answerer = loop->AddRealTimer(std::chrono::milliseconds(5), answer);
    std::uint64_t seen = loop->GetCallbackCount();
    auto quietNow = [&] {
        std::uint64_t work = loop->GetCallbackCount() - checks;
        if (work != seen) {
            seen = work;
            last = Clock::now();
        }
        return Clock::now() - last >= quiet;
    };
    bool settled = loop->RunUntil(quietNow, timeout);
    loop->CancelTimer(answerer);
    if (settled) return last;
    return std::nullopt;
}

// One start of an application in the host root set up by the caller: the
// time from entering the framework to its first form drawn (`shown`, when
// given, says when the first form is up; else it is up once the framework
// has started) and the resident memory then. `reached` is false, and the
// benchmark marked failed, when the first form did not come.
// `counters` are what a caller's `after` (below) measured beyond the form.
struct StartFigure {
    bool reached = false;
    double seconds = 0;
    double shownAt = 0;   // the machine's monotonic clock then, in seconds (every process reads the same)
    long rssKib = 0;
    std::vector<std::pair<std::string, double>> counters;
};

// What a start measures after its first form, still inside the running
// application (what it goes on doing, its memory then); it adds counters to
// the figure, or clears `reached` when what it waited for did not come.
using AfterFirstForm = std::function<void(StartFigure&)>;

inline StartFigure StartOnce(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
                             const std::vector<std::string>& argv, const std::function<bool()>& shown = {},
                             const AfterFirstForm& after = {})
{
    StartFigure figure;
    auto start = std::chrono::steady_clock::now();
    qeltest::RunOnMainLoop(factory, [&] {
        if (shown && !Reach(state, shown, "the first form")) return;
        Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
        const auto shownAt = std::chrono::steady_clock::now();
        figure.seconds = std::chrono::duration<double>(shownAt - start).count();
        figure.shownAt = std::chrono::duration<double>(shownAt.time_since_epoch()).count();
        figure.rssKib = ResidentKiB();
        figure.reached = true;
        KeepMappings(factory == &BareApp::CreateInstance ? "bare" : "start");
        if (after) after(figure);
    }, argv);
    return figure;
}

// A process's first application start pays what the platform does once
// (its fonts, the screen, the first touch of the libraries' pages): an
// untimed bare start takes it before any start is timed, so that it falls
// on neither side of a pair, whichever benchmark runs first. The starts in
// fresh processes (FreshProcessStarts) are where it is measured.
inline void WarmProcess(benchmark::State& state)
{
    static bool warm = false;
    if (warm) return;
    warm = true;
    StartOnce(state, &BareApp::CreateInstance, {"Bare"});
}

// The resident memory of an application's last timed start; the bare
// application's is kept as what the others' shares are counted from.
inline void ReportStartResident(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory, long rss)
{
    if (factory == &BareApp::CreateInstance) {
        BareResidentKiB() = rss;
        state.counters["rss_kib"] = static_cast<double>(rss);
    } else {
        ReportResident(state, rss);
    }
}

// Starts and ends the application once per iteration in the host root set
// up by the caller, after a warm-up start of the process (WarmProcess).
inline void StartToFirstDrawnForm(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
                                  const std::vector<std::string>& argv,
                                  const std::function<bool()>& shown = {})
{
    WarmProcess(state);
    long rss = 0;
    for (auto _ : state) {
        StartFigure figure = StartOnce(state, factory, argv, shown);
        if (!figure.reached) break;
        rss = figure.rssKib;
        state.SetIterationTime(figure.seconds);
    }
    ReportStartResident(state, factory, rss);
}

// Times `start` once per iteration after an untimed first call of it in
// the caller's fresh root, which makes what a first start after install
// writes (stores, settings), so that every timed start is a restart. The
// resident memory of the last start timed (0 when none came).
inline long TimedRestarts(benchmark::State& state, const std::function<StartFigure()>& start)
{
    WarmProcess(state);
    long rss = 0;
    if (!start().reached) return rss;
    for (auto _ : state) {
        StartFigure figure = start();
        if (!figure.reached) break;
        rss = figure.rssKib;
        state.SetIterationTime(figure.seconds);
    }
    return rss;
}

// StartToFirstDrawnForm with every timed start a restart (TimedRestarts):
// the first start's syncs would otherwise fall into one timed start.
inline void RestartsToFirstDrawnForm(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
                                     const std::vector<std::string>& argv,
                                     const std::function<bool()>& shown = {})
{
    ReportStartResident(state, factory, TimedRestarts(state, [&] { return StartOnce(state, factory, argv, shown); }));
}

// One side of a start pair taking turns: `enter` makes the host the side's
// own (its root, resources, app id, build), as it is when the side runs
// apart, and `start` makes one start there.
struct StartSide {
    std::function<void()> enter;
    std::function<StartFigure()> start;
};

// A start pair measured taking turns in one process (TakingTurns.h): after
// the process's warm-up, an untimed first start of each side in its fresh
// root, then one restart of each side an iteration, the side that goes
// first changing every iteration. Each side's start seconds are summed:
// counters own_us and anchor_us (a start) and own_over_anchor (the ratio of
// the sums). A phase in which the machine runs slower then falls on both
// sides alike. A start that does not reach its form ends the run failed.
inline void RestartsTakingTurns(benchmark::State& state, const StartSide& own, const StartSide& anchor)
{
    WarmProcess(state);
    auto once = [&](const StartSide& side) {
        if (state.error_occurred()) return -1.0;
        side.enter();
        StartFigure figure = side.start();
        if (!figure.reached) state.SkipWithError("a side's start did not reach its form");
        return figure.reached ? figure.seconds : -1.0;
    };
    if (once(own) < 0 || once(anchor) < 0) return;
    TakingTurnsTimedBySide(state, [&] { return once(own); }, [&] { return once(anchor); });
}

// Whether this process is one that FreshProcessStarts started to measure
// one start.
inline bool InFreshProcess() { return std::getenv("QEL_BENCH_FRESH_FD") != nullptr; }

// Spawns `path` with `args`, this process's environment with `variable`
// set to 3 and the pipe's write end `writeFd` as descriptor 3, its output
// and errors to /dev/null. The spawn's result (0 when it started).
inline int SpawnWithReportPipe(const char* path, char* const args[], const char* variable, int writeFd, pid_t& child)
{
    const std::string prefix = std::string(variable) + "=";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    env.emplace_back(prefix + "3");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeFd, 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawn(&child, path, &actions, nullptr, args, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// Runs this program again with only the benchmark `name` selected and the
// descriptor of a pipe in QEL_BENCH_FRESH_FD, and reads the start it
// measured; `spawnedAt` is the monotonic clock (in seconds) just before the
// spawn. False when it did not report.
inline bool RunFreshProcess(const std::string& name, StartFigure& figure, double& spawnedAt)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    std::string filter = "--benchmark_filter=^" + name + "(/.*)?$";
    char* args[] = {const_cast<char*>("fresh-start"), filter.data(), const_cast<char*>("--benchmark_repetitions=1"),
                    nullptr};
    pid_t child = 0;
    spawnedAt = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    int spawned = SpawnWithReportPipe("/proc/self/exe", args, "QEL_BENCH_FRESH_FD", pipeFds[1], child);
    close(pipeFds[1]);
    std::string answer;
    char chunk[256];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) answer.append(chunk, n);
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    int reached = 0;
    int used = 0;
    if (std::sscanf(answer.c_str(), "%d %lf %lf %ld%n", &reached, &figure.seconds, &figure.shownAt, &figure.rssKib,
                    &used) != 4)
        return false;
    figure.reached = reached != 0;
    // Then the counters, " name=value" each.
    char counter[128];
    double value = 0;
    for (int more = 0; std::sscanf(answer.c_str() + used, " %127[^= ]=%lf%n", counter, &value, &more) == 2; used += more)
        figure.counters.emplace_back(counter, value);
    return true;
}

// Starts measured each in a process of its own, the process's first work
// as on a phone that starts the application anew: every iteration runs
// `prepare` here (untimed: a fresh root for a first start after install, or
// nothing), then this program again for the benchmark `name` (its
// registered name), and that process calls `enter` (the host root prepared
// here, without making it again) and makes one start. The caller prepares
// what all iterations share only outside such a process (InFreshProcess).
// `rss_kib` is the fresh process's resident memory at its first form.
// `after`, when given, runs in that process after its first form, and its
// counters are the benchmark's (each the largest of the starts). A start
// is timed from the framework's entry in that process, or with `fromSpawn`
// from the spawn (the process's loading, its libraries' included, as the
// launcher's starts are timed).
inline void FreshProcessStarts(benchmark::State& state, const std::string& name, const std::function<void()>& prepare,
                               const std::function<void()>& enter, Qel::App::ApplicationInstanceFactory factory,
                               const std::vector<std::string>& argv, const std::function<bool()>& shown = {},
                               const AfterFirstForm& after = {}, bool fromSpawn = false)
{
    if (const char* fd = std::getenv("QEL_BENCH_FRESH_FD")) {
        enter();
        StartFigure figure = StartOnce(state, factory, argv, shown, after);
        char shownAt[32];
        std::snprintf(shownAt, sizeof shownAt, "%.9f", figure.shownAt);
        std::string line = std::to_string(figure.reached ? 1 : 0) + " " + std::to_string(figure.seconds) + " " +
                           shownAt + " " + std::to_string(figure.rssKib);
        for (const auto& [counter, value] : figure.counters) line += " " + counter + "=" + std::to_string(value);
        dprintf(std::atoi(fd), "%s\n", line.c_str());
        for (auto _ : state) {
        }
        return;
    }
    long rss = 0;
    for (auto _ : state) {
        if (prepare) prepare();
        StartFigure figure;
        double spawnedAt = 0;
        if (!RunFreshProcess(name, figure, spawnedAt)) {
            state.SkipWithError("a fresh process did not report its start");
            break;
        }
        if (!figure.reached) {
            state.SkipWithError("a fresh process did not reach its first form");
            break;
        }
        rss = figure.rssKib;
        state.SetIterationTime(fromSpawn ? figure.shownAt - spawnedAt : figure.seconds);
        for (const auto& [counter, value] : figure.counters)
            if (!state.counters.count(counter) || state.counters[counter] < value) state.counters[counter] = value;
    }
    state.counters["rss_kib"] = static_cast<double>(rss);
}

#if defined(QEL_LAUNCHER_PATH) && defined(QEL_BARE_DELIVERABLE_PATH)
// The bare application launched as its own deliverable once per iteration,
// each in a fresh host root, as the platform runs an application (a process
// of its own that holds the launcher, the platform and what they load, and
// nothing of this program): the time from the spawn until its form is drawn
// and it answers input (LaunchedStart.h); `rss_kib` is the largest resident
// memory of those processes then.
inline void BareDeliverableStarts(benchmark::State& state)
{
    const std::string root =
        (std::filesystem::temp_directory_path() / ("bare-deliverable-" + std::to_string(getpid()))).string();
    long rss = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(root);
        LaunchFigure figure = LaunchToFirstForm({QEL_BARE_DELIVERABLE_PATH, "", root, "-"});
        if (!figure.reached) {
            state.SkipWithError(("the bare deliverable: " + figure.failure).c_str());
            break;
        }
        if (figure.rssKib > rss) rss = figure.rssKib;
        state.SetIterationTime(figure.seconds);
    }
    std::filesystem::remove_all(root);
    std::filesystem::remove(root + ".log");
    state.counters["rss_kib"] = static_cast<double>(rss);
}
#endif

// Times `step` over `count` runs inside one started application, after
// `setUp`: each step ends with the frame drawn, and each iteration's time is
// one step's share. A step returns false when what it waits for did not
// come (it marks the state failed with Reach); the run then ends. With a
// `quiet` time each step lasts until the last callback of what it set off
// (Settle); the quiet wait itself is not counted, the message boxes
// answered are (counter `boxes`).
template <class Step>
void TimeSteps(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
               const std::vector<std::string>& argv, const std::function<void()>& setUp, int count, Step step,
               std::chrono::milliseconds quiet = std::chrono::milliseconds(0))
{
    using Clock = std::chrono::steady_clock;
    int boxes = 0;
    qeltest::RunOnMainLoop(factory, [&] {
        setUp();
        if (state.error_occurred()) return;
        if (quiet.count() > 0 && !Settle(quiet, &boxes)) {
            state.SkipWithError("the screen before the changes did not settle");
            return;
        }
        for (auto _ : state) {
            Clock::duration spent{};
            for (int i = 0; i < count; ++i) {
                Clock::time_point start = Clock::now();
                if constexpr (std::is_same_v<decltype(step(i)), bool>) {
                    if (!step(i)) return;
                } else {
                    step(i);
                }
                Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
                Clock::time_point end = Clock::now();
                if (quiet.count() > 0) {
                    std::optional<Clock::time_point> last = Settle(quiet, &boxes);
                    if (!last) {
                        state.SkipWithError("a screen change did not settle");
                        return;
                    }
                    if (*last > end) end = *last;
                }
                spent += end - start;
            }
            state.SetIterationTime(std::chrono::duration<double>(spent).count() / count);
        }
    }, argv);
    if (quiet.count() > 0) state.counters["boxes"] = boxes;
}

// The bare application's screen change: a new empty form replaces the shown one.
inline void ShowNewEmptyForm()
{
    Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
    Qel::Ui::Controls::Form* old = frame->GetCurrentForm();
    auto* form = new Qel::Ui::Controls::Form();
    form->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
    frame->AddControl(*form);
    frame->SetCurrentForm(*form);
    if (old) frame->RemoveControl(*old);
    form->Draw();
    form->Show();
}

}  // namespace qelbench
