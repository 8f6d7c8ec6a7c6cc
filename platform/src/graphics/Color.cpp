/*
 * Keeps a color as one 32-bit value, alpha in the top byte, then red, green and blue.
 */
#include "Qel/Graphics/Color.h"

namespace Qel { namespace Graphics {

void Color::GetColorComponents(byte& r, byte& g, byte& b, byte& a) const {
    r = GetRed();
    g = GetGreen();
    b = GetBlue();
    a = GetAlpha();
}

void Color::SetColorComponents(byte r, byte g, byte b, byte a) { *this = Color(r, g, b, a); }
// Clears bits 16 to 23, then puts v there: 0x12 turns 0xFF000000 into 0xFF120000.
void Color::SetRed(byte v) { argb_ = (argb_ & 0xFF00FFFFu) | (std::uint32_t(v) << 16); }
void Color::SetGreen(byte v) { argb_ = (argb_ & 0xFFFF00FFu) | (std::uint32_t(v) << 8); }
void Color::SetBlue(byte v) { argb_ = (argb_ & 0xFFFFFF00u) | std::uint32_t(v); }
void Color::SetAlpha(byte v) { argb_ = (argb_ & 0x00FFFFFFu) | (std::uint32_t(v) << 24); }

bool Color::Equals(const Base::Object& other) const {
    // An object of another type casts to null and so compares unequal.
    const Color* c = dynamic_cast<const Color*>(&other);
    return c != nullptr && c->argb_ == argb_;
}

int Color::GetHashCode() const { return static_cast<int>(argb_); }

}}  // namespace Qel::Graphics
