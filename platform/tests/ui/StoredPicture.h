/*
 * Turns a fixture name into a path, loads two PNG files into memory and decodes both to RGBA, so
 * that they can be compared pixel by pixel. The checks for missing files, failed decoding and size
 * are fatal assertions that leave the function early, so the loop at the end only runs on two
 * pictures of equal dimensions. A fatal failure returns from this helper alone; the calling test
 * goes on after it.
 */
#pragma once
// Compares a screen shot (PNG) with a stored picture under
// testing/fixtures/platform/ui/: same size, and fewer than one pixel in 200
// off by more than 48 in a channel (glyph edges may differ a little;
// layout changes may not). QEL_UPDATE_FIXTURES=1 stores the shot first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Media/Image.h"
#include "qeltest/SourceRoot.h"

namespace UiTest {

inline std::string FixturePath(const char* name) {
    return std::string(QEL_SOURCE_ROOT) + "/testing/fixtures/platform/ui/" + name;
}

inline std::unique_ptr<Qel::Base::ByteBuffer> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Null stands for a file that could not be opened; the caller asserts on it before decoding.
    if (!in) return nullptr;
    std::stringstream data;
    data << in.rdbuf();
    std::string s = data.str();
    auto buffer = std::make_unique<Qel::Base::ByteBuffer>();
    buffer->Construct(static_cast<int>(s.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(s.data()), 0, static_cast<int>(s.size()));
    buffer->Flip();
    return buffer;
}

inline void ExpectMatchesStoredPicture(const std::string& shot, const char* fixtureName) {
    std::string fixture = FixturePath(fixtureName);
    // The variable counts when it is set at all, whatever its value. The block closes both streams
    // before the fixture is read back below, so the copy is complete by then.
    if (std::getenv("QEL_UPDATE_FIXTURES")) {
        std::ifstream src(shot, std::ios::binary);
        std::ofstream dst(fixture, std::ios::binary);
        dst << src.rdbuf();
    }
    Qel::Media::Image codec;
    codec.Construct();
    auto expected = ReadBytes(fixture);
    auto actual = ReadBytes(shot);
    ASSERT_NE(nullptr, expected) << fixture;
    ASSERT_NE(nullptr, actual);
    int ew = 0, eh = 0, aw = 0, ah = 0;
    std::unique_ptr<Qel::Base::ByteBuffer> e(codec.DecodeToBufferN(*expected, Qel::Media::IMG_FORMAT_PNG,
                                                                   Qel::Graphics::BITMAP_PIXEL_FORMAT_R8G8B8A8, ew, eh));
    std::unique_ptr<Qel::Base::ByteBuffer> a(codec.DecodeToBufferN(*actual, Qel::Media::IMG_FORMAT_PNG,
                                                                   Qel::Graphics::BITMAP_PIXEL_FORMAT_R8G8B8A8, aw, ah));
    ASSERT_NE(nullptr, e);
    ASSERT_NE(nullptr, a);
    ASSERT_EQ(480, aw);
    ASSERT_EQ(800, ah);
    ASSERT_EQ(ew, aw);
    ASSERT_EQ(eh, ah);
    int differing = 0;
    const byte* pe = e->GetPointer();
    const byte* pa = a->GetPointer();
    // The break counts a pixel once however many channels differ. At 480 x 800 the limit is 384000
    // / 200 = 1920, so 1919 differing pixels pass and 1920 fail; a channel off by exactly 48 does
    // not count.
    for (int i = 0; i < aw * ah; ++i) {
        for (int ch = 0; ch < 4; ++ch)
            if (std::abs(pe[i * 4 + ch] - pa[i * 4 + ch]) > 48) {
                ++differing;
                break;
            }
    }
    EXPECT_LT(differing, aw * ah / 200) << fixtureName << ": pixels differing: " << differing;
}

}  // namespace UiTest
