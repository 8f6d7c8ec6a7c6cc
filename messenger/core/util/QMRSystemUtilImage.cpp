// Image formats by file name, photos turned upright by their EXIF
// orientation, fitting sizes, the built-in chat backgrounds and text drawn
// on a background.
#include <memory>

#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/ImageUtil.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using namespace Qel::Graphics;
using namespace Qel::Media;

namespace {
ImageRotationType RotationOf(int orientation) {
    switch (orientation) {
        case 6: return IMAGE_ROTATION_90;
        case 3: return IMAGE_ROTATION_180;
        case 8: return IMAGE_ROTATION_270;
        default: return IMAGE_ROTATION_0;
    }
}

bool Empty(const ByteBuffer* buffer) { return !buffer || buffer->GetLimit() <= 0; }

// The file decoded, re-encoded in its own format and decoded again to raw pixels.
ByteBuffer* ReencodedPixels(const Image& image, const String& path, BitmapPixelFormat pixel, ImageFormat format,
                            int& width, int& height) {
    std::unique_ptr<Bitmap> bitmap(image.DecodeN(path, pixel));
    if (!bitmap) return nullptr;
    std::unique_ptr<ByteBuffer> encoded(image.EncodeToBufferN(*bitmap, format));
    bitmap.reset();
    if (Empty(encoded.get())) return nullptr;
    std::unique_ptr<ByteBuffer> raw(image.DecodeToBufferN(*encoded, format, pixel, width, height));
    if (Empty(raw.get())) return nullptr;
    return raw.release();
}

// Rotates raw pixels into a new buffer; null on failure.
ByteBuffer* Upright(std::unique_ptr<ByteBuffer> raw, int width, int height, ImageRotationType rotation,
                    MediaPixelFormat media) {
    auto out = std::make_unique<ByteBuffer>();
    if (out->Construct(raw->GetCapacity()) != E_SUCCESS) return nullptr;
    if (ImageUtil::Rotate(*raw, *out, Dimension(width, height), rotation, media) != E_SUCCESS) return nullptr;
    if (Empty(out.get())) return nullptr;
    return out.release();
}

// The oriented decoding; reencodeAlways false decodes pictures smaller than
// the current form straight from the file.
ByteBuffer* OrientedPixels(const String& path, int& width, int& height, int& orientation, bool reencodeAlways) {
    std::unique_ptr<ImageMetadata> meta(Qel::Content::ContentManagerUtil::GetImageMetaN(path));
    if (!meta) return nullptr;
    orientation = meta->GetOrientation();
    BitmapPixelFormat pixel;
    ImageFormat format;
    MediaPixelFormat media;
    QMRSystemUtil::GetFormatType(path, pixel, format, media);
    Image image;
    if (image.Construct() != E_SUCCESS) return nullptr;
    bool reencode = reencodeAlways;
    if (!reencodeAlways) {
        Rectangle bounds;
        Qel::App::Application* app = Qel::App::Application::GetInstance();
        Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
        Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
        if (Qel::Ui::Controls::Form* form = frame ? frame->GetCurrentForm() : nullptr) bounds = form->GetBounds();
        reencode = meta->GetWidth() >= bounds.width && meta->GetHeight() >= bounds.height;
    }
    int w = 0, h = 0;
    std::unique_ptr<ByteBuffer> raw(reencode ? ReencodedPixels(image, path, pixel, format, w, h)
                                             : image.DecodeToBufferN(path, pixel, w, h));
    if (Empty(raw.get())) return nullptr;
    ByteBuffer* out = Upright(std::move(raw), w, h, RotationOf(orientation), media);
    if (!out) return nullptr;
    width = w;
    height = h;
    return out;
}
}  // namespace

void QMRSystemUtil::GetFormatType(const String& path, BitmapPixelFormat& pixel, ImageFormat& format,
                                  MediaPixelFormat& media) {
    String name = GetTextByToken_ImageName(path), extension;
    int dot = -1;
    if (name.LastIndexOf(u'.', name.GetLength() - 1, dot) == E_SUCCESS) name.SubString(dot + 1, extension);
    extension.ToLowerCase();
    pixel = BITMAP_PIXEL_FORMAT_RGB565;
    format = IMG_FORMAT_JPG;
    media = MEDIA_PIXEL_FORMAT_RGB565LE;
    if (extension == String("png")) {
        pixel = BITMAP_PIXEL_FORMAT_ARGB8888;
        format = IMG_FORMAT_PNG;
        media = MEDIA_PIXEL_FORMAT_BGRA8888;
    } else if (extension == String("bmp")) {
        format = IMG_FORMAT_BMP;
    }
}

ByteBuffer* QMRSystemUtil::EXIForientationCheck(const String& path, int& width, int& height, int& orientation) {
    return OrientedPixels(path, width, height, orientation, true);
}

ByteBuffer* QMRSystemUtil::EXIForientationCheck2(const String& path, int& width, int& height, int& orientation) {
    return OrientedPixels(path, width, height, orientation, false);
}

Bitmap* QMRSystemUtil::EXIF_FileBitmap(const String& path) {
    int width = 0, height = 0, orientation = 0;
    std::unique_ptr<ByteBuffer> pixels(EXIForientationCheck2(path, width, height, orientation));
    if (Empty(pixels.get())) return nullptr;
    BitmapPixelFormat pixel;
    ImageFormat format;
    MediaPixelFormat media;
    GetFormatType(path, pixel, format, media);
    Dimension size = orientation == 6 || orientation == 8 ? Dimension(height, width) : Dimension(width, height);
    auto bitmap = std::make_unique<Bitmap>();
    if (bitmap->Construct(*pixels, size, pixel) != E_SUCCESS) return nullptr;
    return bitmap.release();
}

void QMRSystemUtil::GetReSize(int width, int height, int maxWidth, int maxHeight, Dimension& size) {
    auto ratio = [](float limit, float value) { return (limit * 100.0f / value) / 100.0f; };
    if (width <= maxWidth && height <= maxHeight) {
        size = Dimension(0, 0);
        return;
    }
    if (width > maxWidth) {
        float w = static_cast<float>(maxWidth);
        float h = static_cast<float>(height) * ratio(static_cast<float>(maxWidth), static_cast<float>(width));
        if (h > static_cast<float>(maxHeight)) {
            w = w * ratio(static_cast<float>(maxHeight), h);
            h = static_cast<float>(maxHeight);
        }
        size = Dimension(static_cast<int>(w), static_cast<int>(h));
        return;
    }
    float w = static_cast<float>(width) * ratio(static_cast<float>(maxHeight), static_cast<float>(height));
    size = Dimension(static_cast<int>(w), maxHeight);
}

bool QMRSystemUtil::CheckDefaultSkin(const String& path, int& index) {
    static const char* skins[] = {"Parlo_message_bg_01.png", "Parlo_message_bg_02.png", "Parlo_message_bg_01_h.png",
                                  "Parlo_message_bg_02_h.png"};
    String name = GetTextByToken_ImageName(path);
    for (int i = 0; i < 4; ++i) {
        if (name == String(skins[i])) {
            index = i + 1;
            return true;
        }
    }
    index = 0;
    return false;
}

Bitmap* QMRSystemUtil::GetTextImage(const Rectangle& area, const String& text, int fontSize, const Color& color,
                                    const String& background, const Point& textPos) {
    Rectangle bounds(0, 0, area.width, area.height);
    Canvas canvas;
    if (canvas.Construct(bounds) != E_SUCCESS) return nullptr;
    std::unique_ptr<Bitmap> back(QMRImageConverter::GetResourceBitmapN(background));
    if (back) canvas.DrawBitmap(bounds, *back);
    EnrichedText* layout = CreateText(text, bounds.GetSize(), TEXT_ALIGNMENT_CENTER, color, fontSize);
    if (layout) {
        layout->SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
        canvas.DrawText(textPos, *layout);
        Delete(layout);
    }
    auto bitmap = std::make_unique<Bitmap>();
    if (bitmap->Construct(canvas, bounds) != E_SUCCESS) return nullptr;
    return bitmap.release();
}
