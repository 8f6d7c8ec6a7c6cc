// Time from entering the application framework (what QelMain does) to the
// first drawn form, and the resident memory at that point: the store client
// (application class, settings, view manager, splash form with its picture)
// next to a bare platform application whose start-up adds one empty form.
// Each iteration starts and ends a whole application in one host root: the
// first start installs the settings file, later ones find it (a phone's
// usual start).

#include <filesystem>
#include <string>

#include "AppStartBench.h"
#include "app/Mirel.h"

#include "Qel/Host/HostEnvironment.h"

namespace fs = std::filesystem;

namespace {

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
    qelbench::StartToFirstDrawnForm(state, factory, {"Mirel"});
    fs::remove_all(root);
}

void BM_StoreClientStart(benchmark::State& state) { StartToFirstDrawnForm(state, &Mirel::CreateInstance); }
void BM_BarePlatformAppStart(benchmark::State& state) { StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance); }

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StoreClientStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
