// The All tracks screen opened over 1,000, 10,000 and 40,000 play-list
// entries (make_large_playlist.py: ten tracks an album, every hundredth
// entry a track listed before, no price held yet), in the running music
// application, from the form manager's switch to the frame drawn; the
// catalogue holds its answers (the release track lists never answer), so
// that every opening asks the same: its first albums and the pictures of
// the rows shown. Beside it, in the same process and taking turns, the
// platform's share of the same screen: in the next loop turn (the form
// manager switches in one), a form with the same header buttons (their two
// pictures decoded once), a footer item and a grouped list of the same
// groups and rows (title and artist a row, the fast-scroll index) and one
// walk over every entry's price (the total line), drawn. A screen whose
// opening grows faster than the list does shows at the larger sizes.

#include <filesystem>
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

// The catalogue, whose release track lists never answer. Its TLS folder
// (a test CA's key and certificate) goes when the program ends, after the
// emulator: statics end in the reverse order of their making.
sonaratest::CatalogueEmulator& Catalogue() {
    static qelbench::TempRoot tls("sonara-alltracks-bench-tls");
    static sonaratest::CatalogueEmulator emulator(tls.Path());
    static const bool silent =
        (emulator.Behave(R"({"path": "/1.2/release/tracks", "mode": "silent", "seconds": 60})"), true);
    (void)silent;
    return emulator;
}

std::string RootWithTracks(int count) {
    std::string root = sonarabench::FreshRoot("sonara-alltracks-bench-" + std::to_string(count), true);
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + root + "/Home/playlist.xml' " +
                      std::to_string(count));
    sonaratest::CatalogueEmulator& catalogue = Catalogue();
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

// The anchor: the platform's share of the screen over the same map.
class PlainTracksForm : public Qel::Ui::Controls::Form, public Qel::Ui::Controls::IGroupedListViewItemProvider {
public:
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
        AllTracksMap& map = *MusicPlayer::ms_this->GetAllTrackMap();
        float sum = 0;
        for (int g = 0; g < map.GetGroupCount(); ++g)
            for (int i = 0; i < map.GetCount(g); ++i)
                if (MP3Info* r = RecordAt(g, i)) sum += r->m_fPrice * 100;
        String total(u"Total: ");
        total.Append(sum / 100);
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
    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
};

template <class T> bool Shows() { return dynamic_cast<T*>(AppFrame()->GetCurrentForm()) != nullptr; }

// One opening of All tracks from my music; back to my music, untimed.
bool OpenAllTracks(benchmark::State& state, double& seconds) {
    FormManager& forms = *FormManager::ms_this;
    const auto start = std::chrono::steady_clock::now();
    forms.SetCurrentForm(FORM_ALL_TRACKS, true, false);
    if (!qelbench::Reach(state, Shows<AllTracksForm>, "all tracks")) return false;
    AppFrame()->Redraw();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    forms.HistoryBack();
    return qelbench::Reach(state, Shows<MyMusicForm>, "my music again");
}

// A hidden form, as the form manager is, that shows the plain form when
// the user event it posted to itself arrives: in the next loop turn.
class PlainFormSwitch : public Qel::Ui::Controls::Form {
public:
    PlainTracksForm* form = nullptr;
    void OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) override {
        delete args;
        form = new PlainTracksForm();
        form->Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_HEADER |
                        Qel::Ui::Controls::FORM_STYLE_FOOTER);
        AppFrame()->AddControl(*form);
        AppFrame()->SetCurrentForm(*form);
    }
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

void BM_AllTracksOpenTakingTurns(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string root = RootWithTracks(count);
    qeltest::RunOnMainLoop(&Sonara::CreateInstance, [&] {
        if (!qelbench::Reach(state, Shows<FeaturedForm>, "the featured tab")) return;
        auto* switcher = new PlainFormSwitch();   // the frame's from here on
        switcher->Construct(0UL);
        AppFrame()->AddControl(switcher);
        FormManager::ms_this->SetCurrentForm(FORM_MY_MUSIC, false, false);
        if (!qelbench::Reach(state, Shows<MyMusicForm>, "my music")) return;
        double own = 0, anchor = 0;
        bool going = true;
        qelbench::InTurns(
            state, [&] { going = going && OpenAllTracks(state, own); },
            [&] { going = going && OpenPlainForm(state, *switcher, anchor); });
        if (!going) return;
        qelbench::ReportTurns(state, static_cast<double>(state.iterations()), own, anchor);
        state.counters["entries"] = count;
    }, {"Sonara", "qel.launch.NORMAL", "qel.operation.MAIN"});
    fs::remove_all(root);
}

}  // namespace

// An opening over 1,000 entries takes a few milliseconds, so that one slow
// phase of a loaded machine over a few of its turns swung a repetition of
// ten (1.03x to 8.01x in one report): a hundred turns a repetition.
BENCHMARK(BM_AllTracksOpenTakingTurns)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(qelbench::Iterations(1000, 2));
BENCHMARK(BM_AllTracksOpenTakingTurns)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qelbench::Iterations(600, 2));
