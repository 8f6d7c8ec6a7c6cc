#pragma once
// Conversions between decoded pictures and the platform's bitmaps and pixel
// buffers. Any thread.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/ImageTypes.h"
#include "media/ImageCodec.h"

namespace Qel { namespace Media {

bool ValidBitmapFormat(Graphics::BitmapPixelFormat format);
// The bitmap format with the same byte layout; BITMAP_PIXEL_FORMAT_MIN for none.
Graphics::BitmapPixelFormat BitmapFormatOf(MediaPixelFormat format);

// Scales to fit inside width x height keeping the proportions (no change
// when either is 0 or below); a size within a pixel of the proportions is
// taken as it is.
void ScaleToFit(DecodedImage& image, int width, int height);

// Null with the last result set on failure.
Graphics::Bitmap* BitmapFromDecodedN(const DecodedImage& image, Graphics::BitmapPixelFormat format,
                                     Graphics::BufferScaling scaling);
// The same, the bitmap taking the picture's words without a copy (the
// picture is left empty).
Graphics::Bitmap* BitmapFromDecodedN(DecodedImage&& image, Graphics::BitmapPixelFormat format,
                                     Graphics::BufferScaling scaling);
Base::ByteBuffer* BufferFromDecodedN(const DecodedImage& image, Graphics::BitmapPixelFormat format);
// Wraps bytes in a new buffer (position 0, limit = size).
Base::ByteBuffer* BufferFromBytesN(const std::vector<std::uint8_t>& bytes);

// Straight-alpha pixels of a bitmap.
DecodedImage DecodedFromBitmap(const Graphics::Bitmap& bitmap);

}}  // namespace Qel::Media
