/*
 * Recognises a picture by its bytes and passes it to the matching decoder, so file names and
 * stated types play no part here. A separate helper loads whole host files for the callers that
 * start from a path.
 */
#include "media/ImageCodec.h"

#include <cstdio>
#include <sys/stat.h>

namespace Qel { namespace Media {

ImageFormat SniffImageFormat(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) return IMG_FORMAT_NONE;
    if (size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return IMG_FORMAT_PNG;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return IMG_FORMAT_JPG;
    if (size >= 6 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8' &&
        (data[4] == '7' || data[4] == '9') && data[5] == 'a') {
        return IMG_FORMAT_GIF;
    }
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') return IMG_FORMAT_BMP;
    if (LooksLikeTiff(data, size)) return IMG_FORMAT_TIFF;
    // WBMP has no signature: type 0 and a header that exactly accounts for the bytes.
    if (size >= 4 && data[0] == 0 && data[1] == 0) {
        // The header alone is weak evidence, so the bytes are decoded in full and the result
        // dropped. DecodeImage therefore decodes a WBMP twice.
        DecodedImage probe;
        if (DecodeWbmp(data, size, probe) == E_SUCCESS) return IMG_FORMAT_WBMP;
    }
    return IMG_FORMAT_NONE;
}

result DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage& out, int fitWidth, int fitHeight) {
    switch (SniffImageFormat(data, size)) {
        case IMG_FORMAT_PNG: return DecodePng(data, size, out);
        case IMG_FORMAT_JPG: return DecodeJpeg(data, size, out, fitWidth, fitHeight);
        case IMG_FORMAT_BMP: return DecodeBmp(data, size, out);
        case IMG_FORMAT_WBMP: return DecodeWbmp(data, size, out);
        case IMG_FORMAT_TIFF: return DecodeTiff(data, size, out);
        case IMG_FORMAT_GIF: {
            std::vector<GifFrame> frames;
            // A limit of 1 stops after the first frame. Success means frames[0] exists, and on
            // failure out is left untouched.
            result r = DecodeGif(data, size, frames, 1);
            if (r != E_SUCCESS) return r;
            out = std::move(frames[0].image);
            return E_SUCCESS;
        }
        default: return E_INVALID_FORMAT;
    }
}

result ReadHostFile(const std::string& hostPath, std::vector<std::uint8_t>& out) {
    struct stat st {};
    // Directories and devices are refused like missing files.
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return E_FILE_NOT_FOUND;
    // Checked before allocating; exactly 268,435,456 bytes still pass.
    if (st.st_size > 256LL * 1024 * 1024) return E_MAX_EXCEEDED;
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (file == nullptr) return E_FILE_NOT_FOUND;
    out.resize(static_cast<std::size_t>(st.st_size));
    // An empty file skips the read and succeeds with an empty vector. A file that shrank after
    // stat gives a short count and E_IO.
    std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file);
    std::fclose(file);
    if (got != out.size()) return E_IO;
    return E_SUCCESS;
}

}}  // namespace Qel::Media
