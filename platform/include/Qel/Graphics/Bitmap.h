#pragma once
// An image in memory. Whatever its pixel format, a bitmap keeps its pixels
// as premultiplied ARGB8888 words (colours of RGB565 bitmaps are reduced to
// 5-6-5 bits and kept opaque), so drawing and merging work the same on every
// format; Lock() hands out the pixels in the bitmap's own format.
// Byte buffers given to or taken from a bitmap hold straight (not
// premultiplied) colours in the stated pixel format.
// Two-phase: the constructor sets nothing up; one Construct gives the pixels.
// A copy of a whole bitmap, and a bitmap of a whole canvas, share the pixels
// they were made of until one side writes (then it copies them first), so a
// picture handed on is not copied until it changes.
// Texts drawn into an off-screen canvas go with the bitmaps made of it (and
// their parts, copies, scaled copies and merges) so that the screen's
// readable-text report sees them where the bitmap is drawn; writing over
// them in the bitmap keeps them.
// Not thread-safe; a bitmap is used from one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/Types.h"
#include "Qel/Graphics/BufferInfo.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Graphics/PixelWords.h"
#include "Qel/Graphics/Point.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Base { class ByteBuffer; } }

namespace Qel { namespace Graphics {

class Canvas;
class Color;
struct BakedRun;
struct BitmapAdoption;

class Bitmap : public Base::Object {
public:
    Bitmap();
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // A transparent bitmap of the size (black when the format has no alpha).
    result Construct(const Dimension& size, BitmapPixelFormat format);
    // An ARGB8888 bitmap of the rectangle's size (its position is ignored).
    result Construct(const Rectangle& rect);
    // A copy of the canvas pixels inside rect (clipped to the canvas), ARGB8888;
    // the whole of an unlocked canvas is shared until either side writes.
    result Construct(const Canvas& canvas, const Rectangle& rect);
    // A copy of the part rect of another bitmap, in that bitmap's format; the
    // whole of an unlocked bitmap is shared until either side writes.
    result Construct(const Bitmap& bitmap, const Rectangle& rect);
    // Pixels from a buffer of at least width * height * bytes-per-pixel bytes,
    // read from position 0 (the buffer's position and limit are not used).
    result Construct(const Base::ByteBuffer& buffer, const Dimension& size, BitmapPixelFormat format,
                     BufferScaling scaling = BUFFER_SCALING_AUTO);
    result Construct(const byte* buffer, int bufferSize, const Dimension& size, BitmapPixelFormat format,
                     BufferScaling scaling = BUFFER_SCALING_AUTO);

    // A bitmap of the buffer that is never scaled to the screen; null with the
    // last result set on failure.
    static Bitmap* GetNonScaledBitmapN(const Base::ByteBuffer& buffer, const Dimension& size,
                                       BitmapPixelFormat format);

    // Resizes the pixels to the size in place (bilinear; averaged over the
    // covered pixels when shrinking below half, so small copies do not alias).
    result Scale(const Dimension& size);
    // Draws srcRect of src at dst with its transparency (source-over).
    result Merge(const Point& dst, const Bitmap& src, const Rectangle& srcRect);

    int GetWidth() const;    // -1 before Construct
    int GetHeight() const;   // -1 before Construct
    Dimension GetSize() const { return Dimension(GetWidth(), GetHeight()); }
    int GetBitsPerPixel() const;
    BitmapPixelFormat GetPixelColorFormat() const { return format_; }
    BufferScaling GetBufferScaling() const { return scaling_; }

    // A constant opacity (0-255) applied whenever the bitmap is drawn or merged.
    result SetAlphaConstant(int opacity);
    int GetAlphaConstant() const { return alphaConstant_; }

    // A colour drawn as fully transparent (null: none).
    result SetMaskingColor(const Color* color);

    // True when the outer one-pixel frame holds nine-patch markers (opaque
    // black in the top row and the left column, nothing else but transparency).
    bool IsNinePatchedBitmap() const;

    // The pixels in the bitmap's own format until Unlock; changes are kept.
    result Lock(BufferInfo& info, long timeout = -1);
    result Unlock();

    // Host helpers for drawing code and tests: one pixel as a straight colour,
    // and the premultiplied ARGB words (row after row, no padding). The
    // writable words are this bitmap's own (null when there is no memory to
    // copy shared ones); a pointer is good until the next Construct or Scale,
    // and copies of a bitmap whose words were handed out are copied, not shared.
    result GetPixel(int x, int y, Color& color) const;
    result SetPixel(int x, int y, const Color& color);
    const std::uint32_t* GetPixelData() const { return pixels_ && !pixels_->empty() ? pixels_->data() : nullptr; }
    std::uint32_t* GetPixelData();
    // Whether every word is opaque (false before Construct); the answer is
    // remembered until the bitmap's next write.
    bool IsOpaque() const;

private:
    friend class Canvas;
    friend struct BitmapAdoption;
    result Allocate(int width, int height, BitmapPixelFormat format, bool cleared = true);
    bool OwnPixels();   // before a write: the words become this bitmap's own
    void ReduceToFormat();

    // Shared with the bitmaps (and the canvas) holding the same words.
    std::shared_ptr<PixelWords> pixels_;
    int width_ = -1;
    int height_ = -1;
    BitmapPixelFormat format_ = BITMAP_PIXEL_FORMAT_ARGB8888;
    BufferScaling scaling_ = BUFFER_SCALING_AUTO;
    int alphaConstant_ = 255;
    bool masking_ = false;
    std::uint32_t maskColor_ = 0;
    bool locked_ = false;
    bool handedOut_ = false;   // writable words given out: copies of them are not shared
    mutable signed char opaque_ = -1;   // IsOpaque's answer: 1 or 0, -1 when not known
    std::vector<std::uint8_t> lockBuffer_;   // converted pixels of a 16-bit or RGBA lock
    // The texts drawn into these pixels (shared by copies), in bitmap pixels; null: none.
    std::shared_ptr<const std::vector<BakedRun>> baked_;
    void CarryRuns(const std::vector<BakedRun>& runs, const Rectangle& from, const Rectangle& to);
    void MergeRuns(const std::vector<BakedRun>& runs, const Rectangle& from, const Rectangle& to, int opacity);
};

}}  // namespace Qel::Graphics
