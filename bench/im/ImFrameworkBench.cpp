// BM_BlockingQueueHandOff: 10,000 items from a producer to a consumer
// thread through BlockingQueue (capacity 10), next to
// BM_MutexCondvarDeque_Anchor doing the same with std::mutex,
// std::condition_variable and std::deque bounded the same way.
// BM_HttpConnectionFetch1MB: one blocking GET of a 1 MB body from the
// loopback peer through HttpConnection, next to BM_PlainCurlFetch1MB_Anchor
// fetching it with a libcurl easy handle.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "QelPeer/HttpPeer.h"
#include "net/HttpConnection.h"
#include "runtime/BlockingQueue.h"

namespace {

constexpr int kItems = 10000;
constexpr std::size_t kBodySize = 1024 * 1024;

void BM_BlockingQueueHandOff(benchmark::State& state)
{
    static int items[kItems];
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_BlockingQueueHandOff)->UseRealTime();

void BM_MutexCondvarDeque_Anchor(benchmark::State& state)
{
    static int items[kItems];
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_MutexCondvarDeque_Anchor)->UseRealTime();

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

void BM_HttpConnectionFetch1MB(benchmark::State& state)
{
    std::string url = Server().Url("/body");
    for (auto _ : state) {
        HttpConnection connection(IMString(url.c_str()));
        unsigned long r = 0;
        connection.construct(&r);
        connection.setRequestMethod(IMString("get"), &r);
        connection.submitRequest(&r);
        if (connection.getResponseCode(&r) != 200) state.SkipWithError("no answer");
        std::unique_ptr<IMByteBuffer> body(connection.getResponseBuffer(&r));
        if (!body || body->GetLimit() != static_cast<int>(kBodySize)) state.SkipWithError("short body");
        connection.close();
    }
    state.SetBytesProcessed(state.iterations() * kBodySize);
}
BENCHMARK(BM_HttpConnectionFetch1MB)->UseRealTime();

size_t Append(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_PlainCurlFetch1MB_Anchor(benchmark::State& state)
{
    std::string url = Server().Url("/body");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        std::string body;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kBodySize) state.SkipWithError("curl failed");
        curl_easy_cleanup(easy);
    }
    state.SetBytesProcessed(state.iterations() * kBodySize);
}
BENCHMARK(BM_PlainCurlFetch1MB_Anchor)->UseRealTime();

}  // namespace
