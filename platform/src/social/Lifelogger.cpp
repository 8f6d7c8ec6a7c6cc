// The life log: four switches in "<host root>/lifelog.ini" and one JSON
// line per played track in "<host root>/lifelog-music.jsonl".

#include "Qel/Social/Lifelogger.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "Qel/Host/HostEnvironment.h"
#include "io/HostFile.h"

namespace Qel { namespace Social {

namespace {

// Keeps on/off switches in an ini file and appends played tracks to a JSON-lines file. Every
// switch getter and setter goes through Get or Set, which read the ini file afresh, so no switch
// state is held in memory. WriteMusicLog builds a record, appends its line and only then adds it
// to the process-wide list that GetMusicRecords copies. One mutex covers both files and that list.
// Construct must succeed before switches can be read or changed or tracks written.
constexpr const char* APP_INSTALLATION = "app_installation";
constexpr const char* APP_USAGE = "app_usage";
constexpr const char* WEB_BROWSING = "web_browsing";
constexpr const char* WEB_SEARCH = "web_search";

// Shared by all Lifelogger objects in the process. It is not recursive, so code that holds it must
// not call Get, Set or the music methods.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::vector<Lifelogger::MusicRecord>& Records() {
    static std::vector<Lifelogger::MusicRecord> records;
    return records;
}

std::string HostFile(const char* name) {
    std::string root = Host::GetHostRoot();
    return root.empty() ? std::string() : root + "/" + name;
}

// key -> on; unknown keys and lines without "=" are ignored.
std::map<std::string, bool> ReadSwitches(const std::string& path) {
    std::map<std::string, bool> switches;
    std::string text;
    // An unreadable or absent file gives an empty map, which Get reports as every switch off.
    if (Io::Internal::ReadWholeFile(path, text) != E_SUCCESS) return switches;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string::size_type eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        // Only the exact text "true" means on: "app_usage=true" is on, "app_usage=1" is off. When
        // a key is repeated, its last line wins.
        switches[line.substr(0, eq)] = line.substr(eq + 1) == "true";
    }
    return switches;
}

std::string Capped(const Base::String& text) {
    // The limit counts Base::String characters, not bytes, so the UTF-8 result can be longer than
    // the limit.
    if (text.GetLength() <= MAX_LIFELOG_TEXT_LENGTH) return text.ToUtf8();
    Base::String head;
    text.SubString(0, MAX_LIFELOG_TEXT_LENGTH, head);
    return head.ToUtf8();
}

std::string UtcNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string RecordLine(const Lifelogger::MusicRecord& record) {
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> line(cJSON_CreateObject(), cJSON_Delete);
    cJSON* object = line.get();
    // The time is that of building the line; the record itself carries none.
    cJSON_AddStringToObject(object, "time", UtcNow().c_str());
    cJSON_AddStringToObject(object, "path", record.path.c_str());
    cJSON_AddStringToObject(object, "title", record.title.c_str());
    cJSON_AddNumberToObject(object, "duration", record.durationSec);
    cJSON_AddNumberToObject(object, "played", record.playedSec);
    const std::pair<const char*, const std::string*> optional[] = {
        {"artist", &record.artist}, {"album", &record.album}, {"genre", &record.genre}, {"composer", &record.composer}};
    for (const auto& [name, value] : optional)
        if (!value->empty()) cJSON_AddStringToObject(object, name, value->c_str());
    char* text = cJSON_PrintUnformatted(object);
    std::string out = text != nullptr ? text : "";
    // The printed text is a separate allocation that the unique_ptr on the tree does not cover.
    cJSON_free(text);
    return out + "\n";
}

// Appends a whole line with one write; a short write is undone.
result AppendLine(const std::string& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return Io::Internal::ResultFromErrno(errno);
    // The size before the write is the point to cut back to; the caller's lock keeps other
    // Lifelogger writes out in between.
    struct stat before {};
    ::fstat(fd, &before);
    ssize_t written = ::write(fd, line.data(), line.size());
    int error = written < 0 ? errno : 0;
    // Half a line would spoil the next one appended. If the file had 500 bytes and 80 of 120 were
    // written, it is cut from 580 back to 500. A short write sets no errno and is reported as full
    // storage.
    if (written != static_cast<ssize_t>(line.size())) {
        if (::ftruncate(fd, before.st_size) != 0) {}
        ::close(fd);
        return error != 0 ? Io::Internal::ResultFromErrno(error) : E_STORAGE_FULL;
    }
    result r = ::fsync(fd) == 0 ? E_SUCCESS : E_IO;
    ::close(fd);
    return r;
}

}  // namespace

result Lifelogger::Construct() {
    if (Host::GetHostRoot().empty()) return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

bool Lifelogger::Get(const char* key) const {
    if (!constructed_) return false;
    std::lock_guard<std::mutex> guard(Lock());
    auto switches = ReadSwitches(HostFile("lifelog.ini"));
    auto found = switches.find(key);
    return found != switches.end() && found->second;
}

result Lifelogger::Set(const char* key, bool enable) {
    if (!constructed_) return E_INVALID_STATE;
    std::string path = HostFile("lifelog.ini");
    if (path.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> guard(Lock());
    auto switches = ReadSwitches(path);
    // The file is written anew from the four known names: other keys and comments are dropped, and
    // a name not in the map comes out as false.
    switches[key] = enable;
    std::string content = "# life-log switches\n";
    for (const char* name : {APP_INSTALLATION, APP_USAGE, WEB_BROWSING, WEB_SEARCH})
        content += std::string(name) + "=" + (switches[name] ? "true" : "false") + "\n";
    // Creates a missing file with owner access only. Without O_TRUNC an existing file keeps its
    // switches until the new content replaces them.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return E_IO;
    ::close(fd);
    return Io::Internal::ReplaceFileContent(path, content) == E_SUCCESS ? E_SUCCESS : E_IO;
}

bool Lifelogger::IsAppInstallationLoggingEnabled() const { return Get(APP_INSTALLATION); }
bool Lifelogger::IsAppUsageLoggingEnabled() const { return Get(APP_USAGE); }
bool Lifelogger::IsWebBrowsingLoggingEnabled() const { return Get(WEB_BROWSING); }
bool Lifelogger::IsWebSearchLoggingEnabled() const { return Get(WEB_SEARCH); }
result Lifelogger::SetAppInstallationLoggingEnabled(bool enable) { return Set(APP_INSTALLATION, enable); }
result Lifelogger::SetAppUsageLoggingEnabled(bool enable) { return Set(APP_USAGE, enable); }
result Lifelogger::SetWebBrowsingLoggingEnabled(bool enable) { return Set(WEB_BROWSING, enable); }
result Lifelogger::SetWebSearchLoggingEnabled(bool enable) { return Set(WEB_SEARCH, enable); }

result Lifelogger::WriteMusicLog(const Base::String& path, const Base::String& title, int durationSec, int playedSec,
                                 const Base::String* artist, const Base::String* album, const Base::String* genre,
                                 const Base::String* composer) {
    if (!constructed_) return E_INVALID_STATE;
    // An empty title is accepted, and playedSec may exceed durationSec.
    if (path.IsEmpty() || durationSec < 0 || playedSec < 0) return E_INVALID_ARG;
    MusicRecord record;
    record.path = Capped(path);
    record.title = Capped(title);
    record.durationSec = durationSec;
    record.playedSec = playedSec;
    if (artist != nullptr) record.artist = Capped(*artist);
    if (album != nullptr) record.album = Capped(*album);
    if (genre != nullptr) record.genre = Capped(*genre);
    if (composer != nullptr) record.composer = Capped(*composer);
    std::string file = HostFile("lifelog-music.jsonl");
    if (file.empty()) return E_INVALID_STATE;
    std::lock_guard<std::mutex> guard(Lock());
    // The file comes first, so the list in memory holds only tracks whose line was appended and
    // synced.
    result r = AppendLine(file, RecordLine(record));
    if (r != E_SUCCESS) return E_IO;
    Records().push_back(record);
    return E_SUCCESS;
}

// Returns a copy made under the lock, so the caller can walk it while other threads log tracks.
std::vector<Lifelogger::MusicRecord> Lifelogger::GetMusicRecords() {
    std::lock_guard<std::mutex> guard(Lock());
    return Records();
}

// Empties only the list in memory; the lines in the file stay.
void Lifelogger::ClearMusicRecords() {
    std::lock_guard<std::mutex> guard(Lock());
    Records().clear();
}

}}  // namespace Qel::Social
