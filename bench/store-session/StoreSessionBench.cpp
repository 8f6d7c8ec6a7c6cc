// A scripted session of 50 screen changes in the store client against the
// demo store (QelPeer::DemoStore on loopback): the featured tab, a product
// page and back, the top, category and my page tabs, in turn. Each change
// is timed from the tap to the new screen drawn with its first answers
// shown; the peak resident memory of the process is reported beside it
// (rss_peak_kib, and rss_idle_kib once the session has settled). The store
// server peer holds each answer 30 ms, which the figures include. The anchor
// is the same number of changes between two empty forms of a bare platform
// application, in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "AppStartBench.h"
#include "QelPeer/DemoStore.h"
#include "app/Mirel.h"
#include "form/MirelFormBase.h"
#include "view/MirelViewManager.h"

#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"

namespace fs = std::filesystem;

namespace {

constexpr int CHANGES = 50;

long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// A fresh host root with the store's resources, settings that name the demo
// hub and the demo's terms accepted.
std::string FreshRoot(const std::string& hub)
{
    std::string root = fs::temp_directory_path().string() + "/mirel-session-bench";
    fs::remove_all(root);
    fs::create_directories(root + "/Res");
    fs::create_directories(root + "/Home");
    for (const auto& entry : fs::directory_iterator(MIREL_UI_RESOURCES))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), root + "/Res/" + entry.path().filename().string());
    std::ifstream in(std::string(MIREL_UI_RESOURCES) + "/MirelConfig.ini");
    std::stringstream text;
    text << in.rdbuf();
    std::string settings = std::regex_replace(text.str(), std::regex("MirelC0=[^\n]*"), "MirelC0=" + hub);
    std::ofstream(root + "/Home/MirelConfig.ini") << settings;
    std::ofstream(root + "/downloadui.txt") << "icons=40\nwidgets=10\n";
    // The demo's terms were accepted in the host phone's country at an earlier start.
    fs::create_directories(root + "/Home/Share");
    std::ofstream(root + "/Home/Share/MirelTermsInfo.ini")
        << "[Terms]\nVersion=1.0\n[Country]\nmcc=310\nmnc=260\ncsc=XAA\n";
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Mirel"));
    return root;
}

MirelViewManager* Manager() { return MirelViewManager::Existing(); }

int TopFormId() { return Manager() != nullptr ? Manager()->GetUpperFormId() : -1; }

// The screen of `formId` is up and has its answers.
bool Settled(int formId)
{
    MirelFormBase* form = Manager() != nullptr ? Manager()->CurrentForm() : nullptr;
    return TopFormId() == formId && form != nullptr && form->ExpectedTransactionCount() == 0 &&
           form->RetrievingCount() == 0;
}

// One step of the session: what to do and the screen it leads to.
struct Step {
    std::function<void()> act;
    int formId;
};

void TapFooter(int index) { Qel::Ui::UiDriver().TapFooterItem(index); }

void OpenFirstProduct()
{
    Qel::Ui::Control* list = Qel::Ui::UiDriver().FindByType("ListView");
    if (list != nullptr) Qel::Ui::UiDriver().ChooseListItem(*list, 1);
}

void BM_DemoStoreScreenChanges(benchmark::State& state)
{
    // The agent link on free ports: the store's end takes one of its own,
    // which the agent stand-in learns from its datagrams.
    QelPeer::DemoStore demo(DEMO_REPLIES, DEMO_IMAGES, 0, 0, fs::temp_directory_path().string());
    MirelViewManager::SetAgentLinkPorts(0, demo.Agent().Port());
    Qel::Net::NetConnectionHost::MapEndpoint(QelPeer::DemoStore::HOST, 80, demo.PlainPort());
    Qel::Net::NetConnectionHost::MapEndpoint(QelPeer::DemoStore::HOST, 443, demo.SecurePort());
    Qel::Net::NetConnectionHost::SetCaFile(demo.CaFile());
    const Step steps[] = {
        {OpenFirstProduct, 1009},
        {[] { Qel::Ui::UiDriver().PressBack(); }, 1003},
        {[] { TapFooter(1); }, 1004},
        {[] { TapFooter(2); }, 1005},
        {[] { TapFooter(3); }, 1016},
        {[] { TapFooter(0); }, 1003},
    };
    long idle = 0;
    for (auto _ : state) {
        std::string root = FreshRoot(QelPeer::DemoStore::HubUrl());
        double total = 0;
        int changes = 0;
        qeltest::RunOnMainLoop(&Mirel::CreateInstance, [&] {
            if (!qeltest::RunLoopUntil([] { return Settled(1003); }, std::chrono::seconds(20))) return;
            for (int i = 0; i < CHANGES; ++i) {
                const Step& step = steps[i % (sizeof steps / sizeof steps[0])];
                auto start = std::chrono::steady_clock::now();
                step.act();
                if (!qeltest::RunLoopUntil([&] { return Settled(step.formId); }, std::chrono::seconds(10))) {
                    state.SkipWithError("a screen change did not complete");
                    return;
                }
                Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
                const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                total += took;
                ++changes;
            }
            qeltest::RunLoopFor(std::chrono::milliseconds(200));
            idle = qelbench::ResidentKiB();
        }, {"Mirel"});
        state.SetIterationTime(changes > 0 ? total / changes : 0);
        fs::remove_all(root);
    }
    state.counters["rss_idle_kib"] = static_cast<double>(idle);
    state.counters["rss_peak_kib"] = static_cast<double>(PeakKiB());
    Qel::Net::NetConnectionHost::ClearEndpointMaps();
    Qel::Net::NetConnectionHost::SetCaFile("");
}

// The anchor: a bare platform application changing between two empty forms.
void BM_BarePlatformScreenChanges(benchmark::State& state)
{
    for (auto _ : state) {
        double total = 0;
        qeltest::RunOnMainLoop(&qelbench::BareApp::CreateInstance, [&] {
            Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
            auto* other = new Qel::Ui::Controls::Form();
            other->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
            frame->AddControl(*other);
            Qel::Ui::Controls::Form* first = frame->GetCurrentForm();
            for (int i = 0; i < CHANGES; ++i) {
                auto start = std::chrono::steady_clock::now();
                frame->SetCurrentForm(i % 2 == 0 ? *other : *first);
                frame->Redraw();
                qeltest::RunLoopFor(std::chrono::milliseconds(0));
                total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        });
        state.SetIterationTime(total / CHANGES);
    }
    state.counters["rss_peak_kib"] = static_cast<double>(PeakKiB());
}

}  // namespace

BENCHMARK(BM_BarePlatformScreenChanges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DemoStoreScreenChanges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
