// The chat room's screens in one scripted run: the room opened from the
// form manager, its insert menu, its emoticon picker, the map picker, the
// picture viewer of a 4000 x 3000 JPEG and back to the room, then back out
// of it. Each screen change is timed from the request to the new screen
// drawn, and the resident memory is taken after the run; next to it the
// anchor, a bare platform application that shows one empty form and
// switches to a second empty form and back.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "BaseForm.h"
#include "ChattingView.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "FileManager.h"
#include "FormMgr.h"
#include "ImageView.h"
#include "PhotoJpeg.h"
#include "QMRChatGeoView.h"
#include "QMRChatMessagePopup.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Popup.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "StringTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

Qel::Ui::Controls::Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }

bool Shown(const char* name) {
    auto* form = TheFrame()->GetCurrentForm();
    return form && form->GetName() == Qel::Base::String(name);
}

std::string Root(const char* name) {
    std::string root = fs::temp_directory_path().string() + "/" + name;
    fs::remove_all(root);
    fs::create_directories(root + "/Home/Share/Media/Temp");
    fs::copy(PARLO_RES_DIR, root + "/Res", fs::copy_options::recursive);
    Qel::Host::SetHostRoot(root);
    Qel::Host::SetResourceRoot(root + "/Res");
    Qel::Host::SetAppId(Qel::Base::String("Parlo"));
    return root;
}

// Set when a screen change did not come: the run's figure is no figure.
bool g_missed = false;

// Runs one screen change and adds its time until the screen is drawn.
template <typename Step, typename Done>
void Timed(double& seconds, Step step, Done done) {
    auto start = std::chrono::steady_clock::now();
    step();
    if (!qeltest::RunLoopUntil(done)) g_missed = true;
    TheFrame()->Redraw();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The resident memory once what the last change posted has run.
long ResidentAtRest(const char* name) {
    Qel::Host::EventLoop::Current()->RunPending();
    qelbench::KeepMappings(name);
    return qelbench::ResidentKiB();
}

// A popup over the room, shown and drawn, then closed by its owner.
void PopupOver(double& seconds, ChattingView& room, int kind) {
    auto* popup = new QMRChatMessagePopup();
    Timed(seconds, [&] {
        popup->SetOrientation(true);
        popup->InitPopup(&room, kind);
    }, [&] { return popup->GetPopup() && popup->GetPopup()->GetShowState(); });
    Timed(seconds, [&] { delete popup; }, [] { return true; });
}

void BM_ChatRoomScreens(benchmark::State& state) {
    std::string root = Root("parlo-chat-popups");
    SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031");
    WritePhotoJpeg(root + "/photo.jpg", kWidth, kHeight);
    long rss = 0;
    qeltest::RunOnMainLoop([&] {
        StringTable::ms_this.LoadStringTable();
        auto* manager = new FormMgr();
        manager->Initialize();
        TheFrame()->AddControl(*manager);
        auto* db = new DbManager();
        db->Construct();
        SingleTone::GetInstance()->__pDbManager = db;
        int ann = db->InsertBuddyInfoForNonBuddy(Qel::Base::String("a1"), Qel::Base::String("Ann"));
        int chat = db->StartChat(ann);
        BaseForm::TabbarSelected(1);
        if (!qelbench::Reach(state, [] { return Shown("CHAT"); }, "the chats tab")) return;
        FileManager store;
        store.InitFolderPath(chat);
        for (auto _ : state) {
            double seconds = 0;
            ChattingView* room = nullptr;
            Timed(seconds, [&] {
                room = new ChattingView();
                room->Init(chat);
                BaseForm::PushForm(room);
            }, [&] { return TheFrame()->GetCurrentForm() == room; });
            PopupOver(seconds, *room, QMRChatMessagePopup::KIND_INSERT);
            PopupOver(seconds, *room, QMRChatMessagePopup::KIND_EMOTICONS);
            Qel::Ui::Controls::Form* map = nullptr;
            Timed(seconds, [&] {
                auto* view = new QMRChatGeoView(room, 0.0, 0.0, false);
                map = view;
                view->Push();
            }, [&] { return TheFrame()->GetCurrentForm() == map; });
            Timed(seconds, [] { BaseForm::Pop(); }, [&] { return TheFrame()->GetCurrentForm() == room; });
            // The viewer deletes its download when it closes: a fresh copy each time.
            fs::copy_file(root + "/photo.jpg", root + "/Home/Share/Media/Temp/photo.jpg",
                          fs::copy_options::overwrite_existing);
            Qel::Ui::Controls::Form* viewer = nullptr;
            Timed(seconds, [&] {
                auto* view = new ImageView(room, &store, Qel::Base::String("/Home/Share/Media/Temp/photo.jpg"), 7, 1);
                viewer = view;
                BaseForm::PushForm(view);
            }, [&] { return TheFrame()->GetCurrentForm() == viewer; });
            Timed(seconds, [] { BaseForm::Pop(); }, [&] { return TheFrame()->GetCurrentForm() == room; });
            Timed(seconds, [] { BaseForm::Pop(); }, [] { return Shown("CHAT"); });
            if (g_missed) {
                state.SkipWithError("a screen of the room did not show");
                break;
            }
            state.SetIterationTime(seconds / 9);
        }
        rss = ResidentAtRest("ChatRoomScreens");
        SingleTone::DeleteSelf();
    });
    state.counters["rss_kib"] = static_cast<double>(rss);
    DbAdapter().DBDestruct();
    SMSConst::ResetSecretKey();
    StringTable::ms_this.Clear();
    fs::remove_all(root);
}

// The anchor: a bare application's one empty form, a second empty form
// made current and drawn, then removed and the first drawn again.
void BM_BareFormChange(benchmark::State& state) {
    std::string root = Root("parlo-chat-popups-bare");
    long rss = 0;
    qeltest::RunOnMainLoop(&qelbench::BareApp::CreateInstance, [&] {
        Qel::Ui::Controls::Frame* frame = TheFrame();
        Qel::Ui::Controls::Form* first = frame->GetCurrentForm();
        for (auto _ : state) {
            double seconds = 0;
            auto* second = new Qel::Ui::Controls::Form();
            Timed(seconds, [&] {
                second->Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
                frame->AddControl(*second);
                frame->SetCurrentForm(*second);
            }, [] { return true; });
            Timed(seconds, [&] { frame->RemoveControl(*second); }, [&] { return frame->GetCurrentForm() == first; });
            state.SetIterationTime(seconds / 2);
        }
        rss = ResidentAtRest("BareFormChange");
    }, {"Bare"});
    state.counters["rss_kib"] = static_cast<double>(rss);
    fs::remove_all(root);
}

}  // namespace

BENCHMARK(BM_BareFormChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ChatRoomScreens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
