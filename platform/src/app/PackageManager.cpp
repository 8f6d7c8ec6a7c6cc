/*
 * Plays the phone's package service with text files under the host root. InstallPackage appends a
 * line to packages.txt, and the two queries read that file again at each call, so a hand-made edit
 * counts at once. Installs and update-notify writes are also recorded in packages.jsonl. Construct
 * must come first, since the other calls return E_INVALID_STATE without a listener, and the
 * outcome of an install reaches that listener later through the event loop.
 */
#include "Qel/App/PackageManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "Qel/App/IPackageEventListener.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostEnvironment.h"
#include "app/HostRecord.h"
#include "io/HostFile.h"

namespace Qel { namespace App {

using Base::String;

namespace {

constexpr const char* kRecordFile = "packages.jsonl";

// One line of packages.txt, as id|type|version|attribute. "demo|2|1.0.0|0x10" gives type 2,
// version "1.0.0" and attribute 16.
struct Installed {
    std::string appId;
    int type = 0;
    std::string version;
    long long attribute = 0;
};

std::string PackagesFile() { return Host::GetHostRoot() + "/packages.txt"; }

std::vector<Installed> ReadInstalled() {
    std::vector<Installed> out;
    if (Host::GetHostRoot().empty()) return out;
    std::ifstream in(PackagesFile());
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the '\r' of a CRLF line end, which would otherwise stay in the last
        // field, often the version.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = HostRecord::SplitFields(line);
        // Id, type and version are required, and a line with fewer fields is skipped. The
        // attribute may be missing and is then 0.
        if (fields.size() < 3 || fields[0].empty()) continue;
        Installed entry;
        entry.appId = fields[0];
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so "16", "0x10" and "020"
        // are the same. InstallPackage writes the attribute in hexadecimal.
        entry.type = static_cast<int>(std::strtol(fields[1].c_str(), nullptr, 0));
        entry.version = fields[2];
        entry.attribute = fields.size() > 3 ? std::strtoll(fields[3].c_str(), nullptr, 0) : 0;
        out.push_back(entry);
    }
    return out;
}

}  // namespace

PackageManager::PackageManager() = default;

PackageManager::~PackageManager() = default;

result PackageManager::Construct(IPackageEventListener& listener) {
    if (listener_ != nullptr) return E_INVALID_STATE;
    listener_ = &listener;
    return E_SUCCESS;
}

// Operation 0 reads the first line of the stored value, "0" when there is none; operation 1
// records and stores the value; others give E_INVALID_ARG. Both need a host root.
result PackageManager::AccessUpdateNotify(int operation, String& value) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    const std::string root = Host::GetHostRoot();
    if (root.empty()) return E_INVALID_STATE;
    const std::string path = root + "/packages-update-notify.txt";
    if (operation == 0) {
        std::ifstream in(path);
        std::string text;
        if (!std::getline(in, text)) text = "0";
        value = String(text.c_str());
        return E_SUCCESS;
    }
    if (operation != 1) return E_INVALID_ARG;
    HostRecord("update-notify").Text("value", value).AppendTo(kRecordFile);
    return Io::Internal::ReplaceFileContent(path, value.ToUtf8() + '\n') == E_SUCCESS ? E_SUCCESS : E_IO;
}

result PackageManager::GetAppVersion(PackageType packageType, const AppId& appId, String& version) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    const std::string id = appId.ToUtf8();
    for (const Installed& entry : ReadInstalled()) {
        // One shared type bit is enough: an entry of type 3 matches 1 or 2, while a packageType of
        // 0 matches nothing. The first fitting line decides.
        if (entry.appId == id && (entry.type & packageType) != 0) {
            version = String(entry.version.c_str());
            return E_SUCCESS;
        }
    }
    version.Clear();
    return E_OBJ_NOT_FOUND;
}

result PackageManager::GetAppPackageList(PackageAttribute attribute, Base::Collection::IList& list) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    // Goes through unsigned int so that bit 31 is not sign-extended: 0x80000000 must not turn into
    // a mask with the upper 32 bits set.
    const long long wanted = static_cast<unsigned int>(attribute);
    for (const Installed& entry : ReadInstalled()) {
        // The entry must have all the wanted bits: 0x3 passes for 0x1, but 0x1 fails for 0x3. A
        // wanted value of 0 lists every entry.
        if ((entry.attribute & wanted) != wanted) continue;
        list.Add(new PackageInfo(String(entry.appId.c_str()), String(entry.version.c_str()),
                                 static_cast<PackageType>(entry.type), static_cast<PackageAttribute>(entry.attribute)));
    }
    return E_SUCCESS;
}

result PackageManager::InstallPackage(const AppId& appId, const String& packagePath, PackageType packageType,
                                      PackageAttribute attribute, bool silent) {
    if (listener_ == nullptr) return E_INVALID_STATE;
    // The result is delivered by a posted call, so a thread without a loop is refused before
    // anything is written.
    Host::EventLoop* loop = Host::EventLoop::Current();
    if (loop == nullptr) return E_INVALID_STATE;
    // The id becomes a line of packages.txt: no separators, no line breaks.
    if (appId.IsEmpty() || appId.Contains(String("|")) || appId.Contains(String("\n")) || appId.Contains(String("\r"))) {
        return E_INVALID_ARG;
    }
    std::string hostPath;
    result mapped = Host::MapPath(packagePath, hostPath);
    if (IsFailed(mapped)) return mapped;
    // Recorded before the file is looked at, so an install of a missing package leaves a record
    // too.
    HostRecord("install")
        .Text("appId", appId)
        .Text("path", packagePath)
        .Number("type", packageType)
        .Number("attribute", static_cast<unsigned int>(attribute))
        .Number("silent", silent ? 1 : 0)
        .AppendTo(kRecordFile);

    struct stat st {};
    // The package is not opened; being a regular file is enough. A directory counts as not found.
    PackageErrorType error = ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? PACKAGE_ERROR_NONE
                                                                                       : PACKAGE_ERROR_FILE_NOT_FOUND;
    if (error == PACKAGE_ERROR_NONE) {
        // Holds only the part after the id, at most 30 characters with these formats, so a long id
        // cannot be cut off here.
        char line[64];
        std::snprintf(line, sizeof line, "|%d|1.0.0|0x%x\n", static_cast<int>(packageType),
                      static_cast<unsigned int>(attribute));
        Io::Internal::AppendToFile(PackagesFile(), appId.ToUtf8() + line);
    }
    // Copied to a local so that the posted call does not reach through this manager. The listener
    // itself must still exist when the loop runs the call.
    IPackageEventListener* listener = listener_;
    AppId id = appId;
    // The listener may delete this manager in the callback (the store does).
    loop->Post([listener, id, packageType, error] { listener->OnPackageInstallCompleted(id, packageType, error); });
    // Means only that the request was taken; a missing package file is reported through the
    // callback's error.
    return E_SUCCESS;
}

}}  // namespace Qel::App
