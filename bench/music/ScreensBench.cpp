// The music application against the demo catalogue (the catalogue emulator
// serving what make_demo_catalogue.py writes): the time from entering the
// application framework (what QelMain does) to the featured tab with its
// basket answered, with the resident memory then, next to an application
// doing the same platform work (AnsweredFeaturedTab.h) and to a bare
// platform application showing one empty form; and one screen change over a script of 50
// (tabs, lists, album and artist pages, information and account screens),
// next to replacing the bare application's empty form.

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include "AnsweredFeaturedTab.h"
#include "AppStartBench.h"
#include "App/Sonara.h"
#include "CatalogueEmulator.h"
#include "SonaraBenchRoot.h"
#include "TempRoot.h"
#include "Form/FormManager.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

namespace fs = std::filesystem;

namespace {

Qel::Ui::Controls::Frame* AppFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }

// The demo catalogue and its emulator, made once for every benchmark; the
// folder of the catalogue and the emulator's TLS files goes when the
// program ends, after the emulator (statics end in the reverse order of
// their making).
sonaratest::CatalogueEmulator& Demo() {
    static qelbench::TempRoot folder("sonara-bench-demo");
    static const std::string demo = [] {
        std::string made = folder.Path() + "/catalogue";
        qeltest::RunShell("/usr/bin/python3 '" SONARA_DEMO_MAKER "' '" + made + "' localhost");
        return made;
    }();
    static sonaratest::CatalogueEmulator emulator(folder.Path() + "/tls", demo, {"--demo", demo + "/demo.json"});
    return emulator;
}

using sonarabench::EnterRoot;

std::string FreshRoot(const char* name) {
    std::string root = sonarabench::FreshRoot(name, true);
    sonaratest::CatalogueEmulator& demo = Demo();
    Qel::Net::NetConnectionHost::SetCaFile(demo.CaFile());
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 80, demo.HttpPort());
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 443, demo.HttpsPort());
    return root;
}

// The featured tab is up with its basket known.
bool FeaturedShown() {
    Qel::Ui::Controls::Form* form = AppFrame()->GetCurrentForm();
    return form && form != FormManager::ms_this && FormManager::ms_this->m_currentFormType == FORM_FEATURED &&
           DataManager::ms_this && DataManager::ms_this->GetBasketReady();
}

// Nothing the screens asked of the catalogue (lists, pictures) runs or waits.
bool RequestsDone() {
    const RequestManager* requests = RequestManager::ms_this;
    if (!requests || requests->GetWaitingCount() > 0 || requests->GetReservedWaitingCount() > 0) return false;
    for (int i = 0; i < BaseRequestManager::kSlotCount; ++i)
        if (requests->GetRunningRequest(i)) return false;
    return true;
}

void BM_BarePlatformAppStart(benchmark::State& state) {
    std::string root = FreshRoot("sonara-bench-bare");
    qelbench::StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance, {"Bare"});
    fs::remove_all(root);
}

// Every timed start is a restart: an untimed first start in the fresh root
// makes the download store, the play-list file and the basket (a new
// basket asked for and written), so that each timed start asks for the
// stored basket, as every start after the first does.
void RestartsToFeatured(benchmark::State& state, const char* rootName, Qel::App::ApplicationInstanceFactory factory,
                        const std::function<bool()>& shown) {
    std::string root = FreshRoot(rootName);
    const std::vector<std::string> argv = {"Sonara", "qel.launch.NORMAL", "qel.operation.MAIN"};
    qelbench::RestartsToFirstDrawnForm(state, factory, argv, shown);
    fs::remove_all(root);
}

void BM_MusicStartToFeatured(benchmark::State& state) {
    RestartsToFeatured(state, "sonara-bench-start", &Sonara::CreateInstance, FeaturedShown);
}

void BM_AnsweredFeaturedTab_Anchor(benchmark::State& state) {
    RestartsToFeatured(state, "sonara-bench-answered", &sonarabench::AnsweredFeaturedTab::CreateInstance,
                       &sonarabench::AnsweredFeaturedTab::Answered);
}

// The application's restarts to the featured tab and the answered tab's
// platform work taking turns in one process (qelbench::RestartsTakingTurns),
// each in a root of its own as when measured apart.
void BM_MusicStartToFeaturedTakingTurns(benchmark::State& state) {
    std::string own = FreshRoot("sonara-bench-start-turns");
    std::string anchor = FreshRoot("sonara-bench-answered-turns");
    const std::vector<std::string> argv = {"Sonara", "qel.launch.NORMAL", "qel.operation.MAIN"};
    qelbench::RestartsTakingTurns(
        state,
        {[&] { EnterRoot(own); }, [&] { return qelbench::StartOnce(state, &Sonara::CreateInstance, argv, FeaturedShown); }},
        {[&] { EnterRoot(anchor); },
         [&] {
             return qelbench::StartOnce(state, &sonarabench::AnsweredFeaturedTab::CreateInstance, argv,
                                        &sonarabench::AnsweredFeaturedTab::Answered);
         }});
    fs::remove_all(own);
    fs::remove_all(anchor);
}

void BM_BareFormChange(benchmark::State& state) {
    std::string root = FreshRoot("sonara-bench-bare-change");
    qelbench::TimeSteps(state, &qelbench::BareApp::CreateInstance, {"Bare"}, [] {}, 50, [](int) { qelbench::ShowNewEmptyForm(); });
    fs::remove_all(root);
}

// One screen change: the form manager's switch, until the new screen is
// drawn with its content (every request it made answered).
void BM_MusicScreenChange(benchmark::State& state) {
    std::string root = FreshRoot("sonara-bench-change");
    // Tabs, the featured lists, an album page and its information, the
    // genre albums, an artist page, the account screens.
    const FormType script[] = {FORM_FEATURED, 5, FORM_ALBUM_DETAIL, FORM_ALBUM_INFO, 11, FORM_GENRES,
                               FORM_GENRE_ALBUMS, FORM_ARTIST_DETAIL, 8, FORM_MY_PAGE};
    qelbench::TimeSteps(state, &Sonara::CreateInstance, {"Sonara", "qel.launch.NORMAL", "qel.operation.MAIN"},
              [&] {
                  if (!qelbench::Reach(state, [] { return FeaturedShown() && RequestsDone(); }, "the featured tab")) return;
                  DataManager::ms_this->SetCurrentAlbumID(Qel::Base::String("1001"));
                  DataManager::ms_this->SetCurrentArtistID(Qel::Base::String("201"));
                  DataManager::ms_this->SetCurrentArtistName(Qel::Base::String("The Harbour Band"));
              },
              50, [&](int i) {
                  FormManager& forms = *FormManager::ms_this;
                  Qel::Ui::Controls::Form* before = AppFrame()->GetCurrentForm();
                  forms.SetCurrentForm(script[i % 10], false, false);
                  return qelbench::Reach(state, [&] { return AppFrame()->GetCurrentForm() != before && RequestsDone(); },
                                         "a screen's content");
              });
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MusicStartToFeatured)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AnsweredFeaturedTab_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MusicStartToFeaturedTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareFormChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MusicScreenChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
