// A 200 KB page (headings, paragraphs, links) served from loopback: the web
// control loads, lays out and draws it on a 480 x 800 screen. Its anchor
// does the same in plain code: the page fetched with libcurl, parsed with
// libxml2's HTML parser, every block wrapped with FreeType advances and the
// first screen drawn with FreeType glyphs (PlainPage). The fetch and parse
// alone are kept as a row of their own.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/HTMLparser.h>

#include <chrono>
#include <string>

#include "PlainPage.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Web/Controls/Web.h"
#include "QelPeer/HttpPeer.h"
#include "QelPeer/WebSite.h"

using namespace Qel::Web::Controls;

namespace {

// Times three ways of taking in the same page. Each asks one shared server for /big and reports
// throughput as iterations times that page's size. The control's row runs the event loop until
// Done sees the load end, then draws the frame; the two libcurl rows gather the body through
// Collect and pass it to libxml2 alone or to PlainPage. What is built before a loop is reused by
// its iterations and stays out of the timing.
struct Done : ILoadingListener {
    bool ended = false;
    bool OnHttpAuthenticationRequestedN(const Qel::Base::String&, const Qel::Base::String&,
                                        AuthenticationChallenge*) override {
        return false;
    }
    void OnHttpAuthenticationCanceled() override {}
    void OnLoadingStarted() override {}
    // A cancelled or failed load counts as ended too; otherwise the wait would run to its
    // ten-second limit.
    void OnLoadingCanceled() override { ended = true; }
    void OnLoadingErrorOccurred(LoadingErrorType, const Qel::Base::String&) override { ended = true; }
    void OnLoadingCompleted() override { ended = true; }
    void OnEstimatedProgress(int) override {}
    void OnPageTitleReceived(const Qel::Base::String&) override {}
    bool OnLoadingRequested(const Qel::Base::String&, WebNavigationType) override { return false; }
    DecisionPolicy OnWebDataReceived(const Qel::Base::String&, const Qel::Net::Http::HttpHeader&) override {
        return WEB_DECISION_IGNORE;
    }
};

// The first call builds the server and adds the site before starting it; later calls get the same
// one. The pointer is not deleted, so no destructor runs at exit.
QelPeer::HttpServer& Server() {
    static QelPeer::HttpServer* server = [] {
        auto* s = new QelPeer::HttpServer();
        QelPeer::WebSite::AddTo(*s);
        s->Start();
        return s;
    }();
    return *server;
}

void BM_WebControlLoadAndDraw(benchmark::State& state) {
    Qel::Host::EventLoop loop;
    loop.BindToCurrentThread();
    Qel::Ui::Controls::Frame frame;
    frame.Construct();
    auto* form = new Qel::Ui::Controls::Form();
    form->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
    frame.AddControl(*form);
    auto* web = new Web();
    web->Construct(Qel::Graphics::Rectangle(0, 0, 480, 800));
    Done done;
    web->SetLoadingListener(&done);
    form->AddControl(*web);
    const Qel::Base::String url = Qel::Base::String::FromUtf8(Server().Url("/big"));
    for (auto _ : state) {
        // Still true from the previous iteration. It is cleared before LoadUrl, not after, so that
        // a load ending inside the call is not missed.
        done.ended = false;
        web->LoadUrl(url);
        loop.RunUntil([&] { return done.ended; }, std::chrono::milliseconds(10000));
        frame.Draw();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QelPeer::WebSite::BigPageSize());
}

// libcurl may call this several times for one body, so the bytes are appended. Returning anything
// but the number of bytes handed over would make libcurl fail the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_CurlFetchAndLibxml2Parse(benchmark::State& state) {
    const std::string url = Server().Url("/big");
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        // The body is a new, empty string in each iteration, so the handle, which is kept, must be
        // pointed at it again.
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(curl);
        htmlDocPtr doc = htmlReadMemory(body.data(), static_cast<int>(body.size()), url.c_str(), nullptr,
                                        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        benchmark::DoNotOptimize(doc);
        // Freed inside the loop, so releasing the tree is part of the measured time.
        xmlFreeDoc(doc);
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QelPeer::WebSite::BigPageSize());
}

void BM_CurlFetchAndPlainLayoutAndDraw(benchmark::State& state) {
    const std::string url = Server().Url("/big");
    plainpage::PlainPage page;
    // Checked before the curl handle is created, so this early return has nothing to clean up.
    if (!page.Ready()) return state.SkipWithError("no font");
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(curl);
        benchmark::DoNotOptimize(page.Show(body, url));
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QelPeer::WebSite::BigPageSize());
}

}  // namespace

BENCHMARK(BM_WebControlLoadAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlFetchAndLibxml2Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlFetchAndPlainLayoutAndDraw)->Unit(benchmark::kMillisecond);
