// How a content list item draws itself: per type a large layout (the
// content box's own heights) and a compact one (100 high, also in
// selection mode), with the pressed, unread and read colours, the time
// text, shortened titles, wrapped bodies, and the thumbnail boxes with their
// loading and failed states. Fonts, pictures and the loading animation come
// from the main form; thumbnails from the content manager's cache, asked at
// every draw.

#include "content/PelagoContent.h"

#include <algorithm>
#include <cmath>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/TextElement.h"
#include "app/Pelago.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Font;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

const Color kWhite(255, 255, 255);
const Color kBlack(0, 0, 0);
const Color kPressed(108, 153, 255);
const Color kSeparator(214, 214, 214);
// Texts on the white rows keep a contrast of at least 3 (read) or 4.5.
const Color kRead(128, 128, 128);
const Color kUnreadTime(58, 110, 165);
const Color kUnreadSecond(125, 125, 125);
const Color kBoxLine(153, 153, 153);
const Color kLoading(234, 234, 234);
// The failure panel: light, with a dark grey text that reads on it.
const Color kFailedPanel(244, 244, 244);
const Color kFailedText(96, 96, 96);

// Null before the application or its main form exists. The font and picture helpers below pass
// that null on, and drawing then leaves the item's part out.
FormMain* Main() { return pApp ? pApp->GetFormMain() : nullptr; }

// WCAG relative luminance of an opaque colour.
double Luminance(const Color& c)
{
    // Turns one channel of 0 to 255 into linear light from 0 to 1, with a straight line for the
    // darkest values and a power curve above them.
    auto channel = [](int v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.GetRed()) + 0.7152 * channel(c.GetGreen()) + 0.0722 * channel(c.GetBlue());
}

// The colour darkened, in its own hue, until white and it differ by a
// contrast of 4.5: a text in it on a white row, or white on a bar of it.
Color ReadableShade(const Color& c)
{
    // Takes the lightest shade that passes, in steps of 2 percent. Grey 200 fails at 60 percent
    // (120, contrast about 4.4) and is returned at 58 percent (116, about 4.7).
    for (int percent = 100; percent > 0; percent -= 2) {
        Color shade(c.GetRed() * percent / 100, c.GetGreen() * percent / 100, c.GetBlue() * percent / 100);
        // White has luminance 1, so 1.05 is its side of the contrast ratio; a shade passes once
        // its luminance is about 0.183 or less.
        if (1.05 / (Luminance(shade) + 0.05) >= 4.5) return shade;
    }
    return kBlack;
}

// The font belongs to the main form: callers borrow it and must check for null.
const Font* FontOf(int size)
{
    FormMain* main = Main();
    return main ? main->GetFont(size) : nullptr;
}

Bitmap* Picture(const wchar_t* name)
{
    FormMain* main = Main();
    return main ? main->GetBitmap(String(name)) : nullptr;
}

// Gives 0 for a missing font, an empty text or a failed measurement. A right-aligned text then
// starts at its right edge, and LayoutLines takes the part as fitting.
int TextWidth(const Font* font, const String& text)
{
    Dimension extent;
    if (font == nullptr || text.IsEmpty() || IsFailed(font->GetTextExtent(text, text.GetLength(), extent))) return 0;
    return extent.width;
}

void Text(const Canvas& canvas, int size, const Color& color, int x, int y, const String& text)
{
    const Font* font = FontOf(size);
    if (font == nullptr || text.IsEmpty()) return;
    // The item is handed a const canvas, while font and colour are settings of the canvas itself.
    // Both stay set after the call, so a later reader of the foreground colour gets the one used
    // last.
    Canvas& c = const_cast<Canvas&>(canvas);
    c.SetFont(*font);
    c.SetForegroundColor(color);
    canvas.DrawText(Point(x, y), text);
}

// The text shortened with "..." to fit `width` in a font of `size`.
// A text on one line: its line breaks and tabs become blanks, then it is
// shortened to the width.
String Shortened(int size, const String& text, int width)
{
    String out(text);
    // The pair "\r\n" has to go first: replaced one by one, its two characters would leave two
    // blanks.
    for (const wchar_t* blank : {L"\r\n", L"\n", L"\r", L"\t"}) out.Replace(String(blank), String(L" "));
    const Font* font = FontOf(size);
    FormMain* main = Main();
    if (font) Nimbo::Util::EllipsisedString(font, width, out, main ? main->GetEllipsisWidth(size) : 0);
    return out;
}

void Outline(const Canvas& canvas, const Rectangle& box, const Color& color)
{
    Canvas& c = const_cast<Canvas&>(canvas);
    c.SetForegroundColor(color);
    c.SetLineWidth(1);
    canvas.DrawRectangle(box);
}

void Centred(const Canvas& canvas, const Rectangle& box, const Bitmap* bitmap)
{
    if (bitmap == nullptr) return;
    // A bitmap larger than the box gets a negative offset and sticks out on both sides, as nothing
    // is clipped or scaled here. A 40 wide one in an 80 wide box at x 12 starts at 32.
    canvas.DrawBitmap(Point(box.x + (box.width - bitmap->GetWidth()) / 2, box.y + (box.height - bitmap->GetHeight()) / 2),
                      *bitmap);
}

// Pressed background with its white side bars.
void PressedBackground(const Canvas& canvas, int h, int leftBar)
{
    // The blue goes down before the bars: it runs from x 12 to 492, and the right bar must cover
    // 468 to 480 again.
    canvas.FillRectangle(kPressed, Rectangle(12, 0, 480, h));
    canvas.FillRectangle(kWhite, Rectangle(0, 0, leftBar, h));
    canvas.FillRectangle(kWhite, Rectangle(468, 0, 12, h));
}

// Takes the last pixel line of the row. Callers draw it after the pressed background, which would
// hide it.
void Separator(const Canvas& canvas, int h, int length) { canvas.FillRectangle(kSeparator, Rectangle(12, h - 1, length, 1)); }

}  // namespace

// Cuts one line after the other off the front of the text until it is used up or `lines` are made;
// an empty text gives no lines.
std::vector<String> PelagoContent::LayoutLines(const Font& font, const String& original, int width, int lines)
{
    std::vector<String> out;
    // A part fits only when it measures less than the width minus 10: at width 456 it may take up
    // to 445.
    const int limit = width - 10;
    auto fits = [&](const std::u16string& part) { return TextWidth(&font, String(part.c_str())) < limit; };
    std::u16string text = original.ToStdString();
    for (int line = 0; line < lines && !text.empty(); ++line) {
        // The longest run of words that fits; a word wider than the line breaks by characters.
        size_t take = std::u16string::npos, candidate = std::u16string::npos, search = 0;
        bool searching = true;
        // Tries the text up to each blank in turn and remembers the last end that fitted. For "aa
        // bb cc" with room for "aa bb", the ends 2 and 5 fit and 8 does not, so 5 is taken.
        while (searching) {
            size_t space = text.find(u' ', search);
            size_t end = space == std::u16string::npos ? text.size() : space;
            if (!fits(text.substr(0, end))) {
                take = candidate;
                searching = false;
            } else if (end == text.size()) {
                take = end;
                searching = false;
            } else {
                candidate = end;
                search = end + 1;
            }
        }
        // Not even the first word fitted. At least one character is taken however wide it is,
        // otherwise the text would never get shorter.
        if (take == std::u16string::npos) {
            take = 1;
            while (take < text.size() && fits(text.substr(0, take + 1))) ++take;
        }
        std::u16string shown = text.substr(0, take);
        if (line == lines - 1 && take < text.size()) shown += u"...";
        out.push_back(String(shown.c_str()));
        // The blanks at the break go too, so that the next line does not start indented.
        text.erase(0, take);
        while (!text.empty() && text[0] == u' ') text.erase(0, 1);
    }
    return out;
}

// Here rect.height is a number of lines, not pixels; the lines are set one font size apart.
void PelagoContent::DrawText(const Canvas& canvas, const Rectangle& rect, const String& text) const
{
    const Font* font = FontOf(36);
    if (font == nullptr) return;
    // Read before the first line is drawn: the caller chooses the colour by leaving it on the
    // canvas, as DrawLargeFrame does.
    const Color colour = canvas.GetForegroundColor();
    std::vector<String> lines = LayoutLines(*font, text, rect.width, rect.height);
    for (size_t i = 0; i < lines.size(); ++i)
        Text(canvas, 36, colour, rect.x, rect.y + font->GetSize() * static_cast<int>(i), lines[i]);
}

void PelagoContent::DrawDWFailed(const Canvas& canvas, const Rectangle& box) const
{
    // Tells the 80 wide box of the compact rows from the 456 wide one of the large layout, which
    // has room for a panel with text.
    if (box.width <= 100) {
        Centred(canvas, box, Picture(L"00_thumbnail_failure_80x80.png"));
        return;
    }
    canvas.FillRectangle(kFailedPanel, box);
    if (Bitmap* bg = Picture(L"00_fail_bg_01.png")) canvas.DrawBitmap(Point(box.x, box.y), *bg);
    Outline(canvas, box, kBoxLine);
    String text = Nimbo::Util::GetStringRes(String(L"IDS_DLNA_POP_FAILED_TO_DOWNLOAD"));
    // A picture the disk would not take says so, in the storage notice's
    // first sentence.
    PelagoContentManager* manager = PelagoContentManager::GetInstance();
    if (manager && manager->IsPictureRefusedForRoom(id)) text = PelagoContentManager::PictureNotStoredText();
    Text(canvas, 38, kFailedText, box.x + (box.width - TextWidth(FontOf(38), text)) / 2, box.y + 187, text);
    if (Bitmap* icon = Picture(L"00_fail_download.png"))
        canvas.DrawBitmap(Point(box.x + (box.width - icon->GetWidth()) / 2, box.y + 75), *icon);
}

// Not const, because it notes a failure in `failed`. Nothing here clears that flag, so later draws
// without a picture show the failure instead of the loading state; a bitmap that is found is still
// drawn.
void PelagoContent::DrawThumbnailBox(const Canvas& canvas, const Rectangle& box, bool big)
{
    canvas.FillRectangle(kWhite, box);
    Outline(canvas, box, kBoxLine);
    if (big) {
        if (Bitmap* bg = Picture(L"00_fail_bg_01.png")) canvas.DrawBitmap(Point(box.x, box.y), *bg);
    }
    if (!HasRemoteImage()) {
        DrawDWFailed(canvas, box);
        failed = true;
        return;
    }
    Bitmap* bitmap = nullptr;
    bool entryFailed = false;
    if (PelagoContentManager* manager = PelagoContentManager::GetInstance())
        manager->LookupThumbnail(id, bitmap, entryFailed);
    if (entryFailed) failed = true;
    if (bitmap == nullptr) {
        if (failed) {
            DrawDWFailed(canvas, box);
            return;
        }
        canvas.FillRectangle(kLoading, box);
        FormMain* main = Main();
        // Only one frame is drawn; the next draw asks the manager for the thumbnail again.
        Centred(canvas, box, main ? main->GetAnimationFrame() : nullptr);
        return;
    }
    // One pixel less on each side keeps the outline visible: the 456 x 300 box shows 454 x 298,
    // the 80 x 80 box 78 x 78.
    Rectangle inner(box.x + 1, box.y + 1, box.width - 2, box.height - 2);
    int bw = bitmap->GetWidth(), bh = bitmap->GetHeight();
    Rectangle source = ThumbnailSource(bw, bh, inner.width, inner.height, big);
    // The cases must match those of ThumbnailSource. A 300 x 600 picture in the 454 x 298 area
    // takes the source (0, 151, 300, 298) and is drawn unscaled 77 pixels in from the left; only a
    // picture at least as large as the area both ways is scaled.
    if (bw < inner.width && bh < inner.height) {
        Centred(canvas, inner, bitmap);
    } else if (bw < inner.width || bh < inner.height) {
        // One side fits: the middle part of the other, unscaled, centred.
        Rectangle dest(inner.x + (inner.width - source.width) / 2, inner.y + (inner.height - source.height) / 2,
                       source.width, source.height);
        canvas.DrawBitmap(dest, *bitmap, source);
    } else {
        canvas.DrawBitmap(inner, *bitmap, source);
    }
}

// Only the height of `rect` is used; all positions count from the canvas origin.
result PelagoContent::DrawElement(const Canvas& canvas, const Rectangle& rect,
                                  Qel::Ui::Controls::CustomListItemStatus status)
{
    // Every status other than normal is drawn as pressed.
    bool pressed = status != Qel::Ui::Controls::CUSTOM_LIST_ITEM_STATUS_NORMAL;
    bool large = format->large && !format->select;
    int h = rect.height;
    switch (type) {
    case 1: large ? DrawThumbTextItem(canvas, h, pressed) : DrawCompact(canvas, h, pressed, 13, 64, 456, 456, true); break;
    case 2: case 4: case 5: large ? DrawThumbnailItem(canvas, h, pressed) : DrawThumbnailElement(canvas, h, pressed); break;
    case 3: large ? DrawTextItem(canvas, h, pressed) : DrawCompact(canvas, h, pressed, 13, 64, 454, 456, false); break;
    case 6: large ? DrawNumberItem(canvas, h, pressed) : DrawCompact(canvas, h, pressed, 23, 62, 454, 456, false); break;
    // An unknown type leaves the row blank and still reports success, so the list goes on drawing.
    default: break;
    }
    return E_SUCCESS;
}

String PelagoContent::TimeText() const
{
    String text;
    if (PelagoContentManager* manager = PelagoContentManager::GetInstance()) manager->FormatTimeSpan(timestamp, text);
    return text;
}

Color PelagoContent::TypeColour() const
{
    // The type colours themselves are too light to read on white.
    PelagoContentManager* manager = PelagoContentManager::GetInstance();
    // The range check has to come before the arrays below, which are indexed by type.
    if (manager == nullptr || type < 0 || type >= PelagoContentManager::kTypeCount) return kBlack;
    static Color shades[PelagoContentManager::kTypeCount];
    static Color of[PelagoContentManager::kTypeCount];
    static bool made[PelagoContentManager::kTypeCount] = {};
    const Color& colour = manager->categoryColours[type];
    // The shade is kept per type for all items, as finding it can take many steps and is asked for
    // at each draw. It is made anew when the manager's colour differs; `made` covers a first
    // colour that equals a default-constructed one.
    if (!made[type] || !(of[type] == colour)) {
        of[type] = colour;
        shades[type] = ReadableShade(colour);
        made[type] = true;
    }
    return shades[type];
}

// The manager keeps ownership of the picture; null stands for no manager, a type out of range or a
// picture not loaded.
const Bitmap* PelagoContent::TypePicture() const
{
    PelagoContentManager* manager = PelagoContentManager::GetInstance();
    return manager && type >= 0 && type < PelagoContentManager::kTypeCount ? manager->typeThumbnails[type].get()
                                                                           : nullptr;
}

void PelagoContent::DrawLargeFrame(const Canvas& canvas, int h, bool pressed, int pictureY, const wchar_t* pressedPicture,
                                   int titleY, int leftBar) const
{
    if (pressed) PressedBackground(canvas, h, leftBar);
    Separator(canvas, h, 456);
    const Bitmap* picture = pressed ? Picture(pressedPicture) : TypePicture();
    if (picture) canvas.DrawBitmap(Point(22, pictureY), *picture);
    // Pressed wins over unread, and unread over read; picture, time and title then follow the same
    // state.
    Color colour = pressed ? kWhite : viewcnt == 0 ? TypeColour() : kRead;
    String time = TimeText();
    // The time ends at x 468: a width of 100 starts it at 368. It shares its top with the type
    // picture.
    Text(canvas, 30, colour, 468 - TextWidth(FontOf(30), time), pictureY, time);
    Text(canvas, 38, colour, 12, titleY, Shortened(38, title, 456));
    // Set once more because Text leaves the canvas colour alone when it has nothing to draw, and
    // the body drawn next reads it from there.
    const_cast<Canvas&>(canvas).SetForegroundColor(colour);
}

void PelagoContent::DrawThumbTextItem(const Canvas& canvas, int h, bool pressed) const
{
    DrawLargeFrame(canvas, h, pressed, 94, L"00_main_thumb_url_select.png", 12, 12);
    // A single line of less than 428 pixels. An address without blanks is one long word, so it is
    // cut by characters and ends with "...".
    DrawText(canvas, Rectangle(12, 52, 438, 1), GetShownUrl());
}

void PelagoContent::DrawTextItem(const Canvas& canvas, int h, bool pressed) const
{
    DrawLargeFrame(canvas, h, pressed, 130, L"00_main_thumb_text_select.png", 10, 11);
    const Font* font = FontOf(30);
    if (font == nullptr || text.IsEmpty()) return;
    Qel::Graphics::EnrichedText block;
    if (IsFailed(block.Construct(Dimension(456, 72)))) return;
    block.SetTextWrapStyle(Qel::Graphics::TEXT_WRAP_WORD_WRAP);
    block.SetTextAbbreviationEnabled(true);
    block.SetHorizontalAlignment(Qel::Graphics::TEXT_ALIGNMENT_LEFT);
    block.SetVerticalAlignment(Qel::Graphics::TEXT_ALIGNMENT_TOP);
    auto* element = new Qel::Graphics::TextElement();
    // The element belongs to this method until it is added to the block, so a failed Construct
    // must delete it here.
    if (IsFailed(element->Construct(text))) {
        delete element;
        return;
    }
    element->SetFont(*font);
    element->SetTextColor(canvas.GetForegroundColor());
    block.Add(*element);
    canvas.DrawText(Point(12, 52), block);
    // Frees the added element, and so has to come after the block is drawn.
    block.RemoveAll(true);
}

void PelagoContent::DrawNumberItem(const Canvas& canvas, int h, bool pressed) const
{
    DrawLargeFrame(canvas, h, pressed, 130, L"00_main_thumb_phone_select.png", 10, 12);
    DrawText(canvas, Rectangle(12, 52, 456, 2), text);
}

void PelagoContent::DrawThumbnailItem(const Canvas& canvas, int h, bool pressed)
{
    if (pressed) PressedBackground(canvas, h, 12);
    Separator(canvas, h, 456);
    DrawThumbnailBox(canvas, Rectangle(12, 12, 456, 300), true);
    // An opaque bar of the type's readable shade under white texts: the
    // picture behind cannot take their contrast away.
    Color bar = TypeColour();
    // Covers the lowest 49 pixel lines inside the box, y 262 to 310, and leaves the outline at 311
    // free. It must follow DrawThumbnailBox, which would paint over it. Unlike in the other
    // layouts, read and unread items get the same colours.
    canvas.FillRectangle(bar, Rectangle(13, 262, 454, 49));
    if (const Bitmap* picture = TypePicture()) canvas.DrawBitmap(Point(22, 269), *picture);
    Color colour = kWhite;
    String time = TimeText();
    int timeWidth = TextWidth(FontOf(30), time);
    Text(canvas, 30, colour, 458 - timeWidth, 272, time);
    Text(canvas, 30, colour, 68, 272, Shortened(30, title, (458 - timeWidth) - 66));
}

void PelagoContent::DrawCompact(const Canvas& canvas, int h, bool pressed, int timeY, int reserve, int titleWidth,
                                int secondWidth, bool urlItem) const
{
    if (pressed) PressedBackground(canvas, h, 12);
    Separator(canvas, h, 454);
    String time = format->select ? String() : TimeText();
    // `w` is what both texts give up on the right: the width of the time, or in selection mode,
    // where no time is shown, the fixed reserve. With a title width of 456 and a time of 100, the
    // title gets 356 and ends by x 368, where the time starts.
    int w = format->select ? reserve : TextWidth(FontOf(30), time);
    bool unread = viewcnt == 0;
    if (!format->select) Text(canvas, 30, pressed ? kWhite : unread ? kUnreadTime : kRead, 468 - w, timeY, time);
    Text(canvas, 38, pressed ? kWhite : unread ? TypeColour() : kRead, 12, 13, Shortened(38, title, titleWidth - w));
    Color second = pressed ? (urlItem ? Color(17, 17, 17, 60) : kWhite) : unread ? kUnreadSecond : kRead;
    // For an address with neither of the two known schemes the shown URL is empty, and this line
    // stays blank.
    Text(canvas, 30, second, 12, 57, Shortened(30, urlItem ? GetShownUrl() : text, secondWidth - w));
}

void PelagoContent::DrawThumbnailElement(const Canvas& canvas, int h, bool pressed)
{
    if (pressed) PressedBackground(canvas, h, 12);
    Separator(canvas, h, 454);
    String time = format->select ? String() : TimeText();
    int w = format->select ? 62 : TextWidth(FontOf(30), time);
    bool unread = viewcnt == 0;
    if (!format->select) Text(canvas, 30, pressed ? kWhite : unread ? kUnreadTime : kRead, 468 - w, 35, time);
    // The title starts 10 pixels right of the 80 wide box and stops 12 short of the time: with a
    // time of 100 it may fill 102 to 356, and the time starts at 368.
    Text(canvas, 38, pressed ? kWhite : unread ? TypeColour() : kRead, 102, 28, Shortened(38, title, 354 - w));
    DrawThumbnailBox(canvas, Rectangle(12, 10, 80, 80), false);
}
