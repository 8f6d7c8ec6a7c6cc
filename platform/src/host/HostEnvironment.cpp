#include "Qel/Host/HostEnvironment.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "host/RootsVersion.h"
#include "host/VerifiedFolders.h"
#include "io/HostFile.h"
#include "io/IoLog.h"

namespace Qel { namespace Host {

namespace {


struct Roots {
    std::string hostRoot;       // canonical, no trailing '/'
    std::string resourceRoot;   // canonical or as given; empty = <root>/Res
    std::string effectiveResourceRoot;
    Base::String appId;
};

std::shared_mutex& RootsLock() {
    static std::shared_mutex lock;
    return lock;
}

Roots& TheRoots() {
    static Roots roots;
    return roots;
}

// Raised under the roots' write lock after the host root or the app id
// changes.
std::atomic<std::uint64_t> gRootsVersion{1};

void RootsChanged() { gRootsVersion.fetch_add(1, std::memory_order_release); }

// Folders a fresh root gets, so that listing "/Media/Images" or creating a
// file in "/Home/Share" works on first use as it does on a handset.
constexpr const char* kInitialFolders[] = {
    "Home", "Home/Share", "Media", "Media/Images", "Media/Videos", "Media/Sounds",
    "Media/Others", "Storagecard", "User", "Share",
};

bool MakeDirectories(const std::string& path) {
    std::string partial;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), Io::Internal::kOwnerOnlyFolder) != 0 && errno != EEXIST) return false;
        start = slash + 1;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPathOrEmpty(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return std::string();
    return resolved;
}

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool EqualsIgnoreAsciiCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && b[i] == '\0';
}

bool IsInside(const std::string& path, const std::string& base) {
    if (path == base) return true;
    return path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/';
}

// The longest existing prefix of hostPath must resolve, links followed, to
// a place inside base; the rest are plain names that cannot climb out.
result CheckWholePath(const std::string& hostPath, const std::string& base, const std::string& shown) {
    std::string realBase = RealPathOrEmpty(base);
    if (realBase.empty()) realBase = base;
    std::string probe = hostPath;
    while (true) {
        struct stat st {};
        if (::lstat(probe.c_str(), &st) == 0) {
            std::string real = RealPathOrEmpty(probe);
            if (real.empty()) {
                // A dangling link: creating through it would land wherever it points.
                QEL_IO_LOG("refused path \"%s\": it goes through a link that leads nowhere", shown.c_str());
                return E_ILLEGAL_ACCESS;
            }
            if (!IsInside(real, realBase)) {
                QEL_IO_LOG("refused path \"%s\": a link leads out of the application's folders", shown.c_str());
                return E_ILLEGAL_ACCESS;
            }
            return E_SUCCESS;
        }
        if (probe.size() <= base.size()) return E_SUCCESS;  // the root folder itself is missing
        probe.resize(probe.rfind('/'));
    }
}

// A folder checked with the whole walk once and then known by its identity.
result CheckFolderOnce(const std::string& folder, const struct stat& st, const std::string& base,
                       const std::string& shown) {
    if (VerifiedFolders::Contains(folder, st)) return E_SUCCESS;
    result r = CheckWholePath(folder, base, shown);
    if (!IsFailed(r)) VerifiedFolders::Add(folder, st);
    return r;
}

// The check for a name whose folder is not there: the nearest folder above
// that is there holds only missing names, which no link can lead out of, so
// that folder is what needs verifying (once, then known by its identity).
// Anything else on the way (a link, a file) gets the whole walk.
result CheckMissingFolder(const std::string& hostPath, const std::string& folder, const std::string& base,
                          const std::string& shown) {
    std::string probe = folder;
    while (true) {
        struct stat st {};
        if (::lstat(probe.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return CheckWholePath(hostPath, base, shown);
            return CheckFolderOnce(probe, st, base, shown);
        }
        if (errno != ENOENT || probe.size() <= base.size()) return CheckWholePath(hostPath, base, shown);
        probe.resize(probe.rfind('/'));
    }
}

// The same check, with the folder that holds the last name verified once and
// then known by its identity: a path in a known folder costs a stat of the
// folder and an lstat of the name, and the whole walk is left for a name
// that is a link and for folders not seen before.
result CheckLinksStayInside(const std::string& hostPath, const std::string& base, const std::string& shown) {
    std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash < base.size()) return CheckWholePath(hostPath, base, shown);
    std::string folder = hostPath.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return CheckMissingFolder(hostPath, folder, base, shown);
        return CheckWholePath(hostPath, base, shown);
    }
    if (!S_ISDIR(st.st_mode)) return CheckWholePath(hostPath, base, shown);
    result r = CheckFolderOnce(folder, st, base, shown);
    if (IsFailed(r)) return r;
    struct stat leaf {};
    if (::lstat(hostPath.c_str(), &leaf) != 0 || !S_ISLNK(leaf.st_mode)) return E_SUCCESS;
    return CheckWholePath(hostPath, base, shown);
}

result MapPathImpl(const Base::String& virtualPath, std::string& hostPath, bool forWriting) {
    std::string text = virtualPath.ToUtf8();
    if (text.empty() || text.find('\0') != std::string::npos) return E_INVALID_ARG;

    Roots roots;
    {
        std::shared_lock<std::shared_mutex> guard(RootsLock());
        roots = TheRoots();
    }
    if (roots.hostRoot.empty()) {
        QEL_IO_LOG("path \"%s\" used before the host root was set", text.c_str());
        return E_INVALID_STATE;
    }
    if (text[0] != '/') {
        QEL_IO_LOG("refused path \"%s\": not inside a virtual root", text.c_str());
        return E_ILLEGAL_ACCESS;
    }

    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        std::string part = text.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            QEL_IO_LOG("refused path \"%s\": \"..\" is not allowed", text.c_str());
            return E_ILLEGAL_ACCESS;
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        QEL_IO_LOG("refused path \"%s\": not inside a virtual root", text.c_str());
        return E_ILLEGAL_ACCESS;
    }

    std::string base;
    std::size_t firstRest = 1;
    const std::string& rootName = parts[0];
    if (EqualsIgnoreAsciiCase(rootName, "Home")) {
        base = roots.hostRoot + "/Home";
    } else if (EqualsIgnoreAsciiCase(rootName, "Res")) {
        base = roots.effectiveResourceRoot;
        if (forWriting) {
            QEL_IO_LOG("refused path \"%s\": \"/Res\" is read-only", text.c_str());
            return E_ILLEGAL_ACCESS;
        }
    } else if (EqualsIgnoreAsciiCase(rootName, "Media")) {
        base = roots.hostRoot + "/Media";
    } else if (EqualsIgnoreAsciiCase(rootName, "Storagecard")) {
        base = roots.hostRoot + "/Storagecard";
    } else if (EqualsIgnoreAsciiCase(rootName, "User")) {
        base = roots.hostRoot + "/User";
    } else if (EqualsIgnoreAsciiCase(rootName, "System")) {
        base = roots.hostRoot + "/System";
    } else if (EqualsIgnoreAsciiCase(rootName, "Share")) {
        std::string ownId = roots.appId.ToUtf8();
        if (parts.size() >= 2 && !ownId.empty() && parts[1] == ownId) {
            base = roots.hostRoot + "/Home/Share";
            firstRest = 2;
        } else {
            base = roots.hostRoot + "/Share";
        }
    } else {
        QEL_IO_LOG("refused path \"%s\": not inside a virtual root", text.c_str());
        return E_ILLEGAL_ACCESS;
    }

    std::string mapped = base;
    for (std::size_t i = firstRest; i < parts.size(); ++i) {
        mapped += '/';
        mapped += parts[i];
    }
    result r = CheckLinksStayInside(mapped, base, text);
    if (IsFailed(r)) return r;
    hostPath = mapped;
    return E_SUCCESS;
}

void RefreshResourceRoot(Roots& roots) {
    roots.effectiveResourceRoot = roots.resourceRoot.empty() ? roots.hostRoot + "/Res" : roots.resourceRoot;
}

}  // namespace

result SetHostRoot(const std::string& hostDirectory) {
    std::string wanted = StripTrailingSlashes(hostDirectory);
    if (wanted.empty()) return E_INVALID_ARG;
    if (!MakeDirectories(wanted)) {
        QEL_IO_LOG("cannot create the host root \"%s\" (errno %d)", wanted.c_str(), errno);
        return E_IO;
    }
    std::string canonical = RealPathOrEmpty(wanted);
    if (canonical.empty()) return E_IO;
    for (const char* folder : kInitialFolders) {
        if (!MakeDirectories(canonical + "/" + folder)) {
            QEL_IO_LOG("cannot create \"%s/%s\" (errno %d)", canonical.c_str(), folder, errno);
            return E_IO;
        }
    }
    std::unique_lock<std::shared_mutex> guard(RootsLock());
    Roots& roots = TheRoots();
    roots.hostRoot = canonical;
    RootsChanged();
    VerifiedFolders::Clear();
    RefreshResourceRoot(roots);
    if (roots.resourceRoot.empty()) MakeDirectories(roots.effectiveResourceRoot);
    return E_SUCCESS;
}

std::string GetHostRoot() {
    std::shared_lock<std::shared_mutex> guard(RootsLock());
    return TheRoots().hostRoot;
}

void SetResourceRoot(const std::string& hostDirectory) {
    std::string wanted = StripTrailingSlashes(hostDirectory);
    std::string canonical = wanted.empty() ? std::string() : RealPathOrEmpty(wanted);
    if (!wanted.empty() && canonical.empty()) canonical = wanted;  // may appear later
    std::unique_lock<std::shared_mutex> guard(RootsLock());
    Roots& roots = TheRoots();
    roots.resourceRoot = canonical;
    VerifiedFolders::Clear();
    RefreshResourceRoot(roots);
}

std::string GetResourceRoot() {
    std::shared_lock<std::shared_mutex> guard(RootsLock());
    return TheRoots().effectiveResourceRoot;
}

void SetAppId(const Base::String& appId) {
    std::unique_lock<std::shared_mutex> guard(RootsLock());
    TheRoots().appId = appId;
    RootsChanged();
}

Base::String GetAppId() {
    std::shared_lock<std::shared_mutex> guard(RootsLock());
    return TheRoots().appId;
}

namespace Internal {

std::uint64_t RootsVersion() { return gRootsVersion.load(std::memory_order_acquire); }

}  // namespace Internal

result MapPath(const Base::String& virtualPath, std::string& hostPath) {
    return MapPathImpl(virtualPath, hostPath, false);
}

result MapPathForWrite(const Base::String& virtualPath, std::string& hostPath) {
    return MapPathImpl(virtualPath, hostPath, true);
}

}}  // namespace Qel::Host
