#pragma once
// Picture helpers of the media side: the EXIF orientation of a picture and
// the rotation it asks for, rotating raw pixels, encoding raw pixels as
// JPEG, decoding a picture file turned by a rotation, and removing a sound
// file through the handset's content database. Class-level only.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Media/ImageTypes.h"

namespace Qel { namespace Graphics { class Bitmap; } }

class FileUtil {
public:
    FileUtil() = default;
    virtual ~FileUtil() = default;

    // The raw EXIF orientation (1-8); on a failure the last result and
    // orientation untouched.
    static result GetExifOrientation(const Qel::Base::String& path, int& orientation);
    // The rotation the orientation asks for: 3 half a turn, 6 a quarter,
    // 8 three quarters, anything else none.
    static result GetExifOrientation(const Qel::Base::String& path, Qel::Media::ImageRotationType& rotation);
    static Qel::Media::ImageRotationType RotationOf(int orientation);
    // The width and height a JPEG file's frame header gives, read without
    // decoding; false for another file or one whose header cannot be read.
    static bool GetJpegSize(const Qel::Base::String& path, int& width, int& height);
    // RGB565 pixels of size turned into target (made with the source's
    // capacity); the source stays the caller's.
    static result RotateBuffer(Qel::Base::ByteBuffer* source, Qel::Base::ByteBuffer& target,
                               const Qel::Graphics::Dimension& size, Qel::Media::ImageRotationType rotation);
    // RGB565 pixels of size as JPEG bytes in out (made here); takes and
    // deletes the pixels.
    static result DecodeBufferToEncodeBuffer(Qel::Base::ByteBuffer* pixels, Qel::Base::ByteBuffer& out,
                                             const Qel::Graphics::Dimension& size);
    // The picture file (jpg, jpeg, gif, png) decoded and turned into out.
    static result RotateN(const Qel::Base::String& path, Qel::Graphics::Bitmap& out,
                          Qel::Media::ImageRotationType rotation);
    static result RemoveAudioFile(const Qel::Base::String& path);
    static result CreateDir(const Qel::Base::String& path);
    static result IsDirExisting(const Qel::Base::String& path);
    static result GetAvailableStorageSize(const Qel::Base::String& key, long long& size);
    // The pixel format a picture file of that extension is decoded with
    // (RGB565 for jpg, jpeg, bmp, wbmp and gif, ARGB8888 for png); false
    // for any other extension.
    static bool DecodingFormat(const Qel::Base::String& path, Qel::Graphics::BitmapPixelFormat& format);
};
