#pragma once
// The viewer of a video received in a chat: its first frame with a play
// symbol in a gallery (small frames centred on a screen-sized canvas); a
// tap starts the handset's video player on the file; Save (footer item
// 102) moves it into the handset's videos.

#include <memory>

#include "MediaViewerForm.h"
#include "Qel/Media/IPlayerEventListener.h"
#include "Qel/Media/IPlayerVideoEventListener.h"

namespace Qel { namespace Media { class Player; } }

class VideoView : public MediaViewerForm,
                  public Qel::Media::IPlayerEventListener,
                  public Qel::Media::IPlayerVideoEventListener {
public:
    static constexpr int ACTION_SAVE = 102;
    // Frames this narrow or this low are centred on a canvas.
    static constexpr int SMALL_WIDTH = 175, SMALL_HEIGHT = 143;

    VideoView(void* owner, void* fileManager, const Qel::Base::String& path, int messageNo, int mediaKind);
    ~VideoView() override;

    result OnInitializing() override;
    Qel::Ui::Controls::GalleryItem* CreateItem(int index) override;
    void OnGalleryItemClicked(Qel::Ui::Controls::Gallery& gallery, int index) override;
    void OnVideoFrameDecoded(Qel::Media::Player& player, Qel::Graphics::BitmapPixelFormat format,
                             const Qel::Graphics::Dimension& size, const byte* buffer, int bufferSize,
                             result r) override;

    void OnPlayerOpened(result) override {}
    void OnPlayerEndOfClip() override {}
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}
    void OnPlayerSeekCompleted(result) override {}

    Qel::Media::Player* GetPlayer() const { return __pPlayer; }
    const Qel::Graphics::Bitmap* GetFirstFrame() const { return __pFirstFrame; }
    bool IsSmallFrame() const { return __bSmallFrame; }

protected:
    void ReleasePlayer() override;

private:
    void GetFirstVideoFrame(const Qel::Base::String& path);
    // The picture of the item: the frame (or a canvas) with the play symbol
    // drawn in its middle, or the play symbol alone.
    const Qel::Graphics::Bitmap* MergeBitmap(const Qel::Graphics::Bitmap& play);

    Qel::Media::Player* __pPlayer = nullptr;
    Qel::Graphics::Bitmap* __pFirstFrame = nullptr;
    Qel::Graphics::Bitmap* __pComposed = nullptr;
    Qel::Graphics::BitmapPixelFormat __canvasFormat = Qel::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
    bool __bSmallFrame = false;
};
