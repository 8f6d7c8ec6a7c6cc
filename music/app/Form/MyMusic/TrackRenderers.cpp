/*
 * Paints the track row's picture and bar, and the basket button with its price. The setters only
 * store values, which the next OnDraw reads. For the bar, BarWidths turns buffering and position
 * into pixel widths, FullBar and PartialBar turn a width into placed pieces, and DrawPieces paints
 * them. The layout functions touch no canvas or member, so they can be checked with plain numbers.
 */
#include "Form/MyMusic/TrackRenderers.h"

#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "resource/ResManager.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

// The three pieces of a bar by their key prefix; false when one is missing.
bool Pieces(const char16_t* const keys[3], Bitmap* out[3]) {
    // Stops at the first missing picture and leaves the later entries unset, so out may be used
    // only after true.
    for (int i = 0; i < 3; ++i)
        if (!(out[i] = Picture(keys[i]))) return false;
    return true;
}

void DrawPieces(Canvas& canvas, Bitmap* const pieces[3], const std::vector<BarPiece>& layout) {
    for (const BarPiece& p : layout) canvas.DrawBitmap(p.rect, *pieces[p.piece]);
}

}  // namespace

void TrackRenderer::BarWidths(int W, int b, int position, int duration, int& bufferWidth, int& progressWidth,
                              bool barAtZero) {
    // Both start as not drawn, and each branch sets just the bars it wants.
    bufferWidth = progressWidth = -1;
    if (b < 1) {
        if (barAtZero) bufferWidth = 0;
        return;
    }
    // Progress appears only once buffering has passed 99. With W 284, position 60000 and duration
    // 240000 it is 71 wide. The product is formed as a double because 8000000 * 284 would no
    // longer fit an int.
    if (b > 99) {
        bufferWidth = W;
        if (position < 1 || duration < 1) return;
        progressWidth = static_cast<int>(static_cast<double>(position) * W / duration);
        return;
    }
    // While still loading, only the buffering bar shows: 50 percent of 284 gives 142, with
    // fractions cut off.
    bufferWidth = static_cast<int>(static_cast<float>(b) * W / 100.0f);
}

std::vector<BarPiece> TrackRenderer::FullBar(int W, int y, int leftW, int middleH, int rightW, int leftH,
                                             int rightH, int x) {
    // The end pieces keep their own width and the middle is stretched over the rest: W 284 with
    // ends of 5 leaves 274.
    int middle = W - leftW - rightW;
    return {{0, Rectangle(x, y, leftW, leftH)},
            {1, Rectangle(x + leftW, y, middle, middleH)},
            {2, Rectangle(x + leftW + middle, y, rightW, rightH)}};
}

std::vector<BarPiece> TrackRenderer::PartialBar(int W, int v, int y, int leftW, int middleH, int rightW, int leftH,
                                                int rightH, int x) {
    // With ends of 6, a width of 100 gets a middle of 88. A width beyond the whole bar, as from a
    // position past the duration, gives no pieces.
    if (v > leftW + rightW) {
        if (v > W) return {};
        int middle = v - leftW - rightW;
        return {{0, Rectangle(x, y, leftW, leftH)},
                {1, Rectangle(x + leftW, y, middle, middleH)},
                {2, Rectangle(x + leftW + middle, y, rightW, rightH)}};
    }
    // Too narrow for both ends, so they are squeezed to half the width each with no middle: a
    // width of 8 gives 4 and 4, and 0 gives two empty pieces.
    int half = v / 2;
    return {{0, Rectangle(x, y, half, leftH)}, {2, Rectangle(x + half, y, half, rightH)}};
}

bool TrackRenderer::OnDraw(Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus) {
    if (m_pAlbumBitmap) canvas.DrawBitmap(Rectangle(8, 2, 96, 96), *m_pAlbumBitmap);
    if (!m_bPlay) return true;
    static const char16_t* const kBackground[3] = {u"RES_PLAYER_PLAY_PANEL_BAR_BG_LEFT",
                                                   u"RES_PLAYER_PLAY_PANEL_BAR_BG_HORZ",
                                                   u"RES_PLAYER_PLAY_PANEL_BAR_BG_RIGHT"};
    static const char16_t* const kBuffering[3] = {u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_LEFT",
                                                  u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_HORZ",
                                                  u"RES_PLAYER_PLAY_PANEL_BAR_BUFFERING_RIGHT"};
    static const char16_t* const kProgress[3] = {u"RES_PLAYER_PLAY_PANEL_BAR_LEFT", u"RES_PLAYER_PLAY_PANEL_BAR_HORZ",
                                                 u"RES_PLAYER_PLAY_PANEL_BAR_RIGHT"};
    Bitmap *bg[3], *buffering[3], *progress[3];
    // All nine pictures are needed before anything of the bar is painted, so a row never shows
    // part of one.
    if (!Pieces(kBackground, bg) || !Pieces(kBuffering, buffering) || !Pieces(kProgress, progress)) return true;
    // Puts the bar's bottom 7 above the element's lower edge: height 100 and a picture 10 high
    // give y 83.
    int y = rect.height - 7 - bg[0]->GetHeight();
    int W = m_nBarWidth, x = m_nBarX;
    auto layout = [&](Bitmap* const p[3], int width) {
        return width >= W ? FullBar(W, y, p[0]->GetWidth(), p[1]->GetHeight(), p[2]->GetWidth(), p[0]->GetHeight(),
                                    p[2]->GetHeight(), x)
                          : PartialBar(W, width, y, p[0]->GetWidth(), p[1]->GetHeight(), p[2]->GetWidth(),
                                       p[0]->GetHeight(), p[2]->GetHeight(), x);
    };
    // Background, buffering, progress: the order matters, as each is painted over the one before.
    DrawPieces(canvas, bg, layout(bg, W));
    int bufferWidth, progressWidth;
    BarWidths(W, m_nBuffering, m_nPosition, m_nDuration, bufferWidth, progressWidth, m_bBarAtZero);
    if (bufferWidth >= 0) DrawPieces(canvas, buffering, layout(buffering, bufferWidth));
    // Goes straight to PartialBar, which at exactly W gives the same pieces as FullBar but beyond
    // W draws nothing, where layout would fill the bar.
    if (progressWidth >= 0)
        DrawPieces(canvas, progress,
                   PartialBar(W, progressWidth, y, progress[0]->GetWidth(), progress[1]->GetHeight(),
                              progress[2]->GetWidth(), progress[0]->GetHeight(), progress[2]->GetHeight(), x));
    return true;
}

AllTracksBasketRenderer::AllTracksBasketRenderer() : BasketRenderer(false, SYSTEM_COLOR_LIST_ITEM_TEXT) {}

const char16_t* BasketRenderer::PictureKey(ListItemDrawingStatus status) const {
    // Being disabled comes before the drawing status, so a pressed or highlighted row still shows
    // the disabled picture.
    if (!m_bEnable) return u"RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED";
    switch (status) {
        case LIST_ITEM_DRAWING_STATUS_NORMAL: return u"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML";
        case LIST_ITEM_DRAWING_STATUS_PRESSED: return u"RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED";
        default: return m_bNormalWhenHighlighted ? u"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML" : u"";
    }
}

bool BasketRenderer::OnDraw(Canvas& canvas, const Rectangle&, ListItemDrawingStatus status) {
    // One missing picture ends the drawing here, so the price is left out too.
    if (m_bAllPictures)
        for (const char16_t* key : {u"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML", u"RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED",
                                    u"RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED"})
            if (!Picture(key)) return true;
    const char16_t* key = PictureKey(status);
    // An empty key skips the lookup. The price below is still drawn when there is no button
    // picture.
    if (Bitmap* picture = *key ? Picture(key) : nullptr) canvas.DrawBitmap(Rectangle(10, 13, 60, 53), *picture);
    // The price under the button, across the element so that it shows whole ("£0.79").
    if (!m_strPrice.IsEmpty())
        Util::DrawText(&canvas, 0, 66, m_strPrice, 25, m_priceColor, 80, m_nPriceHeight,
                       Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Qel::Graphics::TEXT_WRAP_NONE, true);
    return true;
}
