// GIF through giflib, read record by record so that every image size is
// checked before anything is allocated, and composed frame after frame on
// the logical screen (transparency, disposal to background or previous).

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "media/ImageCodec.h"

namespace Qel { namespace Media {

namespace {

// A read cursor over the caller's bytes, which it does not own. offset never passes size, because
// ReadFromMemory advances it by at most what is left, so size - offset cannot wrap.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

// Input callback for giflib. Near the end it returns fewer bytes than asked: with 10 left and 255
// wanted it copies 10 and returns 10, which giflib takes as a failed read. A negative length is
// raised to 0 before the cast, which would otherwise turn it into a huge count.
int ReadFromMemory(GifFileType* gif, GifByteType* into, int length) {
    MemoryReader* reader = static_cast<MemoryReader*>(gif->UserData);
    std::size_t left = reader->size - reader->offset;
    std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(std::max(length, 0)));
    std::memcpy(into, reader->data + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

// Closes the giflib handle on every way out of DecodeGif. It is declared after the MemoryReader
// there, so it is destroyed first, while UserData still points at a live reader.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif != nullptr) DGifCloseFile(gif, &error);
    }
};

// Reads the raster of the current image into indices (width * height).
bool ReadRaster(GifFileType* gif, std::vector<GifPixelType>& indices) {
    const GifImageDesc& d = gif->Image;
    indices.assign(static_cast<std::size_t>(d.Width) * d.Height, 0);
    if (d.Interlace) {
        // Interlaced rows arrive in four passes but are stored at their final place. For a height
        // of 10 the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        static const int kStart[] = {0, 4, 2, 1};
        static const int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) {
                if (DGifGetLine(gif, &indices[static_cast<std::size_t>(y) * d.Width], d.Width) != GIF_OK) return false;
            }
        }
        return true;
    }
    for (int y = 0; y < d.Height; ++y) {
        if (DGifGetLine(gif, &indices[static_cast<std::size_t>(y) * d.Width], d.Width) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

result DecodeGif(const std::uint8_t* data, std::size_t size, std::vector<GifFrame>& frames, int maxFrames) {
    MemoryReader reader{data, size, 0};
    int error = 0;
    GifCloser closer{DGifOpen(&reader, ReadFromMemory, &error)};
    GifFileType* gif = closer.gif;
    if (gif == nullptr) return E_INVALID_FORMAT;
    if (!SizeAllowed(gif->SWidth, gif->SHeight)) return gif->SWidth <= 0 ? E_INVALID_FORMAT : E_OUT_OF_MEMORY;
    const int width = gif->SWidth, height = gif->SHeight;
    const std::size_t screen = static_cast<std::size_t>(width) * height;
    // All frames together stay within twice the single-image limit.
    const std::size_t maxComposed = static_cast<std::size_t>(kMaxImagePixels) * 2;

    Graphics::PixelWords canvas(screen, 0u);
    std::vector<GifPixelType> indices;
    // Holds the settings for the next image only; the end of the loop resets it, so an image
    // without its own control block does not inherit them.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    frames.clear();
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) != GIF_OK) break;   // a truncated file keeps the frames read
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) break;
            // ext[0] is the length of the sub-block and its data starts at ext + 1, so the length
            // is checked before four bytes are taken from it.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            }
            // The remaining sub-blocks have to be consumed, or the next record would be read from
            // the middle of this extension. giflib sets ext to null at the end.
            while (ext != nullptr) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) { ext = nullptr; break; }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) != GIF_OK) break;
        const GifImageDesc& d = gif->Image;
        // An image has its own size, apart from the logical screen, and ReadRaster allocates by
        // it.
        if (!SizeAllowed(d.Width, d.Height)) break;
        if (!ReadRaster(gif, indices)) break;
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        Graphics::PixelWords before;
        // Has to be copied before painting, as this is the state that disposal restores.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
        for (int y = 0; y < d.Height; ++y) {
            int cy = d.Top + y;
            if (cy < 0 || cy >= height) continue;
            for (int x = 0; x < d.Width; ++x) {
                int cx = d.Left + x;
                if (cx < 0 || cx >= width) continue;
                int index = indices[static_cast<std::size_t>(y) * d.Width + x];
                // Skipped pixels keep what earlier frames left on the canvas. Without a local or
                // global colour map nothing is painted, yet the frame is still added.
                if (index == gcb.TransparentColor || map == nullptr || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                canvas[static_cast<std::size_t>(cy) * width + cx] =
                    0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
            }
        }
        GifFrame frame;
        frame.image.width = width;
        frame.image.height = height;
        frame.image.argb = canvas;
        // GIF delays are in hundredths of a second, so a delay of 7 becomes 70 ms.
        frame.durationMs = static_cast<long>(gcb.DelayTime) * 10;
        frames.push_back(std::move(frame));
        if (maxFrames > 0 && static_cast<int>(frames.size()) >= maxFrames) break;
        if (frames.size() * screen >= maxComposed) break;
        // Disposal affects only the frames that follow, so it comes after the canvas was copied
        // into this one. Background here means transparent, and the rectangle is clipped: Left 90
        // and Width 20 on a screen 100 wide clears columns 90 to 99.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(height, d.Top + d.Height); ++y) {
                for (int x = std::max(0, d.Left); x < std::min(width, d.Left + d.Width); ++x) {
                    canvas[static_cast<std::size_t>(y) * width + x] = 0;
                }
            }
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas.swap(before);
        }
        gcb = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    return frames.empty() ? E_INVALID_FORMAT : E_SUCCESS;
}

}}  // namespace Qel::Media
