// The picture side of the media file store: fitting pictures into the
// upload size, turning re-encoded photos upright, enlarging received
// thumbnails that are too small and writing shrunk copies.
#include <memory>

#include "FileManager.h"
#include "FileUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Dimension;
using namespace Qel::Media;

namespace {

// A picture file decoded by the rule of its extension into a bitmap (the
// decoder's pixels, not copied); with a size, decoded at that size (a large
// JPEG reduced in its own transform first). E_INVALID_ARG when its
// extension is no picture's.
result Decode(const Image& codec, const String& path, std::unique_ptr<Bitmap>& out, const Dimension* size = nullptr) {
    Qel::Graphics::BitmapPixelFormat format = Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    if (!FileUtil::DecodingFormat(path, format)) return E_INVALID_ARG;
    out.reset(size != nullptr ? codec.DecodeN(path, format, size->width, size->height) : codec.DecodeN(path, format));
    if (!out) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    return E_SUCCESS;
}

bool Oversized(int width, int height) {
    return width > FileManager::MAX_UPLOAD_WIDTH || height > FileManager::MAX_UPLOAD_HEIGHT;
}

result Encode(const Image& codec, const Bitmap& bitmap, std::unique_ptr<ByteBuffer>& out) {
    out.reset(codec.EncodeToBufferN(bitmap, IMG_FORMAT_JPG));
    if (!out) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_OUT_OF_MEMORY;
    return E_SUCCESS;
}

}  // namespace

void FileManager::GetReSize(int width, int height, Dimension& out) {
    GetReSize(width, height, MAX_UPLOAD_WIDTH, MAX_UPLOAD_HEIGHT, out);
}

void FileManager::GetReSize(int width, int height, int maxWidth, int maxHeight, Dimension& out) {
    // Percentages in single precision, each step truncated, as the server
    // side expects the sizes.
    out = Dimension(0, 0);
    if (width <= 0 || height <= 0) return;
    if (width > maxWidth) {
        float p = static_cast<float>(maxWidth) * 100.0f / static_cast<float>(width);
        int newHeight = static_cast<int>(static_cast<float>(height) * (p / 100.0f));
        if (newHeight > maxHeight) {
            float q = static_cast<float>(maxHeight) * 100.0f / static_cast<float>(newHeight);
            out = Dimension(static_cast<int>(q / 100.0f * static_cast<float>(maxWidth)), maxHeight);
        } else {
            out = Dimension(maxWidth, newHeight);
        }
    } else if (height > maxHeight) {
        float p = static_cast<float>(maxHeight) * 100.0f / static_cast<float>(height);
        out = Dimension(static_cast<int>(static_cast<float>(width) * (p / 100.0f)), maxHeight);
    }
}

result FileManager::PrepareForUpload(long long fileSize, const String& path, ByteBuffer& out, bool& changed) {
    changed = false;
    Image codec;
    result r = codec.Construct();
    if (r != E_SUCCESS) return E_OUT_OF_MEMORY;
    std::unique_ptr<Bitmap> decoded;
    Dimension size;
    int width = 0, height = 0;
    if (FileUtil::GetJpegSize(path, width, height) && Oversized(width, height)) {
        // A photo to shrink, by its header: decoded straight at its upload size.
        GetReSize(width, height, size);
        if ((r = Decode(codec, path, decoded, &size)) != E_SUCCESS) return r;
    } else {
        if ((r = Decode(codec, path, decoded)) != E_SUCCESS) return r;
        size = Dimension(decoded->GetWidth(), decoded->GetHeight());
        const bool shrink = Oversized(size.width, size.height);
        if (!shrink && fileSize <= REENCODE_FILE_SIZE) return E_SUCCESS;
        if (shrink) GetReSize(size.width, size.height, size);
    }
    Bitmap& bitmap = *decoded;
    if ((r = bitmap.Scale(size)) != E_SUCCESS) return r;   // nothing to do at the size already
    std::unique_ptr<ByteBuffer> encoded;
    if ((r = Encode(codec, bitmap, encoded)) != E_SUCCESS) return r;
    String ext;
    Qel::Io::File::GetFileExtension(path).ToLower(ext);
    if (ext == String("jpg") || ext == String("jpeg")) {
        ByteBuffer turned;
        bool rotated = false;
        ByteBuffer* kept = encoded.release();
        r = ImageRotate(path, &codec, kept, size, turned, rotated);
        if (!rotated) {
            encoded.reset(kept);   // not taken: nothing to turn
        } else if (r == E_SUCCESS) {
            encoded = std::make_unique<ByteBuffer>();
            if (encoded->Construct(turned) != E_SUCCESS) return E_OUT_OF_MEMORY;
        } else if ((r = Encode(codec, bitmap, encoded)) != E_SUCCESS) {
            return r;
        }
    }
    encoded->Rewind();
    out.Dispose();
    if ((r = out.Construct(*encoded)) != E_SUCCESS) return E_OUT_OF_MEMORY;
    out.Rewind();
    changed = true;
    return E_SUCCESS;
}

result FileManager::ImageRotate(const String& path, Image* codec, ByteBuffer* encoded, Dimension& size,
                                ByteBuffer& out, bool& rotated) {
    rotated = false;
    ImageRotationType rotation = IMAGE_ROTATION_0;
    if (FileUtil::GetExifOrientation(path, rotation) != E_SUCCESS || rotation == IMAGE_ROTATION_0)
        return E_INVALID_ARG;   // the caller keeps its bytes
    rotated = true;
    std::unique_ptr<ByteBuffer> taken(encoded);
    if (codec == nullptr || !taken) return E_INVALID_ARG;
    int width = 0, height = 0;
    std::unique_ptr<ByteBuffer> pixels(
        codec->DecodeToBufferN(*taken, IMG_FORMAT_JPG, Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565, width, height));
    taken.reset();
    if (!pixels) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    size = Dimension(width, height);
    ByteBuffer turned;
    result r = FileUtil::RotateBuffer(pixels.get(), turned, size, rotation);
    pixels.reset();
    if (r != E_SUCCESS) return r;
    bool quarter = rotation == IMAGE_ROTATION_90 || rotation == IMAGE_ROTATION_270;
    if (quarter) size = Dimension(height, width);
    auto copy = std::make_unique<ByteBuffer>();
    if (copy->Construct(turned) != E_SUCCESS) return E_OUT_OF_MEMORY;
    ByteBuffer jpeg;
    if ((r = FileUtil::DecodeBufferToEncodeBuffer(copy.release(), jpeg, size)) != E_SUCCESS) return r;
    out.Dispose();
    return out.Construct(jpeg) == E_SUCCESS ? E_SUCCESS : E_OUT_OF_MEMORY;
}

result FileManager::ThumbnailImageSizeTestAndReSave(const String& path, ByteBuffer& out, bool& resized) {
    Image codec;
    result r = codec.Construct();
    if (r != E_SUCCESS) return E_OUT_OF_MEMORY;
    Qel::Graphics::BitmapPixelFormat format;
    if (!FileUtil::DecodingFormat(path, format)) return E_SUCCESS;   // kept as received
    std::unique_ptr<Bitmap> decoded;
    if ((r = Decode(codec, path, decoded)) != E_SUCCESS) return r;
    Bitmap& bitmap = *decoded;
    const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
    if (width >= MIN_THUMBNAIL_EDGE && height >= MIN_THUMBNAIL_EDGE) return E_SUCCESS;
    Dimension size(width < MIN_THUMBNAIL_EDGE ? MIN_THUMBNAIL_EDGE : width,
                   height < MIN_THUMBNAIL_EDGE ? MIN_THUMBNAIL_EDGE : height);
    if ((r = bitmap.Scale(size)) != E_SUCCESS) return r;
    std::unique_ptr<ByteBuffer> encoded;
    if ((r = Encode(codec, bitmap, encoded)) != E_SUCCESS) return r;
    out.Dispose();
    if (out.Construct(*encoded) != E_SUCCESS) return E_OUT_OF_MEMORY;
    resized = true;
    return E_SUCCESS;
}

result FileManager::DownLoadThumbnailImageSizeTest(const String& path) {
    ByteBuffer bytes;
    bool resized = false;
    result r = ThumbnailImageSizeTestAndReSave(path, bytes, resized);
    if (r != E_SUCCESS || !resized) return r;
    if ((r = FileRemove(path)) != E_SUCCESS) return r;
    bytes.Rewind();
    return FileSave(path, bytes);
}

result FileManager::ImageReSizeAndSave(int maxWidth, int maxHeight, const String& source, const String& destination) {
    Image codec;
    result r = codec.Construct();
    if (r != E_SUCCESS) return E_OUT_OF_MEMORY;
    std::unique_ptr<Bitmap> decoded;
    if ((r = Decode(codec, source, decoded)) != E_SUCCESS) return r;
    Bitmap& bitmap = *decoded;
    if (bitmap.GetWidth() <= maxWidth && bitmap.GetHeight() <= maxHeight) return E_SUCCESS;
    Dimension size;
    GetReSize(bitmap.GetWidth(), bitmap.GetHeight(), maxWidth, maxHeight, size);
    if ((r = bitmap.Scale(size)) != E_SUCCESS) return r;
    std::unique_ptr<ByteBuffer> encoded;
    if ((r = Encode(codec, bitmap, encoded)) != E_SUCCESS) return r;
    encoded->Rewind();
    return FileSave(destination, *encoded);
}
