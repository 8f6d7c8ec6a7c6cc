#pragma once
// The media store of the device: files under the media folders ("/Media",
// "/Storagecard") registered in an index, so that other applications (the
// music library, the gallery) find them. Results of the CreateContent
// forms come through GetLastResult; the id is the default (all zeros) when
// they fail.
//
// Host side: the index is an SQLite file "<host root>/content-index.db",
// readable by the owner only. Files are placed with a temporary file and a
// link under the target name, and each index change is one transaction; a
// file placed for a registration that then fails is taken back, so callers
// never get a new file without its row.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentTypes.h"

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Content {

class ContentManager : public Base::Object {
public:
    ContentManager() = default;
    ~ContentManager() override = default;
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    // E_INVALID_STATE when constructed twice or without a host root; the
    // index's own failure (E_IO) when it cannot be opened.
    result Construct();

    // Registers a file that is already in place. A file registered before
    // keeps its id, which is returned with E_SUCCESS. The metadata is read
    // from the file; a name set on the info is kept.
    ContentId CreateContent(const ContentInfo& contentInfo);
    // Writes the buffer's remaining bytes to a new file and registers it
    // with the kind read from the bytes (or the info's kind).
    // E_FILE_ALREADY_EXIST when the destination exists.
    ContentId CreateContent(const Base::ByteBuffer& buffer, const Base::String& destinationPath,
                            const ContentInfo* pContentInfo = nullptr);
    // Copies or moves (deleteSource) a file to the destination and registers
    // it. E_FILE_NOT_FOUND without the source, E_FILE_ALREADY_EXIST when
    // the destination exists.
    ContentId CreateContent(const Base::String& sourcePath, const Base::String& destinationPath, bool deleteSource,
                            const ContentInfo* pContentInfo = nullptr);

    // Writes what the caller may change (name, tags) back to the index;
    // E_INVALID_CONTENT_ID for an id the index does not hold.
    result UpdateContent(const ContentInfo& contentInfo);
    // Removes the file and its registration; E_INVALID_CONTENT_ID for an
    // unknown id or one of another kind (CONTENT_TYPE_ALL matches every kind).
    result DeleteContent(ContentType contentType, const ContentId& contentId);

    // The registration of an id or of a path; null with E_INVALID_CONTENT_ID
    // or E_OBJ_NOT_FOUND.
    ContentInfo* GetContentInfoN(const ContentId& contentId) const;
    ContentInfo* GetContentInfoN(const Base::String& contentPath) const;

    // Registers a folder so that files later found in it are indexed; a
    // folder registered before is success as well. E_FILE_NOT_FOUND when
    // it does not exist.
    result RegisterFolder(const Base::String& folderPath);

private:
    bool constructed_ = false;
};

}}  // namespace Qel::Content
