// Time from entering the application framework (what QelMain does) to the
// first drawn form, and the resident memory then: the music application
// (services, player, form manager, the featured tab) next to a bare
// platform application whose start-up adds one empty form.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "App/Sonara.h"
#include "Form/FormManager.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "qeltest/QelTest.h"

namespace fs = std::filesystem;

namespace {

class BareApp : public Qel::App::Application {
public:
    static Qel::App::Application* CreateInstance() { return new BareApp(); }
    bool OnAppInitializing(Qel::App::AppRegistry&) override {
        auto* form = new Qel::Ui::Controls::Form();
        form->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
        GetAppFrame()->GetFrame()->AddControl(*form);
        GetAppFrame()->GetFrame()->SetCurrentForm(*form);
        return true;
    }
    bool OnAppTerminating(Qel::App::AppRegistry&, bool) override { return true; }
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::string FreshRoot() {
    std::string root = fs::temp_directory_path().string() + "/sonara-start-bench";
    fs::remove_all(root);
    fs::create_directories(root + "/Home");
    fs::copy(SONARA_RES, root + "/Res", fs::copy_options::recursive);
    fs::copy_file(std::string(SONARA_RES) + "/service.xml", root + "/Home/service.xml");
    std::ofstream(root + "/Home/.appregistry.ini") << "[Integer]\nREG_SONARA_DISCLAIMER=1\n";
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Sonara"));
    Qel::Host::DeviceProfile::Set("sim.mcc", "234");
    return root;
}

// The first form other than the form manager's own hidden one.
bool FirstFormShown() {
    Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
    Qel::Ui::Controls::Form* form = frame->GetCurrentForm();
    return form && form != FormManager::ms_this;
}

void StartToFirstDrawnForm(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory) {
    std::string root = FreshRoot();
    long rss = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        qeltest::RunOnMainLoop(factory, [&] {
            qeltest::RunLoopUntil(FirstFormShown);
            Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rss = ResidentKiB();
        }, {"Sonara"});
        state.SetIterationTime(seconds);
    }
    state.counters["rss_kib"] = static_cast<double>(rss);
    fs::remove_all(root);
}

void BM_MusicAppStart(benchmark::State& state) { StartToFirstDrawnForm(state, &Sonara::CreateInstance); }
void BM_BarePlatformAppStart(benchmark::State& state) { StartToFirstDrawnForm(state, &BareApp::CreateInstance); }

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MusicAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
