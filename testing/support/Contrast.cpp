/*
 * Computes the WCAG contrast ratio of two colours from their relative luminance, whatever their
 * order: equal colours give 1, black and white give 1.05 / 0.05 = 21.
 */
#include "include/qeltest/Contrast.h"

#include <algorithm>
#include <cmath>

namespace qeltest {

namespace {

double Luminance(const Qel::Graphics::Color& c) {
    auto channel = [](int v) {
        // Undoes the sRGB curve, since the weights below apply to linear light.
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.GetRed()) + 0.7152 * channel(c.GetGreen()) + 0.0722 * channel(c.GetBlue());
}

}  // namespace

double ContrastRatio(const Qel::Graphics::Color& a, const Qel::Graphics::Color& b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace qeltest
