// Feeds arbitrary bytes to the picture decoders (by sniffed format, TIFF
// included; as a GIF animation; for metadata; scaled), then draws what
// decoded.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Media/GifDecoder.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/ImageMetadata.h"

// Runs one buffer through the picture, GIF and metadata readers in turn; a refusal by one does not
// stop the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The upper limit, 1048576 bytes, also keeps the casts to int below lossless.
    if (size == 0 || size > 1 << 20) return 0;
    Qel::Base::ByteBuffer buffer;
    if (buffer.Construct(static_cast<int>(size)) != E_SUCCESS) return 0;
    buffer.SetArray(data, 0, static_cast<int>(size));
    buffer.Flip();

    Qel::Media::Image image;
    image.Construct();
    // The format argument stays IMG_FORMAT_JPG whatever the input holds. On a null result, drawing
    // and encoding are skipped.
    std::unique_ptr<Qel::Graphics::Bitmap> bitmap(
        image.DecodeN(buffer, Qel::Media::IMG_FORMAT_JPG, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 64, 64));
    if (bitmap != nullptr) {
        Qel::Graphics::Canvas canvas;
        canvas.Construct(Qel::Graphics::Rectangle(0, 0, 32, 32));
        canvas.DrawNinePatchedBitmap(Qel::Graphics::Rectangle(0, 0, 32, 32), *bitmap);
        // The encoded bytes are not examined; the unique_ptr just releases them.
        std::unique_ptr<Qel::Base::ByteBuffer> png(image.EncodeToBufferN(*bitmap, Qel::Media::IMG_FORMAT_PNG));
    }
    Qel::Media::GifDecoder gif;
    if (gif.Construct(buffer, Qel::Media::MEDIA_PIXEL_FORMAT_RGB565LE) == E_SUCCESS) {
        long duration = 0;
        // Only one frame is requested, however many the animation has.
        std::unique_ptr<Qel::Graphics::Bitmap> frame(gif.GetNextBitmapN(duration));
    }
    std::unique_ptr<Qel::Media::ImageMetadata> meta(Qel::Media::ImageMetadata::ReadN(buffer));
    return 0;
}
