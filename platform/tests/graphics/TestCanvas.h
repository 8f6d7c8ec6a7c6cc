/*
 * Reads drawn pixels back and turns them into values a gtest check can use. A pixel read that
 * fails is recorded as a non-fatal failure, so the test goes on with the default colour.
 */
#pragma once
// Helpers of the graphics tests: straight colours of canvas and bitmap pixels,
// and the extent of the "ink" (pixels that are not transparent).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Color.h"

namespace GraphicsTest {

using Qel::Graphics::Bitmap;
using Qel::Graphics::Canvas;
using Qel::Graphics::Color;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

inline Color At(const Canvas& canvas, int x, int y) {
    Color c;
    EXPECT_EQ(E_SUCCESS, canvas.GetPixel(Point(x, y), c));
    return c;
}

inline Color At(const Bitmap& bitmap, int x, int y) {
    Color c;
    EXPECT_EQ(E_SUCCESS, bitmap.GetPixel(x, y, c));
    return c;
}

// Compares channel by channel, alpha included: a tolerance of 2 accepts 100 against 102 but not
// against 103.
inline ::testing::AssertionResult Near(const Color& actual, const Color& expected, int tolerance) {
    int d[4] = {actual.GetRed() - expected.GetRed(), actual.GetGreen() - expected.GetGreen(),
                actual.GetBlue() - expected.GetBlue(), actual.GetAlpha() - expected.GetAlpha()};
    for (int v : d) {
        if (std::abs(v) > tolerance) {
            // The int casts make the stream print numbers where a byte-sized channel would come
            // out as a character.
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.GetRed()) << ", " << int(actual.GetGreen()) << ", " << int(actual.GetBlue())
                   << ", " << int(actual.GetAlpha()) << ") expected (" << int(expected.GetRed()) << ", "
                   << int(expected.GetGreen()) << ", " << int(expected.GetBlue()) << ", " << int(expected.GetAlpha())
                   << ") within " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

// The smallest rectangle holding every pixel with alpha (empty when none).
inline Rectangle InkBounds(const Canvas& canvas) {
    // The box starts inside out, so the first inked pixel sets all four edges, and right stays -1
    // when there is none.
    int left = canvas.GetWidth(), top = canvas.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < canvas.GetHeight(); ++y) {
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            // The top byte of a raw pixel is its alpha; even an alpha of 1 counts as ink.
            if ((canvas.GetRawPixel(x, y) >> 24) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) return Rectangle();
    // Both edges are inclusive, hence the + 1: ink in columns 10 to 12 is 3 wide.
    return Rectangle(left, top, right - left + 1, bottom - top + 1);
}

}  // namespace GraphicsTest
