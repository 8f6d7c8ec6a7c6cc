/*
 * Shows a received video as a still picture and hands a tap on it over to the handset's player.
 * Initialising opens the clip and asks for one captured frame; the gallery is built when that
 * frame arrives in the callback, or at once when the player cannot be started. The item's picture
 * is put together from the stored frame and the play symbol. The form owns the player, the frame
 * and the composed canvas and deletes them.
 */
#include "VideoView.h"

#include <algorithm>
#include <memory>

#include "QMRImageConverter.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Player.h"
#include "Qel/Ui/Controls/GalleryItem.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

// Draws picture whole into target, centred, never left of or above it.
void DrawCentred(Bitmap& target, const Bitmap& picture) {
    // Halves are cut to whole pixels: a picture 101 wide on a target 480 wide starts at 240 - 50 =
    // 190. A larger picture would give a negative start, which max turns into 0.
    Point at(std::max(target.GetWidth() / 2 - picture.GetWidth() / 2, 0),
             std::max(target.GetHeight() / 2 - picture.GetHeight() / 2, 0));
    target.Merge(at, picture, Rectangle(0, 0, picture.GetWidth(), picture.GetHeight()));
}

}  // namespace

VideoView::VideoView(void* owner, void* fileManager, const String& path, int messageNo, int mediaKind)
    : MediaViewerForm(owner, fileManager, path, messageNo, mediaKind, ACTION_SAVE) {}

VideoView::~VideoView() {
    delete __pPlayer;
    delete __pFirstFrame;
    delete __pComposed;
}

result VideoView::OnInitializing() {
    result r = SetMediaBars("IDS_SETTINGS_CHANGESKIN_PREVIEW", {{ACTION_SAVE, "IDS_COMMON_SAVE"}});
    if (r != E_SUCCESS) return r;
    SetOrientationType();
    GetFirstVideoFrame(__path);
    return E_SUCCESS;
}

void VideoView::GetFirstVideoFrame(const String& path) {
    __pPlayer = new Qel::Media::Player();
    // The frame arrives in OnVideoFrameDecoded, which builds the gallery.
    if (__pPlayer->Construct(*this, this) == E_SUCCESS && __pPlayer->OpenFile(path, false) == E_SUCCESS &&
        __pPlayer->CaptureVideo() == E_SUCCESS)
        return;
    // With no frame to wait for, the gallery is built right away; MergeBitmap then returns the
    // play symbol alone.
    delete __pPlayer;
    __pPlayer = nullptr;
    if (CreateGallery(false)) RedrawFrame();
}

void VideoView::OnVideoFrameDecoded(Qel::Media::Player&, Qel::Graphics::BitmapPixelFormat format,
                                    const Qel::Graphics::Dimension& size, const byte* buffer, int bufferSize,
                                    result r) {
    if (r == E_SUCCESS && buffer != nullptr) {
        delete __pFirstFrame;
        __pFirstFrame = new Bitmap();
        if (__pFirstFrame->Construct(buffer, bufferSize, size, format) != E_SUCCESS) {
            delete __pFirstFrame;
            __pFirstFrame = nullptr;
        }
    }
    // One small side is enough: 176 by 144 counts as large, 320 by 143 as small. The size is
    // tested even when decoding failed.
    if (size.width <= SMALL_WIDTH || size.height <= SMALL_HEIGHT) {
        __canvasFormat = format;
        __bSmallFrame = true;
    }
    if (CreateGallery(false)) RedrawFrame();
}

const Bitmap* VideoView::MergeBitmap(const Bitmap& play) {
    if (__bSmallFrame) {
        delete __pComposed;
        Rectangle area = GetClientRect();
        __pComposed = new Bitmap();
        if (__pComposed->Construct(Qel::Graphics::Dimension(area.width, area.height), __canvasFormat) != E_SUCCESS) {
            delete __pComposed;
            __pComposed = nullptr;
        }
        if (__pComposed && __pFirstFrame) {
            DrawCentred(*__pComposed, *__pFirstFrame);
            DrawCentred(*__pComposed, play);
            return __pComposed;
        }
    } else if (__pFirstFrame) {
        // Draws into the stored frame itself, so from here on GetFirstFrame returns it with the
        // symbol.
        DrawCentred(*__pFirstFrame, play);
        return __pFirstFrame;
    }
    return &play;
}

Qel::Ui::Controls::GalleryItem* VideoView::CreateItem(int) {
    std::unique_ptr<Bitmap> play(QMRImageConverter::GetResourceBitmapN(String("/chatList/parlo_play_button.png")));
    if (!play) return nullptr;
    return MakeItem(MergeBitmap(*play), 0);
}

void VideoView::OnGalleryItemClicked(Qel::Ui::Controls::Gallery&, int) {
    // The form's own player is stopped and closed before the handset's player is started on the
    // same file. ReleasePlayer nulls the pointer, so a second tap finds nothing to release.
    ReleasePlayer();
    StartPlayerApplication(Qel::App::APPCONTROL_VIDEO, "video", __path);
}

void VideoView::ReleasePlayer() {
    if (__pPlayer == nullptr) return;
    __pPlayer->Stop();
    __pPlayer->Close();
    delete __pPlayer;
    __pPlayer = nullptr;
}
