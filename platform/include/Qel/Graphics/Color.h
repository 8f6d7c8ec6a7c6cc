/*
 * Packs four 8-bit channels into a single word, which is the only state of a colour. The
 * constructors and SetRGB32 build that word, the channel getters shift their byte out of it, and
 * comparison takes it whole, so two fully transparent colours with different red are unequal.
 */
#pragma once
// A colour with straight (not premultiplied) alpha, 8 bits per channel.
// The 32-bit form is 0xAARRGGBB. The named constants (Color::COLOR_RED, ...)
// are constant-initialised, so they are usable during static start-up.

#include <cstdint>

#include "Qel/Base/Object.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Graphics {

class Color : public Base::Object {
public:
    // Opaque black, not transparent; a transparent colour has to be asked for with an alpha of 0.
    constexpr Color() : argb_(0xFF000000u) {}
    // Each byte is widened to 32 unsigned bits before its shift, as 255 << 24 would not fit a
    // signed int. Violet (238, 130, 238, 255) becomes 0xFFEE82EE.
    constexpr Color(byte r, byte g, byte b, byte a = 255)
        : argb_((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b)) {}
    // 0xAARRGGBB; without alpha the value is 0xRRGGBB and the colour is opaque.
    constexpr explicit Color(std::uint32_t rgb32, bool hasAlpha = true)
        : argb_(hasAlpha ? rgb32 : (rgb32 | 0xFF000000u)) {}
    constexpr Color(const Color& other) : Base::Object(), argb_(other.argb_) {}
    Color& operator=(const Color& other) { argb_ = other.argb_; return *this; }

    // The cast drops the bits above the wanted channel: 0xFFEE82EE >> 16 is 0xFFEE, and its low
    // byte 0xEE is 238.
    constexpr byte GetRed() const { return static_cast<byte>(argb_ >> 16); }
    constexpr byte GetGreen() const { return static_cast<byte>(argb_ >> 8); }
    constexpr byte GetBlue() const { return static_cast<byte>(argb_); }
    constexpr byte GetAlpha() const { return static_cast<byte>(argb_ >> 24); }
    void GetColorComponents(byte& r, byte& g, byte& b, byte& a) const;
    void SetColorComponents(byte r, byte g, byte b, byte a = 255);
    void SetRed(byte v);
    void SetGreen(byte v);
    void SetBlue(byte v);
    void SetAlpha(byte v);
    constexpr std::uint32_t GetRGB32() const { return argb_; }
    // Without alpha the top byte is overwritten, whatever it held: 0x12345678 is stored as
    // 0xFF345678.
    void SetRGB32(std::uint32_t rgb32, bool hasAlpha = true) { argb_ = hasAlpha ? rgb32 : (rgb32 | 0xFF000000u); }

    bool operator==(const Color& o) const { return argb_ == o.argb_; }
    bool operator!=(const Color& o) const { return argb_ != o.argb_; }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override;

    static const Color COLOR_BLACK;
    static const Color COLOR_BLUE;
    static const Color COLOR_CYAN;
    static const Color COLOR_GREEN;
    static const Color COLOR_GREY;
    static const Color COLOR_MAGENTA;
    static const Color COLOR_RED;
    static const Color COLOR_VIOLET;
    static const Color COLOR_WHITE;
    static const Color COLOR_YELLOW;

private:
    std::uint32_t argb_;
};

// Defined after the class because Color is still incomplete inside its own body. With inline,
// several sources can include the header without duplicate definitions, and constinit stops the
// build if a value would need run-time initialisation.
inline constinit const Color Color::COLOR_BLACK{0, 0, 0, 255};
inline constinit const Color Color::COLOR_BLUE{0, 0, 255, 255};
inline constinit const Color Color::COLOR_CYAN{0, 255, 255, 255};
inline constinit const Color Color::COLOR_GREEN{0, 255, 0, 255};
inline constinit const Color Color::COLOR_GREY{160, 160, 160, 255};
inline constinit const Color Color::COLOR_MAGENTA{255, 0, 255, 255};
inline constinit const Color Color::COLOR_RED{255, 0, 0, 255};
inline constinit const Color Color::COLOR_VIOLET{238, 130, 238, 255};
inline constinit const Color Color::COLOR_WHITE{255, 255, 255, 255};
inline constinit const Color Color::COLOR_YELLOW{255, 255, 0, 255};

}}  // namespace Qel::Graphics
