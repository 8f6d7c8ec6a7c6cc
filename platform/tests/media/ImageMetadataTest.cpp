/*
 * Reads the metadata of picture files and checks the orientation and size of JPEGs whose Exif
 * block is in either byte order, and the result code beside a null for the rest.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Qel/Media/ImageMetadata.h"
#include "MediaTestRoot.h"

using Qel::Content::ImageMetadata;
using Qel::Base::String;

using ImageMetadataTest = MediaTest::HostRoot;

TEST_F(ImageMetadataTest, ReadsOrientationAndSizeOfExifPhotos) {
    struct Case {
        const char* path;
        int orientation;
    } cases[] = {
        {"/Home/images/two-blocks-16x8-orientation6.jpg", 6},        // big-endian block
        {"/Home/images/two-blocks-16x8-orientation8-intel.jpg", 8},  // little-endian block
    };
    for (const Case& c : cases) {
        std::unique_ptr<ImageMetadata> meta(ImageMetadata::ReadN(String(c.path)));
        ASSERT_NE(nullptr, meta) << c.path;
        EXPECT_EQ(c.orientation, meta->GetOrientation()) << c.path;
        // The size is that of the stored picture: orientations 6 and 8 mean a quarter turn for
        // display, yet 16 x 8 is not reported as 8 x 16.
        EXPECT_EQ(16, meta->GetWidth());
        EXPECT_EQ(8, meta->GetHeight());
    }
}

// The result tells the nulls apart: a picture without an Exif block gives E_OBJ_NOT_FOUND, a file
// that is no picture E_INVALID_FORMAT.
TEST_F(ImageMetadataTest, PicturesWithoutExifAndOtherFilesGiveNull) {
    struct Case {
        const char* path;
        result expected;
    } cases[] = {
        {"/Home/images/two-blocks-16x8.jpg", E_OBJ_NOT_FOUND},
        {"/Home/images/rgba-4x3.png", E_OBJ_NOT_FOUND},
        {"/Home/images/make_fixtures.py", E_INVALID_FORMAT},
        {"/Home/images/none.jpg", E_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, ImageMetadata::ReadN(String(c.path))) << c.path;
        EXPECT_EQ(c.expected, GetLastResult()) << c.path;
    }
}
