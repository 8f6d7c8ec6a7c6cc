// The chat-background crops of a picture for both screen orientations.

#include "SettingBase.h"

#include <memory>

#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Io/File.h"
#include "Qel/Media/Image.h"
#include "Qel/Media/ImageUtil.h"
#include "Qel/Ui/Controls/Frame.h"
#include "InitConst.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using namespace Qel::Graphics;
using namespace Qel::Media;
using Qel::Ui::OrientationStatus;

namespace {

bool IsLandscape(OrientationStatus o)
{
    return o == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || o == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
}
// Not the plain opposite of IsLandscape: a status that is neither fails both tests, and
// MakeSkinCropImage refuses it.
bool IsPortrait(OrientationStatus o)
{
    return o == Qel::Ui::ORIENTATION_STATUS_PORTRAIT || o == Qel::Ui::ORIENTATION_STATUS_PORTRAIT_REVERSE;
}

// How one picture is scaled and cut: to the frame's full width or height,
// then the crop centred across the other direction.
struct Cut {
    Dimension scaled;
    // The crop's top left corner, in pixels of the scaled picture.
    Point origin;
    Dimension crop;
};

// The factor is picture pixels per screen pixel, so a value above 1 shrinks. The spare length in
// the other direction is halved to find the origin. A 4000x3000 picture at full width for a
// 1280x720 frame has factor 3.125, becomes 1280x960 and is cut from y = (960 - 720) / 2 = 120.
Cut Plan(int iw, int ih, double factor, bool fullWidth, const Dimension& frame, const Dimension& crop)
{
    Cut cut;
    cut.scaled = Dimension(static_cast<int>(iw / factor), static_cast<int>(ih / factor));
    cut.origin = fullWidth ? Point(0, (cut.scaled.height - frame.height) / 2) : Point((cut.scaled.width - frame.width) / 2, 0);
    cut.crop = crop;
    return cut;
}

// Each link from the application to the form may be null; a default Rectangle is returned then.
Rectangle CurrentFormBounds()
{
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    Qel::Ui::Controls::Form* form = frame ? frame->GetCurrentForm() : nullptr;
    return form ? form->GetBounds() : Rectangle();
}

// Resizes, cuts and writes one crop as JPEG: through a temporary file that
// then replaces the target in one step, so a failure keeps the old crop.
result WriteCrop(const ByteBuffer& pixels, const Dimension& size, const Cut& cut, MediaPixelFormat media,
                 BitmapPixelFormat pixel, const String& target)
{
    // Stops a crop with no area, such as one planned from empty form bounds, before any file is
    // touched.
    if (cut.scaled.width <= 0 || cut.scaled.height <= 0 || cut.crop.width <= 0 || cut.crop.height <= 0)
        return E_INVALID_ARG;
    ByteBuffer resized;
    result r = resized.Construct(cut.scaled.width * cut.scaled.height * ImageUtil::GetBytesPerPixel(media));
    if (IsFailed(r)) return r;
    r = ImageUtil::Resize(pixels, resized, size, cut.scaled, media);
    if (IsFailed(r)) return r;
    Bitmap scaled;
    r = scaled.Construct(resized, cut.scaled, pixel, BUFFER_SCALING_NONE);
    if (IsFailed(r)) return r;
    // Truncated sizes may fall a pixel short of the crop: keep it inside.
    Rectangle area(std::max(0, cut.origin.x), std::max(0, cut.origin.y), cut.crop.width, cut.crop.height);
    // A crop 720 wide at x = 493 in a picture 1706 wide stays whole, as 1213 columns remain. At x
    // = 0 in a picture 719 wide it is cut to 719.
    area.width = std::min(area.width, cut.scaled.width - area.x);
    area.height = std::min(area.height, cut.scaled.height - area.y);
    Bitmap cropped;
    r = cropped.Construct(scaled, area);
    if (IsFailed(r)) return r;
    Image image;
    r = image.Construct();
    if (IsFailed(r)) return r;
    // The suffix is added to the full target path, so the temporary file lies in the same folder
    // as the crop it replaces.
    String temporary(target);
    temporary.Append(L".tmp");
    r = image.EncodeToFile(cropped, IMG_FORMAT_JPG, temporary, true);
    if (!IsFailed(r)) r = Qel::Io::File::Replace(temporary, target);
    // Reached by a failed encoding as well as a failed replacement, so neither leaves the
    // temporary file behind.
    if (IsFailed(r)) Qel::Io::File::Remove(temporary);
    return r;
}

}  // namespace

// Decodes the picture once, plans both cuts from the same pixels, then writes the landscape crop
// followed by the portrait one.
result SettingBase::MakeSkinCropImage(const String& path, OrientationStatus orientation, int width, int height)
{
    QMRSystemUtil::MakeDirectory(String(SKIN_FOLDER));
    BitmapPixelFormat pixel;
    ImageFormat format;
    MediaPixelFormat media;
    QMRSystemUtil::GetFormatType(path, pixel, format, media);
    int w0 = 0, h0 = 0, exif = 0;
    std::unique_ptr<ByteBuffer> upright(QMRSystemUtil::EXIForientationCheck2(path, w0, h0, exif));
    if (!upright) {
        // A picture without EXIF data (a PNG, most pictures not from a
        // camera) is already upright.
        exif = 1;
        Image image;
        if (!IsFailed(image.Construct())) upright.reset(image.DecodeToBufferN(path, pixel, w0, h0));
    }
    if (!upright) {
        // Without pixels the call must not report success, so a last result that shows no failure
        // is turned into E_FAILURE.
        result r = GetLastResult();
        return IsFailed(r) ? r : E_FAILURE;
    }
    // Orientations 6 and 8 are quarter turns, so width and height change places: 4000x3000 is
    // handled as 3000x4000.
    const bool turned = exif == 6 || exif == 8;
    const int iw = turned ? h0 : w0, ih = turned ? w0 : h0;
    // Zero sizes are refused before they can become divisors below.
    if (iw <= 0 || ih <= 0 || width <= 0 || height <= 0 || !(IsLandscape(orientation) || IsPortrait(orientation)))
        return E_INVALID_ARG;
    const bool land = IsLandscape(orientation);
    // The caller's size belongs to the given orientation and the other frame is the same size
    // swapped: 720x1280 in portrait gives a landscape frame of 1280x720. The form bounds below are
    // swapped by the same rule.
    const Dimension landFrame = land ? Dimension(width, height) : Dimension(height, width);
    const Dimension portFrame = land ? Dimension(height, width) : Dimension(width, height);
    const Rectangle bounds = CurrentFormBounds();
    const Dimension landCrop = land ? Dimension(bounds.width, bounds.height) : Dimension(bounds.height, bounds.width);
    const Dimension portCrop = land ? Dimension(bounds.height, bounds.width) : Dimension(bounds.width, bounds.height);
    const double ratio = static_cast<double>(iw) / ih;
    Cut landCut, portCut;
    // Comparing width to height picks the side that must fit exactly, so that the other side
    // overflows and the frame is filled. A picture of 1440x3200 (0.45) is narrower than a 720x1280
    // frame (0.5625), so both cuts use the full width; the portrait one becomes 720x1600, cut from
    // y = 160.
    if (ratio < static_cast<double>(portFrame.width) / portFrame.height) {
        landCut = Plan(iw, ih, static_cast<double>(iw) / landFrame.width, true, landFrame, landCrop);
        portCut = Plan(iw, ih, static_cast<double>(iw) / portFrame.width, true, portFrame, portCrop);
    } else {
        // Here the portrait cut takes the full height: 4000x3000 for 720x1280 has factor 2.34375,
        // becomes 1706x1280 and is cut from x = 493. The landscape cut still needs its own
        // comparison, as the picture may be narrower or wider than that frame.
        portCut = Plan(iw, ih, static_cast<double>(ih) / portFrame.height, false, portFrame, portCrop);
        const bool landFullWidth = ratio < static_cast<double>(landFrame.width) / landFrame.height;
        landCut = Plan(iw, ih, landFullWidth ? static_cast<double>(iw) / landFrame.width : static_cast<double>(ih) / landFrame.height,
                       landFullWidth, landFrame, landCrop);
    }
    const Dimension size(iw, ih);
    result r = WriteCrop(*upright, size, landCut, media, pixel, String(SKIN_CROP_LAND));
    if (IsFailed(r)) return r;
    // Paths change only once their crop is in place. If the portrait crop then fails, the new
    // landscape crop and its paths stay, and the failure is returned.
    InitConst::CHANGE_SKINPATH_LAND = InitConst::CHANGE_SKINPATH_USER_LAND = String(SKIN_CROP_LAND);
    r = WriteCrop(*upright, size, portCut, media, pixel, String(SKIN_CROP_PORT));
    if (IsFailed(r)) return r;
    InitConst::CHANGE_SKINPATH = InitConst::CHANGE_SKINPATH_USER = String(SKIN_CROP_PORT);
    return E_SUCCESS;
}
