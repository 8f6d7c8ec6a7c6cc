// The messenger's start-up and string table. Time from entering the
// application framework (what QelMain does) to the first drawn form, and
// the resident memory then, on a fresh root (the terms form) and on a
// registered root (the buddies tab, the start-up chain answered by the REST
// emulator), next to a bare platform application showing one empty form;
// the fresh start also next to an application doing the terms form's
// platform work (TermsFormWork), the registered one next to an application
// doing the platform work of its start to the buddies tab (BuddiesFormWork).
// Each screen change of a scripted session, and 50 changes between the
// profile screens on an account of 2,000 buddies, next to a bare form's redraw.
// The chats tab of a store of 500 chats next to the same bare form's redraw
// (the rooms have their own program, parlo_room_bench).
// A 3,000-entry string file through StringTable next to libxml2's
// xmlReadMemory with a child walk into a std::unordered_map.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include <sys/resource.h>

#include <functional>
#include <vector>

#include "AppStartBench.h"
#include "ParloBenchSession.h"
#include "ArrayListBean.h"
#include "BuddyProfileView.h"
#include "BuddyServerInfoBean.h"
#include "BuddiesSync.h"
#include "DbManager.h"
#include "HideRelationshipView.h"
#include "InfoPrivacySettings.h"
#include "RelationShipRankView.h"
#include "BaseForm.h"
#include "InitConst.h"
#include "InitialAppParent.h"
#include "MessengerApiEmulator.h"
#include "Parlo.h"
#include "QMRSystemUtil.h"
#include "SingleTone.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"
#include "SMSConst.h"
#include "StringTable.h"
#include "BuddiesFormWork.h"
#include "TermsFormWork.h"

namespace fs = std::filesystem;

using namespace parlobench;

namespace {

void BM_BareFormRedraw(benchmark::State& state) { BareFormRedraw(state); }

void BM_BarePlatformAppStart(benchmark::State& state) {
    std::string root = Root("parlo-start-bare");
    qelbench::StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance, {"Bare"});
    fs::remove_all(root);
}

// No user id stored: every start shows the terms form. Each timed start is
// a restart: an untimed first start in the fresh root makes what a first
// start writes (the store, the settings), on both sides.
void BM_ParloStartFresh(benchmark::State& state) {
    std::string root = Root("parlo-start-fresh");
    qelbench::RestartsToFirstDrawnForm(state, &Parlo::CreateInstance, {"Parlo"}, [] { return FormShown(nullptr); });
    fs::remove_all(root);
}

void BM_ParloTermsFormWork_Anchor(benchmark::State& state) {
    std::string root = Root("parlo-start-terms-work");
    qelbench::RestartsToFirstDrawnForm(state, &TermsFormWork::CreateInstance, {"Parlo"});
    fs::remove_all(root);
}

// A start on a registered root whose calls the REST emulator answers, timed
// to the drawn buddies tab; the start-up calls are then let finish (`done`)
// before the application ends, so none is cut off. Each timed start is a
// restart after an untimed first start, which makes the store.
qelbench::StartFigure RegisteredStartOnce(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory,
                                          bool (*done)()) {
    qelbench::StartFigure figure;
    auto start = std::chrono::steady_clock::now();
    qeltest::RunOnMainLoop(factory, [&] {
        if (!qelbench::Reach(state, [] { return FormShown("BUDDY"); }, "the buddies tab")) return;
        Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
        figure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figure.rssKib = qelbench::ResidentKiB();
        figure.reached = qelbench::Reach(state, done, "the end of the start-up calls");
    }, {"Parlo"});
    return figure;
}

void RegisteredStart(benchmark::State& state, const char* name, Qel::App::ApplicationInstanceFactory factory,
                     bool (*done)()) {
    std::string root = Root(name);
    parlotest::MessengerApiEmulator peer(root + "/tls");
    Qel::Net::NetConnectionHost::MapEndpoint("c1.example", 80, peer.HttpPort());
    Register();
    long rss = qelbench::TimedRestarts(state, [&] { return RegisteredStartOnce(state, factory, done); });
    qelbench::ReportResident(state, rss);
    Qel::Net::NetConnectionHost::ClearEndpointMaps();
    fs::remove_all(root);
}

void BM_ParloStartRegistered(benchmark::State& state) {
    RegisteredStart(state, "parlo-start-registered", &Parlo::CreateInstance, StartUpCallsDone);
}

void BM_ParloBuddiesFormWork_Anchor(benchmark::State& state) {
    RegisteredStart(state, "parlo-start-buddies-work", &BuddiesFormWork::CreateInstance, BuddiesFormWork::Answered);
}

// The host made the root's, as Root made it.
void EnterRoot(const std::string& root) {
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Parlo"));
}

// The fresh start and the terms form's platform work taking turns in one
// process (qelbench::RestartsTakingTurns), each in a root of its own.
void BM_ParloStartFreshTakingTurns(benchmark::State& state) {
    const std::string own = Root("parlo-start-fresh-turns");
    const std::string anchor = Root("parlo-start-terms-work-turns");
    qelbench::RestartsTakingTurns(
        state,
        {[&] { EnterRoot(own); },
         [&] { return qelbench::StartOnce(state, &Parlo::CreateInstance, {"Parlo"}, [] { return FormShown(nullptr); }); }},
        {[&] { EnterRoot(anchor); }, [&] { return qelbench::StartOnce(state, &TermsFormWork::CreateInstance, {"Parlo"}); }});
    fs::remove_all(own);
    fs::remove_all(anchor);
}

// The registered start and the buddies tab's platform work taking turns,
// each in a registered root of its own, both answered by one REST emulator.
void BM_ParloStartRegisteredTakingTurns(benchmark::State& state) {
    const std::string own = Root("parlo-start-registered-turns");
    Register();
    const std::string anchor = Root("parlo-start-buddies-work-turns");
    Register();
    parlotest::MessengerApiEmulator peer(anchor + "/tls");
    Qel::Net::NetConnectionHost::MapEndpoint("c1.example", 80, peer.HttpPort());
    qelbench::RestartsTakingTurns(
        state,
        {[&] { EnterRoot(own); }, [&] { return RegisteredStartOnce(state, &Parlo::CreateInstance, StartUpCallsDone); }},
        {[&] { EnterRoot(anchor); },
         [&] { return RegisteredStartOnce(state, &BuddiesFormWork::CreateInstance, BuddiesFormWork::Answered); }});
    Qel::Net::NetConnectionHost::ClearEndpointMaps();
    fs::remove_all(own);
    fs::remove_all(anchor);
}

// One scripted session on a registered root: each screen change (the three
// tabs, the settings screen pushed and popped) timed from the request to
// the new form drawn, next to the bare application's form redrawn.
void BM_ParloScreenChange(benchmark::State& state) {
    const char* steps[] = {"CHAT", "MYPAGE", "SettingsView", "MYPAGE", "BUDDY"};
    long rss = 0;
    RegisteredSession(state, "parlo-screen-changes", [] {}, [&] {
        for (auto _ : state) {
            double seconds = 0;
            for (const char* next : steps) {
                auto start = std::chrono::steady_clock::now();
                std::string name = next;
                if (name == "CHAT") BaseForm::TabbarSelected(1);
                else if (name == "SettingsView") BaseForm::OpenSettings();
                else if (name == "BUDDY") BaseForm::TabbarSelected(0);
                else if (FormShown("SettingsView")) BaseForm::Pop();
                else BaseForm::TabbarSelected(2);
                qeltest::RunLoopUntil([&] { return FormShown(next); });
                Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            state.SetIterationTime(seconds / 5);
        }
        rss = qelbench::ResidentKiB();   // after the session, on the buddies tab
    });
    qelbench::ReportResident(state, rss);
}

// The profile screens on a demo account of 2,000 buddies (40 of them with
// messages this week): 50 scripted changes between my page, the ranking, a
// buddy's profile, the hiding form, the privacy form and the buddies tab,
// each timed from the request to the new form drawn; the peak resident
// memory of the run. Next to the bare application's form redraw.
void BM_ParloProfileScreenChanges(benchmark::State& state) {
    struct Step {
        const char* shown;
        std::function<void()> go;
    };
    const std::vector<Step> cycle = {
        {"MYPAGE", [] { BaseForm::TabbarSelected(2); }},
        {RelationShipRankView::FORM_NAME, [] { BaseForm::PushForm(new RelationShipRankView()); }},
        {BuddyProfileView::FORM_NAME, [] {
             auto* profile = new BuddyProfileView();
             profile->SetProfileNo(1, BuddyProfileView::OPENER_RANKING, true, false, false);
             BaseForm::PushForm(profile);
         }},
        {RelationShipRankView::FORM_NAME, [] { BaseForm::Pop(); }},
        {HideRelationshipView::FORM_NAME, [] { BaseForm::PushForm(new HideRelationshipView()); }},
        {RelationShipRankView::FORM_NAME, [] { BaseForm::Pop(); }},
        {"MYPAGE", [] { BaseForm::Pop(); }},
        {"PRIVACY", [] { BaseForm::PushForm(new InfoPrivacySettings()); }},
        {"MYPAGE", [] { BaseForm::Pop(); }},
        {"BUDDY", [] { BaseForm::TabbarSelected(0); }},
    };
    long rss = 0;
    RegisteredSession(state, "parlo-profile-screens", [] {
        qeltest::RunOnMainLoop([&] {
            DbManager db;
            if (db.Construct() != E_SUCCESS) return;
            ArrayListBean buddies;
            for (int i = 0; i < 2000; ++i) {
                auto* buddy = new BuddyServerInfoBean();
                buddy->SetBuddyID(Qel::Base::String(("demo" + std::to_string(i)).c_str()));
                buddy->SetName(Qel::Base::String(("Demo buddy " + std::to_string(i)).c_str()));
                buddy->SetPhoneNumber(Qel::Base::String(("+4930" + std::to_string(100000 + i)).c_str()));
                buddies.Add(buddy);
            }
            db.PutBuddies(&buddies);
            for (int i = 0; i < 40; ++i)
                for (int n = 0; n <= i % 5; ++n)
                    db.CountUpRelation(0, db.GetBuddyNO(Qel::Base::String(("demo" + std::to_string(i)).c_str())),
                                       n % 2);
        });
    }, [&] {
        for (auto _ : state) {
            double seconds = 0;
            for (int round = 0; round < 5; ++round) {
                for (const Step& step : cycle) {
                    auto start = std::chrono::steady_clock::now();
                    step.go();
                    qeltest::RunLoopUntil([&] { return FormShown(step.shown); });
                    Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame()->Redraw();
                    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                }
            }
            state.SetIterationTime(seconds / 50);
        }
        rss = qelbench::ResidentKiB();   // after the changes, on the buddies tab
    });
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
    qelbench::ReportResident(state, rss);
}

// The chats tab of a store of 500 chats, each with a last line: timed from
// the tab's selection to the drawn tab (the buddies tab is shown again,
// untimed, between iterations). Next to the bare application's form redraw.
void BM_ParloChatsTab500(benchmark::State& state) {
    long rss = 0;
    RegisteredSession(state, "parlo-chats-tab", [] { SeedChats(500, 1); }, [&] {
        for (auto _ : state) {
            state.SetIterationTime(TimedChange([] { BaseForm::TabbarSelected(1); }, [] { return FormShown("CHAT"); }));
            rss = qelbench::ResidentKiB();
            BaseForm::TabbarSelected(0);
            qeltest::RunLoopUntil([] { return FormShown("BUDDY"); });
        }
    });
    state.counters["rss_kib"] = static_cast<double>(rss);
}

std::string StringFile(int entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (int i = 0; i < entries; ++i)
        xml += "  <string name=\"IDS_BENCH_KEY_" + std::to_string(i) + "\">Text number " + std::to_string(i) +
               " with a %s and a line\\nbreak</string>\n";
    return xml + "</resources>\n";
}

void BM_StringTableLoad(benchmark::State& state) {
    std::string file = StringFile(3000);
    for (auto _ : state) {
        StringTable table;
        table.LoadStringText(file);
        benchmark::DoNotOptimize(table.GetString(Qel::Base::String("IDS_BENCH_KEY_2999")));
    }
}

void BM_XmlReadMemoryIntoMap(benchmark::State& state) {
    std::string file = StringFile(3000);
    for (auto _ : state) {
        std::unordered_map<std::string, std::string> table;
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            xmlReadMemory(file.data(), static_cast<int>(file.size()), "strings.xml", "UTF-8", XML_PARSE_NONET),
            xmlFreeDoc);
        for (xmlNode* child = xmlDocGetRootElement(doc.get())->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE || !child->properties || !child->children) continue;
            xmlChar* key = xmlNodeListGetString(doc.get(), child->properties->children, 1);
            xmlChar* text = xmlNodeGetContent(child->children);
            table.emplace(reinterpret_cast<char*>(key), reinterpret_cast<char*>(text));
            xmlFree(key);
            xmlFree(text);
        }
        benchmark::DoNotOptimize(table.find("IDS_BENCH_KEY_2999"));
    }
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParloStartFresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(40, 10));
BENCHMARK(BM_ParloTermsFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(40, 10));
BENCHMARK(BM_ParloStartRegistered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(40, 10));
BENCHMARK(BM_ParloBuddiesFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(40, 10));
BENCHMARK(BM_ParloStartFreshTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(40, 10));
BENCHMARK(BM_ParloStartRegisteredTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(40, 10));
BENCHMARK(BM_BareFormRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ParloScreenChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ParloProfileScreenChanges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParloChatsTab500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StringTableLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlReadMemoryIntoMap)->Unit(benchmark::kMillisecond);
