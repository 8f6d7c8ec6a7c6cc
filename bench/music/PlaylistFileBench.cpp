// Saving and loading 1,000, 10,000 and 40,000 play-list entries (ten play
// lists) through the player's play-list file, beside TinyXML printing and
// parsing the same document: the same elements and texts, free texts in
// CDATA sections, tab indents, the printed text written beside the file,
// synced and renamed over it as the player writes its file; the loads also
// taking turns in one thread. The player takes lists of more than 1,000
// entries only from its file: each side's lists come from TinyXML's.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Player/MusicPlayer.h"
#include "Qel/Host/HostEnvironment.h"
#include "TakingTurns.h"
#include "TempRoot.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLists = 10;

// The program's host root, removed when it ends.
std::string Root() {
    static std::string root = [] {
        std::string r = qelbench::ProcessTempRoot("sonara-playlist-bench");
        fs::create_directories(r + "/Home");
        Qel::Host::SetHostRoot(r);
        return r;
    }();
    return root;
}

StreamingMp3AddInfo Entry(int i) {
    StreamingMp3AddInfo info;
    std::string n = std::to_string(i);
    info.m_strTrackId = Qel::Base::String(("t" + n).c_str());
    // Titles spread over the alphabet, as a real library's are.
    info.m_strTitle = Qel::Base::String((std::string(1, static_cast<char>('A' + i % 26)) + "rack & title " + n).c_str());
    info.m_strArtist = Qel::Base::String("Some <artist>");
    info.m_strAlbum = Qel::Base::String("An album");
    info.m_strImageUrl = Qel::Base::String(("http://img.example/" + n + ".jpg").c_str());
    info.m_strFormattedPrice = Qel::Base::String("0.79");
    info.m_fPrice = 0.79f;
    return info;
}

// The player's play-list file holding `entries` entries, written from
// TinyXML's document (Document, below) and then saved by the player in its
// own form; false when the player did not read them all.
bool WritePlaylistFile(int entries);

void BM_SavePlaylistFile(benchmark::State& state) {
    if (!WritePlaylistFile(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the player did not read its lists");
        return;
    }
    MusicPlayer::Create();
    MusicPlayer::ms_this->GetMyAlbumMp3Count();   // the lists read whole
    bool longName = false;
    for (auto _ : state) {
        // The player leaves a file that already holds its lists alone: the
        // first list's name changes its length before each save, so that
        // every save replaces the file, as the anchor writes it every time.
        state.PauseTiming();
        longName = !longName;
        MusicPlayer::ms_this->RenameMyAlbum(0, Qel::Base::String(longName ? "List 0 renamed" : "List 0"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(MusicPlayer::ms_this->SavePlaylist());
    }
    MusicPlayer::Destroy();
}

// One load: the player reads the file when it is made. The tracks it read.
int LoadPlaylist() {
    MusicPlayer::Create();
    int tracks = MusicPlayer::ms_this->GetMyAlbumMp3Count();
    MusicPlayer::Destroy();
    return tracks;
}

void BM_LoadPlaylistFile(benchmark::State& state) {
    if (!WritePlaylistFile(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the player did not read its lists");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(LoadPlaylist());
}

// An element holding one text, in a CDATA section when cdata.
void AddText(TiXmlElement* parent, const char* name, const std::string& text, bool cdata) {
    auto* child = new TiXmlElement(name);
    auto* node = new TiXmlText(text);
    node->SetCDATA(cdata);
    child->LinkEndChild(node);
    parent->LinkEndChild(child);
}

// The document the player writes of `entries` entries, built with TinyXML.
TiXmlDocument Document(int entries) {
    TiXmlDocument doc;
    auto* root = new TiXmlElement("Playlists");
    doc.LinkEndChild(root);
    auto* recent = new TiXmlElement("RecentPlaylist");
    root->LinkEndChild(recent);
    AddText(recent, "Name", "Recent playing list", false);
    for (int l = 0; l < kLists; ++l) {
        auto* list = new TiXmlElement("Playlist");
        root->LinkEndChild(list);
        AddText(list, "Name", "List " + std::to_string(l), true);
        for (int i = 0; i < entries / kLists; ++i) {
            auto* e = new TiXmlElement("Mp3Info");
            list->LinkEndChild(e);
            StreamingMp3AddInfo info = Entry(l * (entries / kLists) + i);
            const struct {
                const char* name;
                std::string text;
                bool cdata;
            } fields[] = {{"Type", "1", false},
                          {"PathOrUrl", "", true},
                          {"Name", info.m_strTitle.ToUtf8(), true},
                          {"Artist", info.m_strArtist.ToUtf8(), true},
                          {"Album", info.m_strAlbum.ToUtf8(), true},
                          {"TrackID", info.m_strTrackId.ToUtf8(), false},
                          {"AlbumID", "", false},
                          {"Image", info.m_strImageUrl.ToUtf8(), false},
                          {"MiddleImage", "", false},
                          {"LargeImage", "", false},
                          {"PriceUnit", "", false},
                          {"FormattedPrice", info.m_strFormattedPrice.ToUtf8(), false},
                          {"Price", "0.79", false}};
            for (const auto& f : fields) AddText(e, f.name, f.text, f.cdata);
        }
    }
    return doc;
}

std::string Printed(const TiXmlDocument& doc) {
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    doc.Accept(&printer);
    return printer.Str();
}

// Written beside the file, synced and renamed over it, as the player's file is.
bool Replace(const std::string& path, const std::string& bytes) {
    std::string aside = path + ".tmp";
    int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(aside.c_str(), path.c_str()) == 0;
}

bool WritePlaylistFile(int entries) {
    Root();
    if (!Replace(Root() + "/Home/playlist.xml", Printed(Document(entries)))) return false;
    MusicPlayer::Create();
    const bool whole = MusicPlayer::ms_this->GetMyAlbumMp3Count() == entries;
    const bool saved = MusicPlayer::ms_this->SavePlaylist();
    MusicPlayer::Destroy();
    return whole && saved;
}

// The document printed and written beside the file, synced and renamed:
// built once before the timing, as the player's save writes the lists it
// holds (its document was built inside the timing, about two thirds of an
// iteration).
void BM_TinyXmlPrint(benchmark::State& state) {
    const TiXmlDocument doc = Document(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!Replace(Root() + "/Home/tinyxml.xml", Printed(doc))) {
            state.SkipWithError("the TinyXML file could not be written");
            break;
        }
    }
}

// TinyXML's read and parse of its file; false when it found no root.
bool ParseTinyXmlFile() {
    std::ifstream in(Root() + "/Home/tinyxml.xml");
    std::stringstream text;
    text << in.rdbuf();
    TiXmlDocument parsed;
    parsed.Parse(text.str().c_str(), nullptr, TIXML_ENCODING_UTF8);
    benchmark::DoNotOptimize(parsed.RootElement());
    return parsed.RootElement() != nullptr;
}

void BM_TinyXmlParse(benchmark::State& state) {
    if (!Replace(Root() + "/Home/tinyxml.xml", Printed(Document(static_cast<int>(state.range(0)))))) {
        state.SkipWithError("the TinyXML file could not be written");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(ParseTinyXmlFile());
}

// The player's load and TinyXML's read and parse of the same document
// taking turns in one thread, one of each a turn.
void BM_LoadPlaylistTakingTurns(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    if (!Replace(Root() + "/Home/tinyxml.xml", Printed(Document(entries)))) {
        state.SkipWithError("the TinyXML file could not be written");
        return;
    }
    if (!WritePlaylistFile(entries)) {
        state.SkipWithError("the player did not read its lists");
        return;
    }
    const int tracks = LoadPlaylist();
    qelbench::TakingTurns(
        state, 1, [&] { return tracks > 0 && LoadPlaylist() == tracks; }, [] { return ParseTinyXmlFile(); });
}

}  // namespace

BENCHMARK(BM_TinyXmlPrint)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlaylistFile)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXmlParse)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaylistFile)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlaylistTakingTurns)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
