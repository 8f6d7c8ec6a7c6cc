/*
 * Places media files under the host root and keeps their index rows in step with them. The
 * CreateContent overloads resolve the virtual path to a host path and a key, put the file in place
 * if need be, then let Register describe it and write the row; when that fails, a file placed by
 * the call is taken back. Lookups go the other way, from an id or a key to a row and on to a new
 * ContentInfo. Apart from Construct, which opens the index and must succeed first, the operations
 * answer E_INVALID_STATE until it has run. Methods that return an id or a pointer report their
 * result through SetLastResult.
 */
#include "Qel/Content/ContentManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Qel/Base/ByteBuffer.h"
#include "content/ContentFiles.h"
#include "content/ContentIndex.h"
#include "content/ContentRecord.h"
#include "io/HostFile.h"

namespace Qel { namespace Content {

using Base::String;
using Internal::ContentIndex;
using Internal::ContentRecord;

namespace {

// Lets the id-returning methods record the error and return a default id in one statement.
ContentId Fail(result r) {
    SetLastResult(r);
    return ContentId();
}

// Describes the placed file and writes its row; a new file gets a new id.
result Register(const std::string& hostPath, const std::string& key, const String& path, ContentType type,
                const ContentInfo* pInfo, ContentRecord& record) {
    // Name and thumbnail go in before DescribeFile, which receives the record with them already
    // present. They are taken only from a constructed info.
    if (pInfo != nullptr && pInfo->GetRecord().constructed) {
        record.name = pInfo->GetRecord().name;
        record.thumbnailPath = pInfo->GetRecord().thumbnailPath;
    }
    result r = Internal::DescribeFile(hostPath, key, path, type, record);
    if (r != E_SUCCESS) return r;
    // This waits until DescribeFile has run, since it would otherwise have no file tags to
    // override. The info need not be constructed: a title set on a fresh AudioContentInfo counts
    // too. An empty field means "not given", so with only a title set, the artist still comes from
    // the file, and a tag cannot be blanked this way.
    if (pInfo != nullptr && pInfo->GetContentType() == CONTENT_TYPE_AUDIO) {
        // Tags the caller set win over the file's.
        const ContentRecord& given = pInfo->GetRecord();
        if (!given.title.empty()) record.title = given.title;
        if (!given.artist.empty()) record.artist = given.artist;
        if (!given.album.empty()) record.album = given.album;
        if (!given.genre.empty()) record.genre = given.genre;
    }
    // The new id is provisional, because Put keeps the old one for a key already held. Put takes
    // the record by non-const reference, so callers read record.id after this function returns,
    // not before.
    r = ContentId::Generate(record.id);
    if (r != E_SUCCESS) return r;
    return ContentIndex::Put(record);
}

// Without an info the type goes to DescribeFile as CONTENT_TYPE_UNKNOWN.
ContentType TypeOf(const ContentInfo* pInfo) { return pInfo != nullptr ? pInfo->GetContentType() : CONTENT_TYPE_UNKNOWN; }

}  // namespace

result ContentManager::Construct() {
    if (constructed_) return E_INVALID_STATE;
    result r = ContentIndex::Open();
    if (r != E_SUCCESS) return r;
    constructed_ = true;
    return E_SUCCESS;
}

// Registers a file that is already in place, so a failure here leaves the file alone. The path is
// resolved again from the info rather than taken from its stored key.
ContentId ContentManager::CreateContent(const ContentInfo& contentInfo) {
    if (!constructed_) return Fail(E_INVALID_STATE);
    const ContentRecord& given = contentInfo.GetRecord();
    if (!given.constructed) return Fail(E_INVALID_ARG);
    std::string hostPath;
    std::string key;
    // Throughout this class the second argument is false where the file is only read and true
    // where it is written, moved away or deleted.
    result r = Internal::ResolveContentPath(String(given.path.c_str()), false, hostPath, key);
    if (r != E_SUCCESS) return Fail(r);
    ContentRecord record;
    r = Register(hostPath, key, String(given.path.c_str()), given.type, &contentInfo, record);
    if (r != E_SUCCESS) return Fail(r);
    SetLastResult(E_SUCCESS);
    return record.id;
}

ContentId ContentManager::CreateContent(const Base::ByteBuffer& buffer, const String& destinationPath,
                                        const ContentInfo* pContentInfo) {
    if (!constructed_) return Fail(E_INVALID_STATE);
    std::string hostPath;
    std::string key;
    result r = Internal::ResolveContentPath(destinationPath, true, hostPath, key);
    if (r != E_SUCCESS) return Fail(r);
    // Only the unread part of the buffer is stored: with position 10 and 90 bytes remaining, the
    // file gets the 90 bytes from offset 10. The buffer is const, so its position does not move.
    const char* data = reinterpret_cast<const char*>(buffer.GetPointer()) + buffer.GetPosition();
    r = Internal::WriteNewFile(hostPath, data, static_cast<std::size_t>(buffer.GetRemaining()));
    if (r != E_SUCCESS) return Fail(r);
    ContentRecord record;
    r = Register(hostPath, key, destinationPath, TypeOf(pContentInfo), pContentInfo, record);
    if (r != E_SUCCESS) {
        ::unlink(hostPath.c_str());   // a file nobody registered would be lost to the caller
        return Fail(r);
    }
    SetLastResult(E_SUCCESS);
    return record.id;
}

ContentId ContentManager::CreateContent(const String& sourcePath, const String& destinationPath, bool deleteSource,
                                        const ContentInfo* pContentInfo) {
    if (!constructed_) return Fail(E_INVALID_STATE);
    std::string sourceHost;
    std::string sourceKey;
    std::string targetHost;
    std::string targetKey;
    // A source that is to be moved is resolved with the same flag as a target, since the move
    // removes it from its place. Both paths are resolved before anything on disk changes.
    result r = Internal::ResolveContentPath(sourcePath, deleteSource, sourceHost, sourceKey);
    if (r == E_SUCCESS) r = Internal::ResolveContentPath(destinationPath, true, targetHost, targetKey);
    if (r != E_SUCCESS) return Fail(r);
    if (::access(sourceHost.c_str(), F_OK) != 0) return Fail(E_FILE_NOT_FOUND);
    r = deleteSource ? Internal::MoveToNewFile(sourceHost, targetHost) : Internal::CopyToNewFile(sourceHost, targetHost);
    if (r != E_SUCCESS) return Fail(r);
    ContentRecord record;
    r = Register(targetHost, targetKey, destinationPath, TypeOf(pContentInfo), pContentInfo, record);
    if (r != E_SUCCESS) {
        // Undo the placement: a moved file goes back, a copy goes away.
        if (deleteSource) Internal::MoveToNewFile(targetHost, sourceHost);
        else ::unlink(targetHost.c_str());
        return Fail(r);
    }
    // After a move the old key names no file, so a row held for it is dropped. This comes after
    // the new row is written; done earlier, a failed Register would put the file back but leave it
    // without its row. A source that was never indexed is simply not found.
    if (deleteSource) {
        ContentRecord old;
        if (ContentIndex::FindByKey(sourceKey, old) == E_SUCCESS) ContentIndex::Remove(old.id);
    }
    SetLastResult(E_SUCCESS);
    return record.id;
}

// Changes the index row only; no file is renamed or rewritten here. The info must be constructed,
// since an empty one describes no stored file.
result ContentManager::UpdateContent(const ContentInfo& contentInfo) {
    if (!constructed_) return E_INVALID_STATE;
    if (!contentInfo.GetRecord().constructed) return E_INVALID_ARG;
    return ContentIndex::Update(contentInfo.GetRecord());
}

result ContentManager::DeleteContent(ContentType contentType, const ContentId& contentId) {
    if (!constructed_) return E_INVALID_STATE;
    ContentRecord record;
    result r = ContentIndex::FindById(contentId, record);
    if (r != E_SUCCESS) return r;
    // CONTENT_TYPE_ALL accepts a row of any type; otherwise a wrong type is answered like a wrong
    // id, before the file is touched.
    if (contentType != CONTENT_TYPE_ALL && contentType != record.type) return E_INVALID_CONTENT_ID;
    std::string hostPath;
    std::string key;
    r = Internal::ResolveContentPath(String(record.path.c_str()), true, hostPath, key);
    // The file goes before the row, so a refused unlink keeps both. ENOENT counts as done, which
    // lets the row of a file that has already vanished be removed.
    if (r == E_SUCCESS && ::unlink(hostPath.c_str()) != 0 && errno != ENOENT) {
        return Io::Internal::ResultFromErrno(errno);   // the file stays, and so does its row
    }
    return ContentIndex::Remove(contentId);
}

// The caller owns the returned info. Null means failure, with the reason in the last result.
ContentInfo* ContentManager::GetContentInfoN(const ContentId& contentId) const {
    ContentRecord record;
    result r = constructed_ ? ContentIndex::FindById(contentId, record) : E_INVALID_STATE;
    SetLastResult(r);
    return r == E_SUCCESS ? Internal::NewContentInfoN(record) : nullptr;
}

ContentInfo* ContentManager::GetContentInfoN(const String& contentPath) const {
    std::string hostPath;
    std::string key;
    result r = constructed_ ? Internal::ResolveContentPath(contentPath, false, hostPath, key) : E_INVALID_STATE;
    ContentRecord record;
    if (r == E_SUCCESS) r = ContentIndex::FindByKey(key, record);
    SetLastResult(r);
    return r == E_SUCCESS ? Internal::NewContentInfoN(record) : nullptr;
}

result ContentManager::RegisterFolder(const String& folderPath) {
    if (!constructed_) return E_INVALID_STATE;
    std::string hostPath;
    std::string key;
    result r = Internal::ResolveContentPath(folderPath, false, hostPath, key);
    if (r != E_SUCCESS) return r;
    struct stat info {};
    // A path that exists but is no directory gives the same E_FILE_NOT_FOUND as a missing one.
    // stat follows symbolic links, so a link to a directory is accepted.
    if (::stat(hostPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return E_FILE_NOT_FOUND;
    return ContentIndex::AddFolder(key, folderPath.ToUtf8());
}

}}  // namespace Qel::Content
