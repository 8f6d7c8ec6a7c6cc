/*
 * Stateless helpers for picture files and raw pixel buffers, plus thin calls into the file,
 * content and runtime services. The extension alone picks the pixel format, which RotateN carries
 * through decoding, rotation and the final bitmap. The EXIF orientation is read as a number and
 * mapped by RotationOf to the rotation type that RotateBuffer and RotateN take. Nothing is kept
 * between calls: answers come back through reference parameters, and the returned result or bool
 * tells whether they were filled.
 */
#include "FileUtil.h"

#include <memory>
#include <vector>

#include "FileManager.h"
#include "Qel/Content/ContentInfo.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/ImageUtil.h"
#include "Qel/System/RuntimeInfo.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using namespace Qel::Media;

namespace {

String LowerExtension(const String& path) {
    String out;
    Qel::Io::File::GetFileExtension(path).ToLower(out);
    return out;
}

}  // namespace

// Goes by the name only, the file is not opened. On false, format is left unset, so check the
// return value before using it.
bool FileUtil::DecodingFormat(const String& path, Qel::Graphics::BitmapPixelFormat& format) {
    String ext = LowerExtension(path);
    for (const char* name : {"jpg", "jpeg", "bmp", "wbmp", "gif"})
        if (ext == String(name)) {
            format = Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
            return true;
        }
    if (ext == String("png")) {
        format = Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
        return true;
    }
    return false;
}

result FileUtil::GetExifOrientation(const String& path, int& orientation) {
    std::unique_ptr<ImageMetadata> meta(Qel::Content::ContentManagerUtil::GetImageMetaN(path));
    // The fallback keeps a null image from being reported as success when the last result holds no
    // error.
    if (!meta) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    orientation = meta->GetOrientation();
    return E_SUCCESS;
}

bool FileUtil::GetJpegSize(const String& path, int& width, int& height) {
    Qel::Io::File file;
    if (file.Construct(path, String("r")) != E_SUCCESS) return false;
    // The frame header comes after the EXIF and other blocks, within the
    // first 64 KB of any picture a camera writes.
    std::vector<unsigned char> head(65536);
    const int size = file.Read(head.data(), static_cast<int>(head.size()));
    if (size < 4 || head[0] != 0xFF || head[1] != 0xD8) return false;
    // The furthest byte read below is head[at + 8], hence the bound of 9.
    for (int at = 2; at + 9 <= size;) {
        if (head[at] != 0xFF) return false;
        const unsigned char marker = head[at + 1];
        if (marker == 0xFF) {   // fill byte
            ++at;
            continue;
        }
        // Big-endian, and it counts its own two bytes but not the two of the marker. A block at 2
        // with length 16 therefore puts the next marker at 2 + 2 + 16 = 20.
        const int length = (head[at + 2] << 8) | head[at + 3];
        // Start-of-frame markers C0-CF, except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            height = (head[at + 5] << 8) | head[at + 6];
            width = (head[at + 7] << 8) | head[at + 8];
            return width > 0 && height > 0;
        }
        // A length under 2 could not even cover its own bytes, so the walk cannot go on from it.
        if (marker == 0xDA || length < 2) return false;   // scan data before any frame header
        at += 2 + length;
    }
    return false;
}

// The mirrored EXIF orientations 2, 4, 5 and 7 also end in default: no flip is applied.
ImageRotationType FileUtil::RotationOf(int orientation) {
    switch (orientation) {
        case 3: return IMAGE_ROTATION_180;
        case 6: return IMAGE_ROTATION_90;
        case 8: return IMAGE_ROTATION_270;
        default: return IMAGE_ROTATION_0;
    }
}

// On failure rotation keeps the value the caller gave it.
result FileUtil::GetExifOrientation(const String& path, ImageRotationType& rotation) {
    int orientation = 0;
    result r = GetExifOrientation(path, orientation);
    if (r == E_SUCCESS) rotation = RotationOf(orientation);
    return r;
}

result FileUtil::RotateBuffer(ByteBuffer* source, ByteBuffer& target, const Dimension& size,
                              ImageRotationType rotation) {
    if (source == nullptr) return E_INVALID_ARG;
    // Source and target must be different buffers: target is emptied before the source is read.
    // Its old contents are gone even when a later step fails.
    target.Dispose();
    // Turning moves pixels without changing their number, so the source's capacity is enough:
    // 640x480 and 480x640 both take 614400 bytes in RGB565.
    result r = target.Construct(source->GetCapacity());
    if (r != E_SUCCESS) return r;
    return ImageUtil::Rotate(*source, target, size, rotation, MEDIA_PIXEL_FORMAT_RGB565LE);
}

result FileUtil::DecodeBufferToEncodeBuffer(ByteBuffer* pixels, ByteBuffer& out, const Dimension& size) {
    // Ownership is taken before anything can fail, so every return deletes the pixels and the
    // caller must not touch them afterwards, even on an error.
    std::unique_ptr<ByteBuffer> owned(pixels);
    if (!owned) return E_INVALID_ARG;
    Bitmap bitmap;
    result r = bitmap.Construct(*owned, size, Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565, Qel::Graphics::BUFFER_SCALING_NONE);
    // Frees the raw pixels before the encoder makes its own buffer, so the two are not held
    // together.
    owned.reset();
    if (r != E_SUCCESS) return r;
    auto codec = std::make_unique<Image>();
    if ((r = codec->Construct()) != E_SUCCESS) return r;
    std::unique_ptr<ByteBuffer> encoded(codec->EncodeToBufferN(bitmap, IMG_FORMAT_JPG));
    if (!encoded) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_OUT_OF_MEMORY;
    // Emptied only once the JPEG exists; an earlier failure leaves out as it was.
    out.Dispose();
    return out.Construct(*encoded);
}

result FileUtil::RotateN(const String& path, Bitmap& out, ImageRotationType rotation) {
    String ext = LowerExtension(path);
    Qel::Graphics::BitmapPixelFormat format;
    // bmp and wbmp have a decoding format but are refused here. Past this line format is set.
    if (ext == String("bmp") || ext == String("wbmp") || !DecodingFormat(path, format)) return E_INVALID_ARG;
    Image codec;
    result r = codec.Construct();
    if (r != E_SUCCESS) return r;
    int width = 0, height = 0;
    std::unique_ptr<ByteBuffer> pixels(codec.DecodeToBufferN(path, format, width, height));
    if (!pixels) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    ByteBuffer turned;
    if ((r = turned.Construct(pixels->GetCapacity())) != E_SUCCESS) return r;
    // Must describe the same layout the pixels were decoded in, or the rotation would move bytes
    // by the wrong pixel size.
    MediaPixelFormat media = format == Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565 ? MEDIA_PIXEL_FORMAT_RGB565LE
                                                                                 : MEDIA_PIXEL_FORMAT_BGRA8888;
    if ((r = ImageUtil::Rotate(*pixels, turned, Dimension(width, height), rotation, media)) != E_SUCCESS) return r;
    // A quarter turn either way swaps the sides: 640x480 becomes 480x640, while half a turn keeps
    // 640x480.
    bool quarter = rotation == IMAGE_ROTATION_90 || rotation == IMAGE_ROTATION_270;
    return out.Construct(turned, quarter ? Dimension(height, width) : Dimension(width, height), format,
                         Qel::Graphics::BUFFER_SCALING_NONE);
}

result FileUtil::RemoveAudioFile(const String& path) {
    Qel::Content::AudioContentInfo info;
    result r = info.Construct(path);
    if (r != E_SUCCESS) return r;
    Qel::Content::ContentManager content;
    if ((r = content.Construct()) != E_SUCCESS) return r;
    // Deletion goes by content id, so the file is first registered to get one. The call returns
    // the id, so its error has to be taken from the last result before any other call.
    Qel::Content::ContentId id = content.CreateContent(info);
    if ((r = GetLastResult()) != E_SUCCESS) return r;
    return content.DeleteContent(Qel::Content::CONTENT_TYPE_AUDIO, id);
}

result FileUtil::CreateDir(const String& path) { return FileManager::CreateDir(path); }

result FileUtil::IsDirExisting(const String& path) { return FileManager::IsDirExisting(path); }

result FileUtil::GetAvailableStorageSize(const String& key, long long& size) {
    return Qel::System::RuntimeInfo::GetValue(key, size);
}
