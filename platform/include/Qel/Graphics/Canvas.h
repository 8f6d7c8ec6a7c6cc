#pragma once
// A drawing surface: software ARGB8888 with premultiplied alpha and
// source-over blending. Coordinates are local to the canvas: (0, 0) is its
// top-left corner whatever bounds it was constructed with. Every drawing
// call is limited to the clip rectangle (the whole canvas by default).
// A canvas either owns its pixels (Construct(), Construct(rect)), draws into
// a region of another canvas (the UI toolkit hands each control such a
// view of the screen), or into a locked buffer.
// Drawing calls are const: they change the pixels, not the canvas settings,
// so code handed a const Canvas& (custom list elements) can draw.
// Not thread-safe; used from the thread that draws (the main thread).

#include <cstdint>
#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/BufferInfo.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Graphics {

class Bitmap;
class EnrichedText;
class TextDrawObserver;
struct BakedRun;
struct PixelSurface;
struct TextRunInfo;

class Canvas : public Base::Object {
public:
    // The logical screen of the host.
    static constexpr int SCREEN_WIDTH = 480;
    static constexpr int SCREEN_HEIGHT = 800;

    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A canvas of the screen's size.
    result Construct();
    // A canvas of the rectangle's size; the position is kept as its bounds.
    result Construct(const Rectangle& rect);
    // A view of the region (in the parent's coordinates) of another canvas,
    // limited to the parent's clip: drawing here changes the parent's pixels.
    // The pixels are shared, so parent and view may be deleted in any order.
    // The view starts with the parent's font, colours and line width.
    result Construct(const Canvas& parent, const Rectangle& region);
    // Draws straight into a 32-bit ARGB8888 buffer (e.g. a locked bitmap),
    // which must stay valid while the canvas draws.
    result Construct(const BufferInfo& buffer);

    // Fills the whole canvas (or the rectangle) with the background colour,
    // replacing what was there (no blending); the clip applies.
    result Clear() const;
    result Clear(const Rectangle& rect) const;
    // Copies srcRect of another canvas to dst, replacing pixels.
    result Copy(const Point& dst, const Canvas& src, const Rectangle& srcRect) const;

    result DrawBitmap(const Point& point, const Bitmap& bitmap) const;
    // The whole bitmap scaled into the rectangle.
    result DrawBitmap(const Rectangle& rect, const Bitmap& bitmap) const;
    // srcRect of the bitmap scaled into destRect.
    result DrawBitmap(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect) const;
    // Stretches a nine-patch bitmap over the rectangle: the markers in its
    // outer frame say which rows and columns stretch; the frame itself is not
    // drawn. A bitmap without markers is drawn with its border as fixed corners
    // of a third of its size each way.
    result DrawNinePatchedBitmap(const Rectangle& rect, const Bitmap& bitmap) const;

    // Lines and outlines use the foreground colour and the line width.
    result DrawLine(const Point& from, const Point& to) const;
    result DrawRectangle(const Rectangle& rect) const;
    result DrawRoundRectangle(const Rectangle& rect, const Dimension& arcSize) const;
    result DrawEllipse(const Rectangle& rect) const;
    result FillRectangle(const Color& color, const Rectangle& rect) const;
    result FillRoundRectangle(const Color& color, const Rectangle& rect, const Dimension& arcSize) const;
    result FillEllipse(const Color& color, const Rectangle& rect) const;

    // One line of text in the canvas font and foreground colour; point is the
    // top-left corner of the line box.
    result DrawText(const Point& point, const Base::String& text) const;
    result DrawText(const Point& point, const Base::String& text, int length) const;
    // An enriched text laid out in its own box, whose top-left is point.
    result DrawText(const Point& point, const EnrichedText& text) const;

    result SetPixel(const Point& point) const;             // in the foreground colour
    result GetPixel(const Point& point, Color& color) const;

    void SetForegroundColor(const Color& color) { foreground_ = color; }
    Color GetForegroundColor() const { return foreground_; }
    void SetBackgroundColor(const Color& color) { background_ = color; }
    Color GetBackgroundColor() const { return background_; }
    result SetLineWidth(int width);
    int GetLineWidth() const { return lineWidth_; }
    result SetFont(const Font& font);
    // A copy of the canvas font; null before SetFont.
    Font* GetFontN() const;

    // The clip is given in canvas coordinates and limited to the canvas.
    result SetClipBounds(const Rectangle& rect);
    Rectangle GetClipBounds() const;
    // The rectangle given to Construct (screen or parent position and size).
    Rectangle GetBounds() const { return bounds_; }
    int GetWidth() const { return bounds_.width; }
    int GetHeight() const { return bounds_.height; }

    // The canvas pixels (premultiplied ARGB8888) until Unlock.
    result Lock(BufferInfo& info, long timeout = -1);
    result Unlock();
    // Presents the canvas; the host has no physical display, so it succeeds.
    result Show() const;
    result Show(const Rectangle& rect) const;

    // Host helper for the UI toolkit and tests: the canvas pixel at a local
    // position as a premultiplied ARGB word (0 outside).
    std::uint32_t GetRawPixel(int x, int y) const;
    // Host helper for the UI toolkit: tells the observer (null: nobody) of
    // every text drawn on this canvas's pixels, through any view of them.
    void SetTextDrawObserver(TextDrawObserver* observer);
    TextDrawObserver* GetTextDrawObserver() const;
    // Host helper for the UI toolkit: texts drawn on these pixels while no
    // observer watches are kept with them, so that a bitmap made of them
    // carries them to the text report (on by default; off for the screen,
    // whose texts the report sees as they are drawn).
    void SetTextBaking(bool keep);

private:
    friend class Bitmap;
    bool IsReady() const { return surface_ != nullptr; }
    Rectangle ToSurface(const Rectangle& r) const;
    Rectangle SurfaceClip() const;
    void StrokeLine(int x0, int y0, int x1, int y1, std::uint32_t argb) const;
    void Blit(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect) const;
    void FillMasked(const Rectangle& box, std::uint32_t premultiplied,
                    bool (*inside)(const Rectangle&, int, int, int, int), int lineWidth, int rx, int ry) const;
    Font EffectiveFont() const;

    friend class EnrichedText;
    // Draws length units of text from start in one line: x is the pen start,
    // baseline the glyph baseline, both local.
    void DrawTextRun(int x, int baseline, const Base::String& text, int start, int length, const Font& font,
                     const Color& color) const;
    void MeasureRun(int x, int baseline, const Base::String& text, int start, int end, const Font& font,
                    const Rectangle& clip, TextRunInfo& run, bool baked) const;
    void BakeRun(int x, int baseline, const Base::String& text, int start, int end, const Font& font,
                 const Color& color, const Rectangle& clip) const;

    std::shared_ptr<PixelSurface> surface_;
    int originX_ = 0;   // position of local (0, 0) on the surface
    int originY_ = 0;
    Rectangle bounds_;
    Rectangle limit_;   // local area this canvas may touch (a view stays inside its parent)
    Rectangle clip_;    // local coordinates, within limit_
    Color foreground_ = Color::COLOR_BLACK;
    Color background_ = Color(0, 0, 0, 0);   // transparent until set
    int lineWidth_ = 1;
    std::unique_ptr<Font> font_;
    bool locked_ = false;
};

}}  // namespace Qel::Graphics
