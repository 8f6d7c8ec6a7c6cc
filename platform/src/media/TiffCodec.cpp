// TIFF through libtiff, read from memory: the first image of the file,
// in any layout libtiff's RGBA interface reads (strips or tiles, the usual
// compressions, grey, palette, RGB, with or without alpha). libtiff's
// messages are swallowed per file (no process-wide handler is changed)
// and its allocations are bounded.

#include <tiffio.h>

#include <cstring>
#include <memory>

#include "media/ImageCodec.h"

namespace Qel { namespace Media {

namespace {

struct MemoryFile {
    const std::uint8_t* data;
    toff_t size;
    toff_t position;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t length) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (length <= 0 || file->position >= file->size) return 0;
    toff_t count = std::min<toff_t>(static_cast<toff_t>(length), file->size - file->position);
    std::memcpy(buffer, file->data + file->position, static_cast<std::size_t>(count));
    file->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->size : 0;
    if (offset > ~toff_t(0) - base) return static_cast<toff_t>(-1);
    file->position = base + offset;
    return file->position;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// No single allocation of libtiff beyond what the largest allowed image needs.
constexpr tmsize_t kMaxTiffAllocation = static_cast<tmsize_t>(kMaxImagePixels) * 4 + 1024 * 1024;

}  // namespace

bool LooksLikeTiff(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 8) return false;
    return (data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0) ||
           (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43));
}

result DecodeTiff(const std::uint8_t* data, std::size_t size, DecodedImage& out) {
    if (!LooksLikeTiff(data, size)) return E_INVALID_FORMAT;
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                            TIFFOpenOptionsFree);
    if (options == nullptr) return E_OUT_OF_MEMORY;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), QuietHandler, nullptr);
    MemoryFile file{data, static_cast<toff_t>(size), 0};
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(
        TIFFClientOpenExt("memory", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                          UnmapProc, options.get()),
        TIFFClose);
    if (tiff == nullptr) return E_INVALID_FORMAT;
    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1) {
        return E_INVALID_FORMAT;
    }
    if (!SizeAllowed(width, height)) return E_OUT_OF_MEMORY;
    char message[1024];
    if (TIFFRGBAImageOK(tiff.get(), message) != 1) return E_INVALID_FORMAT;
    // Cleared: libtiff, told to go on past a damaged strip, leaves its part as it was.
    Graphics::PixelWords raster(static_cast<std::size_t>(width) * height, 0u);
    if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0) != 1) {
        return E_INVALID_FORMAT;
    }
    // libtiff gives premultiplied ABGR words; the codecs hand out straight ARGB.
    for (std::uint32_t& pixel : raster) {
        std::uint32_t a = TIFFGetA(pixel), r = TIFFGetR(pixel), g = TIFFGetG(pixel), b = TIFFGetB(pixel);
        if (a != 0 && a != 255) {
            r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
            g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
            b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
        }
        pixel = (a << 24) | (r << 16) | (g << 8) | b;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.argb = std::move(raster);
    return E_SUCCESS;
}

}}  // namespace Qel::Media
