// The All tracks screen opened over 1,000, 10,000 and 40,000 play-list
// entries (make_large_playlist.py: ten tracks an album, every hundredth
// entry a track listed before, no price held yet), in the running music
// application, from the form manager's switch to the frame drawn. Beside
// it, in the same process and taking turns, the platform's share of the
// same screen: in the next loop turn (the form manager switches in one), a
// form with the same header buttons (their two pictures decoded once), a
// footer item and a grouped list of the same groups and rows (title and
// artist a row, the fast-scroll index) and the total line from a walk over
// every entry's price, drawn. Three pairs, by what comes between openings:
//
//   BM_AllTracksOpenTakingTurns             nothing: the catalogue holds
//       its answers (the release track lists never answer), so that every
//       opening asks the same and the screen opens over what it kept; the
//       anchor keeps its total from its first opening alike.
//   BM_AllTracksOpenMakingPlanTakingTurns   a price kept, untimed, for a
//       track of an album not in the lists (another screen's track list):
//       every opening makes what it needs anew, and the anchor walks every
//       entry for its total at every opening.
//   BM_AllTracksOpenAfterAnswersTakingTurns the catalogue answers; after
//       each opening, untimed, the screen stays until the first albums it
//       asked are answered: the next opening keeps what it had, priced by
//       those answers (the anchor keeps its total).
//
// A screen whose opening grows faster than the list does shows at the
// larger sizes.

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "AppStartBench.h"
#include "App/Sonara.h"
#include "CatalogueEmulator.h"
#include "SonaraBenchRoot.h"
#include "TempRoot.h"
#include "Form/FormManager.h"
#include "Form/Featured/FeaturedForm.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Form/MyMusic/MyMusicForm.h"
#include "Player/MusicPlayer.h"
#include "data/DataManager.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Header.h"

namespace fs = std::filesystem;
using Qel::Base::String;

namespace {

Qel::Ui::Controls::Frame* AppFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }

// What comes between two openings.
enum class Between { Nothing, PriceKept, Answers };

// A catalogue whose release track lists never answer, or one that answers
// every album of the lists (release R holds tracks 100000 + (R - 5000) * 10
// on, as the lists have them) at one price. Two peers: the calls the first
// holds (each of them a thread of the peer for a minute, thousands over a
// repetition) never slow the second's answers. Each one's TLS folder (a
// test CA's key and certificate) goes when the program ends, after it:
// statics end in the reverse order of their making.
sonaratest::CatalogueEmulator& Catalogue(bool answering) {
    static sonaratest::CatalogueEmulator& silent = [] () -> sonaratest::CatalogueEmulator& {
        static qelbench::TempRoot tls("sonara-alltracks-bench-tls");
        static sonaratest::CatalogueEmulator emulator(tls.Path());
        emulator.Behave(R"({"path": "/1.2/release/tracks", "mode": "silent", "seconds": 60})");
        return emulator;
    }();
    if (!answering) return silent;
    static sonaratest::CatalogueEmulator& answers = [] () -> sonaratest::CatalogueEmulator& {
        static qelbench::TempRoot tls("sonara-alltracks-bench-answers-tls");
        static sonaratest::CatalogueEmulator emulator(tls.Path());
        emulator.Behave(R"({"path": "/1.2/release/tracks", "mode": "tracks", "first_release": 5000, )"
                        R"("first_track": 100000, "per_release": 10, "price": 0.79})");
        return emulator;
    }();
    return answers;
}

std::string RootWithTracks(int count, bool answering) {
    std::string root = sonarabench::FreshRoot("sonara-alltracks-bench-" + std::to_string(count), true);
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + root + "/Home/playlist.xml' " +
                      std::to_string(count));
    sonaratest::CatalogueEmulator& catalogue = Catalogue(answering);
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 80, catalogue.HttpPort());
    Qel::Net::NetConnectionHost::SetCaFile(catalogue.CaFile());
    Qel::Net::NetConnectionHost::MapEndpoint("localhost", 443, catalogue.HttpsPort());
    return root;
}

MP3Info* RecordAt(int group, int item) {
    MusicPlayer* p = MusicPlayer::ms_this;
    IndexedMp3Info* e = p->GetAllTrackMap()->GetAt(group, item);
    return e ? p->GetMyAlbumMP3Info(e->m_nMyAlbumIndex, e->m_nTrackIndex) : nullptr;
}

// The header's two pictures, decoded once as the application's resource
// manager holds them.
Qel::Graphics::Bitmap* HeaderPicture(int which) {
    static std::unique_ptr<Qel::Graphics::Bitmap> pictures[2];
    if (!pictures[which]) {
        Qel::Media::Image codec;
        codec.Construct();
        pictures[which].reset(codec.DecodeN(String(which == 0 ? u"/Res/Common/button_player.png" : u"/Res/Common/button_basket.png"),
                                            Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    }
    return pictures[which].get();
}

// The total line from a walk over every entry's price.
String WalkedTotal() {
    AllTracksMap& map = *MusicPlayer::ms_this->GetAllTrackMap();
    float sum = 0;
    for (int g = 0; g < map.GetGroupCount(); ++g)
        for (int i = 0; i < map.GetCount(g); ++i)
            if (MP3Info* r = RecordAt(g, i)) sum += r->m_fPrice * 100;
    String total(u"Total: ");
    total.Append(sum / 100);
    return total;
}

// The anchor: the platform's share of the screen over the same map; its
// total walked at every opening, or walked once and kept (null: walk).
class PlainTracksForm : public Qel::Ui::Controls::Form, public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
    explicit PlainTracksForm(String* keptTotal) : keptTotal_(keptTotal) {}
    result OnInitializing() override {
        using namespace Qel::Ui::Controls;
        AllTracksMap& map = *MusicPlayer::ms_this->GetAllTrackMap();
        Header* header = GetHeader();
        for (int side = 0; side < 2; ++side) {
            ButtonItem button;
            button.Construct(BUTTON_ITEM_STYLE_ICON, 100 + side);
            if (Qel::Graphics::Bitmap* icon = HeaderPicture(side)) button.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon);
            header->SetButton(side == 0 ? BUTTON_POSITION_LEFT : BUTTON_POSITION_RIGHT, button);
        }
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(String(u"All tracks"));
        FooterItem item;
        item.Construct(200);
        item.SetText(String(u"Add to basket"));
        GetFooter()->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        GetFooter()->AddItem(item);
        GetFooter()->SetBackButton();
        list_ = new GroupedListView();
        list_->Construct(Qel::Graphics::Rectangle(0, 0, 480, 534), GROUPED_LIST_VIEW_STYLE_INDEXED, true, true);
        list_->SetItemProvider(*this);
        String index;
        for (int g = 0; g < map.GetGroupCount(); ++g) {
            String letter;
            map.GetGroupName(g).SubString(0, 1, letter);
            index.Append(letter);
        }
        list_->SetFastScrollIndex(index, false);
        AddControl(*list_);
        return E_SUCCESS;
    }
    result OnDraw() override {
        String walked;
        if (!keptTotal_) walked = WalkedTotal();
        else if (keptTotal_->IsEmpty()) *keptTotal_ = WalkedTotal();
        const String& total = keptTotal_ ? *keptTotal_ : walked;
        std::unique_ptr<Qel::Graphics::Canvas> canvas(GetCanvasN());
        if (canvas) canvas->DrawText(Qel::Graphics::Point(12, 660), total);
        return E_SUCCESS;
    }
    int GetGroupCount() override { return MusicPlayer::ms_this->GetAllTrackMap()->GetGroupCount(); }
    int GetItemCount(int group) override { return MusicPlayer::ms_this->GetAllTrackMap()->GetCount(group); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int item, int width) override {
        MP3Info* r = RecordAt(group, item);
        if (!r) return nullptr;
        auto* row = new Qel::Ui::Controls::CustomItem();
        row->Construct(Qel::Graphics::Dimension(width, 100), Qel::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
        row->AddElement(Qel::Graphics::Rectangle(110, 8, 254, 44), 300, r->m_strTitle);
        row->AddElement(Qel::Graphics::Rectangle(110, 52, 254, 30), 301, r->m_strArtist);
        return row;
    }
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int width) override {
        auto* item = new Qel::Ui::Controls::GroupItem();
        item->Construct(Qel::Graphics::Dimension(width, 32));
        String letter;
        MusicPlayer::ms_this->GetAllTrackMap()->GetGroupName(group).SubString(0, 1, letter);
        item->SetElement(letter, nullptr);
        return item;
    }
    bool DeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int) override {
        delete item;
        return true;
    }
    bool DeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int) override {
        delete item;
        return true;
    }

private:
    String* keptTotal_;
    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
};

template <class T> bool Shows() { return dynamic_cast<T*>(AppFrame()->GetCurrentForm()) != nullptr; }

// Albums whose answers an opening waits for before it goes back, when the
// catalogue answers: the first the screen asks at once.
constexpr int kAnswersBetween = TrackRowFetcher::kPricesAtOnce;

// A track of no album of the lists, priced as another screen's track list
// prices it: the prices kept change, and none of the lists' tracks.
void KeepPriceOfAnotherAlbum() {
    static int next = 0;
    const String track(std::to_string(90000 + next++).c_str());
    DataManager::ms_this->KeepTrackPrice(String(u"4000"), track, {String(u"\u00a30.79"), String(u"GBP"), 0.79f});
}

// One opening of All tracks from my music, timed by the clock given (the
// wall time by default); with answers, the first albums' answers waited
// for; back to my music, untimed.
bool OpenAllTracks(benchmark::State& state, Between between, double& seconds,
                   double (*clock)() = qelbench::WallSeconds) {
    FormManager& forms = *FormManager::ms_this;
    if (between == Between::PriceKept) KeepPriceOfAnotherAlbum();
    const double start = clock();
    forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
    if (!qelbench::Reach(state, Shows<AllTracksForm>, "all tracks")) return false;
    AppFrame()->Redraw();
    seconds += clock() - start;
    if (between == Between::Answers) {
        auto* form = dynamic_cast<AllTracksForm*>(AppFrame()->GetCurrentForm());
        const TrackRowFetcher& fetcher = form->GetFetcher();
        if (!qelbench::Reach(
                state, [&] { return fetcher.AlbumsDone() >= kAnswersBetween || fetcher.Answered(); },
                "the first albums' prices"))
            return false;
    }
    forms.HistoryBack();
    return qelbench::Reach(state, Shows<MyMusicForm>, "my music again");
}

// A hidden form, as the form manager is, that shows the plain form when
// the user event it posted to itself arrives: in the next loop turn.
class PlainFormSwitch : public Qel::Ui::Controls::Form {
public:
    explicit PlainFormSwitch(bool keepTotal) : keepTotal_(keepTotal) {}
    PlainTracksForm* form = nullptr;
    void OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) override {
        delete args;
        form = new PlainTracksForm(keepTotal_ ? &total_ : nullptr);
        form->Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_HEADER |
                        Qel::Ui::Controls::FORM_STYLE_FOOTER);
        AppFrame()->AddControl(*form);
        AppFrame()->SetCurrentForm(*form);
    }

private:
    bool keepTotal_;
    String total_;   // kept from the first opening
};

// One opening of the plain form over my music; removed again, untimed.
bool OpenPlainForm(benchmark::State& state, PlainFormSwitch& change, double& seconds) {
    Qel::Ui::Controls::Frame* frame = AppFrame();
    Qel::Ui::Controls::Form* before = frame->GetCurrentForm();
    change.form = nullptr;
    const auto start = std::chrono::steady_clock::now();
    change.SendUserEvent(1, nullptr);
    if (!qelbench::Reach(state, [&] { return change.form != nullptr; }, "the plain form")) return false;
    frame->Redraw();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PlainTracksForm* form = change.form;
    frame->SetCurrentForm(*before);
    frame->RemoveControl(*form);
    return qelbench::Reach(state, [&] { return frame->GetCurrentForm() == before; }, "my music again");
}

// The application started over the current root, from its featured tab
// to my music; body() then runs in its loop.
void InMyMusic(benchmark::State& state, const std::function<void()>& body) {
    qeltest::RunOnMainLoop(&Sonara::CreateInstance, [&] {
        if (!qelbench::Reach(state, Shows<FeaturedForm>, "the featured tab")) return;
        FormManager::ms_this->SetCurrentForm(FORM_MY_MUSIC, false, false);
        if (!qelbench::Reach(state, Shows<MyMusicForm>, "my music")) return;
        body();
    }, {"Sonara", "qel.launch.NORMAL", "qel.operation.MAIN"});
}

void OpenTakingTurns(benchmark::State& state, Between between) {
    const int count = static_cast<int>(state.range(0));
    std::string root = RootWithTracks(count, between == Between::Answers);
    InMyMusic(state, [&] {
        auto* switcher = new PlainFormSwitch(between != Between::PriceKept);   // the frame's from here on
        switcher->Construct(0UL);
        AppFrame()->AddControl(switcher);
        double own = 0, anchor = 0;
        bool going = true;
        qelbench::InTurns(
            state, [&] { going = going && OpenAllTracks(state, between, own); },
            [&] { going = going && OpenPlainForm(state, *switcher, anchor); });
        if (!going) return;
        qelbench::ReportTurns(state, static_cast<double>(state.iterations()), own, anchor);
        state.counters["entries"] = count;
    });
    fs::remove_all(root);
}

// The openings that make their plan over 1,000, 10,000 and 40,000 entries,
// the sizes taking turns in one run: each iteration starts the application
// over each size's root in turn (the order reversed every iteration), makes
// one untimed opening (the rest of a long list read, the screen's first
// making) and times the next ones by the main thread's processor time (the
// opening's work is all on it), a price kept before each. A slow phase of
// the machine then falls on every size, where three benchmarks measured
// apart each meet their own (a growth of 0.06x to 3.25x over the
// repetitions of one report, in wall time). Counters: own_us_N, an opening over N
// entries, and own_growth, the cost an entry from 10,000 to 40,000 over the
// cost an entry from 1,000 to 10,000 (above 1x an entry costs more in a
// longer list).
void BM_AllTracksOpenGrowthTakingTurns(benchmark::State& state) {
    constexpr int kSizes[3] = {1000, 10000, 40000};
    const int openings[3] = {qelbench::Iterations(300, 1), qelbench::Iterations(200, 1), qelbench::Iterations(50, 1)};
    std::string roots[3];
    for (int s = 0; s < 3; ++s) roots[s] = RootWithTracks(kSizes[s], false);
    double seconds[3] = {};
    bool going = true, forward = true;
    for (auto _ : state) {
        for (int k = 0; k < 3 && going; ++k) {
            const int s = forward ? k : 2 - k;
            sonarabench::EnterRoot(roots[s]);
            bool started = false;
            InMyMusic(state, [&] {
                started = true;
                double untimed = 0;
                going = OpenAllTracks(state, Between::PriceKept, untimed);
                for (int i = 0; i < openings[s] && going; ++i)
                    going = OpenAllTracks(state, Between::PriceKept, seconds[s], qelbench::ThreadCpuSeconds);
            });
            going = going && started;
        }
        forward = !forward;
    }
    for (const std::string& root : roots) fs::remove_all(root);
    if (!going) return;
    double us[3];
    for (int s = 0; s < 3; ++s) {
        us[s] = seconds[s] / (static_cast<double>(state.iterations()) * openings[s]) * 1e6;
        state.counters["own_us_" + std::to_string(kSizes[s])] = us[s];
    }
    const double low = (us[1] - us[0]) / (kSizes[1] - kSizes[0]), high = (us[2] - us[1]) / (kSizes[2] - kSizes[1]);
    if (!(low > 0 && high > 0)) {
        state.SkipWithError("an opening cost no more over more entries");
        return;
    }
    state.counters["own_growth"] = high / low;
}

void BM_AllTracksOpenTakingTurns(benchmark::State& state) { OpenTakingTurns(state, Between::Nothing); }
void BM_AllTracksOpenMakingPlanTakingTurns(benchmark::State& state) { OpenTakingTurns(state, Between::PriceKept); }
void BM_AllTracksOpenAfterAnswersTakingTurns(benchmark::State& state) { OpenTakingTurns(state, Between::Answers); }

}  // namespace

// An opening over 1,000 entries takes a few milliseconds, so that one slow
// phase of a loaded machine over a few of its turns swung a repetition of
// ten (1.03x to 8.01x in one report): a thousand turns a repetition there,
// 600 at 10,000 and 40,000 entries where nothing comes between openings;
// an opening that makes its plan at 40,000 takes some 4 ms, one after
// answers some 40 ms with its wait: 200 turns.
BENCHMARK(BM_AllTracksOpenTakingTurns)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(1000, 2));
BENCHMARK(BM_AllTracksOpenTakingTurns)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(600, 2));
BENCHMARK(BM_AllTracksOpenMakingPlanTakingTurns)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(1000, 2));
BENCHMARK(BM_AllTracksOpenMakingPlanTakingTurns)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(600, 2));
BENCHMARK(BM_AllTracksOpenMakingPlanTakingTurns)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(200, 2));
BENCHMARK(BM_AllTracksOpenAfterAnswersTakingTurns)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(200, 2));
// Four rounds of the three sizes' starts a repetition.
BENCHMARK(BM_AllTracksOpenGrowthTakingTurns)->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(4, 1));
