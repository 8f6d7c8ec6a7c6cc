// Time from entering the application framework (what QelMain does) to the
// first drawn form, and the resident memory at that point: the store client
// (application class, settings, view manager, splash form with its picture)
// next to a bare platform application whose start-up adds one empty form.
// Three kinds of start: a restart in a warm process where the store is
// installed (its settings file found), a start in a fresh process of its
// own with the store installed (a phone's usual start: the process's first
// work), and the first start after install (a fresh process and a fresh
// host root holding only the package's resources and the device's own
// profile). Each kind also runs
// against an anchor that does the platform work of the store's first form
// (StoreFormWork): the settings file installed or found and read whole, the
// string table and the splash picture loaded, the captions laid out and
// drawn on the picture and a form of one label drawn. (The store writes its
// start's log lines as one entry after its first form is drawn, outside the
// timing, as the anchor writes none.)

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "app/Mirel.h"

#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Io/File.h"
#include "Qel/Io/Registry.h"
#include "Qel/Ui/Controls/Label.h"
#include "config/CMirelConfiguration.h"

namespace fs = std::filesystem;

namespace {

const std::string& RootPath()
{
    static const std::string root = fs::temp_directory_path().string() + "/mirel-start-bench";
    return root;
}

// The host root `root` as the platform sees it: its resources and the app id.
void EnterRoot(const std::string& root)
{
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Mirel"));
}

void EnterRoot() { EnterRoot(RootPath()); }

// A fresh host root holding the store's package resources and the
// device's profile. The profile is the handset's own (its IMEI, SIM and
// account, there before any application is installed): the platform makes
// it in the first fresh root, untimed, and each later fresh root gets the
// same file back, so that no start pays for making a device.
void FreshRoot(const std::string& root)
{
    static std::string profile;   // the device's profile file, once made
    fs::remove_all(root);
    fs::create_directories(root + "/Res");
    for (const auto& entry : fs::directory_iterator(MIREL_UI_RESOURCES))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), root + "/Res/" + entry.path().filename().string());
    EnterRoot(root);
    const std::string path = Qel::Host::DeviceProfile::GetFilePath();
    if (profile.empty()) {
        Qel::Host::DeviceProfile::Get("device.imei");
        std::ifstream in(path, std::ios::binary);
        profile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        std::ofstream(path, std::ios::binary) << profile;
    }
}

void FreshRoot() { FreshRoot(RootPath()); }

// The splash form's captions: three along the top, four along the bottom,
// on bars 72 pixels high, at the largest size from 24 down to 12 that fits.
constexpr int kCaptions = 7, kTopCaptions = 3, kCaptionBar = 72, kCaptionMaxSize = 24, kCaptionMinSize = 12;

// The platform work of the store's first form, without the store: the
// settings file copied from the package when missing and every entry of
// its section read, the captions' texts from the string table, the splash
// picture decoded, the largest caption size that fits found and the
// captions drawn on their bars over the picture, and a form without bars
// holding one label of that picture drawn.
class StoreFormWork : public qelbench::BareApp {
public:
    static Qel::App::Application* CreateInstance() { return new StoreFormWork(); }
    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        using namespace Qel;
        using Base::String;
        const String settings("/Home/MirelConfig.ini");
        if (!Io::File::IsFileExist(settings)) Io::File::Copy(String("/Res/MirelConfig.ini"), settings, false);
        Io::Registry registry;
        if (registry.Construct(settings, false) != E_SUCCESS) return false;
        const String section(CMirelConfiguration::SECTION_NAME);
        std::unique_ptr<Base::Collection::IList> names(registry.GetEntryNamesN(section));
        for (int i = 0; names && i < names->GetCount(); ++i) {
            String value;
            registry.GetValue(section, *static_cast<const String*>(names->GetAt(i)), value);
        }
        if (names) names->RemoveAll(true);
        App::AppResource* resource = GetAppResource();
        String captions[kCaptions];
        const char* const ids[] = {"IDS_DELMA_BUTTON_HOT_M_POPULAR", "IDS_DELMA_BUTTON_NEW", "IDS_DELMA_BODY_SMART",
                                   "IDS_DELMA_TAB_FEATUED", "IDS_DELMA_TAB_TOP", "IDS_DELMA_TAB_CATEGORY",
                                   "IDS_DELMA_SK3_MY_PAGE"};
        for (int i = 0; i < kCaptions; ++i) resource->GetString(String(ids[i]), captions[i]);
        std::unique_ptr<Graphics::Bitmap> picture(resource->GetBitmapN(String("splash.jpg")));
        if (!picture) return false;
        auto* form = new Ui::Controls::Form();
        form->Construct(0);
        Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        frame->AddControl(*form);
        const Graphics::Rectangle client = form->GetClientAreaBounds();
        const Graphics::Rectangle area(0, 0, client.width, client.height);
        Graphics::Bitmap drawn;
        if (!DrawSplash(area, *picture, captions, drawn)) return false;
        auto* label = new Ui::Controls::Label();
        label->Construct(area, String());
        label->SetBackgroundBitmap(drawn);
        form->AddControl(*label);
        frame->SetCurrentForm(*form);
        return true;
    }

private:
    static bool DrawSplash(const Qel::Graphics::Rectangle& area, const Qel::Graphics::Bitmap& picture,
                           const Qel::Base::String* captions, Qel::Graphics::Bitmap& drawn)
    {
        using namespace Qel::Graphics;
        constexpr int count = kCaptions, top = kTopCaptions;
        constexpr int bar = kCaptionBar;
        Canvas canvas;
        if (canvas.Construct(area) != E_SUCCESS) return false;
        canvas.DrawBitmap(area, picture);
        const Color green(0, 110, 110, 255);
        canvas.FillRectangle(green, Rectangle(0, 0, area.width, bar));
        canvas.FillRectangle(green, Rectangle(0, area.height - bar, area.width, bar));
        Font font;
        int widths[count] = {};
        for (int size = kCaptionMaxSize; size >= kCaptionMinSize; --size) {
            font.Construct(1, size);
            bool fits = true;
            for (int i = 0; i < count && fits; ++i) {
                Dimension extent;
                font.GetTextExtent(captions[i], captions[i].GetLength(), extent);
                widths[i] = extent.width;
                fits = widths[i] <= area.width / (i < top ? top : count - top) - 8;
            }
            if (fits) break;
        }
        canvas.SetFont(font);
        canvas.SetForegroundColor(Color(255, 255, 255, 255));
        for (int i = 0; i < count; ++i) {
            const int column = area.width / (i < top ? top : count - top);
            const int index = i < top ? i : i - top;
            const int barY = i < top ? 0 : area.height - bar;
            canvas.DrawText(Point(index * column + (column - widths[i]) / 2, barY + (bar - font.GetSize()) / 2),
                            captions[i]);
        }
        return drawn.Construct(canvas, area) == E_SUCCESS;
    }
};

// Every timed start is a restart with the application installed: an untimed
// first start in the fresh root makes what a first start after install
// writes (the settings file copied from the package, the device's profile),
// whose syncs would otherwise fall into one start in 20.
void Restarts(benchmark::State& state, Qel::App::ApplicationInstanceFactory factory)
{
    FreshRoot();
    qelbench::RestartsToFirstDrawnForm(state, factory, {"Mirel"});
    fs::remove_all(RootPath());
}

// Each fresh process starts the store once: in a root where the parent
// installed it (one start), or, for a first start after install, in a
// fresh root made before each process.
void FreshProcessStarts(benchmark::State& state, const char* name, Qel::App::ApplicationInstanceFactory factory,
                        bool installed)
{
    if (!qelbench::InFreshProcess() && installed) {
        FreshRoot();
        if (!qelbench::StartOnce(state, factory, {"Mirel"}).reached) return;
    }
    qelbench::FreshProcessStarts(state, name, installed ? std::function<void()>() : [] { FreshRoot(); },
                                 [] { EnterRoot(); }, factory, {"Mirel"});
    if (!qelbench::InFreshProcess()) fs::remove_all(RootPath());
}

void BM_BarePlatformAppStart(benchmark::State& state) { Restarts(state, &qelbench::BareApp::CreateInstance); }
void BM_StoreClientStart(benchmark::State& state) { Restarts(state, &Mirel::CreateInstance); }
void BM_BarePlatformAppStartFreshProcess(benchmark::State& state)
{
    FreshProcessStarts(state, "BM_BarePlatformAppStartFreshProcess", &qelbench::BareApp::CreateInstance, true);
}
void BM_StoreClientStartFreshProcess(benchmark::State& state)
{
    FreshProcessStarts(state, "BM_StoreClientStartFreshProcess", &Mirel::CreateInstance, true);
}
void BM_BarePlatformAppFirstStart(benchmark::State& state)
{
    FreshProcessStarts(state, "BM_BarePlatformAppFirstStart", &qelbench::BareApp::CreateInstance, false);
}
void BM_StoreClientFirstStart(benchmark::State& state)
{
    FreshProcessStarts(state, "BM_StoreClientFirstStart", &Mirel::CreateInstance, false);
}
void BM_StoreFormWorkStart_Anchor(benchmark::State& state) { Restarts(state, &StoreFormWork::CreateInstance); }
// The store's restarts and its first form's platform work taking turns in
// one process (qelbench::RestartsTakingTurns), each in a root of its own as
// when measured apart.
void BM_StoreClientStartTakingTurns(benchmark::State& state)
{
    const std::string own = RootPath() + "-turns";
    const std::string anchor = RootPath() + "-form-work-turns";
    FreshRoot(own);
    FreshRoot(anchor);
    auto side = [&](const std::string& root, Qel::App::ApplicationInstanceFactory factory) {
        return qelbench::StartSide{[&root] { EnterRoot(root); },
                                   [&state, factory] { return qelbench::StartOnce(state, factory, {"Mirel"}); }};
    };
    qelbench::RestartsTakingTurns(state, side(own, &Mirel::CreateInstance), side(anchor, &StoreFormWork::CreateInstance));
    fs::remove_all(own);
    fs::remove_all(anchor);
}
void BM_StoreFormWorkStartFreshProcess_Anchor(benchmark::State& state)
{
    FreshProcessStarts(state, "BM_StoreFormWorkStartFreshProcess_Anchor", &StoreFormWork::CreateInstance, true);
}
void BM_StoreFormWorkFirstStart_Anchor(benchmark::State& state)
{
    FreshProcessStarts(state, "BM_StoreFormWorkFirstStart_Anchor", &StoreFormWork::CreateInstance, false);
}

}  // namespace

BENCHMARK(BM_BarePlatformAppStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// The same bare application as its own deliverable, started by the host
// launcher in a process of its own.
BENCHMARK(qelbench::BareDeliverableStarts)->Name("BM_BareDeliverableStart")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreClientStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BarePlatformAppStartFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreClientStartFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BarePlatformAppFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreClientFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreFormWorkStart_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// Each start takes a millisecond or two: 20 turns a repetition swung it
// from 0.57x to 2.82x at load 40 (one slow phase of the machine over a few
// of them), so it takes the 300 turns of the IM clients' pairs.
BENCHMARK(BM_StoreClientStartTakingTurns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(300, 2));
BENCHMARK(BM_StoreFormWorkStartFreshProcess_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StoreFormWorkFirstStart_Anchor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
