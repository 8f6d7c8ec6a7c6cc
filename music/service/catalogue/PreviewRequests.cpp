/*
 * Fetches a clip's address and downloads the clip to a file. PreviewRequest parses a small XML
 * reply and leaves the address in key2. PreviewDownloadRequest expects the address in url and the
 * target path in key2, removes any old file when the header arrives, and then appends each part as
 * it comes.
 */
#include "catalogue/PreviewRequests.h"

#include "Qel/Io/File.h"
#include "Qel/System/RuntimeInfo.h"
#include "request/UrlTemplates.h"
#include "util/Log.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "PreviewRequest", __VA_ARGS__)

PreviewRequest::PreviewRequest(const RequestData& data, BaseRequestManager* manager)
    : XmlRequest(data, manager, REQUEST_TYPE_PREVIEW) {}

bool PreviewRequest::Request() {
    data_.url = MakeCatalogueUrl(REQUEST_TYPE_PREVIEW, data_, String());
    return Send(data_.url, "Preview request");
}

bool PreviewRequest::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    const TiXmlElement* root = ParseReply(body, document);
    if (!root) return false;
    // From here on key2 holds the clip's address, replacing whatever the caller had put there.
    data_.key2 = xmlreply::Text(root, "url");
    return ReportCompleted();
}

PreviewDownloadRequest::PreviewDownloadRequest(const RequestData& data, BaseRequestManager* manager)
    : BaseRequest(data, manager, false, true) {
    requestType_ = REQUEST_TYPE_PREVIEW_DOWNLOAD;
}

bool PreviewDownloadRequest::Request() {
    std::string url = data_.url.ToUtf8();
    // The log stops at the question mark, so the query parameters stay out of it. Without one,
    // find returns npos and the whole URL is logged.
    LOG(LOG_TYPE_DEBUG, "Preview download request : %s", url.substr(0, url.find('?')).c_str());
    return BaseRequest::Request(data_.url);
}

bool PreviewDownloadRequest::HasRoom(long long needed) {
    long long free = 0;
    String key(data_.flag1 ? u"AvailableInternalStorage" : u"AvailableExternalStorage");
    // A failed query of the free space counts as no room.
    if (Qel::System::RuntimeInfo::GetValue(key, free) == E_SUCCESS && free >= needed) return true;
    requestError_ = data_.flag1 ? REQUEST_ERROR_INTERNAL_MEMORY_FULL : REQUEST_ERROR_CARD_MEMORY_FULL;
    return false;
}

bool PreviewDownloadRequest::RequestHeaderCompleted() {
    // Append opens the file for appending, so an old file left here would end up in front of the
    // new clip.
    if (Qel::Io::File::IsFileExist(data_.key2)) Qel::Io::File::Remove(data_.key2);
    // When the total size is not known, 0x200000 bytes (2 MiB) are required instead.
    if (!HasRoom(total_ > 0 ? total_ : 0x200000)) return false;
    return ReportHeader();
}

bool PreviewDownloadRequest::Append(const ByteBuffer* part) {
    if (!part || part->GetCapacity() <= 0) {
        requestError_ = REQUEST_ERROR_BAD_REPLY;
        return false;
    }
    if (!HasRoom(part->GetCapacity())) return false;
    Qel::Io::File file;
    if (file.Construct(data_.key2, String(u"a+")) != E_SUCCESS ||
        file.Write(part->GetPointer(), part->GetLimit()) != E_SUCCESS) {
        // A part that cannot be written removes the file, so no clip with a gap remains.
        Qel::Io::File::Remove(data_.key2);
        return false;
    }
    return true;
}

bool PreviewDownloadRequest::RequestProgress(ByteBuffer* part) { return Append(part) && ReportProgress(); }

// The body given at completion is written like any other part, and completion is reported only
// after that write succeeds.
bool PreviewDownloadRequest::RequestCompleted(ByteBuffer* body) { return Append(body) && ReportCompleted(); }

void PreviewDownloadRequest::RequestErrorOccurred() { ReportError(); }
