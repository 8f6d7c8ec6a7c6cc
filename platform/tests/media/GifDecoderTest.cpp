/*
 * Steps a decoder through a GIF of two frames and checks sizes, durations, pixels and the refusals
 * of Construct. The calls that fetch a frame share one position, whether they give a Bitmap or raw
 * bytes, so their order decides which frame comes back. Past the last frame the answer is null,
 * until Reset makes frames available again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Media/GifDecoder.h"
#include "../graphics/TestCanvas.h"
#include "MediaTestRoot.h"

using namespace Qel::Graphics;
using namespace Qel::Media;
using GraphicsTest::At;
using GraphicsTest::Near;
using Qel::Base::ByteBuffer;
using Qel::Base::String;

using GifDecoderTest = MediaTest::HostRoot;

TEST_F(GifDecoderTest, GivesEveryFrameWithItsDuration) {
    GifDecoder decoder;
    ASSERT_EQ(E_SUCCESS, decoder.Construct(String("/Home/images/two-frames-4x4.gif"), MEDIA_PIXEL_FORMAT_BGRA8888));
    int width = 0, height = 0;
    ASSERT_EQ(E_SUCCESS, decoder.GetDimension(width, height));
    EXPECT_EQ(4, width);
    EXPECT_EQ(4, height);
    EXPECT_EQ(2, decoder.GetFrameCount());
    long duration = 0;
    std::unique_ptr<Bitmap> first(decoder.GetNextBitmapN(duration, BUFFER_SCALING_AUTO));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(100, duration);
    EXPECT_TRUE(Near(At(*first, 0, 0), Color(0, 0, 0, 0), 0));
    EXPECT_TRUE(Near(At(*first, 3, 3), Color(220, 40, 30, 255), 0));
    // Goes on where the Bitmap call stopped: the duration is now 250, not the 100 of the first
    // frame.
    std::unique_ptr<ByteBuffer> second(decoder.GetNextFrameN(duration));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(250, duration);
    // 4 x 4 pixels of 4 bytes: 64.
    EXPECT_EQ(4 * 4 * 4, second->GetLimit());
    EXPECT_EQ(200, second->GetPointer()[0]);   // blue, B first
    EXPECT_EQ(nullptr, decoder.GetNextBitmapN());
    EXPECT_EQ(E_OUT_OF_RANGE, GetLastResult());
    ASSERT_EQ(E_SUCCESS, decoder.Reset());
    std::unique_ptr<Bitmap> again(decoder.GetNextBitmapN());
    EXPECT_NE(nullptr, again);
}

TEST_F(GifDecoderTest, RefusesWhatIsNotAGif) {
    GifDecoder decoder;
    EXPECT_EQ(E_INVALID_FORMAT, decoder.Construct(String("/Home/images/rgba-4x3.png"), MEDIA_PIXEL_FORMAT_BGRA8888));
    EXPECT_EQ(E_FILE_NOT_FOUND, decoder.Construct(String("/Home/images/none.gif"), MEDIA_PIXEL_FORMAT_BGRA8888));
    EXPECT_EQ(E_INVALID_ARG, decoder.Construct(String("/Home/images/two-frames-4x4.gif"), MEDIA_PIXEL_FORMAT_NONE));
    long duration = 0;
    // No Construct above succeeded, so this is a matter of state, not the E_OUT_OF_RANGE of a
    // decoder that has run out of frames.
    EXPECT_EQ(nullptr, decoder.GetNextFrameN(duration));
    EXPECT_EQ(E_INVALID_STATE, GetLastResult());
}
