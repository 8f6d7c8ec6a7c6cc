// Time from entering the application framework (what QelMain does) to the
// first drawn form, and the resident memory at that point: the store client
// (application class, settings, view manager, splash form with its picture)
// next to a bare platform application whose start-up adds one empty form.
// Each iteration starts and ends a whole application in one host root: the
// first start installs the settings file, later ones find it (a phone's
// usual start).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Mirel.h"
#include "qeltest/QelTest.h"

#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

namespace fs = std::filesystem;

namespace {

// A platform application that shows one empty form.
class BareApp : public Qel::App::Application {
public:
    static Qel::App::Application* CreateInstance() { return new BareApp(); }
    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        auto* form = new Qel::Ui::Controls::Form();
        form->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        frame->AddControl(*form);
        frame->SetCurrentForm(*form);
        return true;
    }
    bool OnAppTerminating(Qel::App::AppRegistry&, bool) override { return true; }
};

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// A fresh host root holding the store's package resources.
std::string FreshRoot()
{
    std::string root = fs::temp_directory_path().string() + "/mirel-start-bench";
    fs::remove_all(root);
    fs::create_directories(root + "/Res");
    for (const auto& entry : fs::directory_iterator(MIREL_UI_RESOURCES))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), root + "/Res/" + entry.path().filename().string());
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Mirel"));
    return root;
}

void StartToFirstDrawnForm(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory)
{
    std::string root = FreshRoot();
    long rss = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        qeltest::RunOnMainLoop(factory, [&] {
            Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
            frame->Redraw();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rss = ResidentKiB();
        }, {"Mirel"});
        state.SetIterationTime(seconds);
    }
    state.counters["rss_kib"] = static_cast<double>(rss);
    fs::remove_all(root);
}

void BM_StoreClientStart(benchmark::State& state) { StartToFirstDrawnForm(state, &Mirel::CreateInstance); }
void BM_BarePlatformAppStart(benchmark::State& state) { StartToFirstDrawnForm(state, &BareApp::CreateInstance); }

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StoreClientStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
