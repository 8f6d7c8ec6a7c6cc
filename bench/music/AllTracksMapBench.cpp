// The player's all-tracks map built from 1,000, 10,000 and 100,000 play-list
// entries (catalogue tracks, titles of words in a fixed pseudo-random order,
// every hundredth a track listed before), beside a stable sort of the same
// keys: each title lower-cased and paired with its upper-cased first
// character, the pairs sorted by key, then title.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Player/AllTracksMap.h"

using Qel::Base::String;

namespace {

std::vector<AllTracksMap::Source> Sources(int count) {
    static const char* const kWords[] = {"alpha", "Bright", "candle", "Dawn",   "ember", "Falling", "garden", "Harbour",
                                         "island", "Jasmine", "kite", "Lantern", "meadow", "Night", "ocean", "Paper",
                                         "quiet", "River",  "salt",   "Tide",    "under", "Velvet", "winter", "Zephyr"};
    std::mt19937 rng(40000);
    std::vector<AllTracksMap::Source> out;
    out.reserve(count);
    for (int n = 0; n < count; ++n) {
        int track = n % 100 == 99 ? static_cast<int>(rng() % n) : n;
        std::mt19937 words(track);
        std::string title;
        for (int w = 0; w <= track % 3; ++w) title += std::string(w ? " " : "") + kWords[words() % 24];
        out.push_back({String(title.c_str()), String(std::to_string(100000 + track).c_str()), String(), n / 1000,
                       n % 1000});
    }
    return out;
}

void BM_AllTracksMapBuild(benchmark::State& state) {
    const auto sources = Sources(static_cast<int>(state.range(0)));
    AllTracksMap map;
    for (auto _ : state) {
        map.Build(sources);
        benchmark::DoNotOptimize(map.GetGroupCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AllTracksMapBuild)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortKeys(benchmark::State& state) {
    const auto sources = Sources(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::pair<String, String>> keys;
        keys.reserve(sources.size());
        for (const auto& s : sources) {
            String key(s.title[0]);
            key.ToUpperCase();
            String lowered;
            s.title.ToLower(lowered);
            keys.emplace_back(std::move(key), std::move(lowered));
        }
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            int byKey = a.first.CompareTo(b.first);
            return byKey != 0 ? byKey < 0 : a.second.CompareTo(b.second) < 0;
        });
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
