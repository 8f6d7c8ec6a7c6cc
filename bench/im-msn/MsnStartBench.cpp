// LumoraIM-MSN's start-up with its binding (the gateway client's settings
// file and three threads) to the drawn login form, and the resident memory
// then, next to a bare platform application with one empty form and to one
// doing the platform work of the login form (LoginFormWork).

#include <filesystem>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "LoginFormWork.h"
#include "MsnRequestController.h"
#include "Qel/Host/HostEnvironment.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"

namespace fs = std::filesystem;

namespace {

std::string FreshRoot(const char* name)
{
    std::string root = fs::temp_directory_path().string() + "/" + name;
    fs::remove_all(root);
    fs::create_directories(root + "/Home");
    fs::create_directories(root + "/Res");
    for (const auto& entry : fs::directory_iterator(IM_RES_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), root + "/Res/" + entry.path().filename().string());
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    return root;
}

bool LoginShown()
{
    Qel::Ui::Controls::Form* form = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->GetCurrentForm();
    return form != nullptr && form->GetName() == Qel::Base::String("MsnLoginScreen");
}

// The framework leaves the controller to its maker.
std::unique_ptr<MsnRequestController> made;
RequestController* NewController()
{
    made = std::make_unique<MsnRequestController>();
    return made.get();
}

// One start of the MSN client to its drawn login form: whether the form
// came, the time it took and the resident memory then.
qelbench::StartFigure StartMsnClient(benchmark::State& state)
{
    qelbench::StartFigure figure;
    auto start = std::chrono::steady_clock::now();
    qeltest::RunOnMainLoop(&LumoraIM::CreateInstance, [&] {
        figure.reached = qelbench::Reach(state, LoginShown, "the login form");
        Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figure.rssKib = qelbench::ResidentKiB();
        IMManager::ForgetScreensForTests();
    }, {"LumoraIM-MSN"});
    IMManager::ResetForTests();
    made.reset();
    return figure;
}

// Every timed start, on both sides, is a restart with the client installed:
// an untimed first start in the fresh root makes what a first start after
// install writes (the application registry, the settings file and its
// defaults, flushed with a sync), which would otherwise fall into one start
// in ten.
void BM_MsnClientToLoginForm(benchmark::State& state)
{
    std::string root = FreshRoot("im-msn-start-bench");
    SelectImBuild(kMsnBuild, &NewController);   // nothing is sent before a sign-in
    qelbench::WarmProcess(state);
    long rss = 0;
    if (StartMsnClient(state).reached) {
        for (auto _ : state) {
            qelbench::StartFigure figure = StartMsnClient(state);
            if (!figure.reached) break;
            rss = figure.rssKib;
            state.SetIterationTime(figure.seconds);
        }
    }
    qelbench::ReportResident(state, rss);
    SelectImBuild(kYahooBuild, nullptr);
    fs::remove_all(root);
}

void BM_BarePlatformAppStart_Anchor(benchmark::State& state)
{
    std::string root = FreshRoot("im-msn-bare-bench");
    qelbench::StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance, {"Bare"});
    fs::remove_all(root);
}

// The platform work of the MSN build's login form (LoginFormWork), its
// timed starts restarts after an untimed first start, as the client's.
void BM_MsnLoginFormWork_Anchor(benchmark::State& state)
{
    std::string root = FreshRoot("im-msn-form-work-bench");
    SelectImBuild(kMsnBuild, nullptr);
    qelbench::RestartsToFirstDrawnForm(state, &qelbench::LoginFormWork::CreateMsnInstance, {"LumoraIM-MSN"});
    SelectImBuild(kYahooBuild, nullptr);
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MsnClientToLoginForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MsnLoginFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
