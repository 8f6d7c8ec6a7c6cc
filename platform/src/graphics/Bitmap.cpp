/*
 * Keeps a picture as 32-bit premultiplied ARGB words whatever its pixel format, and converts when
 * bytes come in or go out through buffers and locks. The words may be shared with canvases and
 * other bitmaps, so code that changes them in place first calls OwnPixels, which also forgets the
 * remembered opacity. A negative width_ means nothing has been constructed yet, and it is how a
 * second construction is refused. Text runs kept in baked_ travel with the pixels and are moved
 * into the new coordinates on a copy, scale or merge. RGB565 pictures hold quantised words, so
 * scaling and merging end in ReduceToFormat.
 */
#include "Qel/Graphics/Bitmap.h"

#include <algorithm>
#include <new>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Color.h"
#include "graphics/PixelSurface.h"

namespace Qel { namespace Graphics {

namespace {

// Tested before any memory is taken, so a number cast to the enum but naming none of these three
// formats ends as E_INVALID_ARG.
bool ValidFormat(BitmapPixelFormat format) {
    return format == BITMAP_PIXEL_FORMAT_RGB565 || format == BITMAP_PIXEL_FORMAT_ARGB8888 ||
           format == BITMAP_PIXEL_FORMAT_R8G8B8A8;
}

// Records the code as the last result and hands it back, so an error exit is a single return
// statement.
result Fail(result r) {
    SetLastResult(r);
    return r;
}
}  // namespace

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;

// Common ground of the constructing methods that need fresh words. The size fields are set after
// the allocation has succeeded, so a failed call leaves width_ negative and the bitmap can be
// constructed again. Pass cleared as false when every word will be written afterwards, because
// their content is then not to be relied on.
result Bitmap::Allocate(int width, int height, BitmapPixelFormat format, bool cleared) {
    if (!SizeAllowed(width, height) || !ValidFormat(format)) return Fail(E_INVALID_ARG);
    if (width_ >= 0) return Fail(E_INVALID_STATE);   // constructed once
    try {
        const std::size_t count = static_cast<std::size_t>(width) * height;
        // The cast comes before the multiplication, so the product is formed in size_t and not in
        // int.
        pixels_ = cleared ? std::make_shared<PixelWords>(count, 0u) : std::make_shared<PixelWords>(count);
    } catch (const std::bad_alloc&) {
        return Fail(E_OUT_OF_MEMORY);
    }
    width_ = width;
    height_ = height;
    format_ = format;
    return E_SUCCESS;
}

// Call this before changing words in place. A false return means the words could not be made this
// bitmap's own, and the callers report it as E_OUT_OF_MEMORY or a null pointer. The qualified name
// is needed because the plain one would find this member instead of the free function.
bool Bitmap::OwnPixels() {
    opaque_ = -1;   // a write follows
    return Graphics::OwnPixels(pixels_);
}

// opaque_ has three states: -1 for not known, 0 for no and 1 for yes. The scan over the words is
// skipped once an answer is remembered, so code that changes or replaces the words has to put -1
// back, as OwnPixels and Scale do.
bool Bitmap::IsOpaque() const {
    if (opaque_ >= 0) return opaque_ == 1;
    const bool all = pixels_ && !pixels_->empty() && Pixels::AllOpaque(pixels_->data(), pixels_->size());
    // Words that may be written through a pointer handed out are looked at
    // each time; before Construct there is nothing to remember.
    if (pixels_ && !locked_ && !handedOut_) opaque_ = all ? 1 : 0;
    return all;
}

// The runs of `from` (in their holder's pixels) land on `to` in this bitmap.
void Bitmap::CarryRuns(const BakedRuns& runs, const Rectangle& from, const Rectangle& to) {
    if (runs.empty()) return;
    // The runs are clipped to width_ and height_, so both must hold the new size before this is
    // called.
    BakedRuns moved = MovedRuns(runs, from, to, Rectangle(0, 0, width_, height_));
    if (moved.empty()) return;
    // The old list is copied and replaced, not extended, since another bitmap may hold the same
    // list after a whole-picture Construct.
    auto carried = std::make_shared<BakedRuns>(baked_ ? *baked_ : BakedRuns());
    AddRuns(*carried, std::move(moved));
    baked_ = std::move(carried);
}

// The caller may write through the pointer at any later time, so handedOut_ stays set. From then
// on IsOpaque remembers nothing, and Construct and Canvas::DrawBitmap copy or blend the words
// instead of sharing them.
std::uint32_t* Bitmap::GetPixelData() {
    if (!pixels_ || pixels_->empty() || !OwnPixels()) return nullptr;
    handedOut_ = true;
    return pixels_->data();
}

// Brings blended or resampled words back to colours that RGB565 can hold. It writes pixels_
// directly, so the caller must already own them: Scale has just made them and Merge has called
// OwnPixels.
void Bitmap::ReduceToFormat() {
    if (format_ != BITMAP_PIXEL_FORMAT_RGB565) return;
    for (std::uint32_t& p : *pixels_) {
        p = Pixels::QuantizeRgb565(Pixels::Unpremultiply(p));
    }
}

// RGB565 has no alpha, so its empty picture is opaque black, while the other formats start as
// transparent zero words. The black fill writes every word, which is why that case asks Allocate
// for uncleared room.
result Bitmap::Construct(const Dimension& size, BitmapPixelFormat format) {
    const bool black = format == BITMAP_PIXEL_FORMAT_RGB565;
    result r = Allocate(size.width, size.height, format, !black);
    if (r == E_SUCCESS && black) std::fill(pixels_->begin(), pixels_->end(), 0xFF000000u);
    return r;
}

// Makes a copy already scaled to the given size, for drawing without scaling again. Null means
// there is no such copy and the bitmap itself has to be drawn.
std::unique_ptr<Bitmap> BitmapAdoption::ScaledAsDrawn(const Bitmap& bitmap, int width, int height) {
    const std::uint32_t* src = bitmap.GetPixelData();
    // A colour mask and an opacity are applied at drawing time and the copy would not carry them.
    // Words open to outside writes could change after the copy was made, and baked texts would be
    // lost.
    if (src == nullptr || width <= 0 || height <= 0 || bitmap.masking_ || bitmap.alphaConstant_ < 255 ||
        bitmap.locked_ || bitmap.handedOut_ || (bitmap.baked_ && !bitmap.baked_->empty())) {
        return nullptr;
    }
    auto scaled = std::make_unique<Bitmap>();
    if (IsFailed(scaled->Allocate(width, height, BITMAP_PIXEL_FORMAT_ARGB8888, false))) return nullptr;
    // The rows Canvas::Blit makes for the whole of the bitmap drawn at the size.
    Pixels::BilinearRows rows(src, bitmap.width_, Rectangle(0, 0, bitmap.width_, bitmap.height_), width, height, 0,
                              width);
    std::uint32_t* out = scaled->pixels_->data();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* line = rows.Row(y);
        std::copy(line, line + width, out + static_cast<std::ptrdiff_t>(y) * width);
    }
    return scaled;
}

// Builds a bitmap from straight, not premultiplied, words by taking over their storage. The size
// and state checks come before the move, so a call they refuse leaves the words with the caller.
// The word count must match exactly: a 3 x 2 picture needs 6.
result BitmapAdoption::Take(Bitmap& bitmap, PixelWords&& words, int width, int height, BitmapPixelFormat format,
                            BufferScaling scaling) {
    if (!ValidFormat(format) || !SizeAllowed(width, height) ||
        words.size() != static_cast<std::size_t>(width) * height) {
        return Fail(E_INVALID_ARG);
    }
    if (bitmap.width_ >= 0) return Fail(E_INVALID_STATE);
    try {
        bitmap.pixels_ = std::make_shared<PixelWords>(std::move(words));
    } catch (const std::bad_alloc&) {
        return Fail(E_OUT_OF_MEMORY);
    }
    if (format == BITMAP_PIXEL_FORMAT_RGB565) {
        for (std::uint32_t& p : *bitmap.pixels_) p = Pixels::QuantizeRgb565(p);
    } else {
        // At alpha 255 the premultiplied and straight forms are equal, so opaque words are left as
        // they are.
        for (std::uint32_t& p : *bitmap.pixels_)
            if ((p >> 24) != 0xFF) p = Pixels::Premultiply(p);
    }
    bitmap.width_ = width;
    bitmap.height_ = height;
    bitmap.format_ = format;
    bitmap.scaling_ = scaling == BUFFER_SCALING_NONE ? BUFFER_SCALING_NONE : BUFFER_SCALING_AUTO;
    return E_SUCCESS;
}

result Bitmap::Construct(const Rectangle& rect) {
    return Construct(Dimension(rect.width, rect.height), BITMAP_PIXEL_FORMAT_ARGB8888);
}

// Takes a picture of part of a canvas. The rectangle is in canvas coordinates and is first cut to
// the canvas, so the bitmap can come out smaller than asked for. An area wholly outside is
// refused.
result Bitmap::Construct(const Canvas& canvas, const Rectangle& rect) {
    if (!canvas.IsReady()) return Fail(E_INVALID_ARG);
    Rectangle local = rect.GetIntersection(Rectangle(0, 0, canvas.GetWidth(), canvas.GetHeight()));
    if (local.IsEmpty()) return Fail(E_INVALID_ARG);
    // A view of a region can reach past its parent's pixels; that part stays transparent.
    const PixelSurface& s = *canvas.surface_;
    Rectangle onSurface = Rectangle(canvas.originX_ + local.x, canvas.originY_ + local.y, local.width, local.height)
                              .GetIntersection(s.Bounds());
    // Whole rows of the surface, one after the other: the whole surface is
    // shared, part of it copied in one go, without clearing the room first.
    if (onSurface.x == 0 && onSurface.width == s.width && s.stride == s.width && onSurface.width == local.width &&
        onSurface.height == local.height && width_ < 0) {
        // With the stride equal to the width, rows follow each other without gaps. On a surface
        // 100 wide, the rectangle (0, 20, 100, 30) is one span of 3000 words starting at row 20.
        const std::uint32_t* first = s.Row(onSurface.y);
        try {
            if (onSurface == s.Bounds() && s.Shareable())
                pixels_ = s.owned;
            else
                pixels_ = std::make_shared<PixelWords>(first,
                                                       first + static_cast<std::ptrdiff_t>(local.width) * local.height);
        } catch (const std::bad_alloc&) {
            return Fail(E_OUT_OF_MEMORY);
        }
        width_ = local.width;
        height_ = local.height;
        format_ = BITMAP_PIXEL_FORMAT_ARGB8888;
    } else {
        // A bitmap that is already constructed also comes here, and Allocate refuses it. The room
        // is cleared because the loop may not reach every word.
        result r = Allocate(local.width, local.height, BITMAP_PIXEL_FORMAT_ARGB8888);
        if (r != E_SUCCESS) return r;
        for (int y = onSurface.y; y < onSurface.y + onSurface.height; ++y) {
            const std::uint32_t* row = s.Row(y) + onSurface.x;
            // Turns surface positions back into bitmap positions. With originX_ -5 and local.x 0,
            // surface column 0 lands in column 5, and the five columns before it stay transparent.
            auto to = pixels_->begin() + static_cast<std::ptrdiff_t>(y - canvas.originY_ - local.y) * local.width +
                      (onSurface.x - canvas.originX_ - local.x);
            std::copy(row, row + onSurface.width, to);
        }
    }
    const int leftX = canvas.originX_ + local.x, topY = canvas.originY_ + local.y;
    // Runs on the surface are in surface coordinates, so they are shifted by the surface position
    // of the bitmap's top left corner.
    CarryRuns(s.baked, onSurface,
              Rectangle(onSurface.x - leftX, onSurface.y - topY, onSurface.width, onSurface.height));
    return E_SUCCESS;
}

// Copies a part of another bitmap in the same format. Pixels and text runs are taken over, but the
// source's opacity, masking colour and scaling mode are not.
result Bitmap::Construct(const Bitmap& bitmap, const Rectangle& rect) {
    if (bitmap.width_ <= 0) return Fail(E_INVALID_ARG);
    Rectangle part = rect.GetIntersection(Rectangle(0, 0, bitmap.width_, bitmap.height_));
    if (part.IsEmpty()) return Fail(E_INVALID_ARG);
    if (part == Rectangle(0, 0, bitmap.width_, bitmap.height_) && width_ < 0) {
        try {
            // The whole picture: shared, or copied without clearing the room
            // first while its words are written through a lock or a pointer.
            if (bitmap.locked_ || bitmap.handedOut_)
                pixels_ = std::make_shared<PixelWords>(*bitmap.pixels_);
            else
                pixels_ = bitmap.pixels_;
        } catch (const std::bad_alloc&) {
            return Fail(E_OUT_OF_MEMORY);
        }
        // The run list can be shared by pointer because a later change builds a new list instead
        // of editing this one.
        width_ = bitmap.width_;
        height_ = bitmap.height_;
        format_ = bitmap.format_;
        baked_ = bitmap.baked_;
        return E_SUCCESS;
    }
    result r = Allocate(part.width, part.height, bitmap.format_);
    if (r != E_SUCCESS) return r;
    for (int y = 0; y < part.height; ++y) {
        auto from = bitmap.pixels_->begin() + static_cast<std::ptrdiff_t>(part.y + y) * bitmap.width_ + part.x;
        std::copy(from, from + part.width, pixels_->begin() + static_cast<std::ptrdiff_t>(y) * part.width);
    }
    if (bitmap.baked_) CarryRuns(*bitmap.baked_, part, Rectangle(0, 0, part.width, part.height));
    return E_SUCCESS;
}

result Bitmap::Construct(const Base::ByteBuffer& buffer, const Dimension& size, BitmapPixelFormat format,
                         BufferScaling scaling) {
    return Construct(buffer.GetPointer(), buffer.GetCapacity(), size, format, scaling);
}

// Imports raw bytes in the given format. A buffer longer than needed is accepted and its tail
// ignored, while a shorter one is refused before anything is allocated.
result Bitmap::Construct(const byte* buffer, int bufferSize, const Dimension& size, BitmapPixelFormat format,
                         BufferScaling scaling) {
    if (buffer == nullptr || !ValidFormat(format) || !SizeAllowed(size.width, size.height)) return Fail(E_INVALID_ARG);
    // Computed in long long so that a large size cannot wrap around and pass the length check. At
    // four bytes a pixel, 100 x 50 needs 20000 bytes.
    long long needed = static_cast<long long>(size.width) * size.height * Pixels::BytesPerPixel(format);
    if (bufferSize < needed) return Fail(E_INVALID_ARG);
    result r = Allocate(size.width, size.height, format, false);   // every word imported below
    if (r != E_SUCCESS) return r;
    scaling_ = scaling == BUFFER_SCALING_NONE ? BUFFER_SCALING_NONE : BUFFER_SCALING_AUTO;
    Pixels::ImportPixels(buffer, format, pixels_->data(), pixels_->size());
    return E_SUCCESS;
}

// The caller owns the returned bitmap and must delete it. On failure the result is null and the
// reason is in the last result.
Bitmap* Bitmap::GetNonScaledBitmapN(const Base::ByteBuffer& buffer, const Dimension& size, BitmapPixelFormat format) {
    Bitmap* bitmap = new (std::nothrow) Bitmap();
    if (bitmap == nullptr) {
        SetLastResult(E_OUT_OF_MEMORY);
        return nullptr;
    }
    result r = bitmap->Construct(buffer, size, format, BUFFER_SCALING_NONE);
    if (r != E_SUCCESS) {
        delete bitmap;
        SetLastResult(r);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return bitmap;
}

// Resamples into new words and then swaps them in, so running out of memory for them leaves the
// picture as it was. An unchanged size returns early and keeps the words, shared or not.
result Bitmap::Scale(const Dimension& size) {
    if (width_ <= 0) return Fail(E_INVALID_STATE);
    if (!SizeAllowed(size.width, size.height)) return Fail(E_INVALID_ARG);
    if (size.width == width_ && size.height == height_) return E_SUCCESS;
    std::shared_ptr<PixelWords> scaled;
    try {
        scaled = std::make_shared<PixelWords>(static_cast<std::size_t>(size.width) * size.height);   // all resized into
    } catch (const std::bad_alloc&) {
        return Fail(E_OUT_OF_MEMORY);
    }
    Pixels::Resize(pixels_->data(), width_, height_, scaled->data(), size.width, size.height);
    pixels_ = std::move(scaled);
    // Pointers given out earlier refer to the old words, not to the ones just made.
    handedOut_ = false;
    opaque_ = -1;
    const Rectangle before(0, 0, width_, height_);
    width_ = size.width;
    height_ = size.height;
    if (baked_) {
        // Moving the list out leaves baked_ empty, so CarryRuns starts a new list. Otherwise the
        // runs at their old size would stay beside the scaled ones.
        std::shared_ptr<const BakedRuns> runs = std::move(baked_);
        CarryRuns(*runs, before, Rectangle(0, 0, width_, height_));
    }
    ReduceToFormat();
    return E_SUCCESS;
}

// Blends a part of src onto this bitmap with the source's opacity and masking colour. A part
// outside the source counts as success with nothing to do.
result Bitmap::Merge(const Point& dst, const Bitmap& src, const Rectangle& srcRect) {
    if (width_ <= 0 || src.width_ <= 0) return Fail(E_INVALID_STATE);
    Rectangle from = srcRect.GetIntersection(Rectangle(0, 0, src.width_, src.height_));
    if (from.IsEmpty()) return E_SUCCESS;
    // The source's words stay alive while ours are made our own (they may be the same).
    const std::shared_ptr<PixelWords> source = src.pixels_;
    if (!OwnPixels()) return Fail(E_OUT_OF_MEMORY);
    // Where the part lands, clipped to this bitmap.
    Rectangle to = Rectangle(dst.x + (from.x - srcRect.x), dst.y + (from.y - srcRect.y), from.width, from.height)
                       .GetIntersection(Rectangle(0, 0, width_, height_));
    // Added to a source position these give the target position, also when srcRect starts outside
    // the source. With srcRect.x -2 and dst.x 10, offX is 12, so source column 0 lands in column
    // 12.
    int offX = dst.x - srcRect.x;
    int offY = dst.y - srcRect.y;
    // Must run before the pixel loop, while the words still show what lies behind the texts.
    if (src.baked_) MergeRuns(*src.baked_, from, Rectangle(from.x + offX, from.y + offY, from.width, from.height),
                              src.alphaConstant_);
    for (int y = to.y; y < to.y + to.height; ++y) {
        const std::uint32_t* s = source->data() + static_cast<std::ptrdiff_t>(y - offY) * src.width_;
        std::uint32_t* d = pixels_->data() + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = to.x; x < to.x + to.width; ++x) {
            std::uint32_t p = s[x - offX];
            if (src.masking_ && Pixels::Unpremultiply(p) == src.maskColor_) continue;
            d[x] = Pixels::Over(d[x], Pixels::Fade(p, static_cast<std::uint32_t>(src.alphaConstant_)));
        }
    }
    ReduceToFormat();
    return E_SUCCESS;
}

// The texts of a merged picture, seen over the pixels they are merged onto.
void Bitmap::MergeRuns(const BakedRuns& runs, const Rectangle& from, const Rectangle& to, int opacity) {
    BakedRuns moved = MovedRuns(runs, from, to, Rectangle(0, 0, width_, height_));
    // A borrowed view of this bitmap's words for Underlay, used within this call and owning
    // nothing.
    PixelSurface here;
    here.width = here.stride = width_;
    here.height = height_;
    here.pixels = pixels_->data();
    for (BakedRun& run : moved) Underlay(run, here, opacity);
    if (moved.empty()) return;
    auto merged = std::make_shared<BakedRuns>(baked_ ? *baked_ : BakedRuns());
    AddRuns(*merged, std::move(moved));
    baked_ = std::move(merged);
}

int Bitmap::GetWidth() const { return width_; }
int Bitmap::GetHeight() const { return height_; }

int Bitmap::GetBitsPerPixel() const { return Pixels::BytesPerPixel(format_) * 8; }

result Bitmap::SetAlphaConstant(int opacity) {
    if (opacity < 0 || opacity > 255) return Fail(E_OUT_OF_RANGE);
    alphaConstant_ = opacity;
    return E_SUCCESS;
}

// A null colour turns masking off. Alpha is forced to 255 because Merge and Canvas::Blit compare
// whole words, so the mask matches opaque pixels of the colour whatever alpha was passed in.
result Bitmap::SetMaskingColor(const Color* color) {
    masking_ = color != nullptr;
    maskColor_ = color != nullptr ? (color->GetRGB32() | 0xFF000000u) : 0;
    return E_SUCCESS;
}

// Accepts a picture whose four edges hold nothing but opaque black markers and fully transparent
// pixels, with at least one marker on the top and on the left edge. The size test also turns away
// a bitmap not yet constructed, before pixels_ is read.
bool Bitmap::IsNinePatchedBitmap() const {
    if (width_ < 3 || height_ < 3) return false;
    auto marker = [](std::uint32_t p) { return p == 0xFF000000u; };
    auto clear = [](std::uint32_t p) { return (p >> 24) == 0; };
    const PixelWords& pixels = *pixels_;
    bool top = false, left = false;
    for (int x = 0; x < width_; ++x) {
        std::uint32_t t = pixels[x];
        std::uint32_t b = pixels[static_cast<std::size_t>(height_ - 1) * width_ + x];
        if (!(marker(t) || clear(t)) || !(marker(b) || clear(b))) return false;
        // Corners do not count as markers, as they belong to two edges. In a picture 5 wide,
        // columns 1 to 3 count.
        if (x > 0 && x < width_ - 1 && marker(t)) top = true;
    }
    for (int y = 0; y < height_; ++y) {
        std::uint32_t l = pixels[static_cast<std::size_t>(y) * width_];
        std::uint32_t r = pixels[static_cast<std::size_t>(y) * width_ + width_ - 1];
        if (!(marker(l) || clear(l)) || !(marker(r) || clear(r))) return false;
        if (y > 0 && y < height_ - 1 && marker(l)) left = true;
    }
    return top && left;
}

// Hands out bytes in the bitmap's own format. ARGB8888 gives the stored words themselves, so
// writes take effect at once, while the other formats give a converted copy that reaches the
// picture on Unlock.
result Bitmap::Lock(BufferInfo& info, long timeout) {
    if (width_ <= 0) return Fail(E_INVALID_STATE);
    if (locked_) return Fail(E_INVALID_STATE);
    if (!OwnPixels()) return Fail(E_OUT_OF_MEMORY);
    PixelWords& pixels = *pixels_;
    info.width = width_;
    info.height = height_;
    info.pixelFormat = format_;
    info.bitsPerPixel = GetBitsPerPixel();
    info.pitch = width_ * Pixels::BytesPerPixel(format_);
    if (format_ == BITMAP_PIXEL_FORMAT_ARGB8888) {
        info.pPixels = pixels.data();
    } else {
        // Other formats are handed out converted and written back on Unlock.
        lockBuffer_.resize(static_cast<std::size_t>(info.pitch) * height_);
        if (format_ == BITMAP_PIXEL_FORMAT_RGB565) {
            Pixels::ExportPixels(pixels.data(), format_, lockBuffer_.data(), pixels.size());
        } else {
            // R8G8B8A8 keeps premultiplied colours like ARGB8888, bytes reordered.
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                // The word 0x80402010 becomes the bytes 40 20 10 80, and Unlock packs them back in
                // the same order.
                std::uint32_t p = pixels[i];
                lockBuffer_[4 * i] = (p >> 16) & 0xFF;
                lockBuffer_[4 * i + 1] = (p >> 8) & 0xFF;
                lockBuffer_[4 * i + 2] = p & 0xFF;
                lockBuffer_[4 * i + 3] = p >> 24;
            }
        }
        info.pPixels = lockBuffer_.data();
    }
    locked_ = true;
    return E_SUCCESS;
}

// ARGB8888 needs no copying back, since the caller wrote into the words themselves. The pointer
// from Lock must not be used afterwards, because the converted buffer is released here.
result Bitmap::Unlock() {
    if (!locked_) return Fail(E_INVALID_STATE);
    PixelWords& pixels = *pixels_;
    if (format_ == BITMAP_PIXEL_FORMAT_RGB565) {
        Pixels::ImportPixels(lockBuffer_.data(), format_, pixels.data(), pixels.size());
    } else if (format_ == BITMAP_PIXEL_FORMAT_R8G8B8A8) {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint8_t* b = &lockBuffer_[4 * i];
            pixels[i] = Pixels::Pack(b[3], b[0], b[1], b[2]);
        }
    }
    lockBuffer_.clear();
    lockBuffer_.shrink_to_fit();
    locked_ = false;
    return E_SUCCESS;
}

// Before construction the width is negative, so every position is out of range and the missing
// words are not touched. This exit leaves the last result alone.
result Bitmap::GetPixel(int x, int y, Color& color) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return E_OUT_OF_RANGE;
    color = Pixels::ToColor((*pixels_)[static_cast<std::size_t>(y) * width_ + x]);
    return E_SUCCESS;
}

// Replaces the pixel, alpha included, where Canvas::SetPixel blends.
result Bitmap::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return E_OUT_OF_RANGE;
    std::uint32_t p = Pixels::FromColor(color);
    // Quantising works on the straight colour, so the premultiplied value is not used for RGB565.
    if (format_ == BITMAP_PIXEL_FORMAT_RGB565) p = Pixels::QuantizeRgb565(color.GetRGB32());
    if (!OwnPixels()) return Fail(E_OUT_OF_MEMORY);
    (*pixels_)[static_cast<std::size_t>(y) * width_ + x] = p;
    return E_SUCCESS;
}

}}  // namespace Qel::Graphics
