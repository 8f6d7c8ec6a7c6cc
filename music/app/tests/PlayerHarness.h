#pragma once
// Runs the music player on the platform's main loop in a fresh host root,
// with an English string table, and records what its listeners hear.

#include <functional>
#include <string>
#include <vector>

#include "Player/MusicPlayer.h"
#include "qeltest/QelTest.h"

namespace sonaratest {

// Hears every player callback as one line ("state 1", "opened 0", ...),
// prefixed with its name when several recorders share one log.
class PlayerRecorder : public IMusicPlayerEventListener {
public:
    explicit PlayerRecorder(std::vector<std::string>& log, std::string name = std::string())
        : log_(log), name_(std::move(name)) {}
    void OnPlayerOpened(MusicPlayerType, const MP3Info*, unsigned long r) override;
    void OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long r) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int percent, long, long) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) override;
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long r) override;
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType playlist) override;
    void OnPlayerReadyToPlayNext() override;

private:
    void Add(const std::string& line);
    std::vector<std::string>& log_;
    std::string name_;
};

class PlayerTest : public qeltest::HostRootTest {
protected:
    void SetUp() override;
    // The body runs on the main loop with the string table and the player.
    void Run(const std::function<void(MusicPlayer&)>& body);
    // A sound file with fixed metadata (title, duration in ms).
    std::string Track(const std::string& name, const std::string& title, long durationMs);
    static StreamingMp3AddInfo Catalogue(const std::string& id, const std::string& title);
    static std::string Join(const std::vector<std::string>& lines);

    std::vector<std::string> log;
};

}  // namespace sonaratest
