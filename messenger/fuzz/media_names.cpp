// Feeds arbitrary texts to the media store's checks of what peers send:
// the local path made from a media URL is the folder and one plain file
// name, an accepted upload reply is a host with an optional port, an
// accepted location is two numbers within their ranges, and an accepted
// received picture declares a size within the limits.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ContentBeans.h"
#include "FileManager.h"
#include "Qel/Media/ImageMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Qel::Base::String text = Qel::Base::String::FromUtf8(bytes);
    static FileManager* store = [] {
        auto* s = new FileManager();
        s->InitFolderPath(1);
        return s;
    }();
    // Videos go to a handset folder that is not created, so no file is touched.
    Qel::Base::String path;
    if (store->GetMediaPath(text, FileManager::MEDIA_VIDEO, path, false)) {
        std::u16string out = path.ToStdString(), folder = u"/Media/Videos/";
        if (out.compare(0, folder.size(), folder) != 0) std::abort();
        std::u16string name = out.substr(folder.size());
        if (!name.empty() && !FileManager::IsPlainName(Qel::Base::String(name.c_str()))) std::abort();
    }
    if (FileManager::IsUploadReplyHost(text)) {
        if (bytes.find_first_of("/@?# \\") != std::string::npos || bytes.empty()) std::abort();
    }
    if (FileManager::IsLocationText(text)) {
        size_t comma = bytes.find(',');
        if (comma == std::string::npos || std::abs(std::atof(bytes.c_str())) > 90.0 ||
            std::abs(std::atof(bytes.c_str() + comma + 1)) > 180.0)
            std::abort();
    }
    GetHttpContent reply;
    Qel::Base::ByteBuffer body;
    if (size > 0 && body.Construct(static_cast<int>(size)) == E_SUCCESS) {
        body.SetArray(data, 0, static_cast<int>(size));
        body.Flip();
        reply.SetHttpData(&body, Qel::Base::String(), Qel::Base::String());
        if (FileManager::AcceptableBody(reply, FileManager::MEDIA_PICTURE, true)) {
            std::unique_ptr<Qel::Media::ImageMetadata> meta(Qel::Media::ImageMetadata::ReadN(*reply.content));
            if (meta && (meta->GetWidth() > 8192 || meta->GetHeight() > 8192)) std::abort();
        }
    }
    return 0;
}
