// Requests per second: through the store engine with its limit of five
// transactions in flight, and the same request document POSTed with plain
// libcurl (multi interface, five at a time), both against the loopback store
// server answering the product detail fixture at once.

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CMirelEngInterface.h"
#include "CMirelEventHandler.h"
#include "IMirelEngInterfaceCb.h"
#include "protocol/CMirelReqXmlProductDetails.h"
#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/IMirelEventSubscription.h"

#include "QelPeer/StoreServer.h"
#include "qeltest/Loopback.h"
#include "qeltest/QelTest.h"

#include "Qel/Host/HostEnvironment.h"
#include "TempRoot.h"

using Qel::Base::String;

namespace {

// Requests sent and awaited in one iteration of either benchmark. Both report iterations times
// this as their items, so three iterations count as 60 requests and the two rates compare
// directly.
constexpr int kBatch = 20;
// Read by the plain curl loop alone. The engine applies its own limit, so changing this value
// moves one side of the comparison and not the other. It must not exceed kBatch, or the curl loop
// would end an iteration with transfers still open.
constexpr int kInFlight = 5;

// Application the engine benchmark runs inside. User events that reach it go on to handler_, where
// observers subscribed through IMirelEventSubscription are kept.
class BenchApp : public Qel::App::Application, public IMirelEventSubscription {
public:
    static Qel::App::Application* CreateInstance() { return new BenchApp(); }
    bool OnAppInitializing(Qel::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Qel::App::AppRegistry&, bool) override { return true; }
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        handler_.HandleAppEvent(id, args);
    }
    void SubscribeEventObserver(CMirelUserEventObserver* o) override { handler_.Subscribe(o); }
    void UnSubscribeEventObserver(CMirelUserEventObserver* o) override { handler_.UnSubscribe(o); }

private:
    CMirelEventHandler handler_;
};

// Counts completions for the wait in BM_EngineStoreRequests. A completion of another type than
// EMirelInterface_Xml raises both counts, so a failed request still lets the batch end and shows
// up as an error afterwards.
class Counter : public IMirelEngInterfaceCb {
public:
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase*) override {
        ++done;
        if (type != EMirelInterface_Xml) ++errors;
    }
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    int done = 0;
    int errors = 0;
};

// A host root with store settings and a store server for one benchmark run.
struct Setup {
    Setup() {
        root = qelbench::NewTempFolder("mirel-bench");
        Qel::Host::SetHostRoot(root);
        std::filesystem::create_directories(root + "/Res");
        Qel::Host::SetResourceRoot(root + "/Res");
        Qel::Host::SetAppId(String("qeltest"));
        std::ofstream(root + "/Res/MirelConfig.ini")
            << "[MirelConfigSection]\nMirelC5=/Home/Img/\nMirelC6=/Home/App/\nMirelC7=/Home/Doc/\nMirelC8=/Home/Temp/\n"
               "MirelC10=450\nMirelC11=05\nMirelC12=SHW-M250S\nMirelC13=KOR\nMirelC14=3.0.12\nMirelC15=2.0.1\n";
        server.SetReplyFile("productDetail", std::string(MIREL_STORE_REPLIES) + "/product-detail/product_detail.xml");
        // Slow mode with its delay set to zero, so the comparison has no added server wait in it.
        server.SetMode("productDetail", QelPeer::StoreServer::Mode::Slow);
        server.SetSlowDelay(std::chrono::milliseconds(0));
        server.Start();
    }
    // Stops the server before the folder holding its root goes. The CMirelUtil instance is dropped
    // too, since its configuration carries the address of this run's server and the next Setup
    // starts another.
    ~Setup() {
        server.Stop();
        CMirelUtil::RemoveInstance();
        std::filesystem::remove_all(root);
    }
    std::string root;
    QelPeer::StoreServer server;
};

void BM_EngineStoreRequests(benchmark::State& state) {
    Setup setup;
    qeltest::RunOnMainLoop(&BenchApp::CreateInstance, [&] {
        CMirelUtil* util = CMirelUtil::GetInstance();
        // The address comes from the running server, so Setup has to be complete before this
        // point. It is set before the engine is constructed.
        util->Config()->SetHostAddr(String::FromUtf8(setup.server.Url("/store")));
        CMirelEngInterface engine;
        // The agent link on a free port, sending to one held here: never
        // the handset's, which a test beside may hold.
        qeltest::HeldUdpPort agent;
        engine.GetBDConnection()->SetPorts(0, agent.Port());
        Counter counter;
        if (engine.Construct() != E_SUCCESS || engine.AppendInterfaceCb(&counter) != E_SUCCESS) {
            state.SkipWithError("engine not constructed");
            return;
        }
        for (auto _ : state) {
            // The counter runs on across iterations and is never reset, so the goal is relative:
            // the first iteration waits for 20 completions, the second for 40.
            int target = counter.done + kBatch;
            for (int i = 0; i < kBatch; ++i) {
                CMirelReqXmlProductDetails detail;
                detail.SetFunctionId(EMirelXmlFunction_productDetail);
                detail.SetTransactionId(util->GenerateUniqueTransactionId());
                engine.SendRequest(EMirelInterface_Xml, &detail);
            }
            // The whole batch is handed over before the loop runs, which leaves the pacing to the
            // engine. Running the main loop here lets completions arrive while waiting; after 60
            // seconds without the full batch the benchmark gives up.
            if (!qeltest::RunLoopUntil([&] { return counter.done >= target; }, std::chrono::seconds(60))) {
                state.SkipWithError("requests not completed");
                break;
            }
        }
        if (counter.errors) state.SkipWithError("error completions");
        state.SetItemsProcessed(state.iterations() * kBatch);
    });
}
// Wall-clock time is the basis of the rate, because much of a request is spent waiting, which CPU
// time would leave out.
BENCHMARK(BM_EngineStoreRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

// Drops the reply body. Returning the full byte count tells libcurl that everything was taken; a
// smaller number would abort the transfer.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_PlainCurlStoreRequests(benchmark::State& state) {
    Setup setup;
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<NorwendProtocol>"
                       "<request id=\"2080\" name=\"productDetail\" numParam=\"0\" transactionId=\"1\"></request>"
                       "</NorwendProtocol>";
    std::string url = setup.server.Url("/store");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml");
    // Adds one POST to the multi handle. libcurl keeps pointers to the body and the header list
    // without copying them, so both must outlive every transfer started here. Connections belong
    // to the multi handle and can be reused by later easy handles.
    auto start = [&] {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
        curl_multi_add_handle(multi, easy);
    };
    for (auto _ : state) {
        int sent = 0, finished = 0;
        // Fills the window first. After that each finished transfer starts one more until 20 are
        // sent: 5 here and 15 from the completion loop, with the last five finishing unreplaced.
        while (sent < kInFlight) {
            start();
            ++sent;
        }
        while (finished < kBatch) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            bool started = false;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                curl_multi_remove_handle(multi, msg->easy_handle);
                curl_easy_cleanup(msg->easy_handle);
                ++finished;
                if (sent < kBatch) {
                    start();
                    ++sent;
                    started = true;
                }
            }
            // A transfer just added starts at the next perform, not after
            // the poll's time-out.
            if (!started && finished < kBatch) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    // Freed only now, as each transfer points to this list. Every iteration ends with as many
    // finished as sent, so none is still open.
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PlainCurlStoreRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
