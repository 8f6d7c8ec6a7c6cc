/*
 * Decodes a whole GIF when constructed and then hands out its composed frames one by one as
 * buffers or bitmaps. The path overload of Construct loads the file into a buffer and passes it to
 * the buffer overload, which does the checking and decoding. A null frames_ means not constructed,
 * and next_ is the cursor that both frame getters share and Reset rewinds. Failures found here are
 * also stored as the last result.
 */
#include "Qel/Media/GifDecoder.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/HostEnvironment.h"
#include "media/ImageCodec.h"
#include "media/ImageConvert.h"

namespace Qel { namespace Media {

namespace {
result Fail(result r) {
    SetLastResult(r);
    return r;
}
}  // namespace

struct GifDecoder::Frames {
    std::vector<GifFrame> frames;
};

GifDecoder::GifDecoder() = default;
GifDecoder::~GifDecoder() = default;

result GifDecoder::Construct(const Base::String& path, MediaPixelFormat format) {
    std::string host;
    result r = Host::MapPath(path, host);
    if (r != E_SUCCESS) return Fail(r);
    std::vector<std::uint8_t> bytes;
    r = ReadHostFile(host, bytes);
    if (r != E_SUCCESS) return Fail(r);
    Base::ByteBuffer buffer;
    if (buffer.Construct(static_cast<int>(bytes.size())) != E_SUCCESS) return Fail(E_OUT_OF_MEMORY);
    if (!bytes.empty()) buffer.SetArray(bytes.data(), 0, static_cast<int>(bytes.size()));
    // The other overload reads GetLimit() bytes from GetPointer(), so the limit has to be set to
    // the copied bytes first.
    buffer.Flip();
    return Construct(buffer, format);
}

result GifDecoder::Construct(const Base::ByteBuffer& buffer, MediaPixelFormat format) {
    // A decoder is constructed successfully only once; Reset rewinds it but does not empty it.
    if (frames_ != nullptr) return Fail(E_INVALID_STATE);
    if (format != MEDIA_PIXEL_FORMAT_RGB565LE && format != MEDIA_PIXEL_FORMAT_BGRA8888) return Fail(E_INVALID_ARG);
    const std::uint8_t* data = buffer.GetPointer();
    std::size_t size = static_cast<std::size_t>(buffer.GetLimit());
    if (SniffImageFormat(data, size) != IMG_FORMAT_GIF) return Fail(E_INVALID_FORMAT);
    // Decoded into a local first, so a failed attempt leaves the decoder unconstructed and
    // Construct can be called again.
    auto frames = std::make_unique<Frames>();
    result r = DecodeGif(data, size, frames->frames, 0);
    if (r != E_SUCCESS) return Fail(r);
    frames_ = std::move(frames);
    format_ = format;
    next_ = 0;
    return E_SUCCESS;
}

result GifDecoder::GetDimension(int& width, int& height) const {
    if (frames_ == nullptr) return Fail(E_INVALID_STATE);
    // Index 0 exists because DecodeGif reports success only with at least one frame. Any frame
    // would give the same answer, since each has the size of the logical screen.
    width = frames_->frames[0].image.width;
    height = frames_->frames[0].image.height;
    return E_SUCCESS;
}

int GifDecoder::GetFrameCount() const { return frames_ == nullptr ? 0 : static_cast<int>(frames_->frames.size()); }

// Returns the frame at the cursor without moving it; the decoder keeps ownership. With 3 frames,
// next_ is 3 after the last one and the result is null with E_OUT_OF_RANGE until Reset.
const GifFrame* GifDecoder::PeekFrame() const {
    if (frames_ == nullptr) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    if (next_ >= GetFrameCount()) {
        SetLastResult(E_OUT_OF_RANGE);
        return nullptr;
    }
    return &frames_->frames[next_];
}

Base::ByteBuffer* GifDecoder::GetNextFrameN(long& duration) {
    const GifFrame* frame = PeekFrame();
    if (frame == nullptr) return nullptr;
    Base::ByteBuffer* buffer = BufferFromDecodedN(frame->image, BitmapFormatOf(format_));
    // The cursor moves and duration is written only on success, so a failed conversion can be
    // tried again on the same frame.
    if (buffer != nullptr) {
        duration = frame->durationMs;
        ++next_;
    }
    return buffer;
}

Graphics::Bitmap* GifDecoder::GetNextBitmapN(long& duration, Graphics::BufferScaling scaling) {
    const GifFrame* frame = PeekFrame();
    if (frame == nullptr) return nullptr;
    Graphics::Bitmap* bitmap = BitmapFromDecodedN(frame->image, BitmapFormatOf(format_), scaling);
    if (bitmap != nullptr) {
        duration = frame->durationMs;
        ++next_;
    }
    return bitmap;
}

Graphics::Bitmap* GifDecoder::GetNextBitmapN(Graphics::BufferScaling scaling) {
    long duration = 0;
    return GetNextBitmapN(duration, scaling);
}

result GifDecoder::Reset() {
    if (frames_ == nullptr) return Fail(E_INVALID_STATE);
    next_ = 0;
    return E_SUCCESS;
}

}}  // namespace Qel::Media
