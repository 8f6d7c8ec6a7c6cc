/*
 * Draws the custom elements of the basket lists and of the album header at fixed pixel positions.
 * The play buttons share one path: OnDraw asks the subclass's PictureKey for a resource key, takes
 * an empty key as nothing to draw, and otherwise has the resource manager supply the bitmap. State
 * and texts are set on a renderer beforehand and are read when it draws. The album header measures
 * its captions while drawing, so the value column shifts when a translated caption is wider than
 * the minimum.
 */
#include "Form/MyPage/BasketRenderers.h"

#include <algorithm>

#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "resource/ResManager.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

void Line(Canvas& canvas, int x, int y, const String& text, int size, const Color& colour, int w, int h) {
    Util::DrawText(&canvas, x, y, text, size, colour, w, h, Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                   Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, Qel::Graphics::TEXT_WRAP_NONE, true);
}

// Gives an empty string, not null, when there is nothing to show, because
// PlayStateRenderer::OnDraw reads the first character of the key. A drawing status other than
// normal or pressed gives no picture. IDLE with the normal status gives the play picture when
// idleShowsPlay is set and an empty key when it is not.
const char16_t* PlayPause(std::uint8_t state, ListItemDrawingStatus status, bool idleShowsPlay) {
    bool pressed = status == LIST_ITEM_DRAWING_STATUS_PRESSED;
    if (status != LIST_ITEM_DRAWING_STATUS_NORMAL && !pressed) return u"";
    if (state == PlayStateRenderer::PLAYING)
        return pressed ? u"RES_COMMON_IMAGE_PAUSE_BUTTON_PRESS" : u"RES_COMMON_IMAGE_PAUSE_BUTTON_NORMAL";
    if (state == PlayStateRenderer::PAUSED || (state == PlayStateRenderer::IDLE && idleShowsPlay))
        return pressed ? u"RES_COMMON_IMAGE_PLAY_BUTTON_PRESS" : u"RES_COMMON_IMAGE_PLAY_BUTTON_NORMAL";
    return u"";
}

}  // namespace

bool BasketTrackRenderer::OnDraw(Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status) {
    // The picture and the bar (left of the price, so the order does not matter), then the price.
    TrackRenderer::OnDraw(canvas, rect, status);
    Line(canvas, 400, 66, m_strPrice, 25, TextColours::kCaption, 78, 25);   // whole: "£0.79"
    return true;
}

bool PlayStateRenderer::OnDraw(Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus status) {
    const char16_t* key = PictureKey(status);
    if (!*key || !ResManager::ms_this) return true;
    // A key without a bitmap leaves the element blank and still counts as drawn. The picture fills
    // the element's size from 0,0; the position in rect is not used.
    if (Qel::Graphics::Bitmap* picture = ResManager::ms_this->GetBitmap(String(key)))
        canvas.DrawBitmap(Rectangle(0, 0, rect.width, rect.height), *picture);
    return true;
}

const char16_t* BasketTrackPlayRenderer::PictureKey(ListItemDrawingStatus status) const {
    return PlayPause(GetState(), status, false);
}

const char16_t* BasketAlbumPlayRenderer::PictureKey(ListItemDrawingStatus status) const {
    return GetState() > PAUSED ? u"" : PlayPause(GetState(), status, true);
}

const char16_t* BasketAlbumDetailTrackPlayRenderer::PictureKey(ListItemDrawingStatus) const {
    switch (GetState()) {
    case PLAYING: return u"RES_COMMON_IMAGE_ALBUM_PAUSE";
    case IDLE:
    case PAUSED: return u"RES_COMMON_IMAGE_ALBUM_PLAY";
    default: return u"";
    }
}

int BasketAlbumDetailRenderer::CaptionWidth() const {
    if (m_strLabel.IsEmpty() && m_strDate.IsEmpty()) return 174;
    int widest = 174;
    // Both captions are measured even if one line is shown, so the column keeps its width
    // whichever line is missing. A text that cannot be measured leaves the minimum of 174
    // standing.
    for (const char16_t* key : {u"STR_LABEL", u"STR_RELEASED_DATE"}) {
        Qel::Graphics::Dimension size;
        if (Util::GetTextExtent(30, FormText::Text(key), size, 0)) widest = std::max(widest, size.width);
    }
    return widest;
}

bool BasketAlbumDetailRenderer::OnDraw(Canvas& canvas, const Rectangle& rect, ListItemDrawingStatus) {
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    const Color caption = TextColours::kCaption;
    Line(canvas, 114, 10, m_strArtist, 38, text, 354, 40);
    Line(canvas, 114, 67, m_strPrice, 25, text, 76, 25);
    int c = CaptionWidth();
    auto row = [&](int y, const char16_t* key, const String& value) {
        Line(canvas, 12, y, FormText::Text(key), 30, caption, c, 30);
        // The value starts 10 after the caption column (12 + c + 10) and ends 12 before the right
        // edge. With c = 174 and a width of 480 it starts at 196 and is 272 wide, ending at 468.
        // The max keeps a narrow rect from giving a negative width.
        Line(canvas, c + 22, y, value, 30, text, std::max(0, rect.width - 34 - c), 30);
    };
    if (!m_strLabel.IsEmpty()) row(120, u"STR_LABEL", m_strLabel);
    // The date keeps its place at 153 when there is no label line above it.
    if (!m_strDate.IsEmpty()) row(153, u"STR_RELEASED_DATE", m_strDate);
    return true;
}

BasketAlbumDetailTrackBasketRenderer::BasketAlbumDetailTrackBasketRenderer()
    : BasketRenderer(true, SYSTEM_COLOR_LIST_ITEM_TEXT, 28, true) {}
