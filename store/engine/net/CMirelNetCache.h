#pragma once
// Keeps the image folder within the configured cache size: answers whether
// an image is already on disk and, when the folder holds more than 90 % of
// its limit (cache size KiB x 1024), deletes the older half of its files by
// modification time (files as old as the median stay). The folder itself is
// the cache; nothing is indexed. Owned by the HTTP connection; main thread.

#include "MirelTypes.h"

#include "Qel/Base/Object.h"
#include "Qel/Io/DirEnumerator.h"

class CMirelNetCache : public Qel::Base::Object {
public:
    static constexpr long long LOW_STORAGE_BYTES = 10485760;

    CMirelNetCache() = default;
    // At shutdown with less than 10 MiB free (and no retain-cache flag) the
    // folder is cut once more.
    ~CMirelNetCache() override;

    MIResult Construct() { return CheckSpace(); }
    bool CheckCache(const MIString& path);
    MIResult HitIt(const MIString&) { return E_SUCCESS; }
    MIResult CheckSpace();
    MIResult DeleteOldFiles(Qel::Io::DirEnumerator* entries);

private:
    static MIString Folder();
};
