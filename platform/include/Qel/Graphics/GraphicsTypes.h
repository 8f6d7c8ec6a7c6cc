#pragma once
// Enumerations shared by the graphics classes. The numbers are the ones the
// applications pass literally, so they must not change.

namespace Qel { namespace Graphics {

enum BitmapPixelFormat {
    BITMAP_PIXEL_FORMAT_MIN = 0,
    BITMAP_PIXEL_FORMAT_RGB565 = 1,     // 16 bits, opaque
    BITMAP_PIXEL_FORMAT_ARGB8888 = 2,   // 32 bits, one little-endian word 0xAARRGGBB per pixel
    BITMAP_PIXEL_FORMAT_R8G8B8A8 = 3,   // 32 bits, bytes R, G, B, A in memory order
    BITMAP_PIXEL_FORMAT_MAX
};

// Whether a bitmap built from a buffer is scaled to the screen. The host
// screen is the logical one (480 x 800), so both values give the same pixels;
// the value is kept for callers that ask.
enum BufferScaling {
    BUFFER_SCALING_NONE = 1,
    BUFFER_SCALING_AUTO = 2
};

enum FontStyle {
    FONT_STYLE_MIN = 0,
    FONT_STYLE_PLAIN = 1,
    FONT_STYLE_BOLD = 2,
    FONT_STYLE_MAX
};

enum TextHorizontalAlignment {
    TEXT_ALIGNMENT_LEFT = 1,
    TEXT_ALIGNMENT_CENTER = 2,
    TEXT_ALIGNMENT_RIGHT = 3
};

enum TextVerticalAlignment {
    TEXT_ALIGNMENT_TOP = 1,
    TEXT_ALIGNMENT_MIDDLE = 2,
    TEXT_ALIGNMENT_BOTTOM = 3
};

enum TextWrap {
    TEXT_WRAP_NONE = 1,             // one line per paragraph, cut (or abbreviated) at the box edge
    TEXT_WRAP_CHARACTER_WRAP = 2,   // break between any two characters
    TEXT_WRAP_WORD_WRAP = 3         // break at blanks; a word wider than the line breaks by character
};

// Kinds of links found by automatic link detection; a mask combines them
// (7 = all three).
enum LinkType {
    LINK_TYPE_NONE = 0,
    LINK_TYPE_URL = 1,
    LINK_TYPE_EMAIL = 2,
    LINK_TYPE_TEL = 4,
    LINK_TYPE_MAX = 7
};

}}  // namespace Qel::Graphics
