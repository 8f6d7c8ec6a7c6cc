// A 50 MB track fetched through FileDownloadRequest (the platform's HTTP
// session, the request manager's reserved slot, appending each part to the
// file) beside libcurl writing the same answer straight to a file, both
// from the same loopback download server: the ratio is the cost of the
// request framework around the transfer.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "DownloadServer.h"
#include "Qel/Host/HostEnvironment.h"
#include "qeltest/QelTest.h"
#include "request/IRequestEventListener.h"
#include "request/RequestManager.h"

namespace fs = std::filesystem;

namespace {

// 52,428,800 bytes, a whole number of the 1 MiB blocks written below, so the served file has
// exactly this size.
constexpr long kTrackBytes = 50L * 1024 * 1024;

// Holds what both benchmarks share: a directory named after the process id, so that parallel runs
// don't collide, the served track and the server.
struct Bench {
    std::string root;
    std::unique_ptr<sonaratest::DownloadServer> server;
    Bench() {
        root = (fs::temp_directory_path() / ("sonara-download-bench-" + std::to_string(getpid()))).string();
        fs::create_directories(root + "/served");
        fs::create_directories(root + "/Home");
        std::ofstream track(root + "/served/big.mp3", std::ios::binary);
        std::string block(1 << 20, 'x');
        for (long i = 0; i < kTrackBytes / static_cast<long>(block.size()); ++i) track << block;
        // Closing flushes the last buffered bytes, so the track is complete before the server
        // starts.
        track.close();
        Qel::Host::SetHostRoot(root);
        server = std::make_unique<sonaratest::DownloadServer>(root + "/served");
    }
    ~Bench() {
        // The server stops before the directory it serves from is removed.
        server.reset();
        fs::remove_all(root);
    }
};

Bench& Shared() {
    // Built on first use, ahead of the timed loops, and destroyed at program exit.
    static Bench bench;
    return bench;
}

// Both outcomes set finished, which ends the wait; only completion sets ok, so an error or a
// timeout reads as a failure.
struct Done : IRequestEventListener {
    bool finished = false;
    bool ok = false;
    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType, RequestData*) override { finished = ok = true; }
    void OnRequestErrorOccurred(RequestType, RequestError, RequestData*) override { finished = true; }
};

void BM_FileDownloadRequest(benchmark::State& state) {
    Bench& b = Shared();
    for (auto _ : state) {
        // The download appends to its file, so one left by the previous iteration would make the
        // size wrong.
        fs::remove(b.root + "/Home/big.TMP");
        Done done;
        qeltest::RunOnMainLoop([&] {
            RequestManager::Create();
            RequestManager::ms_this->AllocateRequestQueue(REQUEST_TYPE_FILE_DOWNLOAD, 1);
            RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_FILE_DOWNLOAD, done);
            RequestManager::ms_this->RequestFileDownload(Qel::Base::String(b.server->Url("/track/big.mp3").c_str()),
                                                         Qel::Base::String(u"/Home/big.TMP"),
                                                         Qel::Base::String(u"big"), 0);
            qeltest::RunLoopUntil([&] { return done.finished; }, std::chrono::seconds(120));
            // The manager holds a reference to done and is destroyed while done still exists.
            RequestManager::Destroy();
        });
        // The size is asked only after a reported success, and catches a file that is too short or
        // too long.
        if (!done.ok || static_cast<long>(fs::file_size(b.root + "/Home/big.TMP")) != kTrackBytes)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kTrackBytes);
}

void BM_CurlToFile(benchmark::State& state) {
    Bench& b = Shared();
    std::string url = b.server->Url("/track/big.mp3");
    for (auto _ : state) {
        FILE* out = std::fopen((b.root + "/Home/curl.mp3").c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // With no write callback set, libcurl writes the body to this FILE with fwrite.
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // Closing inside the loop counts the flush of buffered bytes in the measured time.
        std::fclose(out);
        if (code != CURLE_OK) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kTrackBytes);
}

}  // namespace

BENCHMARK(BM_FileDownloadRequest)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CurlToFile)->Unit(benchmark::kMillisecond)->Iterations(5);
