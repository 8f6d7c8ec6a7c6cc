#include "ImageView.h"

#include <algorithm>

#include "FileUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/GalleryItem.h"

using Qel::Base::String;

ImageView::ImageView(void* owner, void* fileManager, const String& path, int messageNo, int mediaKind)
    : MediaViewerForm(owner, fileManager, path, messageNo, mediaKind, ACTION_SAVE) {}

ImageView::~ImageView() {
    delete __pPicture;
    __pPicture = nullptr;
}

result ImageView::OnInitializing() {
    result r = SetMediaBars("IDS_SETTINGS_CHANGESKIN_PREVIEW", {{ACTION_SAVE, "IDS_COMMON_SAVE"}});
    if (r != E_SUCCESS) return r;
    SetOrientationType();
    // A picture that cannot be shown leaves the bars: the form still comes
    // up, so that back deletes the file and lets the transfers go on.
    __galleryResult = CreateGallery(__path);
    return E_SUCCESS;
}

int ImageView::RotationOf(int exifOrientation) {
    switch (exifOrientation) {
    case 6: return 90;
    case 3: return 180;
    case 8: return 270;
    default: return 0;
    }
}

namespace {

// The decoding format by the lower-cased extension; false for a file that
// is no picture this viewer shows.
bool PixelFormatOf(const String& path, Qel::Graphics::BitmapPixelFormat& format) {
    std::string name = path.ToUtf8();
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "wbmp") {
        format = Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
        return true;
    }
    if (ext == "png" || ext == "gif") {
        format = Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
        return true;
    }
    return false;
}

}  // namespace

int ImageView::DecodedSide(const String& path) const {
    // At most the screen's longer side each way (the picture is shown
    // fitted to the shorter one): a camera picture of 12 megapixels held
    // 48 MB decoded whole, and left the heap that large after the viewer. A
    // smaller picture, or one of unknown size, is decoded whole.
    const Qel::Graphics::Rectangle screen = GetBounds();
    const int side = std::max(screen.width, screen.height);
    int width = 0, height = 0;
    if (side <= 0 || !FileUtil::GetJpegSize(path, width, height)) return 0;
    return width > side || height > side ? side : 0;
}

result ImageView::CreateGallery(const String& path) {
    if (!MediaViewerForm::CreateGallery(true)) return E_FAILURE;
    // A picture without a readable orientation (no EXIF block, PNG, GIF)
    // is shown upright.
    int orientation = 1;
    if (FileUtil::GetExifOrientation(path, orientation) == E_SUCCESS) __nOrientation = orientation;
    delete __pPicture;
    __pPicture = nullptr;
    Qel::Graphics::BitmapPixelFormat format;
    result r = E_UNSUPPORTED_FORMAT;
    if (PixelFormatOf(path, format)) {
        Qel::Media::Image decoder;
        r = decoder.Construct();
        if (r == E_SUCCESS) {
            const int side = DecodedSide(path);
            __pPicture = side > 0 ? decoder.DecodeN(path, format, side, side) : decoder.DecodeN(path, format);
            r = __pPicture ? E_SUCCESS : (GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE);
        }
    }
    if (r != E_SUCCESS) {
        RemoveGallery();
        return r;
    }
    __pGallery->UpdateGallery();
    RedrawFrame();
    return E_SUCCESS;
}

Qel::Ui::Controls::GalleryItem* ImageView::CreateItem(int) { return MakeItem(__pPicture, RotationOf(__nOrientation)); }
