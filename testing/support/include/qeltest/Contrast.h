#pragma once
// The contrast ratio of two colours as a person reads it (relative
// luminance of the sRGB channels, 1:1 to 21:1): what tests reading a
// screen's pixels hold the platform's drawings against.

#include "Qel/Graphics/Color.h"

namespace qeltest {

double ContrastRatio(const Qel::Graphics::Color& a, const Qel::Graphics::Color& b);

}  // namespace qeltest
