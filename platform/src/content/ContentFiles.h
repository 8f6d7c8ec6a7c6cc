#pragma once
// Internal: the file side of the media store. New files are written to a
// temporary file, synced and linked into place (never over an existing
// file), so a failure or a kill leaves no half file under the target name.

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "content/ContentRecord.h"

namespace Qel { namespace Content { namespace Internal {

// Maps a virtual path to its host path and its index key (the host path
// below the root).
result ResolveContentPath(const Base::String& virtualPath, bool forWriting, std::string& hostPath, std::string& key);

// True for targets inside "/Media" or "/Storagecard".
bool IsInMediaFolders(const std::string& key);

// E_FILE_ALREADY_EXIST when the target exists; parent folders are created.
result WriteNewFile(const std::string& hostPath, const char* data, std::size_t size);
result CopyToNewFile(const std::string& sourceHostPath, const std::string& targetHostPath);
result MoveToNewFile(const std::string& sourceHostPath, const std::string& targetHostPath);

// Fills a record from the file: size, name, MIME type and the metadata of
// its kind. type CONTENT_TYPE_UNKNOWN takes the kind from the bytes.
result DescribeFile(const std::string& hostPath, const std::string& key, const Base::String& virtualPath,
                    ContentType type, ContentRecord& record);

}}}  // namespace Qel::Content::Internal
