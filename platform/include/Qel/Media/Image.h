#pragma once
// Decodes PNG, JPEG, GIF (first frame), BMP and WBMP files and buffers into
// bitmaps or raw pixel buffers, and encodes bitmaps as PNG, JPEG or BMP. The
// format of a file or buffer is found from its first bytes, not its name.
// Decoding with a width and height scales the picture to fit inside that
// size, keeping its proportions (a size within a pixel of them is taken as
// it is; a large JPEG is first reduced in its own transform). Paths are virtual ("/Home/...") and mapped
// by the host. Functions ending in N return new objects the caller deletes,
// or null with the last result set. An Image may be used from any thread;
// DecodeUrl answers on the calling thread's event loop.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Media/IImageDecodeUrlEventListener.h"
#include "Qel/Media/ImageTypes.h"

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Media {

class Image : public Base::Object {
public:
    Image();
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    result Construct();

    Graphics::Bitmap* DecodeN(const Base::String& path, Graphics::BitmapPixelFormat format) const;
    Graphics::Bitmap* DecodeN(const Base::String& path, Graphics::BitmapPixelFormat format, int destWidth,
                              int destHeight) const;
    Graphics::Bitmap* DecodeN(const Base::ByteBuffer& buffer, ImageFormat srcFormat,
                              Graphics::BitmapPixelFormat format) const;
    Graphics::Bitmap* DecodeN(const Base::ByteBuffer& buffer, ImageFormat srcFormat, Graphics::BitmapPixelFormat format,
                              int destWidth, int destHeight) const;

    // Raw pixels (straight alpha) in the format; width and height receive the size.
    Base::ByteBuffer* DecodeToBufferN(const Base::String& path, Graphics::BitmapPixelFormat format, int& width,
                                      int& height) const;
    Base::ByteBuffer* DecodeToBufferN(const Base::String& path, MediaPixelFormat format, int& width,
                                      int& height) const;
    Base::ByteBuffer* DecodeToBufferN(const Base::ByteBuffer& buffer, ImageFormat srcFormat,
                                      Graphics::BitmapPixelFormat format, int& width, int& height) const;

    // PNG (with alpha), JPEG (quality 90) or 24-bit BMP; the last two drop
    // alpha, composing over black. E_UNSUPPORTED_OPERATION for other formats.
    Base::ByteBuffer* EncodeToBufferN(const Graphics::Bitmap& bitmap, ImageFormat format) const;
    // E_FILE_ALREADY_EXIST when the file exists and overwrite is false,
    // E_FILE_NOT_FOUND when its folder is missing, E_STORAGE_FULL, E_IO.
    // A failed write leaves no part of a file behind.
    result EncodeToFile(const Graphics::Bitmap& bitmap, ImageFormat format, const Base::String& path,
                        bool overwrite) const;

    // The format from the first bytes; IMG_FORMAT_NONE when unknown or unreadable.
    static ImageFormat GetImageFormat(const Base::ByteBuffer& buffer);
    static ImageFormat GetImageFormat(const Base::String& path);

    // Downloads the picture at an http(s) URL on a worker thread, through the
    // HTTP layer (its certificates, endpoint map and network state), and
    // decodes it (scaled to fit width x height when both are above 0); the
    // listener is called on this thread's event loop with reqId. The
    // listener must stay alive until then or until the Image is deleted
    // (which cancels).
    result DecodeUrl(const Base::String& url, Graphics::BitmapPixelFormat format, int width, int height,
                     Base::RequestId& reqId, const IImageDecodeUrlEventListener& listener, long timeoutMs);

private:
    struct UrlRequests;
    std::shared_ptr<UrlRequests> requests_;
};

}}  // namespace Qel::Media
