// Messaging folders of the host root (see MessageStore.h).

#include "messaging/MessageStore.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/System/SystemTime.h"
#include "io/HostFile.h"

namespace Qel { namespace Messaging {

namespace {

bool MakeFolders(const std::string& path) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

std::string MessagingPath(const std::string& relative) {
    const std::string& root = Host::GetHostRoot();
    return root.empty() ? std::string() : root + "/Messaging/" + relative;
}

result WriteMessagingFile(const std::string& relative, const std::string& content) {
    std::string path = MessagingPath(relative);
    if (path.empty()) return E_INVALID_STATE;
    if (!MakeFolders(path.substr(0, path.rfind('/')))) return errno == ENOSPC ? E_STORAGE_FULL : E_IO;
    // A reader of the folder never sees a half-written file. A full disk or
    // the file-size limit says so; other failures are E_IO.
    result r = Io::Internal::ReplaceFileContent(path, content);
    return r == E_SUCCESS || r == E_STORAGE_FULL ? r : E_IO;
}

result WriteRecord(const std::string& folder, const std::string& prefix, const std::string& content,
                   std::string* path) {
    static std::atomic<unsigned> sequence{0};
    long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    char name[96];
    std::snprintf(name, sizeof name, "%s-%013lld-%06u.txt", prefix.c_str(), ms, sequence++ % 1000000);
    if (path != nullptr) *path = MessagingPath(folder + "/" + name);
    return WriteMessagingFile(folder + "/" + name, content);
}

std::vector<std::string> ListRecords(const std::string& folder) {
    std::vector<std::string> names;
    std::string dir = MessagingPath(folder);
    if (dir.empty()) return names;
    // Records whose writing a kill cut never got their names: their asides go.
    Io::Internal::RemoveStaleAsidesIn(dir, Io::Internal::kAsideSuffix);
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) return names;
    while (dirent* entry = readdir(handle)) {
        std::string name = entry->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
        struct stat info;
        if (stat((dir + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(dir + "/" + name);
    }
    closedir(handle);
    std::sort(names.begin(), names.end());
    return names;
}

Base::DateTime NowUtc() {
    Base::DateTime now;
    System::SystemTime::GetCurrentTime(System::UTC_TIME, now);
    return now;
}

bool RunLater(std::function<void()> task) {
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return false;
    loop->AddTimer(std::chrono::milliseconds(20), std::move(task));
    return true;
}

}}  // namespace Qel::Messaging
