#pragma once
// The contrast the readable-text report judges a text by: the WCAG ratio of
// the text's colour over each pixel behind it to that pixel, taken at the
// lower tenth of the pixels. The screen's report and the texts baked into
// bitmaps measure it the same way, with these functions.

#include <cstdint>
#include <vector>

#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Graphics {

// The ratio of the text colour (straight ARGB) over the premultiplied pixel
// to the pixel (a transparent pixel counts as its colour over black).
double ContrastRatio(std::uint32_t textArgb, std::uint32_t pixel);

// The text colour (straight ARGB) over the premultiplied pixel, opaque.
std::uint32_t TextOver(std::uint32_t textArgb, std::uint32_t pixel);

// Every step-th pixel each way of the area behind a text is measured (a
// large area is thinned out).
inline int ContrastStep(const Rectangle& area) { return area.width * area.height > 4000 ? 2 : 1; }

// The ratio at the lower tenth of the ratios (reordered); 0 for none.
float LowerTenth(std::vector<float>& ratios);

}}  // namespace Qel::Graphics
