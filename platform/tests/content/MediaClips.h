#pragma once
// Media clips made once per test executable (ffmpeg, sox, or byte by byte),
// with known tags and lengths, and what independent readers say of them:
// python3-mutagen for tags and audio length, ffprobe for the container's
// length, streams and frame size (media_oracle.py beside this file).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "qeltest/QelTest.h"
#include "qeltest/SourceRoot.h"

namespace MediaClips {

struct Oracle {
    std::string title, artist, album, genre;
    int track = 0;
    int year = 0;
    long mutagenMs = -1;   // -1: mutagen cannot read it
    long ffprobeMs = -1;   // -1: ffprobe cannot read it
    int videoStreams = 0;
    int width = 0;
    int height = 0;
    bool picture = false;
};

// The folder of the clips: the run's, QEL_MEDIA_CLIPS, made once for a
// whole ctest run (the media_clips fixture, which removes it at the end),
// else one of this process's own in the temporary folder, removed when the
// process ends. Made aside, then renamed into place, so the processes that
// share it never see it half made.
inline std::string Folder() {
    static const std::string folder = [] {
        if (const char* run = std::getenv("QEL_MEDIA_CLIPS"); run != nullptr && *run != '\0') return std::string(run);
        return (std::filesystem::temp_directory_path() / ("qel-media-clips-" + std::to_string(::getpid()))).string();
    }();
    return folder;
}

// Removes a folder of the process's own at its end (not a fork's end).
struct OwnFolder {
    std::string path;
    pid_t owner = ::getpid();
    ~OwnFolder() {
        std::error_code ignored;
        if (!path.empty() && ::getpid() == owner) std::filesystem::remove_all(path, ignored);
    }
};

inline bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// AMR narrow band: the magic and n frames of mode 7 (12.2 kbit/s, 20 ms each).
inline std::string AmrBytes(int frames) {
    std::string out = "#!AMR\n";
    for (int i = 0; i < frames; ++i) {
        out += static_cast<char>(0x3C);
        out += std::string(31, '\0');
    }
    return out;
}

// Makes every clip once; the names are the keys of Oracles().
inline bool MakeInto(const std::string& d);

inline void MakeAll() {
    static OwnFolder own;
    static bool made = [] {
        if (std::filesystem::exists(Folder() + "/complete")) return true;
        const char* run = std::getenv("QEL_MEDIA_CLIPS");
        if (run == nullptr || *run == '\0') own.path = Folder();
        std::string aside = Folder() + "-XXXXXX";
        if (::mkdtemp(aside.data()) == nullptr) return false;
        bool ok = MakeInto(aside);
        if (ok) std::ofstream(aside + "/complete") << "1";
        std::error_code error;
        if (!ok || ::rename(aside.c_str(), Folder().c_str()) != 0) std::filesystem::remove_all(aside, error);
        return ok && std::filesystem::exists(Folder() + "/complete");
    }();
    ASSERT_TRUE(made) << "making the media clips needs ffmpeg and sox";
}

inline bool MakeInto(const std::string& d) {
    {
        const std::string ff = "ffmpeg -nostdin -v error -y ";
        const std::string tags = " -metadata title='Morning Tide' -metadata artist='Lio Hart' -metadata album='Harbour'"
                                 " -metadata genre='Ambient' -metadata composer='Ana Vey' -metadata track=7 -metadata date=2019 ";
        bool ok = Run(ff + "-f lavfi -i color=c=red:size=120x80 -frames:v 1 " + d + "/cover.jpg") &&
                  Run(ff + "-f lavfi -i sine=frequency=440:sample_rate=44100 -i " + d + "/cover.jpg -t 2.5 -map 0:a "
                           "-map 1:v -c:a libmp3lame -b:a 128k -c:v mjpeg -disposition:v attached_pic -id3v2_version 3" +
                      tags + d + "/tagged.mp3") &&
                  Run(ff + "-f lavfi -i sine=frequency=330:sample_rate=44100 -t 1.2 -c:a libmp3lame -b:a 64k " + d +
                      "/plain.mp3") &&
                  Run(ff + "-f lavfi -i sine=frequency=550:sample_rate=44100 -t 3.0 -c:a aac -b:a 96k" + tags + d +
                      "/tagged.m4a") &&
                  Run(ff + "-f lavfi -i sine=frequency=440:sample_rate=22050 -t 1.5 -c:a aac -f adts " + d + "/clip.aac") &&
                  Run("sox -n -r 8000 -c 1 -b 16 " + d + "/tone.wav synth 1.75 sine 440") &&
                  Run(ff + "-f lavfi -i testsrc=size=176x144:rate=10 -f lavfi -i sine=sample_rate=8000 -t 2 -c:v h263 "
                           "-c:a aac -ac 1 " + d + "/video.3gp") &&
                  Run(ff + "-f lavfi -i sine=sample_rate=8000 -t 2.2 -c:a aac -ac 1 " + d + "/audio.3gp") &&
                  Run(ff + "-f lavfi -i testsrc=size=320x240:rate=15 -f lavfi -i sine=sample_rate=22050 -t 3 -c:v mpeg4 "
                           "-c:a aac " + d + "/video.mp4");
        WriteBytes(d + "/voice.amr", AmrBytes(150));
        WriteBytes(d + "/corrupt.mp3", std::string(4000, 'U'));
        WriteBytes(d + "/notes.txt", "plain text, no media\n");
        std::filesystem::copy_file(d + "/cover.jpg", d + "/photo.jpg");
        return ok;
    }
}

inline const char* OracleScript() {
    static std::string path = std::string(QEL_SOURCE_ROOT) + "/platform/tests/content/media_oracle.py";
    return path.c_str();
}

// name -> what mutagen and ffprobe read.
inline const std::map<std::string, Oracle>& Oracles() {
    static std::map<std::string, Oracle> table = [] {
        MakeAll();
        std::map<std::string, Oracle> out;
        std::stringstream lines(qeltest::RunShell(std::string("/usr/bin/python3 ") + OracleScript() + " " + Folder()));
        std::string line;
        while (std::getline(lines, line)) {
            std::vector<std::string> f;
            std::stringstream in(line);
            std::string field;
            while (std::getline(in, field, '|')) f.push_back(field);
            if (f.size() != 13) continue;
            Oracle o{f[1], f[2], f[3], f[4], std::stoi(f[5]), std::stoi(f[6]), std::stol(f[7]), std::stol(f[8]),
                     std::stoi(f[9]), std::stoi(f[10]), std::stoi(f[11]), f[12] == "1"};
            out[f[0]] = o;
        }
        return out;
    }();
    return table;
}

// Copies the clips into a folder of a test's host root.
inline void CopyInto(const std::string& folder) {
    MakeAll();
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        if (entry.path().filename() == "complete") continue;
        std::filesystem::copy_file(entry.path(), std::filesystem::path(folder) / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace MediaClips
