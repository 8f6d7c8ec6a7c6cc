/*
 * Measures the image folder and, when it is too full, thins it out file by file. CheckSpace() adds
 * up the file sizes and hands its own directory enumerator to DeleteOldFiles(), which walks the
 * folder twice more: once to find a cut-off time, once to remove what is older. Construct() and
 * the destructor lead into the same check, and the configuration reached through CMirelUtil
 * supplies the folder, the limit and the retain flag. No state is kept between calls, so each
 * check reads the disk afresh.
 */
#include "net/CMirelNetCache.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "Qel/System/RuntimeInfo.h"

namespace {

// Null when the utility singleton does not exist, which can matter at shutdown; callers test the
// result before using it.
CMirelConfiguration* Config() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

// Reads the attributes of one cache folder entry (its path goes to `path`);
// logs and answers false when they cannot be read.
bool ReadAttributes(const MIString& folder, const Qel::Io::DirEntry& entry, MIString& path,
                    Qel::Io::FileAttributes& attributes) {
    // The name is appended without a separator, so the configured image folder has to end in one.
    path = folder;
    path.Append(entry.GetName());
    MIResult r = Qel::Io::File::GetAttributes(path, attributes);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][NET][CACHE]Failed to get file attr reasion = %s", GetErrorMessage(r));
        return false;
    }
    return true;
}

}  // namespace

// An empty path stands for "no configuration".
MIString CMirelNetCache::Folder() {
    CMirelConfiguration* config = Config();
    return config ? config->GetImgFolder() : MIString();
}

CMirelNetCache::~CMirelNetCache() {
    CMirelConfiguration* config = Config();
    // Without a configuration the retain flag counts as off, but CheckSpace() then fails at once
    // and nothing is deleted.
    bool retain = config != nullptr && config->GetRetainCache();
    long long available = 0;
    MIResult r = Qel::System::RuntimeInfo::GetValue(MIString("AvailableInternalStorage"), available);
    // With the free space unknown the folder is left as it is.
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL][NET]Fail to get available internal storage. reason = %s", GetErrorMessage(r));
        return;
    }
    // Low storage only triggers the check; files go only if the folder is also above its own 90 %
    // mark, so a small cache survives a full device.
    if (available < LOW_STORAGE_BYTES && !retain) {
        MIREL_LOG("[MIREL][NET]Before terminating remove some cache files. current Size = %lld", available);
        if (CheckSpace() != E_SUCCESS) MIREL_LOG("[MIREL][NET]Fail to delete cache files.");
    }
}

// HitIt() succeeds for any path, so the existence of the file decides; neither its age nor its
// content is looked at.
bool CMirelNetCache::CheckCache(const MIString& path) {
    return !path.IsEmpty() && Qel::Io::File::IsFileExist(path) && HitIt(path) == E_SUCCESS;
}

MIResult CMirelNetCache::CheckSpace() {
    CMirelConfiguration* config = Config();
    if (config == nullptr) return E_FAILURE;
    MIString folder = config->GetImgFolder();
    // KiB to bytes, in floating point so that a large setting cannot overflow an int. A cache size
    // of 10240 gives 10485760 bytes, and deleting starts above 9437184.
    double limit = static_cast<double>(config->GetCacheSize()) * 1024.0;
    Qel::Io::Directory directory;
    MIResult r = directory.Construct(folder);
    if (r != E_SUCCESS) {
        MIREL_LOG("[MirelEng]Result failed!");
        return r;
    }
    std::unique_ptr<Qel::Io::DirEnumerator> entries(directory.ReadN());
    if (!entries) {
        MIREL_LOG("[MIRELENG][NET][CACHE]No cache dir entry error = %s", GetErrorMessage(GetLastResult()));
        return E_FAILURE;
    }
    long long total = 0;
    int count = 0;
    while (entries->MoveNext() == E_SUCCESS) {
        Qel::Io::DirEntry entry = entries->GetCurrentDirEntry();
        if (entry.IsDirectory()) continue;   // ".", ".." and sub-folders
        total += entry.GetFileSize();
        ++count;
    }
    // An empty folder is a normal state, as on a first start, and must not make Construct() fail.
    if (count == 0) {
        MIREL_LOG("[MIRELENG][NET][CACHE] Empty directory");
        return E_SUCCESS;
    }
    MIREL_LOG("[MIRELENG][NET][CACHE]Current cache size = %lld", total);
    if (static_cast<double>(total) > 0.9 * limit) {
        MIREL_LOG("[MIRELENG][NET]Cache margin exceeded -- delete some files.");
        // The enumerator is only lent; it stays owned here and is at its end by now, which is why
        // the callee resets it.
        r = DeleteOldFiles(entries.get());
        if (r != E_SUCCESS) {
            MIREL_LOG("[MirelEng]Result failed!");
            return r;
        }
    }
    return E_SUCCESS;
}

MIResult CMirelNetCache::DeleteOldFiles(Qel::Io::DirEnumerator* entries) {
    if (entries == nullptr) return E_FAILURE;
    MIString folder = Folder();
    // The cut-off is the median modification time, compared as times (not
    // as their texts, whose order need not be the time order).
    std::vector<long long> times;
    // The caller has already walked the enumerator to its end; without the reset this loop would
    // see no entries.
    entries->Reset();
    while (entries->MoveNext() == E_SUCCESS) {
        MIString path;
        Qel::Io::FileAttributes attributes;
        // An entry whose attributes cannot be read is left out of the median and, in the second
        // pass, is not deleted.
        if (!ReadAttributes(folder, entries->GetCurrentDirEntry(), path, attributes)) continue;
        if (!attributes.IsDirectory()) times.push_back(attributes.GetLastModifiedTime().GetTicks());
    }
    if (times.empty()) return E_SUCCESS;
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle values: times 10, 20, 30, 40 give 30,
    // so 10 and 20 go. A single file, or files that all share one time, are kept, because only
    // strictly older ones are removed.
    long long cutOff = times[times.size() / 2];
    entries->Reset();
    while (entries->MoveNext() == E_SUCCESS) {
        MIString path;
        Qel::Io::FileAttributes attributes;
        if (!ReadAttributes(folder, entries->GetCurrentDirEntry(), path, attributes)) continue;
        if (attributes.IsDirectory() || attributes.GetLastModifiedTime().GetTicks() >= cutOff) continue;
        // A failed removal does not stop the pass or change the result. The halving goes by number
        // of files, not by bytes, and the total is not measured again afterwards.
        MIResult r = Qel::Io::File::Remove(path);
        if (r != E_SUCCESS) MIREL_LOG("[MIRELENG][NET][CACHE]Fail to delete cached file - Reason = %s", GetErrorMessage(r));
        MIREL_LOG("[MIRELENG][NET][CACHE]Remove cached file - %s", path.ToUtf8().c_str());
    }
    return E_SUCCESS;
}
