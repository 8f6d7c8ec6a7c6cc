// LumoraIM-MSN's start-up with its binding (the gateway client's settings
// file and three threads) to the drawn login form, and the resident memory
// then, next to a bare platform application with one empty form and to one
// doing the platform work of the login form (LoginFormWork).

#include <filesystem>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "ImClientStart.h"
#include "LoginFormWork.h"
#include "MsnRequestController.h"
#include "Qel/Host/HostEnvironment.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"

namespace fs = std::filesystem;

namespace {

using imbench::FreshRoot;

// The framework leaves the controller to its maker.
std::unique_ptr<MsnRequestController> made;
RequestController* NewController()
{
    made = std::make_unique<MsnRequestController>();
    return made.get();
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
    imbench::RestartsToLoginForm(state, "MsnLoginScreen", {"LumoraIM-MSN"}, [] { made.reset(); });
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

// The client's restarts to its login form and the login form's platform
// work taking turns in one process (qelbench::RestartsTakingTurns), each
// in its own root and with its own build selection as when measured apart.
void BM_MsnClientStartTakingTurns(benchmark::State& state)
{
    std::string own = FreshRoot("im-msn-start-turns-bench");
    std::string anchor = FreshRoot("im-msn-form-work-turns-bench");
    const std::vector<std::string> argv = {"LumoraIM-MSN"};
    qelbench::RestartsTakingTurns(
        state,
        {[&] {
             imbench::EnterRoot(own);
             SelectImBuild(kMsnBuild, &NewController);
         },
         [&] {
             qelbench::StartFigure figure = imbench::StartToLoginForm(state, "MsnLoginScreen", argv);
             made.reset();
             return figure;
         }},
        {[&] {
             imbench::EnterRoot(anchor);
             SelectImBuild(kMsnBuild, nullptr);
         },
         [&] { return qelbench::StartOnce(state, &qelbench::LoginFormWork::CreateMsnInstance, argv); }});
    SelectImBuild(kYahooBuild, nullptr);
    fs::remove_all(own);
    fs::remove_all(anchor);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MsnClientToLoginForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MsnLoginFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MsnClientStartTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(300, 2));
