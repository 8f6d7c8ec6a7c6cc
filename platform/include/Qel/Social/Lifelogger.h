#pragma once
// The phone's life log: which kinds of use the phone may log (application
// installation, application usage, web browsing, web search; all off on a
// new install), and the record of music played. On this host the switches
// are kept in "<host root>/lifelog.ini" (mode 0600) and every WriteMusicLog
// appends one JSON object line to "<host root>/lifelog-music.jsonl":
//   {"time":"2026-12-27T21:00:00Z","path":"/Media/Sounds/a.mp3","title":"A",
//    "duration":215,"played":60,"artist":"B","album":"C"}
// (artist, album, genre and composer only when given). The same records
// are kept in memory for tests (GetMusicRecords). Texts are capped at
// MAX_LIFELOG_TEXT_LENGTH characters. Safe from any thread.

#include <string>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Social {

constexpr int MAX_LIFELOG_TEXT_LENGTH = 1024;

class Lifelogger : public Base::Object {
public:
    struct MusicRecord {
        std::string path, title, artist, album, genre, composer;
        int durationSec = 0;
        int playedSec = 0;
    };

    Lifelogger() = default;
    ~Lifelogger() override = default;
    Lifelogger(const Lifelogger&) = delete;
    Lifelogger& operator=(const Lifelogger&) = delete;

    // E_INVALID_STATE without a host root.
    result Construct();

    bool IsAppInstallationLoggingEnabled() const;
    bool IsAppUsageLoggingEnabled() const;
    bool IsWebBrowsingLoggingEnabled() const;
    bool IsWebSearchLoggingEnabled() const;
    // Each stores the switch at once; E_INVALID_STATE before Construct, E_IO
    // when the file cannot be written (the old value stays).
    result SetAppInstallationLoggingEnabled(bool enable);
    result SetAppUsageLoggingEnabled(bool enable);
    result SetWebBrowsingLoggingEnabled(bool enable);
    result SetWebSearchLoggingEnabled(bool enable);

    // One record of a played track. E_INVALID_ARG for an empty path or
    // negative seconds, E_INVALID_STATE before Construct, E_IO when the log
    // cannot be written (the record is then not kept either).
    result WriteMusicLog(const Base::String& path, const Base::String& title, int durationSec, int playedSec,
                         const Base::String* artist, const Base::String* album, const Base::String* genre,
                         const Base::String* composer);

    // Host: the records written in this process, oldest first; and a reset.
    static std::vector<MusicRecord> GetMusicRecords();
    static void ClearMusicRecords();

private:
    bool Get(const char* key) const;
    result Set(const char* key, bool enable);

    bool constructed_ = false;
};

}}  // namespace Qel::Social
