// Drawing and measuring of MirelViewUtil: text extents and heights, crossed-
// out prices, rating stars, stretched button backgrounds and the waiting
// animation. Every bitmap and animation returned belongs to the caller.

#include "util/MirelViewUtil.h"

#include <algorithm>
#include <memory>

#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/ListItemBase.h"

using namespace Qel::Graphics;
using Qel::Base::String;

namespace {

result MakeFont(int size, Font& font)
{
    result r = font.Construct(FONT_STYLE_PLAIN, size);
    if (IsFailed(r)) MIREL_VIEW_FAILED(r);
    return r;
}

}  // namespace

void MirelViewUtil::SetDarkRowBackground(Qel::Ui::Controls::ListItemBase& item)
{
    item.SetBackgroundColor(Color(0, 0, 0, 255), Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_NORMAL);
    item.SetBackgroundColor(Color(0x2B, 0x4A, 0x6F, 255), Qel::Ui::Controls::LIST_ITEM_DRAWING_STATUS_PRESSED);
}

MIResult MirelViewUtil::GetStringSize(const MIString& text, int fontSize, Dimension& size)
{
    Font font;
    MIREL_VIEW_TRY(MakeFont(fontSize, font));
    font.GetTextExtent(text, text.GetLength(), size);
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetTextHeight(int width, int fontSize, const MIString& text, int& height)
{
    EnrichedText enriched;
    MIREL_VIEW_TRY(enriched.Construct(Dimension(width - 36, fontSize)));
    enriched.SetHorizontalAlignment(TEXT_ALIGNMENT_LEFT);
    enriched.SetVerticalAlignment(TEXT_ALIGNMENT_TOP);
    enriched.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
    TextElement element;
    MIREL_VIEW_TRY(element.Construct(text));
    element.SetTextColor(Color(255, 255, 255, 255));
    Font font;
    MIREL_VIEW_TRY(MakeFont(fontSize, font));
    element.SetFont(font);
    MIREL_VIEW_TRY(enriched.Add(element));
    height = enriched.GetTotalLineHeight();
    enriched.Remove(element, false);
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetLabelHeight(int width, int fontSize, const MIString& text, int& height)
{
    Font font;
    MIREL_VIEW_TRY(MakeFont(fontSize, font));
    // A label keeps 4 pixels on either side; the wrap measure leaves 36 in all.
    // The measure lets the blank after a line's last word hang past the
    // edge, the label moves that word down: measured a blank narrower, a
    // line holds no more than the label's does.
    Dimension blank;
    font.GetTextExtent(MIString(" "), 1, blank);
    int total = 0;
    MIREL_VIEW_TRY(GetTextHeight(width - 8 + 36 - blank.width, fontSize, text, total));
    const int size = std::max(1, font.GetMaxHeight());
    const int lines = std::max(1, (total + size / 2) / size);
    height = lines * (size + font.GetLeading());
    return E_SUCCESS;
}

int MirelViewUtil::FittingTextSize(const MIString& text, int width, int largest, int smallest)
{
    for (int size = largest; size > smallest; --size) {
        Dimension extent;
        if (!IsFailed(GetStringSize(text, size, extent)) && extent.width <= width) return size;
    }
    return smallest;
}

Bitmap* MirelViewUtil::GetStrikeFontBitmapN(const MIString& text, int fontSize, const Color& colour)
{
    Font font;
    if (IsFailed(MakeFont(fontSize, font))) return nullptr;
    Dimension extent;
    font.GetTextExtent(text, text.GetLength(), extent);
    if (extent.width < 1) return nullptr;
    EnrichedText enriched;
    if (IsFailed(enriched.Construct(extent))) return nullptr;
    enriched.SetHorizontalAlignment(TEXT_ALIGNMENT_LEFT);
    enriched.SetVerticalAlignment(TEXT_ALIGNMENT_BOTTOM);
    enriched.SetTextWrapStyle(TEXT_WRAP_CHARACTER_WRAP);
    enriched.SetTextAbbreviationEnabled(true);
    TextElement element;
    if (IsFailed(element.Construct(text))) return nullptr;
    element.SetTextColor(colour);
    Font strike;
    if (IsFailed(MakeFont(fontSize, strike))) return nullptr;
    strike.SetStrikeOut(true);
    element.SetFont(strike);
    if (IsFailed(enriched.Add(element))) return nullptr;
    Rectangle area(0, 0, extent.width, fontSize);
    Canvas canvas;
    std::unique_ptr<Bitmap> bitmap(new Bitmap());
    if (IsFailed(canvas.Construct(area)) || IsFailed(canvas.DrawText(Point(0, 0), enriched)) ||
        IsFailed(bitmap->Construct(canvas, area))) {
        enriched.RemoveAll(false);
        return nullptr;
    }
    enriched.RemoveAll(false);
    return bitmap.release();
}

Bitmap* MirelViewUtil::CreateRatingBitmapN(int rating, bool large)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    if (repository == nullptr) return nullptr;
    Bitmap* on = repository->BitmapById(large ? MIREL_BITMAP_BIG_RATING_ON : MIREL_BITMAP_RATING_ON);
    Bitmap* off = repository->BitmapById(large ? MIREL_BITMAP_BIG_RATING_OFF : MIREL_BITMAP_RATING_OFF);
    // The large set has no half star: a half position shows an empty star.
    Bitmap* half = large ? off : repository->BitmapById(MIREL_BITMAP_RATING_HALF);
    if (on == nullptr || off == nullptr || half == nullptr) return nullptr;
    int starWidth = off->GetWidth();
    int height = off->GetHeight() + (large ? 48 : 0);
    int top = large ? 12 : 0;
    Canvas canvas;
    Rectangle area(0, 0, starWidth * 5, height);
    if (IsFailed(canvas.Construct(area))) return nullptr;
    canvas.SetBackgroundColor(Color(0, 0, 0, 0));
    canvas.Clear();
    int full = rating / 2;
    int halves = rating % 2;
    for (int i = 0; i < 5; ++i) {
        Bitmap* star = i < full ? on : i < full + halves ? half : off;
        canvas.DrawBitmap(Point(i * star->GetWidth(), top), *star);
    }
    std::unique_ptr<Bitmap> bitmap(new Bitmap());
    if (IsFailed(bitmap->Construct(canvas, area))) return nullptr;
    return bitmap.release();
}

MIResult MirelViewUtil::GetButtonBitmapFromTemplateN(int w, int h, const Bitmap* source, Bitmap** bitmap)
{
    if (source == nullptr || bitmap == nullptr) {
        MIREL_VIEW_NULL();
        return E_FAILURE;
    }
    int tw = source->GetWidth();
    int th = source->GetHeight();
    Canvas canvas;
    MIREL_VIEW_TRY(canvas.Construct(Rectangle(0, 0, w, h)));
    const Rectangle pieces[9][2] = {
        {Rectangle(0, 0, 9, 9), Rectangle(1, 1, 9, 9)},
        {Rectangle(9, 0, w - 18, 9), Rectangle(10, 1, tw - 20, 9)},
        {Rectangle(w - 9, 0, 9, 9), Rectangle(tw - 10, 1, 9, 9)},
        {Rectangle(0, 9, 9, h - 18), Rectangle(1, 10, 9, th - 20)},
        {Rectangle(9, 9, w - 18, h - 18), Rectangle(10, 10, tw - 20, th - 20)},
        {Rectangle(w - 9, 9, 9, h - 18), Rectangle(tw - 10, 10, 9, th - 20)},
        {Rectangle(0, h - 9, 9, 9), Rectangle(1, th - 10, 9, 9)},
        {Rectangle(9, h - 9, w - 18, 9), Rectangle(10, th - 10, tw - 20, 9)},
        {Rectangle(w - 9, h - 9, 9, 9), Rectangle(tw - 10, th - 10, 9, 9)},
    };
    for (const auto& piece : pieces) MIREL_VIEW_TRY(canvas.DrawBitmap(piece[0], *source, piece[1]));
    auto* made = new Bitmap();
    result r = made->Construct(canvas, Rectangle(0, 0, w, h));
    if (IsFailed(r)) {
        delete made;
        *bitmap = nullptr;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    *bitmap = made;
    return E_SUCCESS;
}

MIResult MirelViewUtil::GetWaitAnimationN(const Rectangle& bounds, Qel::Ui::Controls::Animation** animation,
                                          int firstBitmapId)
{
    MirelResourceRepository* repository = MirelResourceRepository::Instance();
    MIREL_VIEW_REQUIRE(repository);
    Qel::Base::Collection::ArrayList frames;
    frames.Construct(10);
    for (int i = 0; i < 10; ++i) {
        Bitmap* picture = repository->BitmapById(firstBitmapId + i);
        if (picture == nullptr) {
            frames.RemoveAll(true);
            MIREL_VIEW_NULL();
            return E_FAILURE;
        }
        auto* frame = new Qel::Ui::Controls::AnimationFrame();
        frame->Construct(*picture, 100);
        frames.Add(frame);
    }
    auto* made = new Qel::Ui::Controls::Animation();
    result r = made->Construct(bounds, frames);
    frames.RemoveAll(true);
    if (IsFailed(r)) {
        delete made;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    made->SetRepeatCount(0);
    *animation = made;
    return E_SUCCESS;
}
