// The content-sharing screens: the time from entering the application
// framework (what QelMain does) to the first drawn screen after sign-in,
// with the resident memory then, next to a platform application doing the
// same platform work up to the drawn content box (ContentBoxFormWork.h) and
// to a bare one showing one empty form; one screen change over 50 scripted
// ones, next to replacing the bare application's empty form; and scrolling
// the content box over 10,000 stored contents next to a plain ListView of
// as many rows.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "ContentBoxFormWork.h"
#include "ContentRows.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/SlidableList.h"
#include "app/Pelago.h"
#include "app/PelagoForms.h"
#include "common/ScreenEvents.h"
#include "content/PelagoContentManager.h"
#include "contentbox/FormContentBox.h"
#include "form/FormMain.h"

namespace fs = std::filesystem;
using Qel::Base::String;

namespace {

constexpr int kRows = 10000;
constexpr int kScrollSteps = 100;
// A screen change lasts until the loop has run nothing for this long: what
// the new screen posted, asked and drew has ended.
constexpr std::chrono::milliseconds kSettled(20);

// The host root `root`, made by FreshRoot, as the platform sees it.
void EnterRoot(const std::string& root)
{
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(String("Pelago"));
}

std::string FreshRoot(const char* name)
{
    std::string root = fs::temp_directory_path().string() + "/" + name;
    fs::remove_all(root);
    fs::create_directories(root + "/Home");
    fs::create_symlink(PELAGO_RES, root + "/Res");
    std::ofstream(root + "/Home/.appregistry.ini") << "[String]\none@example.com:LASTLOGINDATE=2026-01-01\n";
    std::ofstream(root + "/appcontrols.txt") << "qel.appcontrol.provider.signin|qel.appcontrol.operation.SIGNIN|Succeeded\n";
    EnterRoot(root);
    Qel::Host::DeviceProfile::Set("account.user_id", "user-1");
    Qel::Host::DeviceProfile::Set("account.login_id", "one@example.com");
    PelagoForms::Install();
    return root;
}

Qel::Ui::Controls::Frame* AppFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }

bool ContentBoxShown()
{
    return pApp && pApp->GetFormMain() && pApp->GetFormMain()->GetCurrentFormId() == FormId::ContentBox;
}

void BM_BarePlatformAppStart(benchmark::State& state)
{
    std::string root = FreshRoot("pelago-bench-bare");
    qelbench::StartToFirstDrawnForm(state, &qelbench::BareApp::CreateInstance, {"Bare"});
    fs::remove_all(root);
}

void BM_ContentBoxFormWork_Anchor(benchmark::State& state)
{
    std::string root = FreshRoot("pelago-bench-start-work");
    const std::vector<std::string> argv = {"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN"};
    qelbench::RestartsToFirstDrawnForm(state, &pelagobench::ContentBoxFormWork::CreateInstance, argv,
                                       &pelagobench::ContentBoxFormWork::ContentBoxShown);
    fs::remove_all(root);
}

void BM_PelagoStartToContentBox(benchmark::State& state)
{
    std::string root = FreshRoot("pelago-bench-start");
    const std::vector<std::string> argv = {"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN"};
    qelbench::RestartsToFirstDrawnForm(state, &Pelago::CreateInstance, argv, ContentBoxShown);
    fs::remove_all(root);
}

// The application's restarts to the content box and the start's platform
// work taking turns in one process (qelbench::RestartsTakingTurns), each in
// a root of its own as when measured apart.
void BM_PelagoStartTakingTurns(benchmark::State& state)
{
    std::string own = FreshRoot("pelago-bench-start-turns");
    std::string anchor = FreshRoot("pelago-bench-start-work-turns");
    const std::vector<std::string> argv = {"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN"};
    qelbench::RestartsTakingTurns(
        state,
        {[&] { EnterRoot(own); }, [&] { return qelbench::StartOnce(state, &Pelago::CreateInstance, argv, ContentBoxShown); }},
        {[&] { EnterRoot(anchor); },
         [&] {
             return qelbench::StartOnce(state, &pelagobench::ContentBoxFormWork::CreateInstance, argv,
                                        &pelagobench::ContentBoxFormWork::ContentBoxShown);
         }});
    fs::remove_all(own);
    fs::remove_all(anchor);
}

void BM_BareFormChange(benchmark::State& state)
{
    std::string root = FreshRoot("pelago-bench-bare-change");
    qelbench::TimeSteps(state, &qelbench::BareApp::CreateInstance, {"Bare"}, [] {}, 50, [](int) { qelbench::ShowNewEmptyForm(); },
                        kSettled);
    fs::remove_all(root);
}

void BM_PelagoScreenChange(benchmark::State& state)
{
    std::string root = FreshRoot("pelago-bench-change");
    String id;
    const int script[] = {FormId::Settings, FormId::Versioninfo, FormId::Settings, FormId::Debug, FormId::ContentBox,
                          FormId::ViewText, FormId::ContentBox, FormId::Friends, FormId::Inbox, FormId::ContentBox};
    qelbench::TimeSteps(state, &Pelago::CreateInstance, {"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN"},
              [&] {
                  if (!qelbench::Reach(state, ContentBoxShown, "the content box")) return;
                  PelagoContentManager::GetInstance()->SaveContent(id, String(L"T"), String(), String(), String(L"Note"),
                                                                   String(L"friend"), String(L"Some words"));
              },
              50, [&](int i) {
                  int target = script[i % 10];
                  pApp->GetFormMain()->SwitchForm(target, target == FormId::ViewText ? &id : nullptr, -1, -1);
              },
              kSettled);
    fs::remove_all(root);
}

// A plain list of one text per row.
class PlainRows : public Qel::Ui::Controls::IListViewItemProvider {
public:
    int GetItemCount() override { return kRows; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override
    {
        auto* item = new Qel::Ui::Controls::CustomItem();
        item->Construct(Qel::Graphics::Dimension(itemWidth, 100), Qel::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
        String text(L"Row ");
        text.Append(index);
        item->AddElement(Qel::Graphics::Rectangle(12, 28, 440, 44), 1, text);
        return item;
    }
    bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
};

void BM_PlainListViewScroll(benchmark::State& state)
{
    std::string root = FreshRoot("pelago-bench-listview");
    PlainRows rows;
    Qel::Ui::Controls::ListView* list = nullptr;
    qelbench::TimeSteps(state, &qelbench::BareApp::CreateInstance, {"Bare"},
              [&] {
                  list = new Qel::Ui::Controls::ListView();
                  list->Construct(Qel::Graphics::Rectangle(0, 0, 480, 700));
                  list->SetItemProvider(rows);
                  AppFrame()->GetCurrentForm()->AddControl(*list);
              },
              kScrollSteps, [&](int i) {
                  list->ScrollToItem(i * (kRows / kScrollSteps));   // drawn by TimeSteps
              });
    fs::remove_all(root);
}

void BM_ContentBoxScroll(benchmark::State& state)
{
    std::string root = FreshRoot("pelago-bench-contentbox");
    // Text contents, stored before the start in one transaction.
    const int text = PelagoContentManager::TypeIdOfLetter(String(L"T"));
    fs::create_directories(root + "/Home/C/000000");
    pelagobench::SeedContents(root + "/Home/ambrel_cnts.db3", kRows, [text](int) { return text; });
    Qel::Ui::Controls::SlidableList* list = nullptr;
    qelbench::TimeSteps(state, &Pelago::CreateInstance, {"Pelago", "qel.launch.NORMAL", "qel.operation.MAIN"},
              [&] {
                  if (!qelbench::Reach(state, ContentBoxShown, "the content box")) return;
                  PelagoContentManager* manager = PelagoContentManager::GetInstance();
                  manager->RefreshCategories();
                  auto* box = dynamic_cast<FormContentBox*>(pApp->GetFormMain()->GetActiveForm());
                  if (box) box->OnCategoryChanged(true);
                  if (box) list = dynamic_cast<Qel::Ui::Controls::SlidableList*>(box->GetControl(String(L"IDC_LISTCONTENS"), true));
                  if (!list) state.SkipWithError("no content list");
              },
              kScrollSteps, [&](int i) {
                  list->ScrollToTop(i * (kRows / kScrollSteps));   // drawn by TimeSteps
              });
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ContentBoxFormWork_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PelagoStartToContentBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PelagoStartTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareFormChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PelagoScreenChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainListViewScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ContentBoxScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
