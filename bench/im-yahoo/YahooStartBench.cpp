// LumoraIM-Yahoo's restarts with its binding to the drawn login form, taking
// turns in one process with the login form's platform work
// (LoginFormWork): the absolute time of its first form beside the ratio.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "ImClientStart.h"
#include "LoginFormWork.h"
#include "YahooRequestController.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"

namespace fs = std::filesystem;

namespace {

// The framework leaves the controller to its maker.
std::unique_ptr<YahooRequestController> made;
RequestController* NewController()
{
    made = std::make_unique<YahooRequestController>();
    return made.get();
}

// Every timed start, on both sides, is a restart with the client installed
// (qelbench::RestartsTakingTurns starts each side once, untimed, first);
// each side in its own root. Nothing is sent before a sign-in.
void BM_YahooClientStartTakingTurns(benchmark::State& state)
{
    std::string own = imbench::FreshRoot("im-yahoo-start-turns-bench");
    std::string anchor = imbench::FreshRoot("im-yahoo-form-work-turns-bench");
    const std::vector<std::string> argv = {"LumoraIM-Yahoo"};
    qelbench::RestartsTakingTurns(
        state,
        {[&] {
             imbench::EnterRoot(own);
             SelectImBuild(kYahooBuild, &NewController);
         },
         [&] {
             qelbench::StartFigure figure = imbench::StartToLoginForm(state, "LoginScreen", argv);
             made.reset();
             return figure;
         }},
        {[&] {
             imbench::EnterRoot(anchor);
             SelectImBuild(kYahooBuild, nullptr);
         },
         [&] { return qelbench::StartOnce(state, &qelbench::LoginFormWork::CreateInstance, argv); }});
    SelectImBuild(kYahooBuild, nullptr);
    fs::remove_all(own);
    fs::remove_all(anchor);
}

}  // namespace

BENCHMARK(BM_YahooClientStartTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(300, 2));
