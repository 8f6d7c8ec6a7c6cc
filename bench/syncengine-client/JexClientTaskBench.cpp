// Client tasks: 10,000 tasks with delay 0 scheduled, taken off the timer
// queue, dispatched by the context and completed through its completion
// handler; the anchor runs the same 10,000 callbacks through a plain
// binary-heap timer of std::function. And task look-ups by id among 1,000
// waiting tasks (the processor's linear walk of its tree) beside a hash map
// keyed by id.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "JexBenchContext.h"

namespace {

// The root context alone: its timer and dispatcher, no stores or managers.
class BareContext : public jexbench::BenchContextBase {
 public:
  BareContext() {
    m_timer = new jexbench::StillTimer();
    setAsyncCompletionHandler(&BareContext::completed);
  }
  ~BareContext() override { uninitialize(); }

  static void completed(JexClientTask*) { ++s_completed; }
  static int64_t s_completed;
};
int64_t BareContext::s_completed = 0;

constexpr int kTasks = 10000;
constexpr int kWaiting = 1000;

void BM_DispatcherTasksDelay0(benchmark::State& state) {
  BareContext context;
  for (auto _ : state) {
    BareContext::s_completed = 0;
    // The ping register request finishes at its first run with its
    // completion handler: the whole path of a task.
    for (int i = 0; i < kTasks; ++i) context.addLocalAsyncTask(JEX_TASK_PING_REGISTER_REQUEST, JexObject(), 0, false);
    while (context.getTimer()->getSize() > 0) context.getTimer()->onTimer();
    if (BareContext::s_completed != kTasks) state.SkipWithError("not every task completed");
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_DispatcherTasksDelay0)->Unit(benchmark::kMillisecond);

void BM_BinaryHeapTimerOfFunctions_Anchor(benchmark::State& state) {
  struct Entry {
    int64_t due;
    uint64_t order;
    std::function<void()> callback;
    bool operator<(const Entry& other) const {
      return due != other.due ? due > other.due : order > other.order;
    }
  };
  int64_t completed = 0;
  for (auto _ : state) {
    completed = 0;
    std::priority_queue<Entry> heap;
    for (int i = 0; i < kTasks; ++i) heap.push({0, static_cast<uint64_t>(i), [&completed] { ++completed; }});
    while (!heap.empty()) {
      std::function<void()> callback = heap.top().callback;
      heap.pop();
      callback();
    }
    if (completed != kTasks) state.SkipWithError("not every callback ran");
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_BinaryHeapTimerOfFunctions_Anchor)->Unit(benchmark::kMillisecond);

std::vector<uint32_t> shuffledIds(const std::vector<uint32_t>& ids) {
  std::vector<uint32_t> order = ids;
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  return order;
}

void BM_TaskLookupAmong1000Waiting(benchmark::State& state) {
  BareContext context;
  std::vector<uint32_t> ids;
  for (int i = 0; i < kWaiting; ++i) ids.push_back(context.addLocalAsyncTask(900, JexObject(), 3600000, false));
  const std::vector<uint32_t> order = shuffledIds(ids);
  for (auto _ : state)
    for (uint32_t id : order) benchmark::DoNotOptimize(context.getTask(id));
  state.SetItemsProcessed(state.iterations() * kWaiting);
}
BENCHMARK(BM_TaskLookupAmong1000Waiting)->Unit(benchmark::kMicrosecond);

void BM_HashMapLookupById_Anchor(benchmark::State& state) {
  BareContext context;
  std::unordered_map<uint32_t, JexClientTask*> byId;
  std::vector<uint32_t> ids;
  for (int i = 0; i < kWaiting; ++i) {
    const uint32_t id = context.addLocalAsyncTask(900, JexObject(), 3600000, false);
    ids.push_back(id);
    byId[id] = context.getTask(id);
  }
  const std::vector<uint32_t> order = shuffledIds(ids);
  for (auto _ : state)
    for (uint32_t id : order) benchmark::DoNotOptimize(byId.find(id)->second);
  state.SetItemsProcessed(state.iterations() * kWaiting);
}
BENCHMARK(BM_HashMapLookupById_Anchor)->Unit(benchmark::kMicrosecond);

}  // namespace
