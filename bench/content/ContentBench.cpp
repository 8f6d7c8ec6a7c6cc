// Audio metadata of 1,000 tagged MP3 files (written byte by byte: an ID3v2
// tag and silent frames): ContentManagerUtil::GetAudioMetaN, which sniffs
// the kind and reads tags, properties and picture, next to TagLib alone
// reading the tags and properties of the same files.

#include <benchmark/benchmark.h>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Host/HostEnvironment.h"

namespace {

constexpr int kFiles = 1000;

// One text frame of the tag: the four-character id, the body's size in four bytes (high byte
// first, all 8 bits used), two zero flag bytes, then the body. The size counts the encoding byte
// too, so "Track 5" is stored with size 8.
std::string Frame(const char* id, const std::string& text) {
    std::string body = std::string(1, '\0') + text;   // ISO-8859-1
    std::string f = id;
    for (int shift = 24; shift >= 0; shift -= 8) f += static_cast<char>((body.size() >> shift) & 0xFF);
    f += std::string(2, '\0');
    return f + body;
}

std::string Mp3(int n) {
    std::string frames = Frame("TIT2", "Track " + std::to_string(n)) + Frame("TPE1", "Artist " + std::to_string(n % 37)) +
                         Frame("TALB", "Album " + std::to_string(n % 91)) + Frame("TRCK", std::to_string(n % 20 + 1));
    std::string tag = "ID3";
    // The zero bytes are appended as single characters, because a string literal holding them
    // would be cut at the first one.
    tag += '\x03';
    tag += '\0';
    tag += '\0';
    std::size_t size = frames.size();
    // Unlike the frame sizes, the tag's own size carries only 7 bits a byte, so that no size byte
    // has its top bit set: 200 is written as 0, 0, 1, 72. It leaves out the 10 header bytes.
    for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>((size >> shift) & 0x7F);
    tag += frames;
    std::string frame = std::string("\xFF\xFB\x18\xC0", 4) + std::string(140, '\0');
    for (int i = 0; i < 28; ++i) tag += frame;   // about one second
    return tag;
}

// The files on disk and their two parallel path lists: entry i of each names the same file, once
// below the host root for the platform and once in full for TagLib.
struct Library {
    std::string root;
    std::vector<std::string> virtualPaths;
    std::vector<std::string> hostPaths;

    Library() {
        // The process id in the name keeps two runs at the same time from writing to, or removing,
        // each other's folder.
        root = std::filesystem::temp_directory_path() / ("qel-content-bench-" + std::to_string(::getpid()));
        Qel::Host::SetHostRoot(root);
        std::filesystem::create_directories(root + "/Media/Sounds/bench");
        for (int i = 0; i < kFiles; ++i) {
            std::string name = "/Media/Sounds/bench/t" + std::to_string(i) + ".mp3";
            // The stream is a temporary, closed at the end of this statement, so each file is
            // complete before anything reads it.
            std::ofstream(root + name, std::ios::binary) << Mp3(i);
            virtualPaths.push_back(name);
            hostPaths.push_back(root + name);
        }
    }
    ~Library() {
        // The error code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops,
// so writing the files is not measured. The folder goes when the program's statics are destroyed.
Library& Files() {
    static Library library;
    return library;
}

void BM_GetAudioMetaN(benchmark::State& state) {
    Library& library = Files();
    for (auto _ : state) {
        long total = 0;
        for (const std::string& path : library.virtualPaths) {
            std::unique_ptr<Qel::Content::AudioMetadata> meta(
                Qel::Content::ContentManagerUtil::GetAudioMetaN(Qel::Base::String(path.c_str())));
            // The sum only gives the results a use, so that the reads can't be dropped as dead
            // code.
            if (meta != nullptr) total += meta->GetDuration() + meta->GetTitle().GetLength();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_GetAudioMetaN)->Unit(benchmark::kMillisecond);

void BM_TagLibAlone(benchmark::State& state) {
    Library& library = Files();
    for (auto _ : state) {
        long total = 0;
        for (const std::string& path : library.hostPaths) {
            TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
            if (file.isNull() || file.tag() == nullptr) continue;
            total += file.audioProperties()->lengthInMilliseconds() + file.tag()->title().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_TagLibAlone)->Unit(benchmark::kMillisecond);

}  // namespace
