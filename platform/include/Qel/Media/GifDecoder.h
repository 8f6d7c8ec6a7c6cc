#pragma once
// Decodes the frames of a GIF one after another (composed as a viewer would
// show them) as raw pixels or bitmaps. Not thread-safe; one thread at a time.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Media/ImageTypes.h"

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Media {

struct GifFrame;

class GifDecoder : public Base::Object {
public:
    GifDecoder();
    ~GifDecoder() override;
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // E_INVALID_ARG for a pixel format other than RGB565LE or BGRA8888,
    // E_FILE_NOT_FOUND, E_INVALID_FORMAT for bytes that are not a GIF.
    result Construct(const Base::String& path, MediaPixelFormat format);
    result Construct(const Base::ByteBuffer& buffer, MediaPixelFormat format);

    result GetDimension(int& width, int& height) const;
    int GetFrameCount() const;

    // The next frame; duration receives its display time in milliseconds.
    // Null with E_OUT_OF_RANGE after the last frame.
    Base::ByteBuffer* GetNextFrameN(long& duration);
    Graphics::Bitmap* GetNextBitmapN(long& duration,
                                     Graphics::BufferScaling scaling = Graphics::BUFFER_SCALING_AUTO);
    Graphics::Bitmap* GetNextBitmapN(Graphics::BufferScaling scaling = Graphics::BUFFER_SCALING_AUTO);
    // Starts again from the first frame.
    result Reset();

private:
    struct Frames;
    // The frame GetNext... would give; null with the last result set.
    const GifFrame* PeekFrame() const;
    std::unique_ptr<Frames> frames_;
    MediaPixelFormat format_ = MEDIA_PIXEL_FORMAT_NONE;
    int next_ = 0;
};

}}  // namespace Qel::Media
