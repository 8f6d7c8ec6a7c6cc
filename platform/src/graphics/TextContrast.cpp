/*
 * Measures how well a text colour stands out from the pixels behind it. ContrastRatio lays the
 * colour over one pixel with TextOver and compares the luminance of the result with that of the
 * bare pixel; LowerTenth reduces the ratios a caller has gathered to one low figure.
 */
#include "graphics/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace Qel { namespace Graphics {

namespace {

double Linear(std::uint32_t channel) {
    static double table[256];
    static bool ready = false;
    if (!ready) {
        // Filled on the first call, so that pow does not run for each channel of each pixel.
        for (int i = 0; i < 256; ++i) {
            double c = i / 255.0;
            table[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        ready = true;
    }
    return table[channel & 0xFF];
}

// Relative luminance of an opaque RGB.
double Luminance(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

std::uint32_t Blend(std::uint32_t text, std::uint32_t back, std::uint32_t alpha) {
    // The 127 rounds to nearest: 255 over 0 at alpha 128 is 32767 / 255, so 128.
    return (text * alpha + back * (255 - alpha) + 127) / 255;
}

// The share of the ratios the contrast is taken at, from the lowest.
constexpr double kContrastQuantile = 0.1;

}  // namespace

std::uint32_t TextOver(std::uint32_t textArgb, std::uint32_t pixel) {
    std::uint32_t a = textArgb >> 24;
    return 0xFF000000u | Blend((textArgb >> 16) & 0xFF, (pixel >> 16) & 0xFF, a) << 16 |
           Blend((textArgb >> 8) & 0xFF, (pixel >> 8) & 0xFF, a) << 8 | Blend(textArgb & 0xFF, pixel & 0xFF, a);
}

double ContrastRatio(std::uint32_t textArgb, std::uint32_t pixel) {
    std::uint32_t front = TextOver(textArgb, pixel);
    double back = Luminance((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    double text = Luminance((front >> 16) & 0xFF, (front >> 8) & 0xFF, front & 0xFF);
    double hi = std::max(text, back), lo = std::min(text, back);
    // The 0.05 keeps the divisor above zero on black; white on black gives 1.05 / 0.05 = 21.
    return (hi + 0.05) / (lo + 0.05);
}

float LowerTenth(std::vector<float>& ratios) {
    if (ratios.empty()) return 0;
    // Rounds down: 25 ratios give 2.4, so index 2, the third lowest.
    size_t k = static_cast<size_t>(kContrastQuantile * (ratios.size() - 1));
    std::nth_element(ratios.begin(), ratios.begin() + k, ratios.end());
    return ratios[k];
}

}}  // namespace Qel::Graphics
