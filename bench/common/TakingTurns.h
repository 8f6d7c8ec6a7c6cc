#pragma once
// A pair whose two sides do the same work, measured taking turns in one
// thread: each turn runs one side a fixed number of times, the side that
// goes first changes every iteration, and each side's time (the thread's
// processor time, or the wall time when the work waits on other threads)
// is summed over its turns. A phase in which the machine runs slower (another
// tenant's cache pressure lasts seconds) then falls on both sides alike,
// where two benchmarks measured apart can each land in a different one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace qelbench {

enum class TurnClock { ThreadCpu, Wall };

// The fixed iteration count of a benchmark: `measured` in a measuring run,
// `shortPass` in the short pass that only checks every benchmark runs to
// its end (tools/bench-pass sets QEL_BENCH_SHORT_PASS).
inline int Iterations(int measured, int shortPass)
{
    return std::getenv("QEL_BENCH_SHORT_PASS") != nullptr ? shortPass : measured;
}

inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs ownTurn() and anchorTurn() once an iteration each, the side that
// goes first changing every iteration.
template <class OwnTurn, class AnchorTurn>
void InTurns(benchmark::State& state, OwnTurn&& ownTurn, AnchorTurn&& anchorTurn)
{
    bool ownFirst = true;
    for (auto _ : state) {
        if (ownFirst) {
            ownTurn();
            anchorTurn();
        } else {
            anchorTurn();
            ownTurn();
        }
        ownFirst = !ownFirst;
    }
}

// The counters of a pair that took turns, from each side's summed seconds.
// A side that measured no time has no ratio: the benchmark stops with an
// error (never a ratio of 0, which would read as met).
inline void ReportTurns(benchmark::State& state, double calls, double ownSeconds, double anchorSeconds)
{
    if (!(calls > 0 && ownSeconds > 0 && anchorSeconds > 0)) {
        if (!state.error_occurred()) state.SkipWithError("a side of the pair measured no time");
        return;
    }
    state.counters["own_us"] = ownSeconds / calls * 1e6;
    state.counters["anchor_us"] = anchorSeconds / calls * 1e6;
    state.counters["own_over_anchor"] = ownSeconds / anchorSeconds;
}

// As TakingTurns, with before() run untimed ahead of each turn of either
// side.
template <class Own, class Anchor, class Before>
void TakingTurnsEachAfter(benchmark::State& state, int turn, Own&& own, Anchor&& anchor, Before&& before,
                          TurnClock clock = TurnClock::ThreadCpu)
{
    auto now = clock == TurnClock::Wall ? WallSeconds : ThreadCpuSeconds;
    double ownSeconds = 0, anchorSeconds = 0;
    auto run = [&](auto& side, double& seconds) {
        before();
        double start = now();
        for (int i = 0; i < turn; ++i)
            if (!side()) state.SkipWithError("a side's work failed");
        seconds += now() - start;
    };
    InTurns(state, [&] { run(own, ownSeconds); }, [&] { run(anchor, anchorSeconds); });
    ReportTurns(state, double(state.iterations()) * turn, ownSeconds, anchorSeconds);
}

// Runs own() and anchor() `turn` times a turn each, every iteration of the
// benchmark; each returns false when its work failed. Counters: own_us and
// anchor_us, each side's time a call, and own_over_anchor, the ratio of the
// two sums.
template <class Own, class Anchor>
void TakingTurns(benchmark::State& state, int turn, Own&& own, Anchor&& anchor,
                 TurnClock clock = TurnClock::ThreadCpu)
{
    TakingTurnsEachAfter(state, turn, own, anchor, [] {}, clock);
}

// Merges the small blocks the C library keeps as they were freed (its fast
// bins), as any request of a block of 1 KB or more does. A parse that
// builds a tree of many small blocks takes them from those bins when they
// hold any, in the order the last frees left them: cJSON's parse of a 1 MB
// list took 3.2 ms from merged room and 8-11 ms for seconds at a time from
// scattered blocks, whichever side's frees had scattered them. Run before
// each turn (TakingTurnsEachAfter), every pass of both sides starts alike.
inline void MergeFreedSmallBlocks()
{
    void* block = std::malloc(4096);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// As TakingTurns, one call of each side an iteration, for sides whose work
// needs set-up that is not timed (a fresh store, a restart): each side
// times its own work and returns those seconds, or a negative number when
// it failed. Each iteration's time is the two sides' sum (the benchmark's
// time when it uses manual time).
template <class Own, class Anchor>
void TakingTurnsTimedBySide(benchmark::State& state, Own&& own, Anchor&& anchor)
{
    double ownSeconds = 0, anchorSeconds = 0, iteration = 0;
    int calls = 0;
    auto run = [&](auto& side, double& seconds) {
        const double taken = side();
        if (taken < 0) state.SkipWithError("a side's work failed");
        else {
            seconds += taken;
            iteration += taken;
        }
        if (++calls % 2 == 0) {
            state.SetIterationTime(iteration);
            iteration = 0;
        }
    };
    InTurns(state, [&] { run(own, ownSeconds); }, [&] { run(anchor, anchorSeconds); });
    ReportTurns(state, double(state.iterations()), ownSeconds, anchorSeconds);
}

}  // namespace qelbench
