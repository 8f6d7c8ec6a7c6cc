#include <gtest/gtest.h>

#include <vector>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Media/ImageUtil.h"

using namespace Qel::Media;
using Qel::Base::ByteBuffer;
using Qel::Graphics::Dimension;

namespace {

// A 3 x 2 picture of 16-bit pixels numbered 1 to 6, row after row.
void Numbered(ByteBuffer& buffer) {
    buffer.Construct(12);
    for (short v = 1; v <= 6; ++v) buffer.SetShort(v);
    buffer.Flip();
}

std::vector<int> Read(const ByteBuffer& buffer) {
    std::vector<int> values;
    for (int i = 0; i + 1 < buffer.GetLimit(); i += 2) {
        short v = 0;
        buffer.GetShort(i, v);
        values.push_back(v);
    }
    return values;
}

}  // namespace

TEST(ImageUtilTest, RotatesClockwise) {
    // 1 2 3
    // 4 5 6
    struct Case {
        ImageRotationType rotation;
        std::vector<int> expected;
    } cases[] = {
        {IMAGE_ROTATION_0, {1, 2, 3, 4, 5, 6}},
        {IMAGE_ROTATION_90, {4, 1, 5, 2, 6, 3}},    // 2 x 3
        {IMAGE_ROTATION_180, {6, 5, 4, 3, 2, 1}},
        {IMAGE_ROTATION_270, {3, 6, 2, 5, 1, 4}},   // 2 x 3
    };
    for (const Case& c : cases) {
        ByteBuffer src, dst;
        Numbered(src);
        dst.Construct(src.GetCapacity());
        ASSERT_EQ(E_SUCCESS, ImageUtil::Rotate(src, dst, Dimension(3, 2), c.rotation, MEDIA_PIXEL_FORMAT_RGB565LE));
        EXPECT_EQ(c.expected, Read(dst)) << c.rotation;
        EXPECT_EQ(0, dst.GetPosition());
    }
}

TEST(ImageUtilTest, RefusesShortBuffersAndUnknownFormats) {
    ByteBuffer src, small;
    Numbered(src);
    small.Construct(4);
    EXPECT_EQ(E_INVALID_ARG, ImageUtil::Rotate(src, small, Dimension(3, 2), IMAGE_ROTATION_90, MEDIA_PIXEL_FORMAT_RGB565LE));
    EXPECT_EQ(E_INVALID_ARG, ImageUtil::Rotate(src, small, Dimension(3, 3), IMAGE_ROTATION_90, MEDIA_PIXEL_FORMAT_RGB565LE));
    EXPECT_EQ(E_INVALID_ARG, ImageUtil::Rotate(src, small, Dimension(3, 2), IMAGE_ROTATION_90, MEDIA_PIXEL_FORMAT_NONE));
}

TEST(ImageUtilTest, ResizesPixelBuffers) {
    ByteBuffer src, dst;
    src.Construct(2 * 2 * 4);
    for (int i = 0; i < 4; ++i) src.SetInt(static_cast<int>(0xFF336699u));   // B, G, R, A bytes 99 66 33 FF
    src.Flip();
    dst.Construct(4 * 4 * 4);
    ASSERT_EQ(E_SUCCESS, ImageUtil::Resize(src, dst, Dimension(2, 2), Dimension(4, 4), MEDIA_PIXEL_FORMAT_BGRA8888));
    EXPECT_EQ(64, dst.GetLimit());
    int last = 0;
    dst.GetInt(60, last);
    EXPECT_EQ(static_cast<int>(0xFF336699u), last);
}
