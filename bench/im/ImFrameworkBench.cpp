// BM_BlockingQueueHandOff: 10,000 items from a producer to a consumer
// thread through BlockingQueue (capacity 10; also taking turns with its
// anchor on one processor beside a busy thread), next to
// BM_MutexCondvarDeque_Anchor doing the same with std::mutex,
// std::condition_variable and std::deque bounded the same way.
// BM_HttpConnectionFetch1MB: one blocking GET of a 1 MB body from the
// loopback peer through HttpConnection, next to BM_PlainCurlFetch1MB_Anchor
// fetching it with a libcurl easy handle; and the two fetches taking turns
// with the process on one processor beside a busy thread.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "BusyProcessor.h"
#include "QelPeer/HttpPeer.h"
#include "TakingTurns.h"
#include "net/HttpConnection.h"
#include "runtime/BlockingQueue.h"

namespace {

constexpr int kItems = 10000;
constexpr std::size_t kBodySize = 1024 * 1024;

// 10,000 items from a producer thread to this one through the queue.
void QueueHandOff()
{
    static int items[kItems];
    BlockingQueue queue(10);
    std::thread producer([&] {
        for (int& item : items) {
            unsigned long r = IM_FAILURE;
            while (true) {
                queue.put(&item, &r);
                if (r == 0) break;
                std::this_thread::yield();   // full: the consumer catches up
            }
        }
    });
    long long sum = 0;
    for (int i = 0; i < kItems; ++i) sum += static_cast<int*>(queue.take(nullptr)) - items;
    producer.join();
    benchmark::DoNotOptimize(sum);
}

// The same items through a deque under a mutex, the taker asleep on a
// condition variable while it is empty.
void CondvarDequeHandOff()
{
    static int items[kItems];
    std::mutex mutex;
    std::condition_variable notEmpty;
    std::deque<int*> queue;
    std::thread producer([&] {
        for (int& item : items) {
            while (true) {
                std::unique_lock<std::mutex> lock(mutex);
                if (queue.size() < 10) {
                    queue.push_back(&item);
                    if (queue.size() == 1) notEmpty.notify_all();
                    break;
                }
                lock.unlock();
                std::this_thread::yield();
            }
        }
    });
    long long sum = 0;
    for (int i = 0; i < kItems; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        notEmpty.wait(lock, [&] { return !queue.empty(); });
        sum += queue.front() - items;
        queue.pop_front();
    }
    producer.join();
    benchmark::DoNotOptimize(sum);
}

void BM_BlockingQueueHandOff(benchmark::State& state)
{
    for (auto _ : state) QueueHandOff();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BlockingQueueHandOff)->UseRealTime();

void BM_MutexCondvarDeque_Anchor(benchmark::State& state)
{
    for (auto _ : state) CondvarDequeHandOff();
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MutexCondvarDeque_Anchor)->UseRealTime();

// The two hand-offs taking turns in wall time, both threads of each and a
// thread that only spins on one processor (a taker that gave its processor
// away while it waited waited out the busy one's time slices: 16x).
void BM_BlockingQueueHandOffOnBusyProcessorTakingTurns(benchmark::State& state)
{
    qelbench::BusyProcessor busy;
    qelbench::TakingTurns(
        state, 1, [] { QueueHandOff(); return true; }, [] { CondvarDequeHandOff(); return true; },
        qelbench::TurnClock::Wall);
    state.SetItemsProcessed(state.iterations() * 2 * kItems);
}
BENCHMARK(BM_BlockingQueueHandOffOnBusyProcessorTakingTurns)
    ->Iterations(qelbench::Iterations(10, 2))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

QelPeer::HttpServer& Server()
{
    static QelPeer::HttpServer* server = [] {
        auto* s = new QelPeer::HttpServer();
        s->Route("/body", QelPeer::Text(200, QelPeer::PatternBody(kBodySize)));
        s->Start();
        return s;
    }();
    return *server;
}

// One fetch of the body through HttpConnection; false when it failed.
bool FetchThroughConnection(const std::string& url)
{
    HttpConnection connection(IMString(url.c_str()));
    unsigned long r = 0;
    connection.construct(&r);
    connection.setRequestMethod(IMString("get"), &r);
    connection.submitRequest(&r);
    if (connection.getResponseCode(&r) != 200) return false;
    std::unique_ptr<IMByteBuffer> body(connection.getResponseBuffer(&r));
    connection.close();
    return body && body->GetLimit() == static_cast<int>(kBodySize);
}

void BM_HttpConnectionFetch1MB(benchmark::State& state)
{
    std::string url = Server().Url("/body");
    for (auto _ : state)
        if (!FetchThroughConnection(url)) state.SkipWithError("no whole answer");
    state.SetBytesProcessed(state.iterations() * kBodySize);
}
BENCHMARK(BM_HttpConnectionFetch1MB)->UseRealTime();

size_t Append(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One fetch of the body with a libcurl easy handle; false when it failed.
bool FetchWithCurl(const std::string& url)
{
    CURL* easy = curl_easy_init();
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    const bool ok = curl_easy_perform(easy) == CURLE_OK && body.size() == kBodySize;
    curl_easy_cleanup(easy);
    return ok;
}

void BM_PlainCurlFetch1MB_Anchor(benchmark::State& state)
{
    std::string url = Server().Url("/body");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state)
        if (!FetchWithCurl(url)) state.SkipWithError("curl failed");
    state.SetBytesProcessed(state.iterations() * kBodySize);
}
BENCHMARK(BM_PlainCurlFetch1MB_Anchor)->UseRealTime();

// The two fetches taking turns in wall time, every thread of the process
// (the connection's, the peer's) and a thread that only spins on one
// processor, as on a handset's single core beside a busy application.
void BM_HttpConnectionFetch1MBOnBusyProcessorTakingTurns(benchmark::State& state)
{
    std::string url = Server().Url("/body");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    qelbench::BusyProcessor busy;
    qelbench::TakingTurns(
        state, 1, [&] { return FetchThroughConnection(url); }, [&] { return FetchWithCurl(url); },
        qelbench::TurnClock::Wall);
    state.SetBytesProcessed(state.iterations() * 2 * kBodySize);
}
BENCHMARK(BM_HttpConnectionFetch1MBOnBusyProcessorTakingTurns)
    ->Iterations(qelbench::Iterations(60, 2))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
